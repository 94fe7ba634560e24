// Dragging a note from the note tree onto the recycle image with a real mouse on a real X server
// moves it to the recycle bin once, and the tree does not drop the node on its own.
#include "app/RecycleImage.h"
#include "tests/app/WorkspaceFixture.h"
#include "tests/app/x11/X11Helpers.h"
#include "tests/support/ProgramFolder.h"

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
    QTreeWidgetItem* item = node(A);
    ASSERT_NE(item, nullptr);
    frm->Tree->scrollToItem(item);
    const QPoint from = frm->Tree->viewport()->mapToGlobal(frm->Tree->visualItemRect(item).center());
    const QPoint to = frm->imgRecycle->mapToGlobal(frm->imgRecycle->rect().center());
    const QByteArray body = testing_support::readFile(noteFile(A));

    // The drag runs its own event loop: the mouse is moved by a separate process meanwhile.
    auto xy = [](const QPoint& p) { return QString::number(p.x()) + QLatin1Char(' ') + QString::number(p.y()); };
    const QString script = QStringLiteral("xdotool mousemove %1; sleep 0.3; xdotool mousedown 1; sleep 0.3; "
                                          "xdotool mousemove %2; sleep 0.3; xdotool mousemove %3; sleep 0.3; "
                                          "xdotool mousemove %4; sleep 0.5; xdotool mouseup 1")
                               .arg(xy(from), xy(from + QPoint(20, 20)), xy(to + QPoint(3, 3)), xy(to));
    QProcess mouse;
    mouse.start(QStringLiteral("sh"), {QStringLiteral("-c"), script});
    ASSERT_TRUE(mouse.waitForStarted());

    auto binCount = [&] {
        QTreeWidgetItem* root = frm->Recycle->GetNode(QStringLiteral("0"));
        return root ? root->childCount() : -1;
    };
    EXPECT_TRUE(testing_support::waitUntil([&] { return binCount() == 1; }, 10000)) << "the drop moved nothing";
    testing_support::waitUntil([&] { return mouse.state() == QProcess::NotRunning; }, 5000);
    QTest::qWait(200);
    EXPECT_EQ(binCount(), 1);
    EXPECT_EQ(node(A), nullptr);
    EXPECT_NE(node(B), nullptr) << "the tree took away another node";
    EXPECT_EQ(frm->NoteBook->NoteCollection()->Count(), 2); // the root and B
    const QString binId = NodeData(frm->Recycle->GetNode(QStringLiteral("0"))->child(0)).ID;
    EXPECT_EQ(testing_support::readFile(userFolder() + QStringLiteral("/Recycle/") + binId + QStringLiteral(".note")),
              body);
}

} // namespace
