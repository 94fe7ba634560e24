// Periodical rules over years of days against independent references: python-dateutil's rrule for
// the "every N-th day" rules and the week-of-month patterns, and a week-of-month reference written
// from the rule's own words.
#include "core/Clock.h"
#include "core/reminders/Calendar.h"
#include "core/reminders/ReminderCollection.h"
#include "TestConfig.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <map>
#include <set>

using core::reminders::isNoNextDate;

namespace {

const QDate kFirst(2020, 1, 1);
const QDate kLast(2029, 12, 31);

QString python()
{
    return QFileInfo::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
}

QDateTime at(const QDate& d, int h = 9, int m = 0)
{
    return QDateTime(d, QTime(h, m));
}

struct ByDaysRule {
    std::uint8_t measure;
    int n;
    bool once;
};

QString measureName(std::uint8_t m)
{
    return m == pmWeek ? "Week" : m == pmMonth ? "Month" : "Year";
}

// Runs a reference script of the test data on one line of input per rule; gives for each rule
// the days of its output line (ISO dates).
std::vector<std::set<QDate>> referenceDays(const char* script, const QByteArray& input, size_t rules)
{
    QProcess p;
    p.start(python(), {QStringLiteral(VARDELLE_TEST_DATA_DIR "/reminders/") + QLatin1String(script)});
    EXPECT_TRUE(p.waitForStarted());
    p.write(input);
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    const QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
    std::vector<std::set<QDate>> out;
    for (size_t i = 0; i < rules; ++i) {
        std::set<QDate> days;
        for (const QByteArray& d : lines.value(qsizetype(i)).split(' ')) {
            if (!d.isEmpty())
                days.insert(QDate::fromString(QString::fromLatin1(d), Qt::ISODate));
        }
        out.push_back(days);
    }
    return out;
}

// Due days of each rule over the ten years, from dateutil.
std::vector<std::set<QDate>> rruleDays(const std::vector<ByDaysRule>& rules)
{
    QByteArray input;
    for (const ByDaysRule& r : rules)
        input += QStringLiteral("%1 %2 %3 %4 %5\n")
                     .arg(measureName(r.measure))
                     .arg(r.n)
                     .arg(r.once ? 1 : 0)
                     .arg(kFirst.toString(Qt::ISODate), kLast.toString(Qt::ISODate))
                     .toLatin1();
    return referenceDays("rrule_days.py", input, rules.size());
}

// Week of the month, from the rule's words: week 1 is the Monday-to-Sunday week that holds
// the month's first Thursday, the following weeks are 2, 3...; a day before week 1 belongs
// to the previous month's weeks, a day from the next month's week 1 on to that month.
struct RefWeek {
    int year, month, week, day;
};

QDate refWeekOneMonday(int year, int month)
{
    QDate d(year, month, 1);
    while (d.dayOfWeek() != 4)
        d = d.addDays(1);
    return d.addDays(-3);
}

RefWeek refWeekOf(const QDate& date)
{
    int y = date.year();
    int m = date.month();
    // Step back to the month whose week 1 starts on or before the day.
    while (refWeekOneMonday(y, m) > date) {
        if (--m == 0) {
            m = 12;
            --y;
        }
    }
    // Step on while the next month's week 1 has begun.
    for (;;) {
        const int ny = m == 12 ? y + 1 : y;
        const int nm = m == 12 ? 1 : m + 1;
        if (refWeekOneMonday(ny, nm) > date)
            break;
        y = ny;
        m = nm;
    }
    const int week = int(refWeekOneMonday(y, m).daysTo(date) / 7) + 1;
    return {y, m, week, date.dayOfWeek()};
}

// The last week of a month: the highest week number any day of that month's weeks carries.
int refLastWeek(int year, int month)
{
    int week = 4;
    while (refWeekOneMonday(year, month).addDays(7 * week + 3).month() == month)
        ++week;
    return week;
}

// Due when the day, the month of its week and the week are ticked; "Last Week" ticks the last
// week of the month the day's week belongs to.
bool refPatternDue(const TPeriod& p, const QDate& start, const QDate& date)
{
    if (date < start)
        return false;
    const RefWeek w = refWeekOf(date);
    if (!p.MonthOfYear[w.month] || !p.DayOfWeek[w.day])
        return false;
    if (w.week <= 4 && p.WeekOfMonth[w.week])
        return true;
    return p.LastWeek && w.week == refLastWeek(w.year, w.month);
}

// Due days of week patterns over [first, last], from dateutil.
std::vector<std::set<QDate>> rruleWeekDays(const std::vector<TPeriod>& patterns, const QDate& start,
                                           const QDate& first, const QDate& last)
{
    QByteArray input;
    for (const TPeriod& p : patterns) {
        QByteArray days, weeks, months;
        for (int d = 1; d <= 7; ++d)
            days += p.DayOfWeek[d] ? '1' : '0';
        for (int w = 1; w <= 4; ++w)
            weeks += p.WeekOfMonth[w] ? '1' : '0';
        weeks += p.LastWeek ? '1' : '0';
        for (int m = 1; m <= 12; ++m)
            months += p.MonthOfYear[m] ? '1' : '0';
        input += days + ' ' + weeks + ' ' + months + ' ' + start.toString(Qt::ISODate).toLatin1() + ' ' +
                 first.toString(Qt::ISODate).toLatin1() + ' ' + last.toString(Qt::ISODate).toLatin1() + '\n';
    }
    return referenceDays("week_days.py", input, patterns.size());
}

// The first due day after 'from', from a set of due days.
std::optional<QDate> nextIn(const std::set<QDate>& due, const QDate& from)
{
    auto it = due.upper_bound(from);
    if (it == due.end())
        return std::nullopt;
    return *it;
}

std::unique_ptr<TReminder> makeReminder(const TPeriod& p, const QDate& start)
{
    auto r = std::make_unique<TReminder>();
    r->ID = QStringLiteral("R");
    r->Period = p;
    r->DateTime = at(start, 0, 0);
    return r;
}

} // namespace

