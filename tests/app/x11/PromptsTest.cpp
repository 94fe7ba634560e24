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
        bool framed = false;
        QString title;
        DialogDriver driver;
        driver.then([&](QWidget* w) {
            // Measured once the window manager has framed it.
            framed = waitUntil([&] { return w->frameGeometry().width() > w->width(); }, 60000);
            frameWidth = w->frameGeometry().width();
            title = w->windowTitle();
            static_cast<QDialog*>(w)->reject();
        });
        c.command();
        ASSERT_TRUE(waitUntil([&] { return driver.done(); }, 120000));
        EXPECT_TRUE(framed);
        EXPECT_EQ(title, QString::fromLatin1(c.title));
        EXPECT_GE(frameWidth, roomForTitle(title));
    }
}

} // namespace
