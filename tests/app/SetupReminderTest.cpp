// The reminder dialog: what adding and editing give, through the reminders file, the next due moment, and the OK rule.
#include "app/ColorCombo.h"
#include "app/SetupReminder.h"
#include "core/Clock.h"
#include "core/crypto/StringCipher.h"
#include "core/reminders/Calendar.h"
#include "core/reminders/ReminderCollection.h"
#include "sticker/StickerColor.h"
#include "tests/app/SetupReminderAnswer.h"
#include "tests/core/reminders/ReminderTestSupport.h"
#include "tests/support/Controls.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTimeEdit>

#include <memory>

using testing_support::click;
using testing_support::control;
using reminder_testing::FakeClock;
using reminder_testing::FakeServices;
using reminder_testing::MemoryLog;
using testing_support::TempDir;

namespace {

// A Wednesday afternoon.
const QDateTime kNow(QDate(2026, 6, 10), QTime(14, 20, 30));

// Compares every TReminder field one by one, so a failure names the field; the SCOPED_TRACE text
// tells the in-memory check from the read-back check.
void expectSameReminder(const TReminder& got, const TReminder& want, const char* where)
{
    SCOPED_TRACE(where);
    EXPECT_EQ(got.ID, want.ID);
    EXPECT_EQ(got.Caption, want.Caption);
    EXPECT_EQ(got.SoundFile, want.SoundFile);
    EXPECT_EQ(got.ScriptText, want.ScriptText);
    EXPECT_EQ(got.Text, want.Text);
    EXPECT_EQ(got.EmailText, want.EmailText);
    EXPECT_EQ(got.ActionType, want.ActionType);
    EXPECT_EQ(got.DateTime, want.DateTime);
    EXPECT_EQ(got.Email, want.Email);
    EXPECT_EQ(got.ReminderType, want.ReminderType);
    EXPECT_EQ(got.Scenario, want.Scenario);
    EXPECT_EQ(got.ActionFile, want.ActionFile);
    EXPECT_EQ(got.Period, want.Period);
    EXPECT_EQ(got.Completed, want.Completed);
    EXPECT_EQ(got.NextTime, want.NextTime);
    EXPECT_EQ(got.StartAtMinutes, want.StartAtMinutes);
    EXPECT_EQ(got.Color, want.Color);
}

class SetupReminderTest : public ::testing::Test {
protected:
    // m_dir is declared first, so it already exists when m_services is built on its path; m_clock
    // starts at kNow.
    SetupReminderTest() : m_clock(kNow), m_services(m_dir.path())
    {
        m_reminders = std::make_unique<TReminderCollection>();
        m_reminders->SetFileName(m_dir.file(QStringLiteral("Reminders.xml")));
    }
    ~SetupReminderTest() override
    {
        // Clears any dialog answer, file name or colour left queued, so it cannot answer a dialog
        // in the next test.
        widgets::Prompts::reset();
    }

    // The add and edit commands run 'fill' on the dialog, then press OK (or Cancel).
    void answer(std::function<void(SetupReminderDialog&)> fill, int result = QDialog::Accepted)
    {
        // Each dialog opened gets fill, then closes with the given result as if the user pressed
        // OK or Cancel.
        answerSetupReminder([fill, result](SetupReminderDialog& d) {
            fill(d);
            return result;
        });
    }

    std::unique_ptr<TReminderCollection> reread()
    {
        auto again = std::make_unique<TReminderCollection>();
        again->SetFileName(m_reminders->FileName());
        const core::Result<> loaded = again->Load();
        // The load's detail is printed on failure so a bad file says why.
        EXPECT_TRUE(loaded) << (loaded ? std::string() : loaded.error().detail.toStdString());
        return again;
    }

