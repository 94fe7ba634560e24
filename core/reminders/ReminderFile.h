// The reminders file "Reminders.xml": its text from reminders, and reminders from its text.
#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class TReminder;
class TReminderCollection;

namespace core::reminders {

// The whole file: root "RemindersList", one "Reminders", a "Reminder" per reminder;
// two-space indentation, no XML declaration.
QByteArray remindersFileText(const TReminderCollection& reminders);

// A stored moment: the day from the first text, the time of day from the second (a date-time
// text or a time alone). Empty when either cannot be read.
std::optional<QDateTime> readReminderMoment(const QString& dateText, const QString& timeText);

// Reads the file's text into new reminders. Missing attributes read as empty, zero or
// false, a missing "Period" as an empty pattern; a date that cannot be read is logged and
// becomes a minute before now. A failure when the text is not XML, a reminder has no ID, or a
// number or flag cannot be read: its message is the one the user sees ("Specified file
// <name>is not reminders file"), its detail names the file and line and says why.
core::Result<std::vector<std::unique_ptr<TReminder>>> readRemindersFile(const QByteArray& text, const QString& fileName);

// The same, read from the file; one that cannot be opened fails alike, its detail saying why.
core::Result<std::vector<std::unique_ptr<TReminder>>> readRemindersFile(const QString& fileName);

} // namespace core::reminders
