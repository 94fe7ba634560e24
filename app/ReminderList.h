// The rows of the reminders list: the reminders of a category of the tree or of a calendar day.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

class TReminder;
class TReminderCollection;

struct ReminderRow {
    QString id;
    QString caption;
    QString date;     // the first due moment
    QString nextDate; // the next due moment, or "Never"
    bool operator==(const ReminderRow&) const = default;
};

// What the list shows: nothing, the reminders of a category node of the tree, or those of a day.
struct ReminderListing {
    enum class Kind { None, Category, Day };
    Kind kind = Kind::None;
    QString category; // the node's name
    bool topLevel = true;
    QString parent; // the parent node's name for a sub-category
    QDate day;

    static ReminderListing ofCategory(const QString& category, bool topLevel, const QString& parent);
    static ReminderListing ofDay(const QDate& day);
    bool operator==(const ReminderListing&) const = default;
};

// Whether the reminder has a row in the listing; 'today' is the day "Today" lists.
bool isListed(const TReminder& r, const ReminderListing& listing, const QDate& today);
// The reminder's row as the listing shows it: a day's list shows "Never" for a completed reminder too.
ReminderRow rowOf(const TReminder& r, const ReminderListing& listing);

// The reminders of the category node named 'category' ('topLevel' when the node has no parent,
// else 'parent' is its parent's text), in collection order; 'today' is the day "Today" lists.
// A name that is no category lists nothing.
QList<ReminderRow> remindersOfCategory(const TReminderCollection& reminders, const QString& category, bool topLevel,
                                       const QString& parent, const QDate& today);

// The reminders that fall on 'day': their next time lies on it, or they are periodical and their
// day pattern holds on it.
QList<ReminderRow> remindersOfDay(const TReminderCollection& reminders, const QDate& day);
