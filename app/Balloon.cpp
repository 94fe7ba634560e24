// Balloon messages on the tray icon.
#include "app/Balloon.h"

#include <QSystemTrayIcon>

bool ShowBalloon(QSystemTrayIcon* icon, int timeoutSeconds, const QString& title, const QString& text, int iconKind)
{
    // Each check returns false before anything is shown, so true means the message was passed to
    // the tray.
    if (!icon || !icon->isVisible() || !QSystemTrayIcon::isSystemTrayAvailable()
        || !QSystemTrayIcon::supportsMessages())
        return false;
    // Kinds outside 1 to 3 fall back to no icon.
    QSystemTrayIcon::MessageIcon kind = QSystemTrayIcon::NoIcon;
    switch (iconKind) {
    case 1: kind = QSystemTrayIcon::Information; break;
    case 2: kind = QSystemTrayIcon::Warning; break;
    case 3: kind = QSystemTrayIcon::Critical; break;
    default: break;
    }
    // showMessage takes milliseconds: 5 seconds gives 5000.
    icon->showMessage(title, text, kind, timeoutSeconds * 1000);
    return true;
}
