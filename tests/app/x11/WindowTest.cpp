// The main window on a real X server without a tray: it shows, and its close button does not end the program.
#include "tests/app/x11/X11Helpers.h"
#include "tests/support/ProgramFolder.h"

#include <gtest/gtest.h>

using namespace testing_support;
using x11_support::sendKeys;
using x11_support::waitForMainWindow;
using x11_support::waitForNoWindow;

namespace {

TEST(MainWindowOnX11, WithoutATrayTheWindowShowsAndClosingItKeepsTheProgram)
{
    ProgramFolder folder;
    auto p = folder.start(QStringLiteral("Vardelle"));
    const QString window = waitForMainWindow();
    ASSERT_FALSE(window.isEmpty()) << "no window to reach the program by";
    // Alt+F4 is the window manager's: it closes the window that has the focus.
    ASSERT_TRUE(sendKeys(window, {QStringLiteral("--clearmodifiers"), QStringLiteral("alt+F4")}))
        << "the window did not get the focus";
    EXPECT_TRUE(waitForNoWindow(QStringLiteral("^Vardelle$"))) << "the close button left the window up";
    EXPECT_FALSE(p->waitForFinished(1000)) << "the close button ended the program";
    EXPECT_EQ(p->state(), QProcess::Running);
    EXPECT_FALSE(folder.exists(QStringLiteral("Vardelle.ini"))) << "the close button saves nothing";
    EXPECT_TRUE(terminateAndWait(*p));
    EXPECT_TRUE(folder.exists(QStringLiteral("Vardelle.ini")));
}

} // namespace
