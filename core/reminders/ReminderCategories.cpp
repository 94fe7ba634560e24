// The categories the reminders are listed by: their names in tree order, and which reminders each lists.
#include "core/reminders/ReminderCategories.h"

#include "core/reminders/Reminder.h"

namespace core::reminders {
namespace {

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

const QList<ReminderCategory>& reminderCategories()
{
    static const QList<ReminderCategory> all = {
        {QStringLiteral("Today"), {}},
        {QStringLiteral("Periodical"),
         {QStringLiteral("Daily"), QStringLiteral("Weekly"), QStringLiteral("Monthly"), QStringLiteral("Yearly")}},
        {QStringLiteral("Once"), {}},
        {QStringLiteral("Holidays"), {}},
        {QStringLiteral("Birthdays"), {}},
        {QStringLiteral("Start in"), {}},
    };
    return all;
}

bool inCategory(const TReminder& r, const QString& category, bool topLevel, const QString& parent, const QDate& today)
{
    if (!topLevel) {
        return parent == QLatin1String("Periodical") && r.ReminderType == rtPeriodical
            && inPeriodicalGroup(r.Period, category);
    }
    if (category == QLatin1String("Today"))
        return r.NextTime.isValid() && r.NextTime.date() == today;
    if (category == QLatin1String("Periodical"))
        return r.ReminderType == rtPeriodical;
    if (category == QLatin1String("Once"))
        return r.ReminderType == rtOnce;
    if (category == QLatin1String("Start in"))
        return r.ReminderType == rtStartIn;
    if (category == QLatin1String("Holidays"))
        return r.ReminderType == rtHoliday;
    if (category == QLatin1String("Birthdays"))
        return r.ReminderType == rtBirthday;
    return false;
}

} // namespace core::reminders
