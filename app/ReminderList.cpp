// The rows of the reminders list: the reminders of a category of the tree or of a calendar day.
#include "app/ReminderList.h"

#include "core/DateText.h"
#include "core/reminders/Calendar.h"
#include "core/reminders/ReminderCollection.h"

#include <functional>

namespace {

const QString kNever = QStringLiteral("Never");

bool liesOn(const QDateTime& moment, const QDate& day)
{
    return moment.isValid() && moment.date() == day;
}

ReminderRow rowOf(const TReminder& r, const QString& nextDate)
{
    return ReminderRow{r.ID, r.Caption, core::dateTimeToText(r.DateTime), nextDate};
}

// A period that repeats every day once started.
bool isDaily(const TPeriod& p)
{
    return p.ByDays && p.DayCount == 1;
}

// The sub-categories of "Periodical": every day; a count of week days or a day pattern on every
// week of the month; a count of days of the month or a day pattern on some weeks; a count of
// days of the year.
bool inPeriodicalGroup(const TPeriod& p, const QString& group)
{
    if (group == QLatin1String("Daily"))
        return isDaily(p);
    if (isDaily(p))
        return false;
    const bool everyWeek = p.WeekOfMonth[1] && p.WeekOfMonth[2] && p.WeekOfMonth[3] && p.WeekOfMonth[4];
    if (group == QLatin1String("Weekly"))
        return p.ByDays ? p.PeriodMeasure == pmWeek : everyWeek;
    if (group == QLatin1String("Monthly"))
        return p.ByDays ? p.PeriodMeasure == pmMonth : !everyWeek;
    if (group == QLatin1String("Yearly"))
        return p.ByDays && p.PeriodMeasure == pmYear;
    return false;
}

} // namespace

QList<ReminderRow> remindersOfCategory(const TReminderCollection& reminders, const QString& category, bool topLevel,
                                       const QString& parent, const QDate& today)
{
    std::function<bool(const TReminder&)> listed;
    if (topLevel) {
        auto ofType = [](TReminderType type) { return [type](const TReminder& r) { return r.ReminderType == type; }; };
        if (category == QLatin1String("Periodical"))
            listed = ofType(rtPeriodical);
        else if (category == QLatin1String("Once"))
            listed = ofType(rtOnce);
        else if (category == QLatin1String("Today"))
            listed = [today](const TReminder& r) { return liesOn(r.NextTime, today); };
        else if (category == QLatin1String("Start in"))
            listed = ofType(rtStartIn);
        else if (category == QLatin1String("Holidays"))
            listed = ofType(rtHoliday);
        else if (category == QLatin1String("Birthdays"))
            listed = ofType(rtBirthday);
    } else if (parent == QLatin1String("Periodical")) {
        listed = [category](const TReminder& r) {
            return r.ReminderType == rtPeriodical && inPeriodicalGroup(r.Period, category);
        };
    }
    QList<ReminderRow> rows;
    if (!listed)
        return rows;
    for (int i = 0; i < reminders.Count(); ++i) {
        const TReminder& r = *reminders.at(i);
        if (listed(r))
            rows.append(rowOf(r, core::reminders::isNoNextDate(r.NextTime) ? kNever : core::dateTimeToText(r.NextTime)));
    }
    return rows;
}

QList<ReminderRow> remindersOfDay(const TReminderCollection& reminders, const QDate& day)
{
    QList<ReminderRow> rows;
    for (int i = 0; i < reminders.Count(); ++i) {
        const TReminder& r = *reminders.at(i);
        // A pattern day counts at the reminder's hour: its first day is listed when it falls due
        // that day, though not yet at midnight.
        const QDateTime& timed = core::reminders::isNoNextDate(r.NextTime) ? r.DateTime : r.NextTime;
        if (!liesOn(r.NextTime, day)
            && !(r.ReminderType == rtPeriodical && TReminderCollection::periodMatchesOn(r, day, timed.time())))
            continue;
        QString next;
        if (r.Completed || core::reminders::isNoNextDate(r.NextTime))
            next = kNever;
        else
            next = core::dateTimeToText(r.NextTime);
        rows.append(rowOf(r, next));
    }
    return rows;
}
