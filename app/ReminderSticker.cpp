// Vardelle's own sticker window: a due reminder's text when Pellory is not beside the program, or a temporary sticker.
#include "app/ReminderSticker.h"

#include "core/Clock.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "core/reminders/ReminderActions.h"
#include "core/reminders/ReminderCollection.h"
#include "sticker/StickerColor.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSpinBox>

#include <algorithm>

ReminderSticker::ReminderSticker(QWidget* parent) : TStickerWindow(parent)
{
    // By default the window is a reminder's, with "Remind me in" and without "Save";
    // 'showTemporarySticker' swaps the two.
    setSaveVisible(false);
    setSnoozeVisible(true);
}

void ReminderSticker::SetReminderID(const QString& id, TReminderCollection* reminders)
{
    m_reminderId = id;
    // The collection is kept so 'remindLater' can look the reminder up again by ID; its 'get' is
    // checked for null there.
    m_reminders = core::ObjectRef<TReminderCollection>(reminders);
}

void ReminderSticker::remindLater()
{
    TReminderCollection* reminders = m_reminders.get();
    // Found again by ID, so a reminder deleted meanwhile gives null; a temporary sticker has no ID
    // and ends here too.
    TReminder* r = reminders && !m_reminderId.isEmpty() ? reminders->GetById(m_reminderId) : nullptr;
    if (!r) {
        close();
        return;
    }
    const int minutes = snoozeMinutes();
    if (r->ReminderType == rtOnce || r->ReminderType == rtStartIn) {
        // Snoozed from the later of its next time and now: due at 10:00 and snoozed 5 minutes at
        // 10:30, it falls due at 10:35, not 10:05. Clearing Completed lets it fall due again.
        r->NextTime = std::max(r->NextTime, core::Clock::now()).addSecs(qint64(minutes) * 60);
        r->Completed = false;
        // Listeners such as the list model hear of the new next time before the save.
        reminders->notifyChanged(r);
        reminders->Save();
        close();
        return;
    }
    // Other types keep their schedule; only this window goes away for the minutes.
    hideFor(minutes);
}

QString ReminderSticker::saveFolder() const
{
    const core::Result<QString> folder = GetPersonalFolder();
    if (folder)
        return folder.value();
    // On failure the error is logged and an empty folder returned.
    core::writeLog(folder.error());
    return QString(); // the dialog starts where it likes
}

void ReminderSticker::placeOnScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the window's own width is used as the right edge.
    placeAt(screen ? screen->geometry().width() : width(), 32, 32);
}

ReminderSticker* ReminderSticker::showReminder(TReminder& reminder)
{
    auto* w = new ReminderSticker;
    w->placeOnScreen();
    w->setWindowTitle(reminder.Caption);
    w->setText(reminder.Text);
    w->setCaption(reminder.Caption);
    w->setDate(reminder.NextTime);
    w->SetReminderID(reminder.ID, reminder.reminderCollection());
    w->setColorNumber(reminder.Color);
    w->setSaveVisible(false);
    w->setSnoozeVisible(true);
    w->show();
    return w;
}

ReminderSticker* ReminderSticker::showTemporarySticker()
{
    auto* w = new ReminderSticker;
    w->placeOnScreen();
    w->setWindowTitle(QStringLiteral("Temporary sticker"));
    w->setText(QString());
    w->setCaption(QStringLiteral("Temporary sticker"));
    w->setDate(core::Clock::now());
    // No ID and no collection, so 'remindLater' on this window just closes it.
    w->SetReminderID(QString(), nullptr);
    w->setColorNumber(sticker::clInfoBk);
    w->setSnoozeVisible(false);
    w->setSaveVisible(true);
    w->show();
    return w;
}

void openNewSticker()
{
    auto& services = core::reminders::reminderServices();
    const QString pellory = services.programFolder() + QStringLiteral("/Pellory");
    // Only a regular file counts; otherwise the page's own temporary sticker opens.
    if (QFileInfo(pellory).isFile()) {
        services.startProgram(pellory, {}, QString());
        return;
    }
    ReminderSticker::showTemporarySticker();
}

void installStickerWindowHook()
{
    // Each time the hook is called, a new window shows that reminder.
    core::reminders::setStickerWindowHook([](TReminder& reminder) { ReminderSticker::showReminder(reminder); });
}
