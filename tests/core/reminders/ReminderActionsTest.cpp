// What a due reminder does: Pellory or the sticker hook, the actions, the sound, the run order and its flags.
#include "core/Result.h"
#include "core/reminders/Reminder.h"
#include "tests/core/reminders/ReminderTestSupport.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QFile>

using reminder_testing::FakeClock;
using reminder_testing::FakeServices;
using reminder_testing::MemoryLog;
using testing_support::TempDir;

namespace {

// Puts a sh shebang in front of the body and adds the execute bits for the owner and the current
// user to the permissions already set. The result is a file that the action code treats as a
// program to start.
void writeScript(const TempDir& dir, const QString& name, const QByteArray& body)
{
    dir.write(name, "#!/bin/sh\n" + body);
    QFile::setPermissions(dir.file(name), QFile::permissions(dir.file(name)) | QFile::ExeOwner | QFile::ExeUser);
}

// Each test gets a fresh clock fixed at 3 June 2025 09:00, a log whose lines the checks read back,
// and a temporary folder to hold scripts and files.
class ReminderActions : public ::testing::Test {
protected:
    FakeClock clock{QDateTime(QDate(2025, 6, 3), QTime(9, 0))};
    MemoryLog log;
    TempDir dir;
};

} // namespace

TEST_F(ReminderActions, PelloryBesideTheProgramGetsTheIdAsItsOwnArgument)
{
    // Arguments are handed over as a list: nothing in the identifier reaches a shell.
    writeScript(dir, "Pellory", "for a in \"$@\"; do echo \"$a\"; done > \"$(dirname \"$0\")/args.txt\"\n");
    // reminderServices() hands back shared services, so a change made here outlives the test
    // unless it is restored at the end.
    auto& services = core::reminders::reminderServices();
    const QString folder = dir.path();
    // The program folder becomes the temporary folder, so the script written there under the name
    // Pellory is the one found beside the program.
    services.programFolder = [folder] { return folder; };
    int hooked = 0;
    // The hook only counts its calls. A run that finds Pellory must leave it at zero.
    core::reminders::setStickerWindowHook([&hooked](TReminder&) { ++hooked; });

    TReminder r;
    r.ID = QStringLiteral("0123ABCD $(touch pwned) ;x");
    r.Scenario.ShowText = true;
    // The script runs as a separate process, so its output file has to be waited for rather than
    // read at once.
    r.Run();
    // The script creates the file before it writes it: wait for the whole text.
    EXPECT_TRUE(testing_support::waitUntil([&] { return dir.read("args.txt").endsWith(";x\n"); }));
    // One argument per line: the flag "-ID", then the whole identifier with its spaces and shell
    // signs, as a single argument.
    EXPECT_EQ(dir.read("args.txt"), "-ID\n0123ABCD $(touch pwned) ;x\n");
    EXPECT_FALSE(dir.exists("pwned"));
    EXPECT_EQ(hooked, 0);
    // Both the services and the hook are shared state, so they are put back here or later tests
    // would see this folder and this counter.
    core::reminders::restoreReminderServices();
    core::reminders::setStickerWindowHook({});
}

TEST_F(ReminderActions, WithoutPelloryEveryRunCallsTheStickerHook)
{
    // The fake records each call as one line of text. Its folder has no Pellory, so showing the
    // text goes to the sticker hook it installs.
    FakeServices fake(dir.path());
    TReminder r;
    r.Caption = QStringLiteral("c");
    r.Scenario.ShowText = true;
    r.Run();
    r.Run();
    // A second run calls the hook again; repeated runs are not merged.
    EXPECT_EQ(fake.calls(), QStringList({"sticker c", "sticker c"}));
    // With the hook cleared, the same run writes a log line naming the caption instead.
    core::reminders::setStickerWindowHook({});
    r.Run();
    EXPECT_TRUE(log.contains("No sticker window can show the reminder c"));
}

