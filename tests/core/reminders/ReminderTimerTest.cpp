// The minute timer driven by a fake clock: late and doubled ticks, repeats, restarts, missed reminders, failures.
#include "core/Result.h"
#include "core/reminders/Calendar.h"
#include "core/reminders/ReminderCollection.h"
#include "tests/core/reminders/ReminderTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QTimer>

using reminder_testing::FakeClock;
using reminder_testing::FakeServices;
using reminder_testing::MemoryLog;
using testing_support::TempDir;

namespace {

QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

class ReminderTimer : public ::testing::Test {
protected:
    ReminderTimer()
    {
        // Each sticker shown is recorded with the fake time it was shown at.
        core::reminders::setStickerWindowHook([this](TReminder& r) {
            shown.append(QStringLiteral("%1 %2").arg(r.Caption, clock.now().toString("MM-dd HH:mm")));
        });
    }

    TReminder* add(TReminderCollection& c, const QString& caption, TReminderType type, const QDateTime& when)
    {
        TReminder* r = c.CreateReminder();
        r->Caption = caption;
        r->ReminderType = type;
        r->DateTime = when;
        r->NextTime = when;
        r->Scenario.ShowText = true;
        return r;
    }

    void tickAt(TReminderCollection& c, const QDateTime& t)
    {
        clock.set(t);
        c.CheckReminders();
    }

    FakeClock clock{at(2025, 6, 3, 8, 59, 30)};
    MemoryLog log;
    TempDir dir;
    FakeServices services{dir.path()};
    QStringList shown;
};

} // namespace

TEST_F(ReminderTimer, TicksEveryMinuteFromCreation)
{
    TReminderCollection c;
    EXPECT_TRUE(c.timer().isActive());
    EXPECT_EQ(c.timer().interval(), 60000);
}

TEST_F(ReminderTimer, TheTimersTickChecksTheReminders)
{
    TReminderCollection c;
    add(c, "due", rtOnce, at(2025, 6, 3, 9, 0));
    clock.set(at(2025, 6, 3, 9, 0, 30));
    ASSERT_TRUE(QMetaObject::invokeMethod(const_cast<QTimer*>(&c.timer()), "timeout"));
    EXPECT_EQ(shown, QStringList({"due 06-03 09:00"}));
}

TEST_F(ReminderTimer, LateTickStillRunsTheSkippedMinute)
{
    TReminderCollection c;
    TReminder* once = add(c, "once", rtOnce, at(2025, 6, 3, 9, 0));
    tickAt(c, at(2025, 6, 3, 8, 59, 58));
    EXPECT_TRUE(shown.isEmpty());
    // No tick fell in 09:00.
    tickAt(c, at(2025, 6, 3, 9, 1, 5));
    EXPECT_EQ(shown, QStringList({"once 06-03 09:01"}));
    EXPECT_TRUE(once->Completed);
    tickAt(c, at(2025, 6, 3, 9, 2, 5));
    EXPECT_EQ(shown.size(), 1);
}

TEST_F(ReminderTimer, DoubledTickRunsOnce)
{
    TReminderCollection c;
    TReminder* daily = add(c, "daily", rtPeriodical, at(2025, 1, 1, 9, 0));
    daily->Period.ByDays = true;
    daily->Period.DayCount = 1;
    tickAt(c, at(2025, 6, 3, 9, 0, 1));
    tickAt(c, at(2025, 6, 3, 9, 0, 59));
    EXPECT_EQ(shown, QStringList({"daily 06-03 09:00"}));
    EXPECT_EQ(daily->NextTime, at(2025, 6, 4, 9, 0));
    EXPECT_FALSE(daily->Completed);
    // The clock going back a little does not run it again either.
    tickAt(c, at(2025, 6, 3, 8, 59, 40));
    tickAt(c, at(2025, 6, 3, 9, 0, 20));
    EXPECT_EQ(shown.size(), 1);
    tickAt(c, at(2025, 6, 4, 9, 0, 30));
    EXPECT_EQ(shown, QStringList({"daily 06-03 09:00", "daily 06-04 09:00"}));
}

