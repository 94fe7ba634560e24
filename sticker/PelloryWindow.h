// Pellory's sticker: a reminder read from Vardelle's reminders file, a text file, or an empty note.
#pragma once

#include "sticker/StickerWindow.h"

#include <QIcon>
#include <QStringList>

namespace pellory {

// Pellory's icon, for its windows and message boxes.
QIcon programIcon();

class PelloryWindow : public TStickerWindow {
    Q_OBJECT
public:
    explicit PelloryWindow(QWidget* parent = nullptr);

    void SetReminderID(const QString& id) { m_reminderId = id; }
    const QString& ReminderID() const { return m_reminderId; }
    void SetRemindersFile(const QString& file) { m_remindersFile = file; }
    const QString& RemindersFile() const { return m_remindersFile; }

    // Shows the last reminder of the file whose identifier matches ReminderID in any letter
    // case: caption, text, colour and next due moment. The file is only read. A missing, not
    // well-formed or half-written file, or no such reminder, changes nothing (false). Values are
    // read leniently: a colour that is not a number gives the default colour, a next date that
    // cannot be read a minute before now; other reminders are not looked at.
    bool LoadReminder();

private:
    QString m_reminderId;
    QString m_remindersFile;
};

// Sets the window up from the program's arguments (without the program's name):
// none: an empty note with its invitation; "-ID" (any letter case) and an identifier: the
// reminder from programFolder + "/Notes/Reminders.xml"; a first argument naming a readable
// file: its name and its text. The date line shows the reminder's due moment when one was
// found, else the moment of start.
void setUpFromArguments(PelloryWindow& window, const QStringList& arguments, const QString& programFolder);

// The place of a new sticker: 18 pixels left of the work area's right edge, 26 from the top.
QPoint startPlace(const PelloryWindow& window);

} // namespace pellory
