// Dorvane's window on the test's X server: found by its process, measured with its frame, and placed.
#pragma once

#include "tests/support/ProgramFolder.h"
#include "tests/support/X11Tools.h"

#include <QGuiApplication>
#include <QRect>
#include <QRegularExpression>
#include <QScreen>

namespace dorvane_window {

// The visible window of the process whose name matches the pattern, or empty.
inline QString findWindow(qint64 pid, const QString& namePattern = QStringLiteral("^Dorvane$"))
{
    // --all: without it xdotool takes a window that meets either condition, any window of the process.
    const QStringList ids = x11_support::tool(QStringLiteral("xdotool"),
                                              {QStringLiteral("search"), QStringLiteral("--all"),
                                               QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                               QString::number(pid),
                                               QStringLiteral("--name"), namePattern})
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return ids.isEmpty() ? QString() : ids.last().trimmed();
}

struct Frame {
    QRect outer;  // the window with the window manager's frame
    QString state; // _NET_FRAME_EXTENTS and _NET_WM_STATE as xprop shows them
};

inline Frame frameOf(const QString& window)
{
    const QRect inner = x11_support::windowGeometry(window);
    const QString props = x11_support::tool(
        QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS"),
                                  QStringLiteral("_NET_WM_STATE")});
    const QRegularExpressionMatch e =
        QRegularExpression(QStringLiteral("_NET_FRAME_EXTENTS\\(CARDINAL\\) = (\\d+), (\\d+), (\\d+), (\\d+)"))
            .match(props);
    int left = 0, right = 0, top = 0, bottom = 0;
    if (e.hasMatch()) {
        left = e.captured(1).toInt();
        right = e.captured(2).toInt();
        top = e.captured(3).toInt();
        bottom = e.captured(4).toInt();
    }
    return Frame{QRect(inner.x() - left, inner.y() - top, inner.width() + left + right, inner.height() + top + bottom),
                 props};
}

// Where Dorvane stands, frame included: at the right edge of the work area.
inline QRect designedFrame()
{
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    return QRect(work.x() + work.width() - 284, 198, 282, 500);
}

// Waits until Dorvane's window is framed and placed; Dorvane moves it once the window manager has framed
// it, so clicks into it must wait for that. Returns the window, empty when it did not show. 'frame'
// gets the last frame seen.
inline QString waitUntilPlaced(qint64 pid, Frame* frame = nullptr)
{
    QString window;
    Frame seen;
    testing_support::waitUntil(
        [&] {
            window = findWindow(pid);
            if (window.isEmpty())
                return false;
            seen = frameOf(window);
            return seen.outer == designedFrame();
        },
        30000);
    if (frame)
        *frame = seen;
    return window;
}

} // namespace dorvane_window
