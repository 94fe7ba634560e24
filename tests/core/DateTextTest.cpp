// Date and time texts in several locales, and texts written on Windows.
#include "core/DateText.h"

#include <gtest/gtest.h>

namespace {
// Six locales, covering month-first, day-first and year-first dates, and twelve- and 24-hour
// clocks.
const char* kLocales[] = {"en_US", "de_DE", "ru_RU", "ja_JP", "en_GB", "fr_FR"};
}

class DateTextLocale : public ::testing::TestWithParam<const char*> {};

TEST_P(DateTextLocale, RoundTripKeepsSecondsAndFourDigitYears)
{
    const QLocale loc(QString::fromLatin1(GetParam()));
    // The samples include one second after midnight, the last second of a day, a leap day and
    // noon.
    const QDateTime samples[] = {
        QDateTime(QDate(2026, 12, 12), QTime(14, 5, 9)), QDateTime(QDate(1999, 1, 2), QTime(0, 0, 1)),
        QDateTime(QDate(2031, 7, 31), QTime(23, 59, 59)), QDateTime(QDate(2004, 2, 29), QTime(12, 0, 0)),
    };
    for (const QDateTime& dt : samples) {
        const QString text = core::dateTimeToText(dt, loc);
        // The written text must hold the full four-digit year, so reading it back never has to
        // guess a century.
        EXPECT_TRUE(text.contains(QString::number(dt.date().year()))) << text.toStdString();
        auto back = core::textToDateTime(text, loc);
        ASSERT_TRUE(back.has_value()) << GetParam() << " " << text.toStdString();
        // The comparison is on the whole QDateTime, so lost seconds fail the round trip.
        EXPECT_EQ(*back, dt) << GetParam() << " " << text.toStdString();
    }
}

TEST_P(DateTextLocale, MidnightIsTheDateAlone)
{
    const QLocale loc(QString::fromLatin1(GetParam()));
    const QDateTime midnight(QDate(2026, 1, 5), QTime(0, 0));
    const QString text = core::dateTimeToText(midnight, loc);
    // At exactly midnight the text equals dateToText alone and has no time part, yet reading it
    // back gives midnight.
    EXPECT_EQ(text, core::dateToText(midnight.date(), loc));
    EXPECT_FALSE(text.contains(':'));
    auto back = core::textToDateTime(text, loc);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, midnight);
}

TEST_P(DateTextLocale, NoTimeZoneName)
{
    const QLocale loc(QString::fromLatin1(GetParam()));
    // A time alone must carry no zone name and no trailing blank that a zone name left out would
    // leave.
    const QString text = core::timeToText(QTime(10, 11, 12), loc);
    EXPECT_FALSE(text.contains("UTC")) << text.toStdString();
    EXPECT_FALSE(text.contains("GMT")) << text.toStdString();
    EXPECT_FALSE(text.endsWith(' '));
}

// Without a name generator, Google Test numbers these instances by their position in kLocales.
INSTANTIATE_TEST_SUITE_P(Locales, DateTextLocale, ::testing::ValuesIn(kLocales));

// A text in a form Windows writes, the locale it is read in, and the date-time it must give.
struct WindowsText {
    const char* locale;
    const char* text;
    QDateTime expected;
};

class DateTextWindows : public ::testing::TestWithParam<WindowsText> {};
TEST_P(DateTextWindows, ReadsTextsWrittenOnWindows)
{
    const QLocale loc(QString::fromLatin1(GetParam().locale));
    auto dt = core::textToDateTime(QString::fromUtf8(GetParam().text), loc);
    ASSERT_TRUE(dt.has_value()) << GetParam().text;
    EXPECT_EQ(*dt, GetParam().expected) << GetParam().text;
}
// Two-digit years read in this century: "1/2/26" gives 2026. A text with a date alone gives
// midnight. The last three cases are read in a locale other than the one they were written in, or
// in ISO form.
INSTANTIATE_TEST_SUITE_P(
    Forms, DateTextWindows,
    ::testing::Values(
        WindowsText{"en_US", "12/24/2025 3:04:05 PM", QDateTime(QDate(2025, 12, 24), QTime(15, 4, 5))},
        WindowsText{"en_US", "1/2/2026", QDateTime(QDate(2026, 1, 2), QTime(0, 0))},
        WindowsText{"en_US", "1/2/26 7:08:09 AM", QDateTime(QDate(2026, 1, 2), QTime(7, 8, 9))},
        WindowsText{"de_DE", "24.12.2025 15:04:05", QDateTime(QDate(2025, 12, 24), QTime(15, 4, 5))},
        WindowsText{"de_DE", "24.12.25", QDateTime(QDate(2025, 12, 24), QTime(0, 0))},
        WindowsText{"ru_RU", "24.12.2025 15:04:05", QDateTime(QDate(2025, 12, 24), QTime(15, 4, 5))},
        WindowsText{"ja_JP", "2025/12/24 15:04:05", QDateTime(QDate(2025, 12, 24), QTime(15, 4, 5))},
        WindowsText{"en_GB", "24/12/2025 15:04:05", QDateTime(QDate(2025, 12, 24), QTime(15, 4, 5))},
        // A text written in another locale than the reader's.
        WindowsText{"de_DE", "12/24/2025 3:04:05 PM", QDateTime(QDate(2025, 12, 24), QTime(15, 4, 5))},
        WindowsText{"en_US", "2025-12-24T15:04:05", QDateTime(QDate(2025, 12, 24), QTime(15, 4, 5))},
        WindowsText{"en_US", "2025-12-24", QDateTime(QDate(2025, 12, 24), QTime(0, 0))}));