TEST(PeriodRules, EveryNthDayRulesAgreeWithRruleOverTenYears)
{
    std::vector<ByDaysRule> rules;
    for (int n = 1; n <= 7; ++n)
        for (bool once : {false, true})
            rules.push_back({pmWeek, n, once});
    for (int n = 1; n <= 31; ++n)
        for (bool once : {false, true})
            rules.push_back({pmMonth, n, once});
    for (int n : {1, 2, 3, 5, 7, 10, 45, 61, 100, 122, 183, 200, 365, 366})
        for (bool once : {false, true})
            rules.push_back({pmYear, n, once});
    const auto expected = rruleDays(rules);
    ASSERT_EQ(expected.size(), rules.size());

    for (size_t i = 0; i < rules.size(); ++i) {
        TPeriod p;
        p.ByDays = true;
        p.DayCount = rules[i].n;
        p.PeriodMeasure = rules[i].measure;
        p.RunOnceOnly = rules[i].once;
        const auto r = makeReminder(p, kFirst);
        const QString label = QStringLiteral("%1 N=%2 once=%3").arg(measureName(p.PeriodMeasure)).arg(p.DayCount).arg(
            p.RunOnceOnly);
        int mismatches = 0;
        for (QDate d = kFirst; d <= kLast && mismatches < 5; d = d.addDays(1)) {
            const bool due = TReminderCollection::periodMatches(*r, at(d));
            if (due != (expected[i].count(d) > 0)) {
                ++mismatches;
                ADD_FAILURE() << label.toStdString() << " on " << d.toString(Qt::ISODate).toStdString()
                              << ": ours " << due;
            }
        }
        // The next date is the first later due day, at the same time of day.
        for (QDate d = kFirst; d <= kLast.addYears(-1) && mismatches < 5; d = d.addDays(5)) {
            const QDateTime next = TReminderCollection::nextPeriodicalDate(*r, at(d, 14, 30));
            const auto want = nextIn(expected[i], d);
            if (!want)
                continue;
            if (next != at(*want, 14, 30)) {
                ++mismatches;
                ADD_FAILURE() << label.toStdString() << " after " << d.toString(Qt::ISODate).toStdString()
                              << ": ours " << next.toString(Qt::ISODate).toStdString() << " rrule "
                              << want->toString(Qt::ISODate).toStdString();
            }
        }
    }
}