    TempDir m_dir;
    FakeClock m_clock;
    FakeServices m_services;
    MemoryLog m_log;
    std::unique_ptr<TReminderCollection> m_reminders;
};

TEST_F(SetupReminderTest, AddGivesEveryFieldAndTheFileKeepsThem)
{
    answer([](SetupReminderDialog& d) {
        control<QLineEdit>(d, "Edit7")->setText(QStringLiteral("Dentist"));
        d.setPickedDateTime(QDateTime(QDate(2026, 7, 1), QTime(9, 15, 0)));
        control<TRVColorCombo>(d, "RVColorCombo1")->setColorNumber(0x0080FF00);
        control<QRadioButton>(d, "rbOnce")->setChecked(true);
        control<QPlainTextEdit>(d, "TextMemo")->setPlainText(QStringLiteral("Line one\nLine\u00a0two"));
        control<QComboBox>(d, "cbActions")->setCurrentIndex(3); // "Print Document"
        control<QLineEdit>(d, "Edit1")->setText(QStringLiteral("/home/me/letter.odt"));
        control<QLineEdit>(d, "Edit2")->setText(QStringLiteral("mail.example.org"));
        control<QLineEdit>(d, "Edit3")->setText(QStringLiteral("me@example.org"));
        control<QLineEdit>(d, "Edit4")->setText(QStringLiteral("me"));
        control<QLineEdit>(d, "Edit5")->setText(QStringLiteral("s3cret-Pass"));
        control<QPlainTextEdit>(d, "EmailMemo")->setPlainText(QStringLiteral("Bring the card"));
        control<QLineEdit>(d, "Edit6")->setText(QStringLiteral("/home/me/bell.wav"));
        control<QCheckBox>(d, "CheckBox2")->setChecked(true);
        control<QCheckBox>(d, "CheckBox5")->setChecked(true);
        control<QCheckBox>(d, "CheckBox6")->setChecked(true);
        control<QSpinBox>(d, "RVSpinEdit1")->setValue(3);
        control<QSpinBox>(d, "RVSpinEdit5")->setValue(5);
        control<QSpinBox>(d, "cbEvents")->setValue(40);
        control<QRadioButton>(d, "rbPeriod")->setChecked(true);
        control<QCheckBox>(d, "cbMonday")->setChecked(true);
        control<QCheckBox>(d, "cbSunday")->setChecked(true);
        // Label14 ticks the four week boxes and the last-week box at once, which is why
        // WeekOfMonth and LastWeek come back all set below.
        click(d, "Label14");
        control<QCheckBox>(d, "cbFebruary")->setChecked(true);
        control<QCheckBox>(d, "cbOnce")->setChecked(true);
    });
    // addReminder opens the dialog, which the answer above fills and accepts, then adds the
    // reminder and saves the file.
    TReminder* r = SetupReminderDialog::addReminder(*m_reminders);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(m_reminders->Count(), 1);

    // want is built by hand from what was typed; the ID is copied because it is made fresh.
    TReminder want;
    want.ID = r->ID;
    want.Caption = QStringLiteral("Dentist");
    want.DateTime = QDateTime(QDate(2026, 7, 1), QTime(9, 15, 0));
    // A once reminder falls due at the picked moment.
    want.NextTime = want.DateTime;
    want.Color = 0x0080FF00;
    want.ReminderType = rtOnce;
    want.Text = QStringLiteral("Line one\nLine\u00a0two");
    want.ActionType = atPrint;
    want.ActionFile = QStringLiteral("/home/me/letter.odt");
    want.EmailText = QStringLiteral("Bring the card");
    want.SoundFile = QStringLiteral("/home/me/bell.wav");
    want.Scenario = {true, true, false, true, true, true, 3, 5};
    want.StartAtMinutes = 40;
    // Picking rbPeriod stores a day pattern rather than a day count; the measure and count left
    // untouched come back as pmWeek and 1.
    want.Period.ByDays = false;
    want.Period.PeriodMeasure = pmWeek;
    want.Period.DayCount = 1;
    // Monday and Sunday map to indexes 1 and 7 of DayOfWeek.
    want.Period.DayOfWeek[1] = want.Period.DayOfWeek[7] = true;
    want.Period.WeekOfMonth = {false, true, true, true, true};
    want.Period.LastWeek = true;
    want.Period.MonthOfYear[2] = true;
    want.Period.RunOnceOnly = true;
    // The mail password is kept enciphered: compare its clear text, and the rest as it is.
    EXPECT_EQ(r->ID.size(), 32);
    EXPECT_NE(r->Email.Password, QStringLiteral("s3cret-Pass"));
    EXPECT_EQ(DecryptString(r->Email.Password).value(), QStringLiteral("s3cret-Pass"));
    // The ciphertext is copied from the result, so the field compare covers server, user and
    // address, while the password was checked above by deciphering.
    want.Email = {QStringLiteral("mail.example.org"), QStringLiteral("me"), r->Email.Password,
                  QStringLiteral("me@example.org")};
    expectSameReminder(*r, want, "in memory");

    // The raw file is searched for the clear password.
    const QByteArray file = m_dir.read(QStringLiteral("Reminders.xml"));
    EXPECT_FALSE(file.contains("s3cret-Pass"));
    auto again = reread();
    ASSERT_EQ(again->Count(), 1);
    expectSameReminder(*again->Items(0), want, "read back");
}

TEST_F(SetupReminderTest, CancelAddsNothingAndWritesNothing)
{
    answer([](SetupReminderDialog& d) { control<QLineEdit>(d, "Edit7")->setText(QStringLiteral("Never mind")); }, QDialog::Rejected);
    // Cancel gives a null reminder, leaves the collection empty and creates no file.
    EXPECT_EQ(SetupReminderDialog::addReminder(*m_reminders, QStringLiteral("text")), nullptr);
    EXPECT_EQ(m_reminders->Count(), 0);
    EXPECT_FALSE(m_dir.exists(QStringLiteral("Reminders.xml")));
}

TEST_F(SetupReminderTest, AddOpensWithThePresetOrNow)
{
    QDateTime shownDate;
    QString shownText;
    int shownPage = -1;
    std::int32_t shownColor = 0;
    bool okEnabled = true;
    // The callback keeps what the dialog shows on opening and cancels, so nothing is added.
    answer([&](SetupReminderDialog& d) {
        shownDate = d.pickedDateTime();
        shownText = control<QPlainTextEdit>(d, "TextMemo")->toPlainText();
        shownPage = control<QTabWidget>(d, "PageControl1")->currentIndex();
        shownColor = control<TRVColorCombo>(d, "RVColorCombo1")->colorNumber();
        okEnabled = control<QPushButton>(d, "Button1")->isEnabled();
    }, QDialog::Rejected);

    // With no text or moment given, the dialog opens at the clock's now on the text page with the
    // clInfoBk colour, and OK stays off because there is no caption yet.
    SetupReminderDialog::addReminder(*m_reminders);
    EXPECT_EQ(shownDate, kNow);
    EXPECT_EQ(shownText, QString());
    EXPECT_EQ(shownPage, int(SetupReminderDialog::pgText));
    EXPECT_EQ(shownColor, sticker::clInfoBk);
    EXPECT_FALSE(okEnabled);

    const QDateTime preset(QDate(2026, 8, 3), QTime(7, 45, 10));
    // A given text and moment are shown instead.
    SetupReminderDialog::addReminder(*m_reminders, QStringLiteral("Call the garage"), preset);
    EXPECT_EQ(shownDate, preset);
    EXPECT_EQ(shownText, QStringLiteral("Call the garage"));
}

// Editing and pressing OK without a change gives back the reminder as it was (live again),
// and so does the file.
struct RoundTripCase {
    const char* name;
    std::function<void(TReminder&)> make;
    // A periodical reminder set up for a day its rule leaves out: its first due moment from there.
    QDateTime next = QDateTime();
};
// Names the row in failure messages instead of printing the struct's bytes.
void PrintTo(const RoundTripCase& c, std::ostream* os)
{
    *os << c.name;
}


class SetupReminderRoundTrip : public SetupReminderTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(SetupReminderRoundTrip, EditWithoutChangeKeepsEveryField)
{
    // Each row starts from this base and changes only what it tests; Completed is set last so the
    // edit must bring the reminder back to life.
    TReminder* r = m_reminders->CreateReminder();
    r->Caption = QStringLiteral("Caption of ") + QString::fromLatin1(GetParam().name);
    r->DateTime = QDateTime(QDate(2026, 9, 14), QTime(8, 5, 7));
    r->NextTime = r->DateTime;
    r->Color = sticker::clInfoBk;
    r->ReminderType = rtOnce;
    r->Scenario = {true, false, false, false, false, false, 2, 10};
    r->Period.ByDays = true;
    r->Period.DayCount = 1;
    r->StartAtMinutes = 2;
    GetParam().make(*r);
    r->Completed = true;

