// Small helpers for tests on the private X server: running the X tools and finding and measuring windows.
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

namespace x11_support {

// Runs a command of the X tools and returns its standard output (trimmed).
QString tool(const QString& program, const QStringList& args, int timeoutMs = 10000);

// The window ids whose name matches the pattern, visible ones only.
QStringList findWindows(const QString& namePattern);

// x, y, width, height of the window on the screen (-1 for what xwininfo did not say).
QRect windowGeometry(const QString& window);

} // namespace x11_support
