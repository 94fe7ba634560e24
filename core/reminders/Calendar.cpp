// Calendar rules of reminders.
#include "core/reminders/Calendar.h"

#include "core/Clock.h"

namespace core::reminders {

// Moves to the Thursday of the date's Monday-to-Sunday week and numbers that Thursday within its
// own month. For Monday 29 April 2024 the Thursday is 2 May, which gives May, week 1, day 1.
WeekDate weekDateOf(const QDate& date)
{
    const int day = date.dayOfWeek();
    const QDate thursday = date.addDays(4 - day);
    return {thursday.year(), thursday.month(), (thursday.day() - 1) / 7 + 1, day};
}

std::optional<QDate> dayOfWeekDate(int year, int month, int week, int day)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || week < 1 || week > 5 || day < 1 || day > 7)
        return std::nullopt;
    const QDate first(year, month, 1);
    const int f = first.dayOfWeek();
    // The count starts from the Monday on or before the 1st. When the 1st is a Friday to Sunday (f
    // 5..7), the month's first Thursday is a week later, so week 1 starts a week later too. For
    // March 2024, whose 1st is a Friday, week 1 day 1 gives 7 + 1 - 5 - 7 + 7 = 3, which is 4
    // March.
    int offset = 7 * week + day - f - 7;
    if (f >= 5)
        offset += 7;
    return first.addDays(offset);
}

int lastWeekOfMonth(int year, int month)
{
    const QDate last(year, month, QDate(year, month, 1).daysInMonth());
    // (dayOfWeek + 3) % 7 is 0 on a Thursday and 1 on a Friday. So Friday 31 May 2024 steps back
    // to 30 May, which is week 5.
    const QDate lastThursday = last.addDays(-((last.dayOfWeek() + 3) % 7));
    return (lastThursday.day() - 1) / 7 + 1;
}

QDateTime oneYearLater(const QDateTime& dt)
{
    return QDateTime(dt.date().addYears(1), dt.time(), dt.timeSpec());
}

QDateTime minuteOf(const QDateTime& dt)
{
    const QTime t = dt.time();
    return QDateTime(dt.date(), QTime(t.hour(), t.minute()), dt.timeSpec());
}

} // namespace core::reminders

bool DateEqual(const QDateTime& d1, const QDateTime& d2)
{
    return d1.date().month() == d2.date().month() && d1.date().day() == d2.date().day();
}

bool DateTimeEqual(const QDateTime& d1, const QDateTime& d2)
{
    return d1.date() == d2.date() && TimeEqual(d1, d2);
}

bool TimeEqual(const QDateTime& d1, const QDateTime& d2)
{
    return d1.time().hour() == d2.time().hour() && d1.time().minute() == d2.time().minute();
}

QDateTime NextHoliday(const QDateTime& aDate)
{
    const QDate today = core::Clock::today();
    const QDate d = aDate.date();
    int year = today.year();
    if (today.month() > d.month() || (today.month() == d.month() && today.day() > d.day()))
        ++year;
    int day = d.day();
    if (!QDate::isValid(year, d.month(), day))
        day = QDate(year, d.month(), 1).daysInMonth();
    return QDateTime(QDate(year, d.month(), day), aDate.time(), aDate.timeSpec());
}

namespace core::reminders {

QDateTime noNextDate()
{
    return QDateTime(QDate(1899, 12, 29), QTime(0, 0));
}

bool isNoNextDate(const QDateTime& dt)
{
    return dt.date() == QDate(1899, 12, 29) && dt.time() == QTime(0, 0);
}

} // namespace core::reminders