    TReminder want;
    want.ID = r->ID;
    want.Caption = r->Caption;
    want.SoundFile = r->SoundFile;
    want.ScriptText = r->ScriptText;
    want.Text = r->Text;
    want.EmailText = r->EmailText;
    want.ActionType = r->ActionType;
    want.DateTime = r->DateTime;
    want.Email = r->Email;
    want.ReminderType = r->ReminderType;
    want.Scenario = r->Scenario;
    want.ActionFile = r->ActionFile;
    want.Period = r->Period;
    // Start-in reminders are due their minutes after now (15 minutes gives kNow plus 900 seconds),
    // rows with an expected next moment use it, and the rest keep the stored NextTime.
    want.NextTime = r->ReminderType == rtStartIn ? kNow.addSecs(60 * r->StartAtMinutes)
                    : GetParam().next.isValid()     ? GetParam().next
                                                    : r->NextTime;
    want.StartAtMinutes = r->StartAtMinutes;
    want.Color = r->Color;
    // OK makes the reminder live again.
    want.Completed = false;

    bool okEnabled = false;
    // The caption set above already enables OK when the dialog opens.
    answer([&](SetupReminderDialog& d) { okEnabled = control<QPushButton>(d, "Button1")->isEnabled(); });
    ASSERT_TRUE(SetupReminderDialog::editReminder(*m_reminders, *r));
    EXPECT_TRUE(okEnabled);
    expectSameReminder(*r, want, "in memory");
    auto again = reread();
    ASSERT_EQ(again->Count(), 1);
    expectSameReminder(*again->Items(0), want, "read back");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SetupReminderRoundTrip,
    ::testing::Values(
        RoundTripCase{"OnceWithEverything",
                      [](TReminder& r) {
                          // Accented, CJK and empty lines show the text survives the file as it
                          // is.
                          r.Text = QStringLiteral("First\nsecond \u00e9\u4e2d\n\nlast");
                          r.EmailText = QStringLiteral("Body");
                          r.ScriptText = QStringLiteral("ShowMessage('hi');");
                          // Paths that do not exist are kept as typed.
                          r.SoundFile = QStringLiteral("/no/such/bell.wav");
                          r.ActionFile = QStringLiteral("/no/such/tool");
                          r.Email = {QStringLiteral("smtp.example.org"), QStringLiteral("me"),
                                     EncryptString(QStringLiteral("pa ss")), QStringLiteral("me@example.org")};
                          // Stored choices win over the ticks the texts would make.
                          r.Scenario = {false, false, true, false, false, true, 0, 1000};
                          r.Color = 0x00FF8040;
                      }},
        RoundTripCase{"WindowsLineEnds", [](TReminder& r) { r.Text = QStringLiteral("one\r\ntwo\r\n"); }},
        RoundTripCase{"StartProgram", [](TReminder& r) { r.ActionType = atStartProgram; }},
        RoundTripCase{"Shutdown", [](TReminder& r) { r.ActionType = atShutdownSystem; }},
        RoundTripCase{"CloseProgram", [](TReminder& r) { r.ActionType = atCloseProgram; }},
        RoundTripCase{"Print", [](TReminder& r) { r.ActionType = atPrint; }},
        RoundTripCase{"MonthDayCount15",
                      [](TReminder& r) {
                          r.ReminderType = rtPeriodical;
                          r.Period.ByDays = true;
                          r.Period.PeriodMeasure = pmMonth;
                          // The 15th of the month: from 14 September the next one is the 15th, the
                          // row's expected moment.
                          r.Period.DayCount = 15;
                      },
                      QDateTime(QDate(2026, 9, 15), QTime(8, 5, 7))},
        RoundTripCase{"YearDayCount200",
                      [](TReminder& r) {
                          r.ReminderType = rtPeriodical;
                          r.Period.PeriodMeasure = pmYear;
                          // Day 200 of 2027: January to June give 181 days, plus 19 is 19 July;
                          // the same day in 2026 lies before 14 September, so next year's is the
                          // first.
                          r.Period.DayCount = 200;
                          r.Period.RunOnceOnly = true;
                      },
                      QDateTime(QDate(2027, 7, 19), QTime(8, 5, 7))},
        RoundTripCase{"DayPatternWithLastWeek",
                      [](TReminder& r) {
                          r.ReminderType = rtPeriodical;
                          r.Period.ByDays = false;
                          r.Period.DayOfWeek = {false, false, true, false, false, true, false, true};
                          r.Period.WeekOfMonth = {false, true, false, true, false};
                          r.Period.LastWeek = true;
                          for (int m = 1; m <= 12; m += 2)
                              r.Period.MonthOfYear[m] = true;
                      },
                      // Tuesday of September's 3rd week.
                      QDateTime(QDate(2026, 9, 15), QTime(8, 5, 7))},
        RoundTripCase{"StartInRestartsItsMinutes",
                      [](TReminder& r) {
                          r.ReminderType = rtStartIn;
                          // The stored 9:00 start is replaced by 15 minutes from now on OK.
                          r.StartAtMinutes = 15;
                          r.NextTime = r.DateTime = QDateTime(QDate(2026, 6, 10), QTime(9, 0, 0));
                      }},
        RoundTripCase{"Holiday", [](TReminder& r) { r.ReminderType = rtHoliday; }},
        RoundTripCase{"Birthday", [](TReminder& r) { r.ReminderType = rtBirthday; }},
        RoundTripCase{"SystemColour", [](TReminder& r) { r.Color = std::int32_t(0x80000005u); }},
        RoundTripCase{"ColourOfTheList", [](TReminder& r) { r.Color = 0x00FFFFFF; }}),
    [](const ::testing::TestParamInfo<RoundTripCase>& test) { return std::string(test.param.name); });

// The next due moment OK gives, by kind, date and the remind-before box.
struct NextTimeCase {
    const char* name;
    QDateTime today;
    TReminderType type;
    QDateTime picked;
    int remindBefore; // 0: box not ticked
    QDateTime next;
};
void PrintTo(const NextTimeCase& c, std::ostream* os)
{
    *os << c.name;
}


class SetupReminderNextTime : public SetupReminderTest, public ::testing::WithParamInterface<NextTimeCase> {};

// The dialog is built and filled without being shown; writeTo puts its values into a fresh
// reminder as OK would.
TEST_P(SetupReminderNextTime, OkSetsTheNextDueMoment)
{
    const NextTimeCase& c = GetParam();
    m_clock.set(c.today);
    SetupReminderDialog d;
    d.setCheckedType(c.type);
    d.setPickedDateTime(c.picked);
    // The remind-before box is ticked only for rows with days to remind before.
    control<QCheckBox>(d, "cbBirthday")->setChecked(c.remindBefore > 0);
    if (c.remindBefore > 0)
        control<QSpinBox>(d, "seBirthday")->setValue(c.remindBefore);
    // Fifteen minutes for the start-in row, which ignores the pickers: kNow plus 900 seconds.
    control<QSpinBox>(d, "cbEvents")->setValue(15);
    TReminder r;
    d.writeTo(r);
    // DateTime always keeps the picked moment, even when NextTime moves to another year.
    EXPECT_EQ(r.DateTime, c.picked);
    EXPECT_EQ(r.NextTime, c.next);
    EXPECT_EQ(r.ReminderType, c.type);
}

// Builds a moment at 9:30 unless another time is given.
QDateTime at(int y, int m, int d, int h = 9, int min = 30)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

// Holidays move to this year's date, or next year's once it has passed, but a date today stays
// today even though its hour has gone. A 12 June birthday with 2 days before gives 10 June, today;
// an 11 June one gives 9 June, passed, so 9 June 2027. A 29 February date falls on 28 February in
// a common year; from 28 February 2027 with 3 days before, 25 February has passed, and 2028's 29
// February less 3 gives 26 February.
INSTANTIATE_TEST_SUITE_P(
    Table, SetupReminderNextTime,
    ::testing::Values(
        NextTimeCase{"OnceInThePastStaysPast", kNow, rtOnce, at(2026, 1, 2), 0, at(2026, 1, 2)},
        NextTimeCase{"PeriodicalAtThePickedMoment", kNow, rtPeriodical, at(2026, 6, 20), 0, at(2026, 6, 20)},
        NextTimeCase{"StartInFromNowWhateverThePickers", kNow, rtStartIn, at(2020, 1, 1), 0, kNow.addSecs(15 * 60)},
        NextTimeCase{"HolidayLaterThisYear", kNow, rtHoliday, at(2019, 12, 25), 0, at(2026, 12, 25)},
        NextTimeCase{"HolidayPassedGoesToNextYear", kNow, rtHoliday, at(2026, 5, 1), 0, at(2027, 5, 1)},
        NextTimeCase{"HolidayTodayIsToday", kNow, rtHoliday, at(2001, 6, 10, 8, 0), 0, at(2026, 6, 10, 8, 0)},
        NextTimeCase{"BirthdayRemindBeforeNextYear", at(2026, 6, 1), rtBirthday, at(1990, 5, 10), 2, at(2027, 5, 8)},
        NextTimeCase{"BirthdayRemindBeforeThisYear", kNow, rtBirthday, at(1990, 6, 20), 2, at(2026, 6, 18)},
        NextTimeCase{"BirthdayRemindBeforeIsToday", kNow, rtBirthday, at(1990, 6, 12), 2, at(2026, 6, 10)},
        // The birthday is still to come but its remind-before day has passed: next year's.
        NextTimeCase{"BirthdayRemindBeforePassed", kNow, rtBirthday, at(1990, 6, 11), 2, at(2027, 6, 9)},
        NextTimeCase{"BirthdayWithoutRemindBefore", kNow, rtBirthday, at(1990, 6, 11), 0, at(2026, 6, 11)},
        NextTimeCase{"LeapDayBirthdayInACommonYear", kNow, rtBirthday, at(2024, 2, 29), 0, at(2027, 2, 28)},
        NextTimeCase{"LeapDayBirthdayInALeapYear", at(2027, 6, 1), rtBirthday, at(2024, 2, 29), 0, at(2028, 2, 29)},
        NextTimeCase{"LeapDayRemindBeforeAcrossTheYear", at(2027, 2, 28), rtBirthday, at(2024, 2, 29), 3,
                     at(2028, 2, 26)},
        NextTimeCase{"LeapDayHoliday", kNow, rtHoliday, at(2024, 2, 29), 0, at(2027, 2, 28)}),
    [](const ::testing::TestParamInfo<NextTimeCase>& test) { return std::string(test.param.name); });

// The holiday's hour has passed but its day is today, so adding it runs it at once, as the
// services record shows, and moves it to the same day a year on.
TEST_F(SetupReminderTest, AddedHolidayDueTodayRunsAtOnceAndMovesAYearOn)
{
    answer([](SetupReminderDialog& d) {
        control<QLineEdit>(d, "Edit7")->setText(QStringLiteral("Midsummer"));
        control<QRadioButton>(d, "rbHoliday")->setChecked(true);
        d.setPickedDateTime(QDateTime(QDate(2020, 6, 10), QTime(8, 0)));
    });
    TReminder* r = SetupReminderDialog::addReminder(*m_reminders);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(m_services.calls(), QStringList{QStringLiteral("sticker Midsummer")});
    EXPECT_EQ(r->NextTime, QDateTime(QDate(2027, 6, 10), QTime(8, 0)));
    // The file holds the moved date too.
    auto again = reread();
    ASSERT_EQ(again->Count(), 1);
    EXPECT_EQ(again->Items(0)->NextTime, QDateTime(QDate(2027, 6, 10), QTime(8, 0)));
}

TEST_F(SetupReminderTest, AddedHolidayLaterTodayWaitsForItsHour)
{
    answer([](SetupReminderDialog& d) {
        control<QLineEdit>(d, "Edit7")->setText(QStringLiteral("Fireworks"));
        control<QRadioButton>(d, "rbHoliday")->setChecked(true);
        d.setPickedDateTime(QDateTime(QDate(2020, 6, 10), QTime(22, 0)));
    });
    TReminder* r = SetupReminderDialog::addReminder(*m_reminders);
    ASSERT_NE(r, nullptr);
    // The holiday is due at 22:00 today, still ahead of kNow.
    EXPECT_TRUE(m_services.calls().isEmpty()) << "nothing fires before its due moment";
    EXPECT_EQ(r->NextTime, QDateTime(QDate(2026, 6, 10), QTime(22, 0)));
    // Twenty seconds before the hour nothing runs; twenty seconds after, the check runs it and
    // saves next year's date.
    m_clock.set(QDateTime(QDate(2026, 6, 10), QTime(21, 59, 40)));
    m_reminders->CheckReminders();
    EXPECT_TRUE(m_services.calls().isEmpty());
    m_clock.set(QDateTime(QDate(2026, 6, 10), QTime(22, 0, 20)));
    m_reminders->CheckReminders();
    EXPECT_EQ(m_services.calls(), QStringList{QStringLiteral("sticker Fireworks")});
    EXPECT_EQ(reread()->Items(0)->NextTime, QDateTime(QDate(2027, 6, 10), QTime(22, 0)));
}

TEST_F(SetupReminderTest, EditingABirthdayAppliesTheRemindBeforeBoxOnlyWhenTicked)
{
    TReminder* r = m_reminders->CreateReminder();
    r->ReminderType = rtBirthday;
    r->NextTime = r->DateTime = at(2026, 9, 20);
    // The first edit leaves the box unticked, so OK keeps 20 September.
    answer([](SetupReminderDialog&) {});
    ASSERT_TRUE(SetupReminderDialog::editReminder(*m_reminders, *r));
    EXPECT_EQ(r->NextTime, at(2026, 9, 20));

    answer([](SetupReminderDialog& d) {
        control<QCheckBox>(d, "cbBirthday")->setChecked(true);
        control<QSpinBox>(d, "seBirthday")->setValue(5);
    });
    // With five days before ticked, the next moment moves to 15 September.
    ASSERT_TRUE(SetupReminderDialog::editReminder(*m_reminders, *r));
    EXPECT_EQ(r->NextTime, at(2026, 9, 15));
}

TEST_F(SetupReminderTest, EditShowsTheNextDueMomentAndOkMakesItTheStart)
{
    TReminder* r = m_reminders->CreateReminder();
    r->ReminderType = rtPeriodical;
    r->Period.ByDays = true;
    r->Period.DayCount = 2;
    r->DateTime = at(2026, 1, 5);
    r->NextTime = at(2026, 6, 12);
    QDateTime shown;
    answer([&](SetupReminderDialog& d) { shown = d.pickedDateTime(); });
    ASSERT_TRUE(SetupReminderDialog::editReminder(*m_reminders, *r));
    EXPECT_EQ(shown, at(2026, 6, 12));
    // OK takes the shown next moment as the new start, so the old 5 January start is dropped.
    EXPECT_EQ(r->DateTime, at(2026, 6, 12));
    // A Friday: the first due day of "every 2nd day of the week" from there is the Saturday.
    EXPECT_EQ(r->NextTime, at(2026, 6, 13));
}

TEST_F(SetupReminderTest, EditOfAReminderWithoutNextDateShowsItsStartAndKeepsIt)
{
    TReminder* r = m_reminders->CreateReminder();
    r->ReminderType = rtPeriodical;
    r->Period.RunOnceOnly = true;
    r->Period.DayOfWeek[3] = r->Period.WeekOfMonth[2] = r->Period.MonthOfYear[6] = true;
    r->DateTime = at(2026, 1, 5);
    // noNextDate marks a reminder with no due moment left.
    r->NextTime = core::reminders::noNextDate();
    QDateTime shown;
    answer([&](SetupReminderDialog& d) { shown = d.pickedDateTime(); });
    ASSERT_TRUE(SetupReminderDialog::editReminder(*m_reminders, *r));
    // With no next date to show, the dialog falls back to the start.
    EXPECT_EQ(shown, at(2026, 1, 5));
    EXPECT_EQ(r->DateTime, at(2026, 1, 5)) << "the moment it was set up for is not lost";
    // Its next date is the first due day from now on: Wednesday of June's 2nd week.
    EXPECT_EQ(r->NextTime, at(2027, 6, 9));
}

TEST_F(SetupReminderTest, TypingACaptionEnablesOk)
{
    SetupReminderDialog d;
    d.show();
    QApplication::setActiveWindow(&d);
    // The dialog must be the active window for the key clicks to reach the focused line edit.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d, 60000));
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // The dialog opens centred on the primary screen's free area, within 8 pixels.
    EXPECT_LE((d.geometry().center() - screenCentre).manhattanLength(), 8);
    control<QLineEdit>(d, "Edit7")->setFocus();
    ASSERT_TRUE(control<QLineEdit>(d, "Edit7")->hasFocus());

    // Three spaces still count as blank, both while typing and once the focus has left.
    QTest::keyClicks(control<QLineEdit>(d, "Edit7"), QStringLiteral("   "));
    EXPECT_FALSE(control<QPushButton>(d, "Button1")->isEnabled()) << "a blank caption is no caption";
    control<QPlainTextEdit>(d, "TextMemo")->setFocus();
    EXPECT_FALSE(control<QPushButton>(d, "Button1")->isEnabled()) << "a blank caption is no caption";

    control<QLineEdit>(d, "Edit7")->setFocus();
    QTest::keyClicks(control<QLineEdit>(d, "Edit7"), QStringLiteral("D"));
    EXPECT_TRUE(control<QPushButton>(d, "Button1")->isEnabled()) << "the first letter enables OK, the focus still in the caption";
    EXPECT_TRUE(control<QLineEdit>(d, "Edit7")->hasFocus());

    // Once on, OK stays on even after the caption is emptied.
    control<QLineEdit>(d, "Edit7")->clear();
    control<QPlainTextEdit>(d, "TextMemo")->setFocus();
    EXPECT_TRUE(control<QPushButton>(d, "Button1")->isEnabled()) << "nothing disables OK again";
}

TEST_F(SetupReminderTest, RealModalDialogTakesOkWhileTheCaptionHasTheFocus)
{
    bool firstClickTaken = false;
    // No answer is queued, so addReminder runs the dialog's own modal loop; this single shot runs
    // inside it and acts as the user.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<SetupReminderDialog*>(QApplication::activeModalWidget());
        if (!d)
            return;
        QApplication::setActiveWindow(d);
        // If the dialog does not get the focus on its caption, it is rejected so the test fails
        // instead of waiting.
        if (!QTest::qWaitForWindowActive(d, 60000) || !control<QLineEdit>(*d, "Edit7")->hasFocus()) {
            d->reject();
            return;
        }
        QTest::keyClicks(control<QLineEdit>(*d, "Edit7"), QStringLiteral("Water the plants"));
        // A tab chosen with the mouse does not take the focus from the caption.
        control<QTabWidget>(*d, "PageControl1")->setCurrentIndex(0);
        // A real mouse click on OK; the dialog hiding shows the first click was taken.
        QTest::mouseClick(control<QPushButton>(*d, "Button1"), Qt::LeftButton);
        firstClickTaken = !d->isVisible();
        // Should OK not take, Cancel ends the dialog rather than hanging the test.
        if (d->isVisible())
            d->reject();
    });
    // The argument becomes the reminder's text, while the caption comes from the typing.
    TReminder* r = SetupReminderDialog::addReminder(*m_reminders, QStringLiteral("Twice a week"));
    EXPECT_TRUE(firstClickTaken);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Caption, QStringLiteral("Water the plants"));
    EXPECT_EQ(r->Text, QStringLiteral("Twice a week"));
    EXPECT_EQ(r->Color, sticker::clInfoBk);
    // No moment was picked, so the reminder falls due at the clock's now.
    EXPECT_EQ(r->NextTime, kNow);
}

