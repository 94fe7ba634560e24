// Under a real X server with a window manager: Dorvane's window stands at its place and stays on top.
#include "tests/support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>

using namespace testing_support;

namespace {

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(5000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// The window of the process that carries the title, or empty.
QString findWindow(qint64 pid)
{
    const QStringList ids =
        run("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid), "--name", "^Dorvane$"})
            .split('\n', Qt::SkipEmptyParts);
    return ids.isEmpty() ? QString() : ids.last().trimmed();
}

int number(const QString& text, const QString& pattern)
{
    const QRegularExpressionMatch m = QRegularExpression(pattern).match(text);
    return m.hasMatch() ? m.captured(1).toInt() : -100000;
}

struct Frame {
    QRect outer;
    QString state;
};

Frame frameOf(const QString& window)
{
    const QString info = run("xwininfo", {"-id", window});
    const int x = number(info, "Absolute upper-left X:\\s+(-?\\d+)");
    const int y = number(info, "Absolute upper-left Y:\\s+(-?\\d+)");
    const int w = number(info, "Width:\\s+(\\d+)");
    const int h = number(info, "Height:\\s+(\\d+)");
    const QString props = run("xprop", {"-id", window, "_NET_FRAME_EXTENTS", "_NET_WM_STATE"});
    const QRegularExpressionMatch e =
        QRegularExpression("_NET_FRAME_EXTENTS\\(CARDINAL\\) = (\\d+), (\\d+), (\\d+), (\\d+)").match(props);
    int left = 0, right = 0, top = 0, bottom = 0;
    if (e.hasMatch()) {
        left = e.captured(1).toInt();
        right = e.captured(2).toInt();
        top = e.captured(3).toInt();
        bottom = e.captured(4).toInt();
    }
    return Frame{QRect(x - left, y - top, w + left + right, h + top + bottom), props};
}

} // namespace

TEST(TaskWindowOnX11, StandsAtTheRightEdgeOfTheWorkAreaAndStaysOnTop)
{
    ProgramFolder folder;
    auto p = folder.start("Dorvane");
    QString window;
    ASSERT_TRUE(waitUntil([&] { return !(window = findWindow(p->processId())).isEmpty(); }, 30000))
        << "no Dorvane window";

    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect expected(work.x() + work.width() - 284, 198, 282, 500);
    Frame frame;
    const bool placed = waitUntil(
        [&] {
            window = findWindow(p->processId());
            frame = frameOf(window);
            return frame.outer == expected && frame.state.contains("_NET_WM_STATE_ABOVE");
        },
        30000);
    EXPECT_TRUE(placed) << "frame " << frame.outer.x() << "," << frame.outer.y() << " " << frame.outer.width() << "x"
                        << frame.outer.height() << "; expected " << expected.x() << "," << expected.y() << "; "
                        << frame.state.toStdString();

    // A minimise box and no maximise box: the window manager is told through the Motif hints.
    const QString motif = run("xprop", {"-id", window, "_MOTIF_WM_HINTS"});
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
