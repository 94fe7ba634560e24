// The reminders file "Reminders.xml": its text from reminders, and reminders from its text.
#pragma once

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

// Reads the file's text into new reminders. Missing attributes read as empty, zero or
// false, a missing "Period" as an empty pattern; a date that cannot be read is logged and
// becomes a minute before now. False (with 'error' naming the file and line) when the
// text is not XML, a reminder has no ID, or a number or flag cannot be read.
// A stored moment: the day from the first text, the time of day from the second (a date-time
// text or a time alone). Empty when either cannot be read.
std::optional<QDateTime> readReminderMoment(const QString& dateText, const QString& timeText);

bool parseRemindersFile(const QByteArray& text, const QString& fileName,
                        std::vector<std::unique_ptr<TReminder>>& out, QString* error);

} // namespace core::reminders
