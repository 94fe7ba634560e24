// Under a real X server with a window manager: Dorvane's window stands at its place and stays on top.
#include "tests/support/ProgramFolder.h"
#include "tests/support/X11Tools.h"
#include "tests/taskcompanion/x11/DorvaneWindow.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace testing_support;
using namespace dorvane_window;

TEST(TaskWindowOnX11, StandsAtTheRightEdgeOfTheWorkAreaAndStaysOnTop)
{
    ProgramFolder folder;
    auto p = folder.start("Dorvane");
    Frame frame;
    const QString window = waitUntilPlaced(p->processId(), &frame);
    ASSERT_FALSE(window.isEmpty()) << "no Dorvane window";
    const QRect expected = designedFrame();
    const bool onTop = waitUntil([&] {
        frame = frameOf(window);
        return frame.outer == expected && frame.state.contains("_NET_WM_STATE_ABOVE");
    });
    EXPECT_TRUE(onTop) << "frame " << frame.outer.x() << "," << frame.outer.y() << " " << frame.outer.width() << "x"
                       << frame.outer.height() << "; expected " << expected.x() << "," << expected.y() << "; "
                       << frame.state.toStdString();

    // A minimise box and no maximise box: the window manager is told through the Motif hints.
    const QString motif = x11_support::tool("xprop", {"-id", window, "_MOTIF_WM_HINTS"});
    const QRegularExpressionMatch m =
        QRegularExpression("= 0x([0-9a-f]+), 0x([0-9a-f]+), 0x([0-9a-f]+)").match(motif);
    ASSERT_TRUE(m.hasMatch()) << motif.toStdString();
    const uint functions = m.captured(2).toUInt(nullptr, 16);
    const uint decorations = m.captured(3).toUInt(nullptr, 16);
    EXPECT_EQ(functions & 0x10, 0u) << "maximise allowed";
    EXPECT_NE(functions & 0x08, 0u) << "minimise not allowed";
    EXPECT_EQ(decorations & 0x40, 0u) << "maximise box shown";
    terminateAndWait(*p);
}