TEST_F(ReminderActions, EachActionReachesItsService)
{
    writeScript(dir, "tool.sh", "exit 0\n");
    dir.write("doc.txt", "text");
    // The execute bit alone (as on a FAT drive) does not make a program.
    dir.write("fat.txt", "text");
    // fat.txt ends up with the same execute bit as tool.sh. The only difference is that tool.sh's
    // content starts with a shebang.
    QFile::setPermissions(dir.file("fat.txt"), QFile::permissions(dir.file("fat.txt")) | QFile::ExeOwner);
    // One action, the file it is given, and the single line the fake should record for it.
    struct Case {
        TActionType type;
        QString file;
        QString call; // empty: no call
    };
    // A runnable script is started with an empty argument list in its own folder, and other files
    // are opened. An empty file gives no call, and a name starting with '-' reaches print as
    // given. Closing uses the file name with its folder and only its last extension removed, for
    // both separators: C:\Tools\Calc.exe gives Calc, and backup.tar.sh gives backup.tar.
    const Case cases[] = {
        {atStartProgram, dir.file("tool.sh"), "start " + dir.file("tool.sh") + " [] in " + dir.path()},
        {atStartProgram, dir.file("doc.txt"), "open " + dir.file("doc.txt")},
        {atStartProgram, dir.file("fat.txt"), "open " + dir.file("fat.txt")},
        {atStartProgram, "", ""},
        {atPrint, dir.file("-x.pdf"), "print " + dir.file("-x.pdf")},
        {atShutdownSystem, "", "poweroff"},
        {atCloseProgram, "C:\\Tools\\Calc.exe", "close Calc"},
        {atCloseProgram, "/usr/local/bin/backup.tar.sh", "close backup.tar"},
    };
    for (const Case& c : cases) {
        // A new fake for each case, so each recording starts empty.
        FakeServices fake(dir.path());
        TReminder r;
        r.ActionType = c.type;
        r.ActionFile = c.file;
        // DoAction is called directly, without the Scenario flags that Run consults.
        r.DoAction();
        // The file name labels which case failed.
        EXPECT_EQ(fake.calls(), c.call.isEmpty() ? QStringList() : QStringList{c.call}) << c.file.toStdString();
    }
}

TEST_F(ReminderActions, ProgramStartsInItsOwnFolder)
{
    // The script writes its working folder into a file relative to that folder, so the file only
    // appears where the program was started.
    writeScript(dir, "tool.sh", "pwd > where.txt\n");
    TReminder r;
    r.ActionType = atStartProgram;
    r.ActionFile = dir.file("tool.sh");
    r.DoAction();
    EXPECT_TRUE(testing_support::waitUntil([&] { return dir.read("where.txt").endsWith("\n"); }));
    // Compared with the folder's canonical path, with links resolved, as the working folder is
    // reported.
    EXPECT_EQ(dir.read("where.txt").trimmed(), QFileInfo(dir.path()).canonicalFilePath().toUtf8());
}

TEST_F(ReminderActions, FailedPowerOffIsLogged)
{
    FakeServices fake(dir.path());
    // The fake is installed first so that this failing powerOff replaces its recorder rather than
    // being replaced by it.
    core::reminders::reminderServices().powerOff = [] { return false; };
    TReminder r;
    r.ActionType = atShutdownSystem;
    r.Scenario.RunAction = true;
    r.Run();
    EXPECT_TRUE(log.contains("The computer could not be switched off."));
}

// Until the program lends the desktop's operations, each of them fails with its line and the
// other steps still run; what is lent stays through a restore.
TEST_F(ReminderActions, DesktopStepsFailUntilLentAndStayLent)
{
    // Starts from the restored services, with nothing lent yet.
    core::reminders::restoreReminderServices();
    dir.write("bell.wav", "RIFF");
    dir.write("notes.txt", "text");
    TReminder r;
    r.Caption = QStringLiteral("c");
    r.Scenario.RunAction = true;
    r.Scenario.PlaySound = true;
    r.SoundFile = dir.file("bell.wav");
    r.ActionFile = dir.file("notes.txt");
    // The default action here opens notes.txt and fails. The second run tries to switch off and
    // fails. Each run also fails its sound, which gives the two sound lines counted below.
    r.Run();
    r.ActionType = atShutdownSystem;
    r.Run();
    EXPECT_TRUE(log.contains("Can't open " + dir.file("notes.txt") + "."));
    EXPECT_TRUE(log.contains("The computer could not be switched off."));
    EXPECT_EQ(log.lines().filter("no sound player is at hand").size(), 2) << log.lines().join('\n').toStdString();

    QStringList lent;
    // A fake in place stays when the desktop's operations are lent; a restore brings the lent ones.
    core::reminders::reminderServices().powerOff = [&] { return lent << "fake poweroff", true; };
    core::reminders::lendDesktopServices({[&](const QString& f) { return lent << "open " + f, true; },
                                          [&] { return lent << "poweroff", true; },
                                          [&](const QString& f) -> core::Result<> {
                                              lent << "sound " + f;
                                              return {};
                                          }});
    // Trace: this run keeps the fake powerOff and plays the lent sound. After the restore, the
    // open run and the switch-off run each add the lent action, then the sound. That makes the six
    // entries below, with the action always before the sound.
    r.Run();
    core::reminders::restoreReminderServices();
    r.ActionType = atStartProgram;
    r.Run();
    r.ActionType = atShutdownSystem;
    r.Run();
    EXPECT_EQ(lent, QStringList({"fake poweroff", "sound " + dir.file("bell.wav"), "open " + dir.file("notes.txt"),
                                 "sound " + dir.file("bell.wav"), "poweroff", "sound " + dir.file("bell.wav")}));
    // A member left empty keeps what was lent before.
    core::reminders::lendDesktopServices({});
    // The empty lend kept powerOff and sound, so this run adds two more entries: 6 + 2 = 8.
    r.Run();
    EXPECT_EQ(lent.size(), 8);
    // Nothing refers to this test's list once it has ended.
    core::reminders::lendDesktopServices({[](const QString&) { return false; }, [] { return false; },
                                          [](const QString&) -> core::Result<> {
                                              return core::Failure{QStringLiteral("no"), QStringLiteral("no")};
                                          }});
    core::reminders::restoreReminderServices();
}

