// Details of the main window around the notes: Quick Print without a printer, the ruler over a note that takes
// no changes, and a program folder whose name holds an "&".
#include "tests/app/WorkspaceFixture.h"

#include "platform/rtf/RulerWidget.h"

#include <QPrinterInfo>

using namespace workspace_fixture;

namespace {

// id repeats the letter 32 times, so A is 32 'A's and L is 32 'D's; L names the locked note.
const QString A = id('A');
const QString L = id('D');

// An empty subclass runs the fixture's SetUp and TearDown under its own suite name.
class WindowDetails : public WorkspaceTest {};

TEST_F(WindowDetails, QuickPrintFromTheMainToolBarWithoutAPrinterSaysSo)
{
    // The "no printer" message can only be seen on a machine that lists no printers, so the test
    // skips otherwise.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    makeNotebook(userFolder(), QStringLiteral("Default"),
                 {{A, QStringLiteral("0"), QStringLiteral("Alpha"), "alpha", {}, {}}});
    start();
    click(A);
    auto* quickPrint = frm->findChild<QAction*>(QStringLiteral("rvActionQuickPrint1"));
    ASSERT_NE(quickPrint, nullptr);
    // Queues OK for the one expected box; answered() then fails if that answer is not taken or
    // anything else is asked.
    widgets::Prompts::setNextAnswer(QMessageBox::Ok);
    const QStringList asked = answered([&] { quickPrint->trigger(); });
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().contains(QStringLiteral("no printer"))) << asked.first().toStdString();
}

TEST_F(WindowDetails, TheRulerChangesNothingInALockedNoteThatIsNotOpen)
{
    makeNotebook(userFolder(), QStringLiteral("Default"),
                 {{A, QStringLiteral("0"), QStringLiteral("Alpha"), "alpha", {}, {}},
                  {L, QStringLiteral("0"), QStringLiteral("Locked"), "secret", QStringLiteral("pw"), {}}});
    start();
    click(A);
    EXPECT_TRUE(control<rtf::RulerWidget>(*frm, "RVRuler1")->changesAllowed());
    // Cancelling the password prompt leaves the note locked, so the editor shows it read-only.
    answerPassword(std::nullopt);
    EXPECT_EQ(answered([&] { click(L); }), QStringList());
    ASSERT_TRUE(noteEditor()->isReadOnly());
    // While open note A was shown, the ruler allowed changes; over the read-only editor it must
    // refuse them.
    EXPECT_FALSE(control<rtf::RulerWidget>(*frm, "RVRuler1")->changesAllowed());
    const QString before = noteEditor()->toHtml();
    // Both a new tab stop and a moved left marker are tried, each offset from the current left
    // marker position.
    control<rtf::RulerWidget>(*frm, "RVRuler1")->addTabStop(control<rtf::RulerWidget>(*frm, "RVRuler1")->markerX(rtf::RulerWidget::Left) + 50);
    control<rtf::RulerWidget>(*frm, "RVRuler1")->moveMarker(rtf::RulerWidget::Left, control<rtf::RulerWidget>(*frm, "RVRuler1")->markerX(rtf::RulerWidget::Left) + 30);
    // The HTML snapshot covers the whole formatted document, so any change to indents or tab stops
    // would show here.
    EXPECT_EQ(noteEditor()->toHtml(), before);
}

// The program runs from a folder whose name holds an "&": its notebooks stay in its own "Notes".
class AmpersandFolder : public WorkspaceTest {
protected:
    // Overrides the fixture's virtual folder, which SetUp and userFolder use, so the notebooks
    // belong under "R&D tools/Notes".
    QString programFolder() const override { return m_dir.path() + QStringLiteral("/R&D tools"); }
};

TEST_F(AmpersandFolder, KeepsItsNotebooksInItsOwnDataFolder)
{
    // The folder named in programFolder is created here, before start() runs the window in it.
    QDir().mkpath(programFolder());
    start();
    // Queues the name typed into the new-notebook prompt.
    widgets::Prompts::setNextText(QStringLiteral("Work"));
    EXPECT_EQ(answered([&] { frm->newNotebook(); }),
              QStringList{QStringLiteral("Creating new notebook: Input notebook name")});
    EXPECT_TRUE(QFileInfo::exists(userFolder() + QStringLiteral("/Work/Work.ntb")));
    exitProgram();
    // After Exit, each notebook, including Default and Recycle, must be found as a ".vrk" file
    // directly in the user folder.
    EXPECT_TRUE(QFileInfo::exists(userFolder() + QStringLiteral("/Work.vrk")));
    EXPECT_TRUE(QFileInfo::exists(userFolder() + QStringLiteral("/Default.vrk")));
    EXPECT_TRUE(QFileInfo::exists(userFolder() + QStringLiteral("/Recycle.vrk")));
    // If the "&" were dropped as a shortcut mark, files would land in "RD tools" instead.
    EXPECT_FALSE(QFileInfo::exists(m_dir.path() + QStringLiteral("/RD tools"))) << "notebooks went to another folder";
}

} // namespace
