// Vardelle's own sticker window: a due reminder's text when Pellory is not beside the program, or a temporary sticker.
#pragma once

#include "core/Object.h"
#include "sticker/StickerWindow.h"

class TReminder;
class TReminderCollection;

class ReminderSticker : public TStickerWindow {
    Q_OBJECT
public:
    explicit ReminderSticker(QWidget* parent = nullptr);

    // The reminder shown, by its identifier, and the collection it lives in; an empty
    // identifier makes a temporary sticker.
    void SetReminderID(const QString& id, TReminderCollection* reminders);
    const QString& ReminderID() const { return m_reminderId; }

    // "Remind me in": a once or start-in reminder falls due again the minutes after the later
    // of its next time and now (saved at once) and the window closes; a recurring reminder
    // keeps its schedule and the window comes back after the minutes. A reminder deleted
    // meanwhile just closes the window.
    void remindLater() override;

    // A new window showing the reminder: 32 pixels below the screen's top and left of its
    // right edge, with its text, caption, next due time and colour.
    static ReminderSticker* showReminder(TReminder& reminder);
    // A new empty temporary sticker at the same place, with "Save" in place of "Remind me in".
    static ReminderSticker* showTemporarySticker();

protected:
    QString saveFolder() const override;

private:
    void placeOnScreen();

    QString m_reminderId;
    core::ObjectRef<TReminderCollection> m_reminders;
};

// The "New Sticker" command: starts Pellory beside the program when it is there, else opens
// a temporary sticker.
void openNewSticker();
// Makes a due reminder's text show in a ReminderSticker when Pellory is not beside the program.
void installStickerWindowHook();
