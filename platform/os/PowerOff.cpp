// Power-off through logind's Manager.PowerOff over D-Bus.
#include "platform/os/PowerOff.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace platform::os {

bool PowerOff(QString* error)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        if (error)
            *error = QStringLiteral("The system bus is not reachable.");
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PowerOff"));
    // false: no interactive authorisation prompt.
    call << false;
    // Blocks the calling thread for up to 25000 ms (25 s) waiting for logind. A timeout, a missing
    // service or a refusal by the policy all come back as an ErrorMessage, and its text goes to
    // error. Any other reply counts as accepted.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 25000);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        if (error)
            *error = reply.errorMessage();
        return false;
    }
    return true;
}

} // namespace platform::os
