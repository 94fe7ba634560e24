// The main window on a real X server without a tray: it shows, and its close button does not end the program.
#include "tests/app/x11/X11Helpers.h"
#include "tests/support/ProgramFolder.h"

#include <gtest/gtest.h>

using namespace testing_support;
using x11_support::findWindows;
using x11_support::tool;

namespace {

TEST(MainWindowOnX11, WithoutATrayTheWindowShowsAndClosingItKeepsTheProgram)
{
    ProgramFolder folder;
    auto p = folder.start(QStringLiteral("Vardelle"));
    QStringList windows;
    ASSERT_TRUE(waitUntil([&] { return !(windows = findWindows(QStringLiteral("^Vardelle$"))).isEmpty(); }, 15000))
        << "no window to reach the program by";
    tool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), windows.first()});
    tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("alt+F4")});
    EXPECT_TRUE(waitUntil([] { return findWindows(QStringLiteral("^Vardelle$")).isEmpty(); }, 5000))
        << "the close button left the window up";
    EXPECT_FALSE(p->waitForFinished(1000)) << "the close button ended the program";
    EXPECT_EQ(p->state(), QProcess::Running);
    EXPECT_FALSE(folder.exists(QStringLiteral("Vardelle.ini"))) << "the close button saves nothing";
    EXPECT_TRUE(terminateAndWait(*p));
    EXPECT_TRUE(folder.exists(QStringLiteral("Vardelle.ini")));
}

} // namespace
