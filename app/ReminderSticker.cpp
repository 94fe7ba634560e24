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

TfrmReminder::TfrmReminder(QWidget* parent) : TStickerWindow(parent)
{
    setSaveVisible(false);
    setSnoozeVisible(true);
}

void TfrmReminder::SetReminderID(const QString& id, TReminderCollection* reminders)
{
    m_reminderId = id;
    m_reminders = core::ObjectRef<TReminderCollection>(reminders);
}

void TfrmReminder::remindLater()
{
    TReminderCollection* reminders = m_reminders.get();
    TReminder* r = reminders && !m_reminderId.isEmpty() ? reminders->GetById(m_reminderId) : nullptr;
    if (!r) {
        close();
        return;
    }
    const int minutes = snoozeMinutes();
    if (r->ReminderType == rtOnce || r->ReminderType == rtStartIn) {
        r->NextTime = std::max(r->NextTime, core::Clock::now()).addSecs(qint64(minutes) * 60);
        r->Completed = false;
        reminders->notifyChanged(r);
        reminders->Save();
        close();
        return;
    }
    hideFor(minutes);
}

QString TfrmReminder::saveFolder() const
{
    const core::Result<QString> folder = GetPersonalFolder();
    if (folder)
        return folder.value();
    core::writeLog(folder.error());
    return QString(); // the dialog starts where it likes
}

void TfrmReminder::placeOnScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    placeAt(screen ? screen->geometry().width() : width(), 32, 32);
}

TfrmReminder* TfrmReminder::showReminder(TReminder& reminder)
{
    auto* w = new TfrmReminder;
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

TfrmReminder* TfrmReminder::showTemporarySticker()
{
    auto* w = new TfrmReminder;
    w->placeOnScreen();
    w->setWindowTitle(QStringLiteral("Temporary sticker"));
    w->setText(QString());
    w->setCaption(QStringLiteral("Temporary sticker"));
    w->setDate(core::Clock::now());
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
    if (QFileInfo(pellory).isFile()) {
        services.startProgram(pellory, {}, QString());
        return;
    }
    TfrmReminder::showTemporarySticker();
}

void installStickerWindowHook()
{
    core::reminders::setStickerWindowHook([](TReminder& reminder) { TfrmReminder::showReminder(reminder); });
}