TEST_F(ReminderTimer, CheckRightAfterAddingRunsAReminderOfTheCurrentMinute)
{
    TReminderCollection c;
    tickAt(c, at(2025, 6, 3, 9, 0, 5));
    TReminder* r = add(c, "new", rtOnce, at(2025, 6, 3, 9, 0));
    tickAt(c, at(2025, 6, 3, 9, 0, 40));
    EXPECT_EQ(shown, QStringList({"new 06-03 09:00"}));
    EXPECT_TRUE(r->Completed);
    // What scripts see: the due test of one reminder.
    r->Completed = false;
    EXPECT_TRUE(r->Check(at(2025, 6, 3, 9, 0, 59)));
    EXPECT_FALSE(r->Check(at(2025, 6, 3, 9, 1)));
    r->ReminderType = rtBirthday;
    EXPECT_TRUE(r->Check(at(2031, 6, 3, 23, 0)));
    r->Completed = true;
    EXPECT_FALSE(r->Check(at(2031, 6, 3, 23, 0)));
}

TEST_F(ReminderTimer, RepeatsRunTenMinutesApartThenComplete)
{
    TReminderCollection c;
    TReminder* r = add(c, "tea", rtOnce, at(2025, 6, 3, 9, 0));
    r->Scenario.ApplyRepeat = true;
    r->Scenario.RepeatTimes = 2;
    r->Scenario.RepeatMinutes = 10;
    for (QDateTime t = at(2025, 6, 3, 8, 59, 30); t <= at(2025, 6, 3, 9, 40, 30); t = t.addSecs(60))
        tickAt(c, t);
    EXPECT_EQ(shown, QStringList({"tea 06-03 09:00", "tea 06-03 09:10", "tea 06-03 09:20"}));
    EXPECT_TRUE(r->Completed);
    EXPECT_EQ(r->Scenario.RepeatTimes, 0);
    EXPECT_EQ(r->NextTime, at(2025, 6, 3, 9, 20));
}