TEST(PeriodRules, WeekOfMonthPatternsAgreeWithTheReferenceOverTenYears)
{
    QRandomGenerator rng(20260101);
    std::vector<TPeriod> patterns;
    // Monday of the first week in every month, and the last week alone.
    TPeriod mondayFirst;
    mondayFirst.DayOfWeek[1] = true;
    mondayFirst.WeekOfMonth[1] = true;
    for (int m = 1; m <= 12; ++m)
        mondayFirst.MonthOfYear[m] = true;
    patterns.push_back(mondayFirst);
    TPeriod fridayLast;
    fridayLast.DayOfWeek[5] = true;
    fridayLast.LastWeek = true;
    for (int m = 1; m <= 12; ++m)
        fridayLast.MonthOfYear[m] = true;
    patterns.push_back(fridayLast);
    for (int i = 0; i < 30; ++i) {
        TPeriod p;
        for (int d = 1; d <= 7; ++d)
            p.DayOfWeek[d] = rng.bounded(3) == 0;
        for (int w = 1; w <= 4; ++w)
            p.WeekOfMonth[w] = rng.bounded(3) == 0;
        for (int m = 1; m <= 12; ++m)
            p.MonthOfYear[m] = rng.bounded(2) == 0;
        p.LastWeek = rng.bounded(2) == 0;
        patterns.push_back(p);
    }
    const QDate start(2021, 3, 17);
    for (size_t i = 0; i < patterns.size(); ++i) {
        const auto r = makeReminder(patterns[i], start);
        std::set<QDate> due;
        int mismatches = 0;
        for (QDate d = kFirst; d <= kLast.addYears(2); d = d.addDays(1)) {
            const bool want = refPatternDue(patterns[i], start, d);
            if (want)
                due.insert(d);
            if (d <= kLast && TReminderCollection::periodMatches(*r, at(d)) != want && mismatches++ < 5)
                ADD_FAILURE() << "pattern " << i << " on " << d.toString(Qt::ISODate).toStdString();
        }
        for (QDate d = kFirst; d <= kLast && mismatches < 5; d = d.addDays(3)) {
            const QDateTime next = TReminderCollection::nextPeriodicalDate(*r, at(d, 7, 45));
            const auto want = nextIn(due, d);
            const bool same = want ? next == at(*want, 7, 45) : isNoNextDate(next);
            if (!same && mismatches++ < 5)
                ADD_FAILURE() << "pattern " << i << " after " << d.toString(Qt::ISODate).toStdString() << ": ours "
                              << next.toString(Qt::ISODate).toStdString();
        }
    }
}

