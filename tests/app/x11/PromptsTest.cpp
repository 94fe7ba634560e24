// The one-line prompts on a real X server with a window manager: each is wide enough for its title, whose
// frame would otherwise cut it.
#include "tests/app/WorkspaceFixture.h"
#include "tests/support/ProgramFolder.h"

#include <QInputDialog>

using namespace workspace_fixture;
using testing_support::waitUntil;

namespace {

const QString A = id('A');

class Prompts : public WorkspaceTest {};

// The room a title needs in the window manager's frame: its text in a bold face of the program's font
// (title fonts are bold, and not larger than that) and the frame's icon and three buttons beside it.
int roomForTitle(const QString& title)
{
    QFont bold = QApplication::font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(title) + 4 * 24 + 20;
}

TEST_F(Prompts, EachIsWideEnoughForItsTitle)
{
    makeNotebook(userFolder(), QStringLiteral("Default"),
                 {{A, QStringLiteral("0"), QStringLiteral("Alpha"), "alpha", {}, {}}});
    start();
    click(A);
    struct Case {
        const char* title;
        std::function<void()> command;
    };
    const Case cases[] = {
        {"New Note Creation", [this] { frm->tbAddNoteClick(); }},
        {"Creating new notebook", [this] { frm->New2Click(); }},
        {"Rename Note", [this] { frm->tbRenameNoteClick(); }},
        {"Find text", [this] { frm->mnuFindClick(); }},
        {"Enter Password", [this] { QString pw; frm->AskPassword(pw); }},
        {"Add New Project", [this] { frm->tbNewProject2Click(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        int frameWidth = 0;
        bool mapped = false;
        QString title;
        DialogDriver driver;
        driver.then([&](QWidget* w) {
            // Measured once it is on the screen. The frame's width is taken where the window manager has
            // reported it: the frame's extents can reach Qt late on a loaded machine, and the window's own
            // width is then the lower bound.
            mapped = waitUntil([&] { return w->testAttribute(Qt::WA_Mapped) && w->width() > 1; }, 60000);
            waitUntil([&] { return w->frameGeometry().width() > w->width(); }, 2000);
            frameWidth = w->frameGeometry().width();
            title = w->windowTitle();
            static_cast<QDialog*>(w)->reject();
        });
        c.command();
        ASSERT_TRUE(waitUntil([&] { return driver.done(); }, 120000));
        EXPECT_TRUE(mapped);
        EXPECT_EQ(title, QString::fromLatin1(c.title));
        EXPECT_GE(frameWidth, roomForTitle(title));
    }
}

} // namespace
