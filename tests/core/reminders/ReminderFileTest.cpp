// The reminders file: full round trip, the written layout, the reader's tolerance and a damaged file kept.
#include "core/DateText.h"
#include "core/Helpers.h"
#include "core/reminders/Calendar.h"
#include "core/reminders/ReminderCollection.h"
#include "core/reminders/ReminderFile.h"
#include "tests/core/reminders/ReminderTestSupport.h"
#include "tests/support/TempDir.h"
#include "TestConfig.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDomDocument>
#include <QRegularExpression>

using reminder_testing::FakeClock;
using reminder_testing::MemoryLog;
using testing_support::TempDir;

namespace {

QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    // Shorthand for a date-time; the unset time parts are zero.
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

// One reminder with every field set to something other than its default.
void fillAll(TReminder& r)
{
    r.ID = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    // Markup characters and quotes in the caption test that attribute escaping survives a round
    // trip.
    r.Caption = QStringLiteral("Dentist <at> \"9\" & co");
    r.SoundFile = QStringLiteral("/home/u/sounds/bell.wav");
    r.ScriptText = QStringLiteral("begin\n  ShowMessage('x');\nend.");
    r.Text = QStringLiteral("L1\nL2\n\ttabbed");
    // CRLF and a line starting with a dot have to come back unchanged.
    r.EmailText = QStringLiteral("Line 1\r\n.dot line");
    r.ActionType = atCloseProgram;
    r.DateTime = at(2025, 7, 1);
    r.Email = {QStringLiteral("mail.example.org"), QStringLiteral("me"), QStringLiteral("ciphertext=="),
               QStringLiteral("to@example.org")};
    r.ReminderType = rtOnce;
    r.Scenario = {true, true, true, true, true, true, 3, 15};
    r.ActionFile = QStringLiteral("/usr/bin/calc");
    // Index i is dayi in the file, and index 0 is never written. So {F,T,F,T,F,F,F,T} is written
    // as day1 and day3 True, day7 True, and the rest False.
    r.Period.DayOfWeek = {false, true, false, true, false, false, false, true};
    // Likewise week1 and week4 are True. MonthOfYear uses indexes 1 to 12.
    r.Period.WeekOfMonth = {false, true, false, false, true};
    r.Period.MonthOfYear = {false, true, true, false, false, false, false, false, false, false, false, true, true};
    r.Period.DayCount = 5;
    r.Period.PeriodMeasure = pmMonth;
    r.Period.ByDays = true;
    r.Period.RunOnceOnly = true;
    r.Period.LastWeek = true;
    r.Completed = true;
    r.NextTime = at(2025, 7, 1);
    r.StartAtMinutes = 45;
    // A negative colour is written as a signed decimal.
    r.Color = -16777192;
    r.setLastRunMinute(at(2025, 6, 30, 8, 15));
}

// Compares every field, with Email, Scenario and Period compared as whole structures.
void expectSame(const TReminder& a, const TReminder& b)
{
    EXPECT_EQ(a.ID, b.ID);
    EXPECT_EQ(a.Caption, b.Caption);
    EXPECT_EQ(a.SoundFile, b.SoundFile);
    EXPECT_EQ(a.ScriptText, b.ScriptText);
    EXPECT_EQ(a.Text, b.Text);
    EXPECT_EQ(a.EmailText, b.EmailText);
    EXPECT_EQ(a.ActionType, b.ActionType);
    EXPECT_EQ(a.DateTime, b.DateTime);
    EXPECT_EQ(a.Email, b.Email);
    EXPECT_EQ(a.ReminderType, b.ReminderType);
    EXPECT_EQ(a.Scenario, b.Scenario);
    EXPECT_EQ(a.ActionFile, b.ActionFile);
    EXPECT_EQ(a.Period, b.Period);
    EXPECT_EQ(a.Completed, b.Completed);
    EXPECT_EQ(a.NextTime, b.NextTime);
    EXPECT_EQ(a.StartAtMinutes, b.StartAtMinutes);
    EXPECT_EQ(a.Color, b.Color);
    EXPECT_EQ(a.lastRunMinute(), b.lastRunMinute());
}

class ReminderFile : public ::testing::Test {
protected:
    // The clock is at noon, so a reader fallback to a minute before now gives 11:59.
    FakeClock clock{at(2025, 6, 1, 12, 0)};
    MemoryLog log;
    TempDir dir;
    QString file() const { return dir.file("Reminders.xml"); }
};

} // namespace

