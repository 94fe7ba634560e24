// The one-line prompts on a real X server with its fonts: each is wide enough for its title, which the window
// manager's frame would otherwise cut.
#include "app/TasksPage.h"
#include "tests/app/WorkspaceFixture.h"
#include "tests/support/ProgramFolder.h"

using namespace workspace_fixture;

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
        {"New Note Creation", [this] { frm->addChildNote(); }},
        {"Creating new notebook", [this] { frm->newNotebook(); }},
        {"Rename Note", [this] { frm->renameSelectedNote(); }},
        {"Find text", [this] { frm->findNotes(); }},
        {"Enter Password", [this] { QString pw; frm->AskPassword(pw); }},
        {"Add New Project", [this] { frm->tasksPage()->addProject(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        int narrowest = 0;
        QString title;
        // The prompt is shown as it would be, measured, and cancelled.
        widgets::Prompts::setNextDialog([&](QDialog& d) {
            d.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&d, 120000));
            // The narrowest the window can be made: the window manager never frames it narrower.
            narrowest = qMax(d.minimumWidth(), d.minimumSizeHint().width());
            title = d.windowTitle();
            d.reject();
            return int(QDialog::Rejected);
        });
        c.command();
        EXPECT_EQ(widgets::Prompts::pendingAnswers(), 0);
        EXPECT_EQ(title, QString::fromLatin1(c.title));
        EXPECT_GE(narrowest, roomForTitle(title));
    }
}

} // namespace
