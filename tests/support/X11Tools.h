// Small helpers for tests on the private X server: running the X tools, finding and measuring windows,
// and waiting for the state a step needs (a window shown or gone, the keyboard focus).
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

namespace x11_support {

// Runs a command of the X tools and returns its standard output (trimmed).
QString tool(const QString& program, const QStringList& args, int timeoutMs = 30000);

// The window ids whose name matches the pattern, visible ones only.
QStringList findWindows(const QString& namePattern);

// Waits until a visible window whose name matches the pattern is there (mapped, so the window
// manager has taken it), and returns its id; empty when none came in time.
QString waitForWindow(const QString& namePattern, int timeoutMs = 15000);

// Waits until no visible window's name matches the pattern.
bool waitForNoWindow(const QString& namePattern, int timeoutMs = 15000);

// The top-level window that has the keyboard focus, empty when none has it.
QString focusedWindow();

// Asks the window manager to activate the window and waits until it has the keyboard focus, so that
// the keys sent next reach it. False when it did not get the focus in time.
bool activate(const QString& window, int timeoutMs = 15000);

// Activates the window, then sends it the keys (xdotool key names: "Return", "alt+F4").
bool sendKeys(const QString& window, const QStringList& keys);

// x, y, width, height of the window on the screen (-1 for what xwininfo did not say).
QRect windowGeometry(const QString& window);

} // namespace x11_support