TEST_F(ReminderActions, SoundOnlyWhenTheFileExists)
{
    FakeServices fake(dir.path());
    TReminder r;
    r.Scenario.PlaySound = true;
    r.SoundFile = dir.file("missing.wav");
    // A missing sound file is skipped without a call and without a log line.
    r.Run();
    EXPECT_TRUE(fake.calls().isEmpty());
    EXPECT_TRUE(log.lines().isEmpty());
    dir.write("bell.wav", "RIFF");
    r.SoundFile = dir.file("bell.wav");
    r.Run();
    EXPECT_EQ(fake.calls(), QStringList({"sound " + dir.file("bell.wav")}));
}

TEST_F(ReminderActions, RunDoesTheStepsInOrderAndSetsCompleted)
{
    dir.write("bell.wav", "RIFF");
    // All five reminder types go through the same run; only Completed differs between them.
    for (TReminderType type : {rtPeriodical, rtOnce, rtStartIn, rtHoliday, rtBirthday}) {
        FakeServices fake(dir.path());
        TReminder r;
        r.Caption = QStringLiteral("c");
        r.ReminderType = type;
        r.Completed = true; // Run does not look at it first, and sets it anew
        // Every step is switched on and repetition is off, with zero repeats.
        r.Scenario = {true, true, true, true, true, false, 0, 0};
        r.ActionType = atCloseProgram;
        r.ActionFile = QStringLiteral("x.bin");
        r.Email.Email = QStringLiteral("to@example.org");
        r.SoundFile = dir.file("bell.wav");
        r.Run();
        // The order is sticker, action, mail, sound. The script step is switched on but records
        // nothing through the fake.
        EXPECT_EQ(fake.calls(), QStringList({"sticker c", "close x", "mail to@example.org c",
                                             "sound " + dir.file("bell.wav")}));
        // Only one-shot types (once, start-in) end as completed.
        EXPECT_EQ(r.Completed, type == rtOnce || type == rtStartIn) << int(type);
    }
}

TEST_F(ReminderActions, AFailingStepIsLoggedAndTheRestStillRun)
{
    FakeServices fake(dir.path());
    // No sticker window can show the text.
    core::reminders::setStickerWindowHook({});
    TReminder r;
    r.Caption = QStringLiteral("c");
    r.ReminderType = rtOnce;
    r.NextTime = QDateTime(QDate(2025, 6, 3), QTime(9, 0));
    // Text, action and mail are on, script and sound are off, and repetition is on with 1 time
    // every 5 minutes.
    r.Scenario = {true, true, false, true, false, true, 1, 5};
    r.ActionType = atShutdownSystem;
    r.Email.Email = QStringLiteral("to@example.org");
    r.Run();
    EXPECT_TRUE(log.contains("No sticker window can show the reminder c."));
    // The sticker failure leaves only its log line; the switch-off and the mail still reach the
    // fake.
    EXPECT_EQ(fake.calls(), QStringList({"poweroff", "mail to@example.org c"}));
    // The repetition still applies.
    EXPECT_FALSE(r.Completed);
    EXPECT_EQ(r.Scenario.RepeatTimes, 0);
    // Trace: the one repeat left is used, so RepeatTimes goes from 1 to 0 and NextTime goes from
    // 09:00 + 5 minutes to 09:05. The reminder stays not completed even though its type is once.
    EXPECT_EQ(r.NextTime, QDateTime(QDate(2025, 6, 3), QTime(9, 5)));
}
