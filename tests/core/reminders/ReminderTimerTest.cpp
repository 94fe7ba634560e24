// The minute timer driven by a fake clock: late and doubled ticks, repeats, restarts, missed reminders, failures.
#include "core/Error.h"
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
    tickAt(c, at(2025, 12, 25, 0, 1, 30));
    tickAt(c, at(2025, 12, 25, 0, 2, 30));
    tickAt(c, at(2025, 12, 25, 18, 0, 0));
    EXPECT_EQ(shown, QStringList({"xmas 12-25 00:01"}));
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
    s.sendMail = [&mails](const core::reminders::MailMessage&) {
        ++mails;
        throw core::Error("Can't send the reminder mail to x through 127.0.0.1: Couldn't connect to server");
    };
    TReminderCollection c;
    TReminder* h = add(c, "holiday", rtHoliday, at(2025, 6, 3, 7, 0));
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
    EXPECT_EQ(h->NextTime, at(2026, 6, 3, 7, 0));
}

TEST_F(ReminderTimer, MissedRemindersRunOnceAtStart)
{
    clock.set(at(2025, 6, 3, 10, 0, 30));
    TReminderCollection c;
    add(c, "once-between", rtOnce, at(2025, 6, 3, 9, 0));
    add(c, "once-close-minute", rtOnce, at(2025, 6, 3, 8, 0));
    add(c, "once-now", rtOnce, at(2025, 6, 3, 10, 0));
    TReminder* startIn = add(c, "start-in", rtStartIn, at(2025, 6, 3, 7, 0));
    startIn->NextTime = at(2025, 6, 3, 9, 30);
    TReminder* per = add(c, "periodical", rtPeriodical, at(2025, 1, 1, 9, 30));
    per->NextTime = at(2025, 6, 4, 9, 30);
    per->Period.DayOfWeek[7] = true; // Sundays only: the pattern is not consulted here
    TReminder* hol = add(c, "holiday", rtHoliday, at(2020, 6, 3, 18, 0));
    hol->NextTime = at(2025, 6, 3, 18, 0);
    TReminder* bday = add(c, "birthday", rtBirthday, at(1990, 6, 3));
    bday->NextTime = at(2025, 6, 3);
    add(c, "holiday-later", rtHoliday, at(2020, 6, 4));

    c.CheckMissedReminders(at(2025, 6, 3, 8, 0, 0));
    EXPECT_EQ(shown, QStringList({"once-between 06-03 10:00", "start-in 06-03 10:00", "periodical 06-03 10:00",
                                  "holiday 06-03 10:00", "birthday 06-03 10:00"}));
    EXPECT_EQ(hol->NextTime, at(2026, 6, 3, 18, 0));
    EXPECT_EQ(bday->NextTime, at(2025, 6, 3));
    EXPECT_EQ(per->NextTime, at(2025, 6, 4, 9, 30));

    // The first tick takes the current minute; what the missed pass ran does not run again today.
    shown.clear();
    tickAt(c, at(2025, 6, 3, 10, 1, 30));
    tickAt(c, at(2025, 6, 3, 23, 59, 30));
    EXPECT_EQ(shown, QStringList({"once-now 06-03 10:01"}));
}

TEST_F(ReminderTimer, MissedPassWindows)
{
    struct Case {
        const char* name;
        TReminderType type;
        QDateTime when;
        QDateTime close;
        QDateTime now;
    };
    const Case cases[] = {
        {"close equals now", rtOnce, at(2025, 6, 3, 10, 0), at(2025, 6, 3, 10, 0, 5), at(2025, 6, 3, 10, 0, 30)},
        {"year turned", rtHoliday, at(2020, 12, 28), at(2025, 12, 20, 18, 0), at(2026, 1, 5, 8, 0)},
        {"overnight", rtPeriodical, at(2025, 1, 1, 2, 0), at(2025, 6, 2, 23, 0), at(2025, 6, 3, 8, 0)},
        {"before close", rtOnce, at(2025, 6, 3, 7, 59), at(2025, 6, 3, 8, 0), at(2025, 6, 3, 10, 0)},
    };
    for (const Case& k : cases) {
        shown.clear();
        clock.set(k.now);
        TReminderCollection c;
        add(c, k.name, k.type, k.when);
        c.CheckMissedReminders(k.close);
        EXPECT_TRUE(shown.isEmpty()) << k.name;
    }
}
