// Balloon messages on the tray icon.
#pragma once

#include <QString>

class QSystemTrayIcon;

// Shows a balloon on the tray icon for 'timeoutSeconds'; iconKind 0 none, 1 information,
// 2 warning, 3 error. False when there is no tray icon or the desktop cannot show messages.
bool ShowBalloon(QSystemTrayIcon* icon, int timeoutSeconds, const QString& title, const QString& text, int iconKind);
