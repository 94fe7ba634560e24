// Calendar rules of reminders: week dates within a month, date comparisons and the yearly step.
#pragma once

#include <QDate>
#include <QDateTime>

#include <optional>

namespace core::reminders {

// A day's place in the weeks of a month. Week 1 of a month is the Monday-to-Sunday
// week holding the month's first Thursday; a day belongs to the month of its week's
// Thursday, so Year and Month may differ from the calendar's. Week runs 1..5,
// Day 1 = Monday .. 7 = Sunday.
struct WeekDate {
    int Year = 0;
    int Month = 0;
    int Week = 0;
    int Day = 0;
};

WeekDate weekDateOf(const QDate& date);

// The day of the week date (year, month, week, day); empty outside year 1..9999,
// month 1..12, week 1..5, day 1..7. Week 5 may give a day of the following month.
std::optional<QDate> dayOfWeekDate(int year, int month, int week, int day);

// The number of the month's last week: the week holding its last Thursday (4 or 5).
// The days of that week that fall into the next calendar month belong to it too.
int lastWeekOfMonth(int year, int month);

// The same month and day a year later, the time kept; 29 February becomes 28 February.
QDateTime oneYearLater(const QDateTime& dt);

// The moment cut to its minute (seconds and below dropped).
QDateTime minuteOf(const QDateTime& dt);

} // namespace core::reminders

// Same month and day of the month; the year is ignored.
bool DateEqual(const QDateTime& d1, const QDateTime& d2);
// Same year, month, day, hour and minute.
bool DateTimeEqual(const QDateTime& d1, const QDateTime& d2);
// Same hour and minute.
bool TimeEqual(const QDateTime& d1, const QDateTime& d2);
// The next occurrence of aDate's month and day at aDate's time of day, today included.
// 29 February in a year without it falls on 28 February.
QDateTime NextHoliday(const QDateTime& aDate);

namespace core::reminders {

// The "no next date" value of a periodical reminder: day number -1, 29 December 1899.
QDateTime noNextDate();
bool isNoNextDate(const QDateTime& dt);

} // namespace core::reminders