TEST_F(ReminderTimer, CompletedRemindersAreNotDue)
{
    TReminderCollection c;
    add(c, "done", rtOnce, at(2025, 6, 3, 9, 0))->Completed = true;
    add(c, "never", rtPeriodical, core::reminders::noNextDate());
    tickAt(c, at(2025, 6, 3, 9, 0, 10));
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(ReminderTimer, AnnualReminderSurvivesARestart)
{
    // Saved last year; the program ran past it without saving the moved date.
    dir.write("Reminders.xml", "<RemindersList><Reminders>"
                               "<Reminder ID=\"H\" Caption=\"xmas\" Date=\"12/25/2024 10:00:00 AM\" "
                               "Time=\"12/25/2024 10:00:00 AM\" NextDate=\"12/25/2024 10:00:00 AM\" "
                               "NextTime=\"12/25/2024 10:00:00 AM\" ReminderType=\"Holiday\">"
                               "<Scenario ShowText=\"True\"/></Reminder>"
                               "<Reminder ID=\"B\" Caption=\"spring\" Date=\"3/1/2024\" Time=\"3/1/2024\" "
                               "NextDate=\"3/1/2024\" NextTime=\"3/1/2024\" ReminderType=\"Birthday\">"
                               "<Scenario ShowText=\"True\"/></Reminder>"
                               "</Reminders></RemindersList>");
    clock.set(at(2025, 12, 25, 0, 0, 30));
    TReminderCollection c;
    c.SetFileName(dir.file("Reminders.xml"));
    ASSERT_TRUE(c.Load());
    // Due at its hour, not before.
    tickAt(c, at(2025, 12, 25, 0, 1, 30));
    tickAt(c, at(2025, 12, 25, 9, 59, 30));
    EXPECT_TRUE(shown.isEmpty());
    tickAt(c, at(2025, 12, 25, 10, 0, 30));
    tickAt(c, at(2025, 12, 25, 18, 0, 0));
    EXPECT_EQ(shown, QStringList({"xmas 12-25 10:00"}));
    EXPECT_EQ(c.GetById("H")->NextTime, at(2026, 12, 25, 10, 0));
    // A day that passed while the program was not running is not run late; next year's is due.
    EXPECT_EQ(c.GetById("B")->NextTime, at(2026, 3, 1));
    tickAt(c, at(2026, 3, 1, 7, 0, 0));
    EXPECT_EQ(shown.last(), "spring 03-01 07:00");
}

TEST_F(ReminderTimer, OneFailingActionDoesNotStopTheOthers)
{
    auto& s = core::reminders::reminderServices();
    int mails = 0;
    s.sendMail = [&mails](const core::reminders::MailMessage&) -> core::Result<> {
        ++mails;
        const QString why = "Can't send the reminder mail to x through 127.0.0.1: Couldn't connect to server";
        return core::Failure{why, why};
    };
    TReminderCollection c;
    TReminder* h = add(c, "holiday", rtHoliday, at(2025, 6, 3, 9, 0));
    h->Scenario.SendMail = true;
    h->Scenario.RunAction = true;
    h->ActionFile = dir.file("notes.txt");
    dir.write("notes.txt", "x");
    add(c, "once", rtOnce, at(2025, 6, 3, 9, 0));
    for (QDateTime t = at(2025, 6, 3, 9, 0, 10); t <= at(2025, 6, 3, 9, 3, 10); t = t.addSecs(60))
        tickAt(c, t);
    EXPECT_EQ(shown, QStringList({"holiday 06-03 09:00", "once 06-03 09:00"}));
    EXPECT_EQ(mails, 1);
    EXPECT_EQ(services.count("open "), 1);
    EXPECT_TRUE(log.contains("Couldn't connect to server"));
    EXPECT_EQ(h->NextTime, at(2026, 6, 3, 9, 0));
}

TEST_F(ReminderTimer, MissedRemindersRunOnceAtStart)
{
    clock.set(at(2025, 6, 3, 10, 0, 30));
    TReminderCollection c;
    add(c, "once-between", rtOnce, at(2025, 6, 3, 9, 0));
    add(c, "once-close-minute", rtOnce, at(2025, 6, 2, 23, 0));
    add(c, "once-now", rtOnce, at(2025, 6, 3, 10, 0));
    TReminder* startIn = add(c, "start-in", rtStartIn, at(2025, 6, 3, 7, 0));
    startIn->NextTime = at(2025, 6, 3, 9, 30);
    // Tuesdays at 9:30 (3 June 2025 is a Tuesday), and Sundays at 9:30.
    TReminder* per = add(c, "tuesdays", rtPeriodical, at(2025, 1, 1, 9, 30));
    TReminder* sundays = add(c, "sundays", rtPeriodical, at(2025, 1, 1, 9, 30));
    for (TReminder* r : {per, sundays}) {
        for (int w = 1; w <= 4; ++w)
            r->Period.WeekOfMonth[w] = true;
        r->Period.LastWeek = true;
        for (int m = 1; m <= 12; ++m)
            r->Period.MonthOfYear[m] = true;
    }
    per->Period.DayOfWeek[2] = true;
    sundays->Period.DayOfWeek[7] = true;
    TReminder* hol = add(c, "holiday", rtHoliday, at(2020, 6, 3, 9, 15));
    hol->NextTime = at(2025, 6, 3, 9, 15);
    TReminder* bday = add(c, "birthday", rtBirthday, at(1990, 6, 3));
    bday->NextTime = at(2025, 6, 3);
    TReminder* evening = add(c, "evening", rtHoliday, at(2020, 6, 3, 18, 0));
    evening->NextTime = at(2025, 6, 3, 18, 0);
    add(c, "holiday-tomorrow", rtHoliday, at(2025, 6, 4));

    c.CheckMissedReminders(at(2025, 6, 2, 23, 0, 0));
    EXPECT_EQ(shown, QStringList({"once-between 06-03 10:00", "start-in 06-03 10:00", "tuesdays 06-03 10:00",
                                  "holiday 06-03 10:00", "birthday 06-03 10:00"}));
    EXPECT_EQ(hol->NextTime, at(2026, 6, 3, 9, 15));
    EXPECT_EQ(bday->NextTime, at(2026, 6, 3));
    EXPECT_EQ(per->NextTime, at(2025, 6, 10, 9, 30));
    EXPECT_EQ(per->lastRunMinute(), at(2025, 6, 3, 9, 30));

    // The first tick takes the current minute; a holiday later today waits for its hour; what the
    // missed pass ran does not run again today, nor does a second pass.
    shown.clear();
    tickAt(c, at(2025, 6, 3, 10, 1, 30));
    tickAt(c, at(2025, 6, 3, 17, 59, 30));
    tickAt(c, at(2025, 6, 3, 18, 0, 30));
    tickAt(c, at(2025, 6, 3, 23, 59, 30));
    c.CheckMissedReminders(at(2025, 6, 2, 23, 0, 0));
    EXPECT_EQ(shown, QStringList({"once-now 06-03 10:01", "evening 06-03 18:00"}));
}

TEST_F(ReminderTimer, MissedPassWindows)
{
    struct Case {
        const char* name;
        TReminderType type;
        QDateTime when;
        QDateTime close;
        QDateTime now;
        bool runs;
    };
    const Case cases[] = {
        {"close equals now", rtOnce, at(2025, 6, 3, 10, 0), at(2025, 6, 3, 10, 0, 5), at(2025, 6, 3, 10, 0, 30), false},
        {"before close", rtOnce, at(2025, 6, 3, 7, 59), at(2025, 6, 3, 8, 0), at(2025, 6, 3, 10, 0), false},
        {"in the close minute", rtOnce, at(2025, 6, 3, 8, 0, 40), at(2025, 6, 3, 8, 0), at(2025, 6, 3, 10, 0), false},
        // Due moments that fell while the program was closed, over a year's end or a night.
        {"year turned", rtHoliday, at(2025, 12, 28), at(2025, 12, 20, 18, 0), at(2026, 1, 5, 8, 0), true},
        {"overnight", rtPeriodical, at(2025, 1, 1, 2, 0), at(2025, 6, 2, 23, 0), at(2025, 6, 3, 8, 0), true},
        {"holiday before the close", rtHoliday, at(2024, 6, 1), at(2025, 6, 2, 23, 0), at(2025, 6, 3, 8, 0), false},
        {"holiday stored last year", rtHoliday, at(2024, 6, 3), at(2025, 6, 2, 23, 0), at(2025, 6, 3, 8, 0), true},
    };
    for (const Case& k : cases) {
        shown.clear();
        clock.set(k.now);
        TReminderCollection c;
        TReminder* r = add(c, k.name, k.type, k.when);
        r->Period.ByDays = true;
        r->Period.DayCount = 1;
        c.CheckMissedReminders(k.close);
        EXPECT_EQ(shown.size(), k.runs ? 1 : 0) << k.name;
    }
}

// An action that switches the computer off ends the program: the file must already say that the
// due moment ran, and a reminder stored as run but not yet moved on is moved on without running.
TEST_F(ReminderTimer, WhatARunChangesIsStoredBeforeItsActions)
{
    clock.set(at(2026, 3, 10, 7, 59, 30));
    TReminderCollection c;
    c.SetFileName(dir.file("Reminders.xml"));
    TReminder* weekly = add(c, "weekly", rtPeriodical, at(2026, 3, 3, 8, 0));
    weekly->Scenario.ShowText = false;
    weekly->Scenario.RunAction = true;
    weekly->ActionType = atShutdownSystem;
    weekly->Period.DayOfWeek[2] = true;
    for (int w = 1; w <= 4; ++w)
        weekly->Period.WeekOfMonth[w] = true;
    for (int m = 1; m <= 12; ++m)
        weekly->Period.MonthOfYear[m] = true;
    c.Save();
    QByteArray atPowerOff;
    core::reminders::reminderServices().powerOff = [&] {
        atPowerOff = dir.read("Reminders.xml");
        return true;
    };
    tickAt(c, at(2026, 3, 10, 8, 0, 20));
    ASSERT_FALSE(atPowerOff.isEmpty());
    EXPECT_TRUE(atPowerOff.contains(R"(NextDate="3/17/2026 8:00:00 AM")")) << atPowerOff.constData();
    EXPECT_TRUE(atPowerOff.contains(R"(LastRun="3/10/2026 8:00:00 AM")")) << atPowerOff.constData();

    // Stored as run at 8:00 with its next date not yet moved (the program ended in between).
    dir.write("Reminders.xml", QByteArray(atPowerOff).replace("3/17/2026", "3/10/2026"));
    clock.set(at(2026, 3, 10, 8, 3, 0));
    TReminderCollection again;
    again.SetFileName(dir.file("Reminders.xml"));
    ASSERT_TRUE(again.Load());
    atPowerOff.clear();
    again.CheckMissedReminders(at(2026, 3, 9, 22, 0));
    tickAt(again, at(2026, 3, 10, 8, 4, 0));
    EXPECT_TRUE(atPowerOff.isEmpty());
}

// A periodical reminder's next date is always a due moment still to come: one set up for a day its
// rule leaves out, or one that passed while the program was not running, moves on to the first due
// moment without running, and the file holds it. A rule without any day has no next date.
TEST_F(ReminderTimer, PeriodicalNextDatesMoveOnToTheirFirstDueMoment)
{
    // Tuesday, 10 March 2026.
    clock.set(at(2026, 3, 10, 10, 0, 30));
    TReminderCollection c;
    c.SetFileName(dir.file("Reminders.xml"));
    auto pattern = [&](const QString& caption, const QDateTime& when, int day) {
        TReminder* r = add(c, caption, rtPeriodical, when);
        r->Period.DayOfWeek[day] = true;
        for (int w = 1; w <= 4; ++w)
            r->Period.WeekOfMonth[w] = true;
        for (int m = 1; m <= 12; ++m)
            r->Period.MonthOfYear[m] = true;
        return r;
    };
    // Set up for a Friday, due on Wednesdays.
    TReminder* setUp = pattern("wednesdays", at(2026, 3, 13, 9, 0, 15), 3);
    // Last Tuesday's, never run: the program was not running.
    TReminder* stale = pattern("tuesdays", at(2026, 3, 3, 8, 0), 2);
    // Due today later on, and run only once by the rule.
    TReminder* once = pattern("once", at(2026, 3, 3, 18, 0), 2);
    once->Period.RunOnceOnly = true;
    // Every 2nd day of the week (Tuesday, Thursday, Saturday), starting on a Wednesday.
    TReminder* byDays = add(c, "by days", rtPeriodical, at(2026, 3, 11, 7, 0));
    byDays->Period.ByDays = true;
    byDays->Period.DayCount = 2;
    TReminder* noDay = add(c, "no day", rtPeriodical, at(2026, 3, 12, 7, 0));
    noDay->Period.ByDays = false;

    tickAt(c, at(2026, 3, 10, 10, 1, 30));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(setUp->NextTime, at(2026, 3, 18, 9, 0, 15));
    EXPECT_EQ(stale->NextTime, at(2026, 3, 17, 8, 0));
    EXPECT_EQ(once->NextTime, at(2026, 3, 10, 18, 0));
    EXPECT_EQ(byDays->NextTime, at(2026, 3, 12, 7, 0));
    EXPECT_TRUE(core::reminders::isNoNextDate(noDay->NextTime));
    TReminderCollection reread;
    reread.SetFileName(dir.file("Reminders.xml"));
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(reread.GetById(stale->ID)->NextTime, at(2026, 3, 17, 8, 0));
    EXPECT_EQ(reread.GetById(setUp->ID)->NextTime, at(2026, 3, 18, 9, 0, 15));

    // They run at those moments, and only then.
    for (QDateTime t = at(2026, 3, 10, 17, 59, 30); t <= at(2026, 3, 18, 9, 1, 30); t = t.addSecs(60)) {
        if (t.time() > QTime(18, 1) || t.time() < QTime(6, 59))
            t = QDateTime(t.date().addDays(1), QTime(6, 59, 30));
        tickAt(c, t);
    }
    EXPECT_EQ(shown, QStringList({"once 03-10 18:00", "by days 03-12 07:00", "by days 03-14 07:00",
                                  "by days 03-17 07:00", "tuesdays 03-17 08:00", "wednesdays 03-18 09:00"}));
    EXPECT_TRUE(core::reminders::isNoNextDate(once->NextTime));
}

// Once and start-in reminders stored as run in their minute are completed, not run again.
TEST_F(ReminderTimer, AOnceReminderStoredAsRunIsCompletedWithoutRunning)
{
    clock.set(at(2026, 3, 10, 9, 5, 0));
    TReminderCollection c;
    TReminder* r = add(c, "once", rtOnce, at(2026, 3, 10, 9, 0));
    r->setLastRunMinute(at(2026, 3, 10, 9, 0));
    c.CheckMissedReminders(at(2026, 3, 10, 8, 0));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(r->Completed);
}
