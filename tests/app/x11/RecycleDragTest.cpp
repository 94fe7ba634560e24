// Dragging a note from the note tree onto the recycle image with a real mouse on a real X server
// moves it to the recycle bin once, and the tree does not drop the node on its own.
#include "app/RecycleImage.h"
#include "app/RecyclePanel.h"
#include "tests/app/WorkspaceFixture.h"
#include "tests/app/x11/X11Helpers.h"
#include "tests/support/ProgramFolder.h"

#include <QDrag>
#include <QTimer>
#include <QTreeView>

#include "widgets/NoteTreeModel.h"

using namespace workspace_fixture;

namespace {

const QString A = id('A');
const QString B = id('B');

class RecycleDrag : public WorkspaceTest {};

TEST_F(RecycleDrag, NoteDraggedWithTheMouseLandsInTheBin)
{
    makeNotebook(userFolder(), QStringLiteral("Default"),
                 {{A, QStringLiteral("0"), QStringLiteral("Alpha"), "alpha text", {}, {}},
                  {B, QStringLiteral("0"), QStringLiteral("Beta"), "beta text", {}, {}}});
    start();
    frm->resize(900, 600);
    // The drag goes by screen positions: wait until the window manager has given the window its size,
    // and the window knows where it stands.
    const QString window = QString::number(frm->winId());
    ASSERT_TRUE(testing_support::waitUntil([&] {
        const QRect shown = x11_support::windowGeometry(window);
        return shown.size() == QSize(900, 600) && frm->geometry() == shown;
    })) << "the window did not take its size";
    const QModelIndex row = node(A);
    ASSERT_TRUE(row.isValid());
    tree()->scrollTo(row);
    const QPoint from = tree()->viewport()->mapToGlobal(tree()->visualRect(row).center());
    const QWidget* bin = frm->findChild<QWidget*>(QStringLiteral("imgRecycle"));
    ASSERT_NE(bin, nullptr);
    const QPoint to = bin->mapToGlobal(bin->rect().center());
    const QByteArray body = testing_support::readFile(noteFile(A));

    // The drag runs its own event loop: the mouse is moved by a separate process meanwhile. The moves
    // to the bin wait until the drag has begun (a timer, which runs inside the drag's loop too, tells
    // the process by a file), so that the drag itself sees them.
    auto xy = [](const QPoint& p) { return QString::number(p.x()) + QLatin1Char(' ') + QString::number(p.y()); };
    const QString dragging = userFolder() + QStringLiteral("/../dragging");
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (tree()->findChild<QDrag*>())
            testing_support::writeFile(dragging, "yes");
    });
    watch.start(20);
    // Until the drag has begun, the pointer is nudged on, so that a loaded machine that has not yet
    // taken the press when the first moves come still gets a move after it.
    const QString script = QStringLiteral("xdotool mousemove %1; sleep 0.3; xdotool mousedown 1; i=0; "
                                          "while [ ! -e '%5' ] && [ $i -lt 600 ]; do "
                                          "xdotool mousemove %2; sleep 0.1; xdotool mousemove_relative 1 1; sleep 0.1; "
                                          "i=$((i+1)); done; "
                                          "xdotool mousemove %3; sleep 0.1; xdotool mousemove %4; sleep 0.1; xdotool mouseup 1")
                               .arg(xy(from), xy(from + QPoint(20, 20)), xy(to + QPoint(3, 3)), xy(to), dragging);
    QProcess mouse;
    mouse.start(QStringLiteral("sh"), {QStringLiteral("-c"), script});
    ASSERT_TRUE(mouse.waitForStarted());

    auto binCount = [&] {
        const QModelIndex root = frm->recyclePanel()->recycleModel()->indexOf(QStringLiteral("0"));
        return root.isValid() ? frm->recyclePanel()->recycleModel()->rowCount(root) : -1;
    };
    EXPECT_TRUE(testing_support::waitUntil([&] { return binCount() == 1; }, 150000)) << "the drop moved nothing";
    testing_support::waitUntil([&] { return mouse.state() == QProcess::NotRunning; }, 150000);
    ASSERT_TRUE(testing_support::settle());
    EXPECT_EQ(binCount(), 1);
    EXPECT_FALSE(node(A).isValid());
    EXPECT_TRUE(node(B).isValid()) << "the tree took away another node";
    EXPECT_EQ(frm->NoteBook->NoteCollection()->Count(), 2); // the root and B
    const widgets::NoteTreeModel* recycled = frm->recyclePanel()->recycleModel();
    const QString binId = widgets::NoteTreeModel::noteOf(recycled->index(0, 0, recycled->indexOf(QStringLiteral("0"))));
    EXPECT_EQ(testing_support::readFile(userFolder() + QStringLiteral("/Recycle/") + binId + QStringLiteral(".note")),
              body);
}

} // namespace