// Each automatic tick: the box it ticks, unticked first, and what makes it tick.
struct AutoTickCase {
    const char* name;
    const char* box; // the check box's name
    std::function<void(SetupReminderDialog&, const QString& existingFile)> act;
    // Whether the act must leave the box ticked.
    bool ticks;
};
void PrintTo(const AutoTickCase& c, std::ostream* os)
{
    *os << c.name;
}


class SetupReminderAutoTick : public SetupReminderTest, public ::testing::WithParamInterface<AutoTickCase> {};

TEST_P(SetupReminderAutoTick, TicksButNeverUnticks)
{
    const AutoTickCase& c = GetParam();
    // A file that exists, for the rows whose action or sound file must exist to tick.
    m_dir.write(QStringLiteral("tool.sh"), "#!/bin/sh\n");
    SetupReminderDialog d;
    QCheckBox* box = control<QCheckBox>(d, c.box);
    // Starts unticked, whatever the dialog's default.
    box->setChecked(false);
    c.act(d, m_dir.file(QStringLiteral("tool.sh")));
    EXPECT_EQ(box->isChecked(), c.ticks);

    // Once ticked, a later change that would not tick leaves it ticked.
    box->setChecked(true);
    // These changes undo every act in the table: missing files and an empty mail text.
    control<QLineEdit>(d, "Edit1")->setText(QStringLiteral("/no/such/file"));
    control<QLineEdit>(d, "Edit6")->setText(QStringLiteral("/no/such/file"));
    control<QPlainTextEdit>(d, "EmailMemo")->clear();
    EXPECT_TRUE(box->isChecked());
}

