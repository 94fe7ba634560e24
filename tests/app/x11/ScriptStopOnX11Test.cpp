// A script that never ends, run from the menu of the real program: Stop in the "Script running" window
// ends it at once, and the program's end (SIGTERM) stops it, saves as Exit saves, and frees the next start.
#include "tests/app/NotebookFixture.h"
#include "tests/app/x11/X11Helpers.h"
#include "tests/support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>

#include <csignal>

using namespace testing_support;
using namespace notebook_fixture;
using x11_support::activate;
using x11_support::findWindows;
using x11_support::sendKeys;
using x11_support::tool;
using x11_support::waitForMainWindow;
using x11_support::waitForNoWindow;
using x11_support::waitForWindow;

namespace {

// Chooses Extensions > Run Script... with the keyboard (Alt, then left past Help to Extensions) and
// opens the file in the dialog. False when the dialog did not come or did not close.
bool runScriptFromMenu(const QString& mainWindow, const QString& file)
{
    if (!sendKeys(mainWindow, {QStringLiteral("alt"), QStringLiteral("Left"), QStringLiteral("Left"),
                               QStringLiteral("Down"), QStringLiteral("Return")}))
        return false;
    const QString dialog = waitForWindow(QStringLiteral("^Run Script$"), 30000);
    if (dialog.isEmpty() || !activate(dialog))
        return false;
    tool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), file});
    return sendKeys(dialog, {QStringLiteral("Return")}) && waitForNoWindow(QStringLiteral("^Run Script$"), 30000);
}

// The program's windows named as its main window other than the main window: the script's message boxes.
QStringList scriptBoxes(const QString& mainWindow)
{
    QStringList boxes = findWindows(QStringLiteral("^Vardelle$"));
    boxes.removeAll(mainWindow);
    return boxes;
}

TEST(ScriptStopOnX11, StopEndsALoopOfMessageBoxesAtOnce)
{
    ProgramFolder folder;
    folder.write(QStringLiteral("Scripts/boxes.pp"), "begin\r\n  while True do\r\n    ShowMessage('again');\r\nend.\r\n");
    auto p = folder.start(QStringLiteral("Vardelle"));
    const QString main = waitForMainWindow();
    ASSERT_FALSE(main.isEmpty()) << "the program did not start";
    ASSERT_TRUE(runScriptFromMenu(main, folder.file(QStringLiteral("Scripts/boxes.pp"))));

    // The user answers the boxes as they come; once the script has run a second, the next step offers
    // the "Script running" window beside the next box.
    QString stopWindow;
    ASSERT_TRUE(waitUntil(
        [&] {
            const QStringList found = findWindows(QStringLiteral("^PAXScript$"));
            if (!found.isEmpty()) {
                stopWindow = found.first();
                return true;
            }
            const QStringList boxes = scriptBoxes(main);
            if (!boxes.isEmpty())
                sendKeys(boxes.first(), {QStringLiteral("Return")});
            return false;
        },
        60000))
        << "no Script running window";
    ASSERT_TRUE(waitUntil([&] { return !scriptBoxes(main).isEmpty(); }, 30000)) << "the script shows no box";
    ASSERT_TRUE(sendKeys(stopWindow, {QStringLiteral("Return")})) << "the Stop window did not get the focus";
    QElapsedTimer sincePressed;
    sincePressed.start();
    ASSERT_TRUE(waitUntil([&] { return findWindows(QStringLiteral("^PAXScript$")).isEmpty() && scriptBoxes(main).isEmpty(); },
                          60000))
        << "the script did not stop";
    EXPECT_LT(sincePressed.elapsed(), 2000) << "Stop took " << sincePressed.elapsed() << " ms";
    EXPECT_EQ(p->state(), QProcess::Running) << "Stop ended the program";

    // The program goes on: no box comes back, and it ends normally.
    EXPECT_TRUE(scriptBoxes(main).isEmpty());
    EXPECT_TRUE(terminateAndWait(*p));
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
}

TEST(ScriptStopOnX11, TerminationDuringAnEndlessLoopSavesAndEnds)
{
    ProgramFolder folder;
    ASSERT_TRUE(packWithGcab(folder.file(QStringLiteral("Notes/Default.vrk")), QStringLiteral("Default"), {kNoteX}));
    folder.write(QStringLiteral("Scripts/endless.pp"),
                 "begin\r\n  NoteBook.Add('Made by the script', '0');\r\n  while True do\r\n    ;\r\nend.\r\n");
    auto p = folder.start(QStringLiteral("Vardelle"));
    const QString main = waitForMainWindow();
    ASSERT_FALSE(main.isEmpty()) << "the program did not start";
    ASSERT_TRUE(runScriptFromMenu(main, folder.file(QStringLiteral("Scripts/endless.pp"))));
    ASSERT_FALSE(waitForWindow(QStringLiteral("^PAXScript$"), 30000).isEmpty()) << "the script is not running";

    ::kill(static_cast<pid_t>(p->processId()), SIGTERM);
    ASSERT_TRUE(p->waitForFinished(60000)) << "the program did not end";
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);

    // Saved as Exit saves: the notebook packed with the script's note, its folder gone.
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("Notes/Default"))));
    const QByteArray index = extractFromCabinet(folder.file(QStringLiteral("Notes/Default.vrk")), QStringLiteral("Default.ntb"));
    EXPECT_TRUE(index.contains(kNoteX.toUtf8())) << index.toStdString();
    EXPECT_TRUE(index.contains("Made by the script")) << index.toStdString();

    // Nothing holds the single-instance lock: a new start shows its window.
    auto again = folder.start(QStringLiteral("Vardelle"));
    EXPECT_FALSE(waitForMainWindow().isEmpty()) << "the program could not start again";
    EXPECT_TRUE(terminateAndWait(*again));
}

} // namespace
