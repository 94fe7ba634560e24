// The categories the reminders are listed by: their names in tree order, and which reminders each lists.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class TReminder;

namespace core::reminders {

// A top-level category and the names of its sub-categories.
struct ReminderCategory {
    QString name;
    QStringList children;
};

// "Today"; "Periodical" with "Daily", "Weekly", "Monthly", "Yearly"; "Once"; "Holidays";
// "Birthdays"; "Start in".
const QList<ReminderCategory>& reminderCategories();

// Whether the category node named 'category' lists the reminder ('topLevel' when the node has no
// parent, else 'parent' is its parent's name); 'today' is the day "Today" lists. Names are
// compared exactly; a name that is no category lists nothing.
bool inCategory(const TReminder& r, const QString& category, bool topLevel, const QString& parent, const QDate& today);

} // namespace core::reminders