// Typing text ticks CheckBox1; an existing file in Edit1 ticks CheckBox2 and one in Edit6 ticks
// CheckBox5, while a missing one ticks nothing; mail text ticks CheckBox4 only with a recipient in
// Edit3.
INSTANTIATE_TEST_SUITE_P(
    Table, SetupReminderAutoTick,
    ::testing::Values(
        AutoTickCase{"TypingTextTicksShowText", "CheckBox1",
                     [](SetupReminderDialog& d, const QString&) { QTest::keyClicks(control<QPlainTextEdit>(d, "TextMemo"), QStringLiteral("a")); },
                     true},
        AutoTickCase{"ExistingActionFileTicksRunAction", "CheckBox2",
                     [](SetupReminderDialog& d, const QString& f) { control<QLineEdit>(d, "Edit1")->setText(f); }, true},
        AutoTickCase{"MissingActionFileDoesNot", "CheckBox2",
                     [](SetupReminderDialog& d, const QString& f) { control<QLineEdit>(d, "Edit1")->setText(f + QStringLiteral(".gone")); },
                     false},
        AutoTickCase{"ExistingSoundTicksPlaySound", "CheckBox5",
                     [](SetupReminderDialog& d, const QString& f) { control<QLineEdit>(d, "Edit6")->setText(f); }, true},
        AutoTickCase{"MailTextWithRecipientTicksSendEmail", "CheckBox4",
                     [](SetupReminderDialog& d, const QString&) {
                         control<QLineEdit>(d, "Edit3")->setText(QStringLiteral("me@example.org"));
                         control<QPlainTextEdit>(d, "EmailMemo")->setPlainText(QStringLiteral("body"));
                     },
                     true},
        AutoTickCase{"MailTextWithoutRecipientDoesNot", "CheckBox4",
                     [](SetupReminderDialog& d, const QString&) { control<QPlainTextEdit>(d, "EmailMemo")->setPlainText(QStringLiteral("body")); },
                     false}),
    [](const ::testing::TestParamInfo<AutoTickCase>& test) { return std::string(test.param.name); });

