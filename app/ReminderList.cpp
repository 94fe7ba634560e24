// The rows of the reminders list: the reminders of a category of the tree or of a calendar day.
#include "app/ReminderList.h"

#include "core/DateText.h"
#include "core/reminders/Calendar.h"
#include "core/reminders/ReminderCategories.h"
#include "core/reminders/ReminderCollection.h"

namespace {

const QString kNever = QStringLiteral("Never");

// An invalid moment lies on no day, so a reminder without a set next time never matches a day by
// its date alone.
bool liesOn(const QDateTime& moment, const QDate& day)
{
    return moment.isValid() && moment.date() == day;
}

// Keeps collection order and only the reminders the listing admits; an empty collection or a None
// listing gives an empty list.
QList<ReminderRow> rowsOf(const TReminderCollection& reminders, const ReminderListing& listing, const QDate& today)
{
    QList<ReminderRow> rows;
    for (int i = 0; i < reminders.Count(); ++i) {
        const TReminder& r = *reminders.at(i);
        if (isListed(r, listing, today))
            rows.append(rowOf(r, listing));
    }
    return rows;
}

} // namespace

// Only the kind and the three category fields are set; 'day' stays a null QDate.
ReminderListing ReminderListing::ofCategory(const QString& category, bool topLevel, const QString& parent)
{
    ReminderListing l;
    l.kind = Kind::Category;
    l.category = category;
    l.topLevel = topLevel;
    l.parent = parent;
    return l;
}

ReminderListing ReminderListing::ofDay(const QDate& day)
{
    ReminderListing l;
    l.kind = Kind::Day;
    l.day = day;
    return l;
}

// 'today' matters only to a category listing; a day listing ignores it.
bool isListed(const TReminder& r, const ReminderListing& listing, const QDate& today)
{
    switch (listing.kind) {
    case ReminderListing::Kind::None:
        return false;
    case ReminderListing::Kind::Category:
        return core::reminders::inCategory(r, listing.category, listing.topLevel, listing.parent, today);
    case ReminderListing::Kind::Day: {
        // Any reminder whose next time falls on the day is listed, whatever its type.
        if (liesOn(r.NextTime, listing.day))
            return true;
        // A pattern day counts at the reminder's hour: its first day is listed when it falls due
        // that day, though not yet at midnight.
        const QDateTime& timed = core::reminders::isNoNextDate(r.NextTime) ? r.DateTime : r.NextTime;
        // Only periodical reminders can match by pattern; the time tested is the next time's, or
        // the first due moment's when there is no next date, so the day is judged at the
        // reminder's own hour.
        return r.ReminderType == rtPeriodical && TReminderCollection::periodMatchesOn(r, listing.day, timed.time());
    }
    }
    // Reached only for a kind value outside the enum.
    return false;
}

ReminderRow rowOf(const TReminder& r, const ReminderListing& listing)
{
    // A completed reminder shows "Never" on a day's list even when a next date is set; a category
    // listing still shows its next time.
    const bool never = core::reminders::isNoNextDate(r.NextTime)
                    || (listing.kind == ReminderListing::Kind::Day && r.Completed);
    return ReminderRow{r.ID, r.Caption, core::dateTimeToText(r.DateTime),
                       never ? kNever : core::dateTimeToText(r.NextTime)};
}

QList<ReminderRow> remindersOfCategory(const TReminderCollection& reminders, const QString& category, bool topLevel,
                                       const QString& parent, const QDate& today)
{
    return rowsOf(reminders, ReminderListing::ofCategory(category, topLevel, parent), today);
}

QList<ReminderRow> remindersOfDay(const TReminderCollection& reminders, const QDate& day)
{
    // A day listing never reads 'today', so a null date is passed.
    return rowsOf(reminders, ReminderListing::ofDay(day), QDate());
}
