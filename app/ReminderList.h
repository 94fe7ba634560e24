// The rows of the reminders list: the reminders of a category of the tree or of a calendar day.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

class TReminderCollection;

struct ReminderRow {
    QString id;
    QString caption;
    QString date;     // the first due moment
    QString nextDate; // the next due moment, or "Never"
    bool operator==(const ReminderRow&) const = default;
};

// The reminders of the category node named 'category' ('topLevel' when the node has no parent,
// else 'parent' is its parent's text), in collection order; 'today' is the day "Today" lists.
// A name that is no category lists nothing.
QList<ReminderRow> remindersOfCategory(const TReminderCollection& reminders, const QString& category, bool topLevel,
                                       const QString& parent, const QDate& today);

// The reminders that fall on 'day': their next time lies on it, or they are periodical and their
// day pattern holds on it.
QList<ReminderRow> remindersOfDay(const TReminderCollection& reminders, const QDate& day);