TEST_F(SetupReminderTest, RepeatPageControls)
{
    SetupReminderDialog d;
    // Choosing rbPeriodical turns to the repeat page.
    control<QRadioButton>(d, "rbPeriodical")->setChecked(true);
    EXPECT_EQ(control<QTabWidget>(d, "PageControl1")->currentIndex(), int(SetupReminderDialog::pgRepeat));

    // The spin box's limit follows cbRepeat: index 0 allows 7, index 1 allows 31 and index 2
    // allows 365; the indexes are visited as 1, 2, 0 so that index 0 is also reached by a change.
    const int limits[] = {7, 31, 365};
    for (int i : {1, 2, 0}) {
        control<QComboBox>(d, "cbRepeat")->setCurrentIndex(i);
        EXPECT_EQ(control<QSpinBox>(d, "rvSpinPeriod")->maximum(), limits[i]);
    }

    // Label15 ticks all twelve month boxes, named cb plus the English month name.
    click(d, "Label15");
    for (int m = 1; m <= 12; ++m)
        EXPECT_TRUE(control<QCheckBox>(d, QLocale::c().monthName(m).prepend("cb"))->isChecked()) << m;
    // Label14 ticks weeks one to four and the last week.
    click(d, "Label14");
    for (int w = 1; w <= 4; ++w)
        EXPECT_TRUE(control<QCheckBox>(d, QStringLiteral("cb%1Week").arg(w))->isChecked()) << w;
    EXPECT_TRUE(control<QCheckBox>(d, "cbLastWeek")->isChecked());
}

