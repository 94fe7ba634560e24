// Pellory's command line and reminders file against what the sticker shows: caption, text, date line and colour.
#include "core/Clock.h"
#include "core/DateText.h"
#include "sticker/PelloryWindow.h"
#include "sticker/StickerColor.h"
#include "tests/support/Controls.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <QToolButton>

#include <optional>

using testing_support::click;
using testing_support::control;
using testing_support::TempDir;

namespace {

// The fixed clock time that SetUp installs; Due::Start and Due::StartLessAMinute are measured from
// it.
const QDateTime kStart(QDate(2026, 3, 14), QTime(15, 9, 26));
// Arguments written as "%ID" are replaced with this identifier, and "%id" with its lower-case
// form.
const QString kId = QStringLiteral("8F14E45FCEEA167A5A36DEDD4BEA2543");

// Wraps the reminder elements in the RemindersList and Reminders elements the reader looks for.
QByteArray file(const QByteArray& reminders)
{
    return "<RemindersList>\n  <Reminders>\n" + reminders + "  </Reminders>\n</RemindersList>\n";
}

// Builds one Reminder element; the default NextDate and NextTime are the moment that Due::Jan5
// stands for.
QByteArray reminder(const QByteArray& id, const QByteArray& caption, const QByteArray& color, const QByteArray& text,
                    const QByteArray& nextDate = "1/5/2025", const QByteArray& nextTime = "9:30:00 AM")
{
    QByteArray e = "    <Reminder ID=\"" + id + "\" Caption=\"" + caption + "\"";
    // Only a null QByteArray leaves out the Color attribute; an empty but non-null one would still
    // write Color="".
    if (!color.isNull())
        e += " Color=\"" + color + "\"";
    return e + " Text=\"" + text + "\" Date=\"1/1/2025\" Time=\"9:00:00 AM\" NextDate=\"" + nextDate +
           "\" NextTime=\"" + nextTime + "\" ReminderType=\"rtOnce\" Completed=\"False\"/>\n";
}

// The "Dentist" reminder with extra attributes and children, due on 5 January 2025 at 9:30.
QByteArray damaged(const QByteArray& id, const QByteArray& attributes, const QByteArray& children)
{
    // The extra attributes go between Text and NextDate, and the children become the element's
    // content; Date, Time, Color and ReminderType appear only if the caller's attributes supply
    // them.
    return "    <Reminder ID=\"" + id + "\" Caption=\"Dentist\" Text=\"Bring the card\" " + attributes +
           " NextDate=\"1/5/2025\" NextTime=\"9:30:00 AM\">" + children + "</Reminder>\n";
}

// Start is kStart, StartLessAMinute is kStart minus 60 seconds, and Jan5 is the 9:30 due time
// written by reminder() and damaged().
enum class Due { Start, StartLessAMinute, Jan5 };

struct Case {
    const char* name;
    QStringList args;                  // "%ID" stands for kId
    std::optional<QByteArray> content; // the reminders file; none: no file
    QString caption;
    QString text;
    Due due;
    // A stored colour number whose bytes read 0x00BBGGRR, or a system-colour number such as
    // clInfoBk.
    std::int32_t color; // the colour number whose colour the sticker shows
};

// Lets gtest print a failing case by its name alone instead of dumping the struct's bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// Color 65535 is 0x0000FFFF, the colour number that the matching cases expect.
const QByteArray kDentist = reminder(kId.toLatin1(), "Dentist", "65535", "Bring the card");

// Every case that cannot find the reminder expects an empty caption and text, a due time of kStart
// and the clInfoBk colour, so a failed read looks like a plain sticker.
std::vector<Case> cases()
{
    // The switch matches in any letter case but only as -ID, never --id; extra arguments after the
    // identifier are ignored; identifiers compare regardless of case, so the later duplicate wins;
    // 4294967296 is 2^32 and so is out of range for the int32 colour; 536870912 (0x20000000) and
    // the unparsable colour take the default; a missing or unreadable NextDate shows one minute
    // before kStart.
    return {
        {"NoArguments", {}, file(kDentist), QStringLiteral("Type your note here: "), {}, Due::Start, sticker::clInfoBk},
        {"Found", {"-ID", "%ID"}, file(kDentist), "Dentist", "Bring the card", Due::Jan5, 0x0000FFFF},
        {"LowerCaseSwitchAndId", {"-id", "%id"}, file(kDentist), "Dentist", "Bring the card", Due::Jan5, 0x0000FFFF},
        {"MixedCaseSwitch", {"-Id", "%ID", "ignored", "too"}, file(kDentist), "Dentist", "Bring the card", Due::Jan5,
         0x0000FFFF},
        {"UnknownId", {"-ID", "0123"}, file(kDentist), {}, {}, Due::Start, sticker::clInfoBk},
        {"SwitchWithoutId", {"-ID"}, file(kDentist), {}, {}, Due::Start, sticker::clInfoBk},
        {"OtherArgument", {"--id", "%ID"}, file(kDentist), {}, {}, Due::Start, sticker::clInfoBk},
        {"NoRemindersFile", {"-ID", "%ID"}, std::nullopt, {}, {}, Due::Start, sticker::clInfoBk},
        {"NotXml", {"-ID", "%ID"}, QByteArray("this is no XML"), {}, {}, Due::Start, sticker::clInfoBk},
        {"HalfWritten", {"-ID", "%ID"}, file(kDentist).left(80), {}, {}, Due::Start, sticker::clInfoBk},
        {"EmptyFile", {"-ID", "%ID"}, QByteArray(), {}, {}, Due::Start, sticker::clInfoBk},
        {"NoRemindersElement", {"-ID", "%ID"}, QByteArray("<RemindersList><Other/></RemindersList>"), {}, {},
         Due::Start, sticker::clInfoBk},
        {"DuplicateIdsLastWins", {"-ID", "%ID"},
         file(reminder(kId.toLatin1(), "First", "255", "one") + reminder(kId.toLower().toLatin1(), "Second", "16711680",
                                                                         "two")),
         "Second", "two", Due::Jan5, 0x00FF0000},
        // Damaged values: the caption and the text always show; a colour that is no number takes the
        // default; values elsewhere in the file change nothing.
        {"BadColourTakesTheDefault", {"-ID", "%ID"}, file(reminder(kId.toLatin1(), "Dentist", "abc", "x")), "Dentist",
         "x", Due::Jan5, sticker::clInfoBk},
        {"ColourOutOfRange", {"-ID", "%ID"}, file(reminder(kId.toLatin1(), "Dentist", "4294967296", "x")), "Dentist",
         "x", Due::Jan5, sticker::clInfoBk},
        {"BadColourInAnotherReminder", {"-ID", "%ID"}, file(kDentist + reminder("OTHER", "Other", "abc", "y")),
         "Dentist", "Bring the card", Due::Jan5, 0x0000FFFF},
        {"BadNumbersAndFlagsInTheShownReminder", {"-ID", "%ID"},
         file(damaged(kId.toLatin1(), R"(Color="255" StartInMinutes="soon" Completed="maybe")",
                      R"(<Scenario ShowText="yes" RepeatTimes="x"/><Period DayCount="z" ByDays="2b"/>)")),
         "Dentist", "Bring the card", Due::Jan5, 0x000000FF},
        {"BadValuesInAnotherReminder", {"-ID", "%ID"},
         file(damaged("OTHER", R"(Color="red" StartInMinutes="soon" Completed="maybe")",
                      R"(<Scenario ShowText="yes"/><Period DayCount="z"/>)") +
              kDentist + "    <Reminder Caption=\"no identifier\"/>\n"),
         "Dentist", "Bring the card", Due::Jan5, 0x0000FFFF},
        {"EverythingButTheIdMissing", {"-ID", "%ID"}, file("    <Reminder ID=\"" + kId.toLatin1() + "\"/>\n"), {}, {},
         Due::StartLessAMinute, sticker::clInfoBk},
        {"MissingColourKeepsInfoBackground", {"-ID", "%ID"},
         file(reminder(kId.toLatin1(), "Dentist", QByteArray(), "x")), "Dentist", "x", Due::Jan5, sticker::clInfoBk},
        {"SystemColourInfoBackground", {"-ID", "%ID"}, file(reminder(kId.toLatin1(), "D", "-2147483624", "x")), "D",
         "x", Due::Jan5, std::int32_t(0x80000018u)},
        {"SystemColourWindow", {"-ID", "%ID"}, file(reminder(kId.toLatin1(), "D", "-2147483643", "x")), "D", "x",
         Due::Jan5, std::int32_t(0x80000005u)},
        {"UnknownColourNumber", {"-ID", "%ID"}, file(reminder(kId.toLatin1(), "D", "536870912", "x")), "D", "x",
         Due::Jan5, sticker::clInfoBk},
        {"MultiLineTextWindowsBreaks", {"-ID", "%ID"},
         file(reminder(kId.toLatin1(), "D", "65535", "line one&#xd;&#xa;line two&#xd;&#xa;&#xd;&#xa;four")), "D",
         "line one\nline two\n\nfour", Due::Jan5, 0x0000FFFF},
        {"MultiLineTextLineFeeds", {"-ID", "%ID"}, file(reminder(kId.toLatin1(), "D", "65535", "a&#xa;b")), "D",
         "a\nb", Due::Jan5, 0x0000FFFF},
        {"DateWrittenOnWindowsTwoDigitYear", {"-ID", "%ID"},
         file(reminder(kId.toLatin1(), "D", "65535", "x", "1/5/25", "9:30:00 AM")), "D", "x", Due::Jan5, 0x0000FFFF},
        {"DateWrittenOnWindowsGermanForm", {"-ID", "%ID"},
         file(reminder(kId.toLatin1(), "D", "65535", "x", "05.01.2025", "09:30:00")), "D", "x", Due::Jan5, 0x0000FFFF},
        {"UnreadableNextDate", {"-ID", "%ID"}, file(reminder(kId.toLatin1(), "D", "65535", "x", "someday", "9:30")),
         "D", "x", Due::StartLessAMinute, 0x0000FFFF},
    };
}

class PelloryArguments : public ::testing::TestWithParam<Case> {
protected:
    // Each case sees the same now; TearDown's empty function gives the clock back its normal
    // source.
    void SetUp() override { core::Clock::setSource([] { return kStart; }); }
    void TearDown() override { core::Clock::setSource({}); }
};

TEST_P(PelloryArguments, ShowsWhatTheCommandLineAndFileSay)
{
    const Case& c = GetParam();
    TempDir dir;
    // With no content no file is created at all, which is the NoRemindersFile case.
    if (c.content)
        dir.write(QStringLiteral("Notes/Reminders.xml"), *c.content);
    QStringList args;
    // The loop copies each argument, so replace alters the copy and not the table; replace is
    // case-sensitive, so "%ID" and "%id" never hit each other.
    for (QString a : c.args)
        args << a.replace(QStringLiteral("%ID"), kId).replace(QStringLiteral("%id"), kId.toLower());

    pellory::PelloryWindow w;
    // The reminders file is looked up under Notes/Reminders.xml inside the folder passed here.
    pellory::setUpFromArguments(w, args, dir.path());

    EXPECT_EQ(control<QLabel>(w, "lblCaption")->text(), c.caption);
    EXPECT_EQ(control<QPlainTextEdit>(w, "Memo1")->toPlainText(), c.text);
    const QDateTime due = c.due == Due::Start              ? kStart
                          : c.due == Due::StartLessAMinute ? kStart.addSecs(-60)
                                                           : QDateTime(QDate(2025, 1, 5), QTime(9, 30));
    // Comparing against dateTimeToText keeps the test independent of how dates are formatted.
    EXPECT_EQ(control<QLabel>(w, "DateLabel")->text(), core::dateTimeToText(due));
    // The expected colour goes through colorFromNumber with the application palette, so system
    // colours resolve exactly as the window resolves them.
    EXPECT_EQ(w.palette().color(QPalette::Window), sticker::colorFromNumber(c.color, QApplication::palette()));
    if (c.content) {
        // The bytes must match what was written, byte for byte, even for damaged files.
        EXPECT_EQ(dir.read(QStringLiteral("Notes/Reminders.xml")), *c.content) << "the reminders file is only read";
        EXPECT_EQ(QDir(dir.file(QStringLiteral("Notes"))).entryList(QDir::Files),
                  QStringList({QStringLiteral("Reminders.xml")}))
            << "nothing is written beside it either";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PelloryArguments, ::testing::ValuesIn(cases()),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(PelloryWindow, EveryControlIsThereWithItsHint)
{
    pellory::PelloryWindow w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Pellory"));
    EXPECT_FALSE(w.windowIcon().pixmap(32, 32).isNull()) << "the sticker has no window icon";
    EXPECT_FALSE(control<QLabel>(w, "Label4")->isHidden()) << "Save is always offered";
    EXPECT_FALSE(control<QLabel>(w, "Label1")->isHidden());
    EXPECT_FALSE(control<QSpinBox>(w, "seMin")->isHidden());
    EXPECT_EQ(control<QSpinBox>(w, "seMin")->value(), 5);
    EXPECT_EQ(control<QSpinBox>(w, "seMin")->minimum(), 1);
    EXPECT_EQ(control<QSpinBox>(w, "seMin")->maximum(), 20000);
    EXPECT_EQ(control<QToolButton>(w, "SpeedButton1")->toolTip(), QStringLiteral("Close"));
    EXPECT_EQ(control<QLabel>(w, "Label1")->toolTip(), QStringLiteral("Click to remind in"));
    EXPECT_EQ(control<QLabel>(w, "Label3")->toolTip(), QStringLiteral("Click to make transparent or solid"));
    EXPECT_EQ(control<QLabel>(w, "Label4")->toolTip(), QStringLiteral("Click to save note text"));
    // The sticker's size is fixed at 248 by 231.
    EXPECT_EQ(w.size(), QSize(248, 231));
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
}

// The fixture for a lone argument naming a text file, with the clock fixed as in PelloryArguments.
class PelloryTextFile : public ::testing::Test {
protected:
    void SetUp() override { core::Clock::setSource([] { return kStart; }); }
    void TearDown() override { core::Clock::setSource({}); }
    TempDir dir;
};

TEST_F(PelloryTextFile, ShowsTheFileNameAndItsLines)
{
    dir.write(QStringLiteral("shopping list.txt"), "milk\r\nbread\r\n");
    pellory::PelloryWindow w;
    pellory::setUpFromArguments(w, {dir.file(QStringLiteral("shopping list.txt"))}, dir.path());
    EXPECT_EQ(control<QLabel>(w, "lblCaption")->text(), QStringLiteral("shopping list.txt"));
    // CRLF breaks become plain line feeds, and the final break is kept.
    EXPECT_EQ(control<QPlainTextEdit>(w, "Memo1")->toPlainText(), QStringLiteral("milk\nbread\n"));
    // A text file has no due time, so the date line shows the clock's now.
    EXPECT_EQ(control<QLabel>(w, "DateLabel")->text(), core::dateTimeToText(kStart));
}

TEST_F(PelloryTextFile, ALegacyCodePageFileIsDecoded)
{
    // The two high bytes are not valid UTF-8, yet the memo is expected to show them as é and è.
    dir.write(QStringLiteral("old.txt"), "caf\xe9 cr\xe8me");
    pellory::PelloryWindow w;
    pellory::setUpFromArguments(w, {dir.file(QStringLiteral("old.txt"))}, dir.path());
    EXPECT_EQ(control<QPlainTextEdit>(w, "Memo1")->toPlainText(), QStringLiteral("caf\u00e9 cr\u00e8me"));
}

TEST_F(PelloryTextFile, AFileThatCannotBeReadGivesAnEmptySticker)
{
    // Exists as a file, opens, and fails on the first read.
    pellory::PelloryWindow w;
    // This Linux path opens but fails on the first read, so a failed read must leave the sticker
    // empty.
    pellory::setUpFromArguments(w, {QStringLiteral("/proc/self/mem")}, dir.path());
    EXPECT_EQ(control<QLabel>(w, "lblCaption")->text(), QString());
    EXPECT_EQ(control<QPlainTextEdit>(w, "Memo1")->toPlainText(), QString());
    EXPECT_EQ(control<QLabel>(w, "DateLabel")->text(), core::dateTimeToText(kStart));
}

TEST_F(PelloryTextFile, AFolderIsNotAFile)
{
    pellory::PelloryWindow w;
    // A folder given as the argument shows neither a caption nor text.
    pellory::setUpFromArguments(w, {dir.path()}, dir.path());
    EXPECT_EQ(control<QLabel>(w, "lblCaption")->text(), QString());
    EXPECT_EQ(control<QPlainTextEdit>(w, "Memo1")->toPlainText(), QString());
}

TEST_F(PelloryTextFile, AFileNamedLikeTheSwitchIsShownAfterTheReminder)
{
    dir.write(QStringLiteral("Notes/Reminders.xml"), file(kDentist));
    dir.write(QStringLiteral("-ID"), "from the file");
    const QString old = QDir::currentPath();
    // The relative "-ID" is found in the current folder, which is put back right after the call so
    // later tests are unaffected.
    QDir::setCurrent(dir.path());
    pellory::PelloryWindow w;
    pellory::setUpFromArguments(w, {QStringLiteral("-ID"), kId}, dir.path());
    QDir::setCurrent(old);
    EXPECT_EQ(control<QLabel>(w, "lblCaption")->text(), QStringLiteral("-ID"));
    EXPECT_EQ(control<QPlainTextEdit>(w, "Memo1")->toPlainText(), QStringLiteral("from the file"));
    // The colour and due time come from the reminder, while the caption and text come from the
    // file, which is read after it and overrides them.
    EXPECT_EQ(w.colorNumber(), 0x0000FFFF) << "the reminder was read first";
    EXPECT_EQ(control<QLabel>(w, "DateLabel")->text(), core::dateTimeToText(QDateTime(QDate(2025, 1, 5), QTime(9, 30))));
}

TEST(PelloryReminderFile, EveryPartlyWrittenFileGivesAnEmptyStickerOrTheWholeReminder)
{
    TempDir dir;
    const QByteArray whole =
        file(reminder(kId.toLatin1(), "Dentist", "65535", "Bring the card&#xd;&#xa;and the letter"));
    const QString path = dir.file(QStringLiteral("Reminders.xml"));
    // Every prefix length is tried, from the empty file up to and including the whole file.
    for (int n = 0; n <= whole.size(); ++n) {
        testing_support::writeFile(path, whole.left(n));
        pellory::PelloryWindow w;
        w.SetReminderID(kId);
        w.SetRemindersFile(path);
        // LoadReminder reports whether the reminder was found; the setters above replace the
        // command-line parsing.
        const bool found = w.LoadReminder();
        if (found) {
            // Only the whole file and the file missing its last byte count as found: that byte is
            // the newline after the closing root tag, so the XML is still whole without it.
            EXPECT_GE(n, whole.size() - 1) << "a cut file was taken for whole at " << n;
            EXPECT_EQ(control<QLabel>(w, "lblCaption")->text(), QStringLiteral("Dentist"));
            // The encoded CR LF pair becomes a single line break in the memo.
            EXPECT_EQ(control<QPlainTextEdit>(w, "Memo1")->toPlainText(), QStringLiteral("Bring the card\nand the letter"));
        } else {
            EXPECT_EQ(control<QLabel>(w, "lblCaption")->text(), QString()) << n;
            EXPECT_EQ(control<QPlainTextEdit>(w, "Memo1")->toPlainText(), QString()) << n;
            // A cut file must leave the default colour and no partly read fields.
            EXPECT_EQ(w.colorNumber(), sticker::clInfoBk) << n;
        }
    }
}

} // namespace