TEST(PeriodRules, EveryCombinationOfWeeksCoversItsDaysFrom2025To2028)
{
    // Each of the 32 choices of "1st Week" .. "4th Week" and "Last Week": with every day and month
    // ticked, and with the weekend days of every other month.
    const QDate first(2025, 1, 1);
    const QDate last(2028, 12, 31);
    const QDate start(2024, 12, 1);
    std::vector<TPeriod> patterns;
    for (int weeks = 0; weeks < 32; ++weeks) {
        for (bool weekend : {false, true}) {
            TPeriod p;
            for (int w = 1; w <= 4; ++w)
                p.WeekOfMonth[w] = weeks & (1 << (w - 1));
            p.LastWeek = weeks & 16;
            for (int d = 1; d <= 7; ++d)
                p.DayOfWeek[d] = !weekend || d >= 5;
            for (int m = 1; m <= 12; ++m)
                p.MonthOfYear[m] = !weekend || m % 2 == 1;
            patterns.push_back(p);
        }
    }
    const auto expected = rruleWeekDays(patterns, start, first, last.addYears(1));
    ASSERT_EQ(expected.size(), patterns.size());
    for (size_t i = 0; i < patterns.size(); ++i) {
        const auto r = makeReminder(patterns[i], start);
        int mismatches = 0;
        for (QDate d = first; d <= last && mismatches < 5; d = d.addDays(1)) {
            const bool ours = TReminderCollection::periodMatches(*r, at(d));
            const bool words = refPatternDue(patterns[i], start, d);
            const bool dateutil = expected[i].count(d) > 0;
            if (ours != dateutil || words != dateutil) {
                ++mismatches;
                ADD_FAILURE() << "weeks " << (i / 2) << (i % 2 ? " weekend" : " every day") << " on "
                              << d.toString(Qt::ISODate).toStdString() << ": ours " << ours << ", rule's words "
                              << words << ", dateutil " << dateutil;
            }
            const QDateTime next = TReminderCollection::nextPeriodicalDate(*r, at(d, 6, 5));
            const auto want = nextIn(expected[i], d);
            const bool same = want ? next == at(*want, 6, 5) : isNoNextDate(next);
            if (!same && mismatches++ < 5)
                ADD_FAILURE() << "weeks " << (i / 2) << " after " << d.toString(Qt::ISODate).toStdString()
                              << ": ours " << next.toString(Qt::ISODate).toStdString();
        }
    }

    // Every week ticked with "Last Week" leaves no day out, the days of a fifth week lying in the
    // next calendar month included.
    TPeriod all;
    for (int w = 1; w <= 4; ++w)
        all.WeekOfMonth[w] = true;
    all.LastWeek = true;
    for (int d = 1; d <= 7; ++d)
        all.DayOfWeek[d] = true;
    for (int m = 1; m <= 12; ++m)
        all.MonthOfYear[m] = true;
    const auto every = makeReminder(all, start);
    for (const QDate& d : {QDate(2026, 11, 1), QDate(2027, 1, 1), QDate(2025, 3, 1), QDate(2027, 10, 31)})
        EXPECT_TRUE(TReminderCollection::periodMatches(*every, at(d))) << d.toString(Qt::ISODate).toStdString();
}

TEST(PeriodRules, KnownDays)
{
    // Monday of week 1 in every month, from 2025: week 1 may start in the month before.
    TPeriod p;
    p.DayOfWeek[1] = true;
    p.WeekOfMonth[1] = true;
    for (int m = 1; m <= 12; ++m)
        p.MonthOfYear[m] = true;
    const auto r = makeReminder(p, QDate(2025, 1, 1));
    std::vector<QDate> hits;
    for (QDate d(2025, 6, 1); d <= QDate(2025, 12, 31); d = d.addDays(1)) {
        if (TReminderCollection::periodMatches(*r, at(d, 10)))
            hits.push_back(d);
    }
    EXPECT_EQ(hits, (std::vector<QDate>{QDate(2025, 6, 2), QDate(2025, 6, 30), QDate(2025, 8, 4), QDate(2025, 9, 1),
                                        QDate(2025, 9, 29), QDate(2025, 11, 3), QDate(2025, 12, 1),
                                        QDate(2025, 12, 29)}));
    // Not before the reminder's first moment, to the minute.
    auto late = makeReminder(p, QDate(2025, 6, 2));
    late->DateTime = at(QDate(2025, 6, 2), 10, 0).addSecs(40);
    EXPECT_TRUE(TReminderCollection::periodMatches(*late, at(QDate(2025, 6, 2), 10)));
    EXPECT_FALSE(TReminderCollection::periodMatches(*late, at(QDate(2025, 6, 2), 9, 59)));

    // Every N-th day rules hold from the reminder's first moment on, never before it.
    for (const auto& [measure, n] : {std::pair{pmWeek, 1}, std::pair{pmWeek, 2}, std::pair{pmMonth, 3},
                                     std::pair{pmYear, 2}}) {
        TPeriod every;
        every.ByDays = true;
        every.DayCount = n;
        every.PeriodMeasure = measure;
        const auto reminder = makeReminder(every, QDate(2025, 6, 10));
        reminder->DateTime = at(QDate(2025, 6, 10), 9, 0);
        for (QDate d(2025, 5, 1); d < QDate(2025, 6, 10); d = d.addDays(1))
            EXPECT_FALSE(TReminderCollection::periodMatches(*reminder, at(d)))
                << n << " " << d.toString(Qt::ISODate).toStdString();
        EXPECT_FALSE(TReminderCollection::periodMatches(*reminder, at(QDate(2025, 6, 10), 8, 59)));
        EXPECT_TRUE(TReminderCollection::nextPeriodicalDate(*reminder, at(QDate(2025, 5, 1), 9, 0)) >= at(QDate(2025, 6, 10)));
    }
    TPeriod daily;
    daily.ByDays = true;
    daily.DayCount = 1;
    const auto d1 = makeReminder(daily, QDate(2025, 6, 10));
    EXPECT_TRUE(TReminderCollection::periodMatches(*d1, at(QDate(2025, 6, 10))));
    EXPECT_TRUE(TReminderCollection::periodMatches(*d1, at(QDate(2025, 6, 12))));

    // A day count of 0 is never due and has no next date.
    TPeriod zero;
    zero.ByDays = true;
    zero.PeriodMeasure = pmMonth;
    const auto z = makeReminder(zero, QDate(2025, 1, 1));
    EXPECT_FALSE(TReminderCollection::periodMatches(*z, at(QDate(2025, 6, 10))));
    EXPECT_TRUE(isNoNextDate(TReminderCollection::nextPeriodicalDate(*z, at(QDate(2025, 6, 10)))));
}