TEST_F(ReminderFile, EveryFieldSurvivesSaveAndLoad)
{
    TReminderCollection out;
    out.SetFileName(file());
    fillAll(*out.CreateReminder());
    // This reminder has no next date and a leap-day date with seconds.
    TReminder* never = out.CreateReminder();
    never->Caption = QStringLiteral("no next date");
    never->NextTime = core::reminders::noNextDate();
    never->DateTime = at(2024, 2, 29, 23, 59, 58);
    TReminder* holiday = out.CreateReminder();
    holiday->ReminderType = rtHoliday;
    // The milliseconds here are set only to show that they are dropped.
    holiday->DateTime = at(2025, 12, 25, 10, 15, 30, 123);
    holiday->NextTime = at(2025, 12, 25, 10, 15, 30, 123);
    holiday->Color = 0x00FFEEDD;
    out.Save();

    TReminderCollection in;
    in.SetFileName(file());
    ASSERT_TRUE(in.Load());
    ASSERT_EQ(in.Count(), 3);
    expectSame(*out.at(0), *in.at(0));
    expectSame(*out.at(1), *in.at(1));
    // No next date comes back as date number -1.0.
    EXPECT_DOUBLE_EQ(core::toDateNumber(in.at(1)->NextTime), -1.0);
    // Parts of a second do not go through the file; the seconds do.
    EXPECT_EQ(in.at(2)->DateTime, at(2025, 12, 25, 10, 15, 30));
    EXPECT_EQ(in.at(2)->NextTime, at(2025, 12, 25, 10, 15, 30));
    EXPECT_EQ(in.at(2)->Color, 0x00FFEEDD);
    // Completed was never set on the holiday, so it reads back false.
    EXPECT_FALSE(in.at(2)->Completed);
    EXPECT_FALSE(in.loadFailed());
}