TEST_F(SetupReminderTest, DateLabelTurnsRedForAPastMomentTheUserPicks)
{
    SetupReminderDialog d;
    // A moment set by code, even three days past, leaves the label as it was.
    d.setPickedDateTime(kNow.addDays(-3));
    EXPECT_NE(control<QLabel>(d, "lbDate")->palette().color(QPalette::WindowText), QColor(Qt::red)) << "only the user's change counts";
    // 1 June is before kNow, so the label turns red; 30 June, after it, turns it black again.
    control<QDateEdit>(d, "dtDate")->setDate(QDate(2026, 6, 1));
    EXPECT_EQ(control<QLabel>(d, "lbDate")->palette().color(QPalette::WindowText), QColor(Qt::red));
    control<QDateEdit>(d, "dtDate")->setDate(QDate(2026, 6, 30));
    EXPECT_EQ(control<QLabel>(d, "lbDate")->palette().color(QPalette::WindowText), QColor(Qt::black));
}

TEST_F(SetupReminderTest, FilePickersTakeOnlyExistingFilesAndPlayPlaysThem)
{
    m_dir.write(QStringLiteral("bell.wav"), "RIFF");
    QString chosen = m_dir.file(QStringLiteral("missing.wav"));
    // The first pick names a file that does not exist.
    widgets::Prompts::setNextFileName(chosen);
    SetupReminderDialog d;
    // Button4 picks the sound; the missing file is refused, the box stays unticked, and the
    // dialog's filter offers wav, midi and mp3.
    click(d, "Button4");
    const QString filterSeen = widgets::Prompts::takeAsked().value(0);
    EXPECT_TRUE(control<QLineEdit>(d, "Edit6")->text().isEmpty());
    EXPECT_FALSE(control<QCheckBox>(d, "CheckBox5")->isChecked());
    EXPECT_TRUE(filterSeen.contains(QStringLiteral("*.wav")) && filterSeen.contains(QStringLiteral("*.midi")) &&
                filterSeen.contains(QStringLiteral("*.mp3")));
    // Button5 with no sound file plays nothing.
    click(d, "Button5");
    EXPECT_EQ(m_services.count(QStringLiteral("sound")), 0);

    chosen = m_dir.file(QStringLiteral("bell.wav"));
    widgets::Prompts::setNextFileName(chosen);
    // An existing file goes into Edit6 and ticks CheckBox5, and Button5 then asks the services to
    // play that path.
    click(d, "Button4");
    EXPECT_EQ(control<QLineEdit>(d, "Edit6")->text(), chosen);
    EXPECT_TRUE(control<QCheckBox>(d, "CheckBox5")->isChecked());
    click(d, "Button5");
    EXPECT_EQ(m_services.calls(), QStringList{QStringLiteral("sound ") + chosen});

    widgets::Prompts::setNextFileName(chosen);
    // Button3 picks the action file into Edit1 and ticks CheckBox2.
    click(d, "Button3");
    EXPECT_EQ(control<QLineEdit>(d, "Edit1")->text(), chosen);
    EXPECT_TRUE(control<QCheckBox>(d, "CheckBox2")->isChecked());
}

TEST_F(SetupReminderTest, TypedPasswordIsStoredEncipheredAndADamagedOneIsKept)
{
    TReminder* r = m_reminders->CreateReminder();
    r->NextTime = r->DateTime = at(2026, 9, 1);
    // A stored password that cannot be deciphered.
    r->Email.Password = QStringLiteral("not*base64!");
    // The box is left empty, and OK without typing keeps the stored string as it was.
    answer([](SetupReminderDialog& d) { EXPECT_TRUE(control<QLineEdit>(d, "Edit5")->text().isEmpty()); });
    ASSERT_TRUE(SetupReminderDialog::editReminder(*m_reminders, *r));
    EXPECT_EQ(r->Email.Password, QStringLiteral("not*base64!"));

    QString shown;
    answer([&](SetupReminderDialog& d) {
        EXPECT_EQ(control<QLineEdit>(d, "Edit5")->echoMode(), QLineEdit::Password);
        control<QLineEdit>(d, "Edit5")->clear();
        // A typed password is enciphered before it is stored, and the file never holds its clear
        // text.
        QTest::keyClicks(control<QLineEdit>(d, "Edit5"), QStringLiteral("new pass"));
    });
    ASSERT_TRUE(SetupReminderDialog::editReminder(*m_reminders, *r));
    EXPECT_EQ(DecryptString(r->Email.Password).value(), QStringLiteral("new pass"));
    EXPECT_FALSE(m_dir.read(QStringLiteral("Reminders.xml")).contains("new pass"));

    // Opened again, the box is filled with the deciphered password.
    answer([&](SetupReminderDialog& d) { shown = control<QLineEdit>(d, "Edit5")->text(); });
    ASSERT_TRUE(SetupReminderDialog::editReminder(*m_reminders, *r));
    EXPECT_EQ(shown, QStringLiteral("new pass")) << "the box holds the password, shown masked";
}