TEST(DateText, GarbageIsNotADate)
{
    // Empty, blank, wordy, out-of-range ("13/45"), four-part and word-before-time texts all give
    // no value.
    for (const char* s : {"", "   ", "yesterday", "13/45/2025", "1.2.3.4", "abc 12:00"})
        EXPECT_FALSE(core::textToDateTime(QString::fromLatin1(s), QLocale("en_US")).has_value()) << s;
}

TEST(DateText, DateNumbers)
{
    // Zero maps to exactly 0.0. Noon on 1900-01-01 is 2.5: whole days before the point, with the
    // time of day as the fraction, 12:00 being 0.5.
    EXPECT_EQ(core::toDateNumber(core::zeroDateTime()), 0.0);
    EXPECT_DOUBLE_EQ(core::toDateNumber(QDateTime(QDate(1900, 1, 1), QTime(12, 0))), 2.5);
    const QDateTime dt(QDate(2026, 12, 12), QTime(18, 30, 15));
    EXPECT_EQ(core::fromDateNumber(core::toDateNumber(dt)), dt);
}

// The quick writer of many date-times writes exactly what dateTimeToText writes, in every locale
// Qt knows (twelve- and 24-hour clocks, day-month orders, other digits and names), at every hour,
// at midnight and beside it, and for years QLocale writes in its own way.
TEST(DateTimeWriter, WritesWhatDateTimeToTextWrites)
{
    QList<QDateTime> samples;
    for (int h = 0; h < 24; ++h)
        samples << QDateTime(QDate(2026, 1 + h % 12, 1 + h), QTime(h, (h * 7) % 60, (h * 13) % 60));
    // Also exact midnight, 5 ms after it, one second after it, noon, years 1899, 1000, 999, 9999
    // and 12026, and an invalid QDateTime.
    samples << QDateTime(QDate(2026, 3, 4), QTime(0, 0)) << QDateTime(QDate(2026, 3, 4), QTime(0, 0, 0, 5))
            << QDateTime(QDate(2026, 10, 31), QTime(0, 0, 1)) << QDateTime(QDate(2026, 12, 9), QTime(12, 0))
            << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << QDateTime(QDate(1000, 1, 1), QTime(9, 9, 9))
            << QDateTime(QDate(999, 12, 31), QTime(23, 59, 59)) << QDateTime(QDate(9999, 12, 31), QTime(11, 59))
            << QDateTime(QDate(12026, 5, 6), QTime(1, 2, 3)) << QDateTime();
    // Every locale Qt has data for, plus the C locale and the system's locale.
    QList<QLocale> locales = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    locales << QLocale::c() << QLocale::system();
    int disagreements = 0;
    for (const QLocale& loc : locales) {
        const core::DateTimeWriter writer(loc);
        for (const QDateTime& dt : samples) {
            const QString expected = core::dateTimeToText(dt, loc);
            // Only the first ten disagreements are reported one by one. The counter keeps going,
            // so the check after the loop shows the total.
            if (writer.write(dt) != expected && ++disagreements <= 10)
                ADD_FAILURE() << loc.name().toStdString() << " " << dt.toString(Qt::ISODate).toStdString() << ": \""
                              << writer.write(dt).toStdString() << "\" instead of \"" << expected.toStdString() << "\"";
        }
    }
    EXPECT_EQ(disagreements, 0);
    // The test must not pass by checking only a few locales if matchingLocales returned a short
    // list.
    EXPECT_GT(locales.size(), 300);
}
