// What due reminders need of the desktop session: the document handler, switching off and sound.
#include "app/ReminderDesktop.h"

#include "core/reminders/ReminderActions.h"
#include "platform/os/PowerOff.h"
#include "platform/os/SoundPlayer.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

// Each service is a lambda with no captured state; the set is moved into the reminders' keeping.
void lendReminderDesktopServices()
{
    core::reminders::DesktopServices desktop;
    desktop.openDocument = [](const QString& file) {
        // A relative name is resolved against the working directory before it becomes a file URL;
        // the result is openUrl's success flag.
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
    };
    desktop.powerOff = [] { return platform::os::PowerOff(); };
    desktop.playSound = [](const QString& file) -> core::Result<> {
        QString error;
        if (!platform::os::playSound(file, &error))
            return core::Failure{error, error};
        return {};
    };
    core::reminders::lendDesktopServices(std::move(desktop));
}