struct NextCase {
    const char* name;
    std::function<TPeriod()> period;
    QDateTime from;
    QDateTime expected; // invalid: no next date
};

class NextDates : public ::testing::TestWithParam<NextCase> {};

TEST_P(NextDates, FirstLaterDueDay)
{
    const NextCase& c = GetParam();
    TReminderCollection coll;
    TReminder* r = coll.CreateReminder();
    r->Period = c.period();
    r->DateTime = at(QDate(2020, 1, 1), 0, 0);
    const QDateTime next = coll.GetNextPeriodicalDate(r->ID, c.from);
    if (c.expected.isValid())
        EXPECT_EQ(next, c.expected) << next.toString(Qt::ISODate).toStdString();
    else
        EXPECT_TRUE(isNoNextDate(next)) << next.toString(Qt::ISODate).toStdString();
    EXPECT_TRUE(isNoNextDate(coll.GetNextPeriodicalDate("unknown", c.from)));
}

INSTANTIATE_TEST_SUITE_P(
    Rules, NextDates,
    ::testing::Values(
        // Friday after Wednesday 31 May 2023, not a day in the past.
        NextCase{"WeekOverflow",
                 [] {
                     TPeriod p;
                     p.ByDays = true;
                     p.DayCount = 5;
                     return p;
                 },
                 at(QDate(2023, 5, 31), 8, 15), at(QDate(2023, 6, 2), 8, 15)},
        NextCase{"WeekOverflowAfterSaturday",
                 [] {
                     TPeriod p;
                     p.ByDays = true;
                     p.DayCount = 6;
                     return p;
                 },
                 at(QDate(2023, 4, 1)), at(QDate(2023, 4, 8))},
        // Day 31 comes next in March, not on a 31 February.
        NextCase{"ShortMonth",
                 [] {
                     TPeriod p;
                     p.ByDays = true;
                     p.DayCount = 31;
                     p.PeriodMeasure = pmMonth;
                     p.RunOnceOnly = true;
                     return p;
                 },
                 at(QDate(2025, 1, 31)), at(QDate(2025, 3, 31))},
        // Monday of week 1 of January from 30 December 2024 (itself that day): a year on.
        NextCase{"YearBoundary",
                 [] {
                     TPeriod p;
                     p.DayOfWeek[1] = true;
                     p.WeekOfMonth[1] = true;
                     p.MonthOfYear[1] = true;
                     return p;
                 },
                 at(QDate(2024, 12, 30)), at(QDate(2025, 12, 29))},
        NextCase{"RunOnceOnlyPatternHasNone",
                 [] {
                     TPeriod p;
                     p.DayOfWeek[1] = true;
                     p.WeekOfMonth[1] = true;
                     p.MonthOfYear[1] = true;
                     p.RunOnceOnly = true;
                     return p;
                 },
                 at(QDate(2024, 12, 1)), QDateTime()},
        NextCase{"EmptyPatternHasNone", [] { return TPeriod(); }, at(QDate(2024, 12, 1)), QDateTime()},
        NextCase{"LeapDayOfYear",
                 [] {
                     TPeriod p;
                     p.ByDays = true;
                     p.DayCount = 366;
                     p.PeriodMeasure = pmYear;
                     return p;
                 },
                 at(QDate(2025, 1, 1)), at(QDate(2028, 12, 31))}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Calendar, WeekDatesAndComparisons)
{
    using core::reminders::dayOfWeekDate;
    using core::reminders::lastWeekOfMonth;
    using core::reminders::weekDateOf;
    // 1 June 2025 is a Sunday: it belongs to the last week of May.
    const auto w = weekDateOf(QDate(2025, 6, 1));
    EXPECT_EQ(w.Month, 5);
    EXPECT_EQ(w.Week, 5);
    EXPECT_EQ(w.Day, 7);
    // May 2023 ends on a Wednesday: its last days belong to June's week 1, its last week is 4.
    EXPECT_EQ(lastWeekOfMonth(2023, 5), 4);
    EXPECT_EQ(lastWeekOfMonth(2025, 5), 5);
    EXPECT_EQ(lastWeekOfMonth(2026, 10), 5);
    for (QDate d(2020, 1, 1); d < QDate(2030, 1, 1); d = d.addDays(1)) {
        const auto wd = weekDateOf(d);
        ASSERT_EQ(dayOfWeekDate(wd.Year, wd.Month, wd.Week, wd.Day), d);
        const RefWeek ref = refWeekOf(d);
        ASSERT_EQ(wd.Month, ref.month) << d.toString(Qt::ISODate).toStdString();
        ASSERT_EQ(wd.Week, ref.week) << d.toString(Qt::ISODate).toStdString();
        ASSERT_EQ(lastWeekOfMonth(wd.Year, wd.Month), refLastWeek(ref.year, ref.month));
    }
    EXPECT_FALSE(dayOfWeekDate(2025, 13, 1, 1));
    EXPECT_FALSE(dayOfWeekDate(2025, 1, 6, 1));

    EXPECT_TRUE(DateEqual(at(QDate(2020, 3, 4)), at(QDate(2031, 3, 4), 1)));
    EXPECT_FALSE(DateTimeEqual(at(QDate(2020, 3, 4), 9, 1), at(QDate(2020, 3, 4), 9, 2)));
    EXPECT_TRUE(DateTimeEqual(at(QDate(2020, 3, 4), 9, 1), at(QDate(2020, 3, 4), 9, 1).addSecs(59)));
    EXPECT_TRUE(TimeEqual(at(QDate(2020, 3, 4), 9, 1), at(QDate(2021, 5, 6), 9, 1)));
    const QDateTime feb29(QDate(2024, 2, 29), QTime(10, 0));
    EXPECT_EQ(core::reminders::oneYearLater(feb29), QDateTime(QDate(2025, 2, 28), QTime(10, 0)));
}

TEST(Calendar, NextHolidayCountsTodayAndSkipsMissingLeapDays)
{
    core::Clock::setSource([] { return QDateTime(QDate(2025, 6, 10), QTime(18, 0)); });
    EXPECT_EQ(NextHoliday(QDateTime(QDate(1990, 6, 10), QTime(7, 30, 5, 9))),
              QDateTime(QDate(2025, 6, 10), QTime(7, 30, 5, 9)));
    EXPECT_EQ(NextHoliday(QDateTime(QDate(1990, 6, 9), QTime(7, 30))), QDateTime(QDate(2026, 6, 9), QTime(7, 30)));
    EXPECT_EQ(NextHoliday(QDateTime(QDate(1990, 7, 1), QTime(0, 0))), QDateTime(QDate(2025, 7, 1), QTime(0, 0)));
    EXPECT_EQ(NextHoliday(QDateTime(QDate(2024, 2, 29), QTime(0, 0))), QDateTime(QDate(2026, 2, 28), QTime(0, 0)));
    core::Clock::setSource({});
}