TEST_F(SetupReminderTest, CancelledEditChangesNothing)
{
    TReminder* r = m_reminders->CreateReminder();
    r->Caption = QStringLiteral("Keep");
    r->NextTime = r->DateTime = at(2026, 9, 1);
    r->Completed = true;
    // Cancel leaves the caption and Completed as they were and writes no file.
    answer([](SetupReminderDialog& d) { control<QLineEdit>(d, "Edit7")->setText(QStringLiteral("Changed")); }, QDialog::Rejected);
    EXPECT_FALSE(SetupReminderDialog::editReminder(*m_reminders, *r));
    EXPECT_EQ(r->Caption, QStringLiteral("Keep"));
    EXPECT_TRUE(r->Completed);
    EXPECT_FALSE(m_dir.exists(QStringLiteral("Reminders.xml")));
}

TEST_F(SetupReminderTest, ReminderDeletedWhileTheDialogIsOpenIsNotWritten)
{
    TReminder* r = m_reminders->CreateReminder();
    r->NextTime = r->DateTime = at(2026, 9, 1);
    answer([this](SetupReminderDialog& d) {
        control<QLineEdit>(d, "Edit7")->setText(QStringLiteral("Changed"));
        // The reminder is deleted while the dialog is open; editReminder then reports false and
        // nothing is saved.
        m_reminders->Delete(0);
    });
    EXPECT_FALSE(SetupReminderDialog::editReminder(*m_reminders, *r));
    EXPECT_EQ(m_reminders->Count(), 0);
    EXPECT_FALSE(m_dir.exists(QStringLiteral("Reminders.xml")));
}

TEST_F(SetupReminderTest, WindowClosedUnderTheOpenDialogEndsTheCommandQuietly)
{
    TReminder* r = m_reminders->CreateReminder();
    r->Caption = QStringLiteral("Keep");
    r->NextTime = r->DateTime = at(2026, 9, 1);
    // The window handed in as the dialog's parent; the answer deletes it while the dialog is open.
    auto* window = new QWidget;
    answer([&window](SetupReminderDialog& d) {
        control<QLineEdit>(d, "Edit7")->setText(QStringLiteral("Changed"));
        delete window;
        window = nullptr;
    });
    // With the parent gone, edit returns false and the caption stays unchanged.
    EXPECT_FALSE(SetupReminderDialog::editReminder(*m_reminders, *r, window));
    EXPECT_EQ(r->Caption, QStringLiteral("Keep"));

    window = new QWidget;
    // Add likewise returns null; the count stays at the one reminder created above and no file is
    // written.
    EXPECT_EQ(SetupReminderDialog::addReminder(*m_reminders, QString(), std::nullopt, window), nullptr);
    EXPECT_EQ(m_reminders->Count(), 1);
    EXPECT_FALSE(m_dir.exists(QStringLiteral("Reminders.xml")));
}

TEST_F(SetupReminderTest, OkRunsWhatIsDueThisMinuteButNothingTwice)
{
    // A periodical reminder that already ran in this minute, and a completed once
    // reminder due now that the user edits back to life.
    TReminder* daily = m_reminders->CreateReminder();
    daily->Caption = QStringLiteral("daily");
    daily->ReminderType = rtPeriodical;
    daily->Period.ByDays = true;
    daily->Period.DayCount = 1;
    daily->DateTime = daily->NextTime = QDateTime(kNow.date(), QTime(14, 20));
    daily->Scenario.ShowText = true;
    // daily runs now and counts as run for this minute.
    m_reminders->CheckReminders();
    ASSERT_EQ(m_services.calls(), QStringList{QStringLiteral("sticker daily")});
    m_services.clear();

    TReminder* once = m_reminders->CreateReminder();
    once->Caption = QStringLiteral("once");
    once->ReminderType = rtOnce;
    once->DateTime = once->NextTime = QDateTime(kNow.date(), QTime(14, 20));
    once->Scenario.ShowText = true;
    once->Completed = true;

    // OK with no change brings once back to life; it is due this minute so it runs at once, while
    // daily, already run, does not run again.
    answer([](SetupReminderDialog&) {});
    ASSERT_TRUE(SetupReminderDialog::editReminder(*m_reminders, *once));
    EXPECT_EQ(m_services.calls(), QStringList{QStringLiteral("sticker once")});
    EXPECT_TRUE(once->Completed) << "it ran";

    m_services.clear();
    answer([](SetupReminderDialog& d) {
        control<QLineEdit>(d, "Edit7")->setText(QStringLiteral("later"));
        // A reminder due tomorrow runs nothing on OK, and daily stays quiet too.
        d.setPickedDateTime(kNow.addDays(1));
    });
    ASSERT_NE(SetupReminderDialog::addReminder(*m_reminders), nullptr);
    EXPECT_TRUE(m_services.calls().isEmpty()) << m_services.calls().join(QLatin1Char(',')).toStdString();
}

TEST_F(SetupReminderTest, ColourComboKeepsAnyNumberAndTakesTheDialogsColour)
{
    TRVColorCombo combo;
    // Any colour number, system ones included, comes back unchanged.
    for (std::int32_t n : {sticker::clInfoBk, std::int32_t(0x80000005u), 0x00123456, 0x000000FF}) {
        combo.setColorNumber(n);
        EXPECT_EQ(combo.colorNumber(), n);
    }
    EXPECT_EQ(combo.itemText(0), QStringLiteral("None"));
    combo.setColorNumber(0x000000FF);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Red"));

    // The last item asks for a colour; the answer is stored with red in the low byte, green next
    // and blue in the third byte.
    widgets::Prompts::setNextColor(QColor(0x10, 0x20, 0x30));
    combo.setCurrentIndex(combo.count() - 1);
    emit combo.activated(combo.count() - 1);
    EXPECT_EQ(combo.colorNumber(), 0x00302010);

    // An empty answer is the colour prompt's Cancel.
    widgets::Prompts::setNextColor(std::nullopt);
    combo.setCurrentIndex(combo.count() - 1);
    emit combo.activated(combo.count() - 1);
    EXPECT_EQ(combo.colorNumber(), 0x00302010) << "Cancel keeps the colour";
    // No answer is left queued, so both prompts were asked.
    EXPECT_EQ(widgets::Prompts::pendingAnswers(), 0);
}

} // namespace