TEST_F(ReminderFile, WrittenLayoutIsTheOnePelloryReads)
{
    TReminderCollection c;
    c.SetFileName(file());
    fillAll(*c.CreateReminder());
    TReminder* never = c.CreateReminder();
    never->ID = QStringLiteral("B");
    never->NextTime = core::reminders::noNextDate();
    c.Save();
    const QByteArray text = dir.read("Reminders.xml");

    // No XML declaration and two-space indentation, and the elements are named Reminder.
    EXPECT_TRUE(text.startsWith("<RemindersList>\n  <Reminders>\n    <Reminder ID=\"0123456789ABCDEF"))
        << text.constData();
    EXPECT_FALSE(text.contains("<?xml"));
    // The multi-line text stays inside its attribute as character references.
    EXPECT_FALSE(text.contains("L1\nL2"));
    // Dates are month/day/year. A midnight time is written as the date alone, in both the time and
    // the next-time attributes.
    EXPECT_TRUE(text.contains("Date=\"7/1/2025\" Time=\"7/1/2025\" NextDate=\"7/1/2025\" NextTime=\"7/1/2025\""));
    // No next date is written as 12/29/1899.
    EXPECT_TRUE(text.contains("NextDate=\"12/29/1899\" NextTime=\"12/29/1899\""));
    EXPECT_TRUE(text.contains("Color=\"-16777192\""));

    // Attribute and child order, read from the text itself.
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(text));
    // Takes the text from "<Reminder " up to the first '>' after it, so only the first reminder's
    // attributes are scanned.
    const QByteArray firstTag = text.mid(text.indexOf("<Reminder "), text.indexOf('>', text.indexOf("<Reminder ")) -
                                                                         text.indexOf("<Reminder "));
    QStringList names;
    // Matches each name followed by =", which keeps the order the names appear in the text.
    QRegularExpression attr(QStringLiteral("(\\w+)=\""));
    for (auto it = attr.globalMatch(QString::fromUtf8(firstTag)); it.hasNext();)
        names << it.next().captured(1);
    EXPECT_EQ(names, QStringList({"ID", "Caption", "Date", "Time", "NextDate", "NextTime", "Color", "ReminderType",
                                  "StartInMinutes", "Text", "EmailText", "SoundFile", "ScriptText", "ActionFile",
                                  "ActionType", "Completed", "LastRun"}));
    // A reminder that never ran has no last run, as in files of older versions.
    EXPECT_EQ(text.count("LastRun="), 1);
    // The children of the first reminder element, in document order.
    const QDomElement rem = doc.documentElement().firstChildElement("Reminders").firstChildElement();
    QStringList children;
    for (QDomElement e = rem.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        children << e.tagName();
    EXPECT_EQ(children, QStringList({"Email", "Scenario", "Period"}));
    QStringList periodChildren;
    for (QDomElement e = rem.firstChildElement("Period").firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        periodChildren << e.tagName();
    EXPECT_EQ(periodChildren, QStringList({"DayOfWeek", "WeekOfMonth", "MonthOfYear"}));
    EXPECT_TRUE(text.contains("<Email SMTP=\"mail.example.org\" Login=\"me\" Password=\"ciphertext==\" "
                              "Email=\"to@example.org\"/>"));
    EXPECT_TRUE(text.contains("<Scenario ShowText=\"True\" RunAction=\"True\" RunScript=\"True\" SendMail=\"True\" "
                              "PlaySound=\"True\" ApplyRepeat=\"True\" RepeatTimes=\"3\" RepeatMinutes=\"15\"/>"));
    EXPECT_TRUE(text.contains("<Period DayCount=\"5\" ByDays=\"True\" RunOnceOnly=\"True\" PeriodMeasure=\"Month\" "
                              "LastWeek=\"True\">"));
    EXPECT_TRUE(text.contains("<DayOfWeek day1=\"True\" day2=\"False\" day3=\"True\" day4=\"False\" day5=\"False\" "
                              "day6=\"False\" day7=\"True\"/>"));
    EXPECT_TRUE(text.contains("<WeekOfMonth week1=\"True\" week2=\"False\" week3=\"False\" week4=\"True\"/>"));
}

TEST_F(ReminderFile, StoredFileFromTheOtherProgramsLoads)
{
    TReminderCollection c;
    // Reads a stored file kept with the tests rather than one written by Save.
    c.SetFileName(QStringLiteral(VARDELLE_TEST_DATA_DIR "/reminders/Reminders.xml"));
    ASSERT_TRUE(c.Load());
    ASSERT_EQ(c.Count(), 3);
    const TReminder* a = c.GetById(QStringLiteral("A1B2C3D4E5F60718293A4B5C6D7E8F90"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->ReminderType, rtOnce);
    EXPECT_EQ(a->DateTime, at(2025, 7, 1));
    EXPECT_EQ(a->Text, QStringLiteral("L1\nL2"));
    EXPECT_EQ(a->Color, -16777192);
    EXPECT_TRUE(a->Scenario.ShowText);
    EXPECT_EQ(a->Scenario.RepeatMinutes, 10);
    // Files without the completed and last-week attributes read them as false, and without a
    // last run as never run.
    EXPECT_FALSE(a->Completed);
    EXPECT_FALSE(a->lastRunMinute().isValid());
    const TReminder* b = c.at(1);
    EXPECT_EQ(b->ReminderType, rtPeriodical);
    // The second reminder's next time is the no-next-date value.
    EXPECT_TRUE(core::reminders::isNoNextDate(b->NextTime));
    EXPECT_EQ(b->DateTime, at(2025, 1, 1, 9, 30, 15));
    EXPECT_TRUE(b->Period.DayOfWeek[1]);
    EXPECT_TRUE(b->Period.WeekOfMonth[1]);
    EXPECT_FALSE(b->Period.LastWeek);
    EXPECT_EQ(b->Period.PeriodMeasure, pmYear);
    for (int m = 1; m <= 12; ++m)
        EXPECT_TRUE(b->Period.MonthOfYear[m]);
    // An annual reminder stored with last year's date comes to this year on loading.
    const TReminder* h = c.at(2);
    EXPECT_EQ(h->ReminderType, rtHoliday);
    // The clock is in 2025, so the stored holiday moves to 25 December 2025 at 10:00.
    EXPECT_EQ(h->NextTime, at(2025, 12, 25, 10, 0));
}

// One reader case. The name becomes the test's name, the attributes and children are spliced into
// a single element, and check inspects the loaded reminder together with the log.
struct ReaderCase {
    const char* name;
    const char* attributes; // extra or replaced attributes of one Reminder element
    const char* children;
    std::function<void(const TReminder&, const MemoryLog&)> check;
};

// The fixture supplies the clock at noon, the log and the folder, and the parameter supplies the
// case.
class ReaderQuirks : public ReminderFile, public ::testing::WithParamInterface<ReaderCase> {};

TEST_P(ReaderQuirks, ReadsAsDocumented)
{
    const ReaderCase& c = GetParam();
    // The element is named Item here, and it still loads as one reminder.
    dir.write("Reminders.xml", QByteArray("<RemindersList><Reminders><Item ID=\"X\" ") + c.attributes + ">" +
                                   c.children + "</Item></Reminders></RemindersList>");
    TReminderCollection rc;
    rc.SetFileName(file());
    ASSERT_TRUE(rc.Load());
    ASSERT_EQ(rc.Count(), 1);
    c.check(*rc.at(0), log);
}

INSTANTIATE_TEST_SUITE_P(
    File, ReaderQuirks,
    ::testing::Values(
        ReaderCase{"UnknownTexts", "ReminderType=\"Weekly\" ActionType=\"Email\"", "",
                   [](const TReminder& r, const MemoryLog&) {
                       // Type texts that are not known fall back to rtPeriodical and
                       // atStartProgram.
                       EXPECT_EQ(r.ReminderType, rtPeriodical);
                       EXPECT_EQ(r.ActionType, atStartProgram);
                   }},
        ReaderCase{"TypeTextsAreCaseSensitive", "ReminderType=\"once\" ActionType=\"print\"", "",
                   [](const TReminder& r, const MemoryLog&) {
                       EXPECT_EQ(r.ReminderType, rtPeriodical);
                       EXPECT_EQ(r.ActionType, atStartProgram);
                   }},
        ReaderCase{"BadDatesFallBackAMinuteBeforeNow",
                   "Date=\"31/31/2025\" Time=\"x\" NextDate=\"soon\" NextTime=\"10:00:00 AM\"", "",
                   [](const TReminder& r, const MemoryLog& log) {
                       // Neither date decodes, so both fall back to 12:00 minus one minute, which
                       // is 11:59. A log line is written for the date and for the next date.
                       EXPECT_EQ(r.DateTime, at(2025, 6, 1, 11, 59));
                       EXPECT_EQ(r.NextTime, at(2025, 6, 1, 11, 59));
                       EXPECT_TRUE(log.contains("#101 Can't decode date 31/31/2025"));
                       EXPECT_TRUE(log.contains("#102 Can't decode (next) date soon"));
                   }},
        ReaderCase{"DaysFromDateAndTimeOfDayFromTime",
                   "Date=\"3/4/2025 1:02:03 PM\" Time=\"1/1/2000 8:09:10 AM\" NextDate=\"3/4/2025\" "
                   "NextTime=\"3/4/2025 11:00:00 PM\"",
                   "", [](const TReminder& r, const MemoryLog&) {
                       // The days come from Date (4 March 2025), and the time of day comes from
                       // Time (08:09:10). Date's own 1:02:03 PM and Time's 1/1/2000 are both
                       // ignored.
                       EXPECT_EQ(r.DateTime, at(2025, 3, 4, 8, 9, 10));
                       EXPECT_EQ(r.NextTime, at(2025, 3, 4, 23, 0));
                   }},
        ReaderCase{"FlagsInAnyCaseAndMissingParts", "Completed=\"tRUE\"",
                   "<Scenario ShowText=\"TRUE\" SendMail=\"false\" RepeatTimes=\"-2\"/>",
                   [](const TReminder& r, const MemoryLog&) {
                       // True and False are read in any case, and a negative repeat count is kept
                       // as written. Missing Period, Email and Caption leave their defaults.
                       EXPECT_TRUE(r.Completed);
                       EXPECT_TRUE(r.Scenario.ShowText);
                       EXPECT_FALSE(r.Scenario.SendMail);
                       EXPECT_EQ(r.Scenario.RepeatTimes, -2);
                       EXPECT_EQ(r.Period, TPeriod());
                       EXPECT_EQ(r.Email, TEmail());
                       EXPECT_EQ(r.Caption, QString());
                   }},
        ReaderCase{"PeriodWithoutItsChildren", "",
                   "<Period DayCount=\"3\" ByDays=\"True\" PeriodMeasure=\"Fortnight\" LastWeek=\"True\"/>",
                   [](const TReminder& r, const MemoryLog&) {
                       EXPECT_EQ(r.Period.DayCount, 3);
                       EXPECT_TRUE(r.Period.ByDays);
                       // The unknown measure "Fortnight" reads as pmWeek, and missing child
                       // elements leave the days unset.
                       EXPECT_EQ(r.Period.PeriodMeasure, pmWeek);
                       EXPECT_TRUE(r.Period.LastWeek);
                       EXPECT_FALSE(r.Period.DayOfWeek[1]);
                   }}),
    [](const auto& test) { return std::string(test.param.name); });

// One file text that must fail as a whole, with the reason it must report.
struct UnreadableCase {
    const char* name;
    const char* text;
    const char* why; // the detail after "<file>:"
};

class UnreadableFile : public ::testing::TestWithParam<UnreadableCase> {};

// Nothing is read from a file with one fault: the user is told the file is not a reminders file,
// the log learns the line and the reason.
TEST_P(UnreadableFile, FailsWithTheUsersMessageAndTheLineInTheDetail)
{
    const UnreadableCase& c = GetParam();
    const QString name = QStringLiteral("/data/Reminders.xml");
    // The name is used only in the messages. The detail has the form name:line: reason, and the
    // parser's own errors also carry a column, as in 1:26.
    const auto read = core::reminders::readRemindersFile(QByteArray(c.text), name);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().message, "Specified file /data/Reminders.xmlis not reminders file");
    // Only the first fault is reported. A good reminder before a bad one does not make the load
    // succeed.
    EXPECT_EQ(read.error().detail.toStdString(), (name + ":" + c.why).toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    File, UnreadableFile,
    ::testing::Values(
        UnreadableCase{"NotXml", "<RemindersList><Reminders>", "1:26: Premature end of document."},
        UnreadableCase{"NoId", "<RemindersList><Reminders><Reminder Caption=\"x\"/></Reminders></RemindersList>",
                       "1: a reminder has no ID"},
        UnreadableCase{"EmptyId", "<RemindersList><Reminders>\n<Reminder ID=\"\"/></Reminders></RemindersList>",
                       "2: a reminder has no ID"},
        UnreadableCase{"Number", "<RemindersList><Reminders><Reminder ID=\"A\" Color=\"red\"/></Reminders></RemindersList>",
                       "1: \"Color\" of \"Reminder\" is not a number: red"},
        UnreadableCase{"FirstFaultOnly",
                       "<RemindersList><Reminders><Reminder ID=\"A\" StartInMinutes=\"x\" Completed=\"maybe\"/>"
                       "</Reminders></RemindersList>",
                       "1: \"StartInMinutes\" of \"Reminder\" is not a number: x"},
        UnreadableCase{"FlagOfAChild",
                       "<RemindersList><Reminders>\n<Reminder ID=\"A\">\n<Scenario ShowText=\"yes\"/>\n</Reminder>"
                       "</Reminders></RemindersList>",
                       "3: \"ShowText\" of \"Scenario\" is not True or False: yes"},
        UnreadableCase{"FlagOfThePeriod",
                       "<RemindersList><Reminders><Reminder ID=\"A\"><Period><DayOfWeek day3=\"2x\"/></Period>"
                       "</Reminder></Reminders></RemindersList>",
                       "1: \"day3\" of \"DayOfWeek\" is not True or False: 2x"},
        UnreadableCase{"AGoodOneBeforeABadOne",
                       "<RemindersList><Reminders><Reminder ID=\"A\"/>\n<Reminder ID=\"B\" Color=\"1.5\"/>"
                       "</Reminders></RemindersList>",
                       "2: \"Color\" of \"Reminder\" is not a number: 1.5"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ReminderFile, AFileThatCannotBeOpenedFailsAlike)
{
    // Nothing was written to this path, so opening it fails with the system's reason in the
    // detail.
    const auto read = core::reminders::readRemindersFile(file());
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().message, "Specified file " + file() + "is not reminders file");
    EXPECT_EQ(read.error().detail, file() + ": No such file or directory");
}

TEST_F(ReminderFile, DamagedFileIsKeptAsideBeforeTheNextSave)
{
    // The file is cut off inside a start tag, so it is not well-formed XML.
    const QByteArray damaged = "<RemindersList><Reminders><Reminder ID=\"A\" Caption=\"keep me\"";
    dir.write("Reminders.xml", damaged);
    TReminderCollection c;
    c.SetFileName(file());
    const core::Result<> loaded = c.Load();
    ASSERT_FALSE(loaded);
    EXPECT_TRUE(loaded.error().detail.startsWith(file() + ":")) << loaded.error().detail.toStdString();
    EXPECT_EQ(loaded.error().message, "Specified file " + file() + "is not reminders file");
    EXPECT_TRUE(log.contains("Specified file " + file() + "is not reminders file"));
    // A failed load leaves the collection with what it held before, which is nothing here.
    EXPECT_EQ(c.Count(), 0);
    // Nothing is written by loading.
    EXPECT_EQ(dir.read("Reminders.xml"), damaged);

    c.CreateReminder()->Caption = QStringLiteral("new");
    c.Save();
    // The first save after a failed load copies the damaged text to the .bad file before writing.
    EXPECT_EQ(dir.read("Reminders.xml.bad"), damaged);
    EXPECT_TRUE(dir.read("Reminders.xml").contains("Caption=\"new\""));
    // Only once: the next save does not copy the good file aside.
    c.Save();
    // If the good file were copied aside too, a .bad.1 file would appear after the second save.
    EXPECT_FALSE(dir.exists("Reminders.xml.bad.1"));
}

TEST_F(ReminderFile, UnreadableNumberFailsTheLoadAndKeepsWhatIsInMemory)
{
    TReminderCollection c;
    c.SetFileName(file());
    c.CreateReminder()->Caption = QStringLiteral("in memory");
    dir.write("Reminders.xml",
              "<RemindersList><Reminders><Reminder ID=\"A\" Color=\"red\"/></Reminders></RemindersList>");
    const core::Result<> loaded = c.Load();
    ASSERT_FALSE(loaded);
    EXPECT_TRUE(loaded.error().detail.contains(":1: \"Color\"")) << loaded.error().detail.toStdString();
    // The failed load keeps the reminder that was in memory.
    ASSERT_EQ(c.Count(), 1);
    EXPECT_EQ(c.at(0)->Caption, QStringLiteral("in memory"));

    dir.write("Reminders.xml", "<RemindersList><Reminders><Reminder Caption=\"no id\"/></Reminders></RemindersList>");
    // A reminder without an ID fails the load just as a bad number does.
    EXPECT_FALSE(c.Load());
}

TEST_F(ReminderFile, MissingFileEmptiesTheCollection)
{
    TReminderCollection c;
    c.SetFileName(file());
    c.CreateReminder();
    // Unlike a damaged file, a missing file counts as success, clears the collection and logs that
    // it was not found.
    EXPECT_TRUE(c.Load());
    EXPECT_EQ(c.Count(), 0);
    EXPECT_TRUE(log.contains(file() + " file not found (reminders info)"));
}

TEST_F(ReminderFile, NothingIsWrittenWithoutNameOrFolder)
{
    TReminderCollection c;
    c.CreateReminder();
    c.Save();
    c.SetFileName(dir.file("no/such/folder/Reminders.xml"));
    c.Save();
    // Save creates no folders, and with no file name it writes nothing. Neither case logs.
    EXPECT_FALSE(dir.exists("no"));
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(ReminderFile, LookupByIdIsExactAndTakesTheFirst)
{
    TReminderCollection c;
    TReminder* first = c.CreateReminder();
    first->ID = QStringLiteral("ABC");
    TReminder* second = c.CreateReminder();
    second->ID = QStringLiteral("ABC");
    // Lookup returns the first reminder with an exactly matching ID; "abc" does not match "ABC".
    EXPECT_EQ(c.GetById("ABC"), first);
    EXPECT_EQ(c.GetById("abc"), nullptr);
    // A new reminder gets a 32-character ID that differs from the one made before it.
    EXPECT_EQ(c.CreateReminder()->ID.size(), 32);
    EXPECT_NE(c.at(2)->ID, c.CreateReminder()->ID);
}

TEST_F(ReminderFile, WriteFailureAddsOneUnstampedLineAndKeepsTheReminders)
{
    // A folder where the file should be: the write cannot replace it.
    QDir().mkpath(file());
    TReminderCollection c;
    c.SetFileName(file());
    c.CreateReminder()->Caption = QStringLiteral("kept");
    c.Save();
    ASSERT_EQ(log.lines().size(), 1);
    // The log line is exactly this text, with nothing before it, and it is the only line.
    EXPECT_EQ(log.lines().first(), "Can't save reminders to the " + file() + " file.");
    ASSERT_EQ(c.Count(), 1);
    EXPECT_EQ(c.at(0)->Caption, "kept");
}

TEST_F(ReminderFile, NothingIsWrittenOnceTheDriveIsGone)
{
    TReminderCollection c;
    c.SetFileName(file());
    c.CreateReminder();
    // The flag is shared state, so it is reset straight after the save to keep it from reaching
    // other tests.
    CloseWithoutSaving = true;
    c.Save();
    CloseWithoutSaving = false;
    EXPECT_FALSE(dir.exists("Reminders.xml"));
}
