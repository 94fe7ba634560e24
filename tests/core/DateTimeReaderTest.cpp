// The quick reader of many date texts agrees with the tolerant reader.
#include "core/DateText.h"

#include <gtest/gtest.h>

TEST(DateTimeReader, AgreesWithTheTolerantReader)
{
    const char* locales[] = {"en_US", "de_DE", "ru_RU", "ja_JP", "en_GB", "fr_FR", "ko_KR", "ar_EG", "hu_HU", "C"};
    const QDateTime samples[] = {
        QDateTime(QDate(2026, 12, 12), QTime(14, 5, 9)), QDateTime(QDate(1999, 1, 2), QTime(0, 0, 1)),
        QDateTime(QDate(2031, 7, 31), QTime(23, 59, 59)), QDateTime(QDate(2004, 2, 29), QTime(12, 0, 0)),
        QDateTime(QDate(2026, 3, 4), QTime(0, 0)),        QDateTime(QDate(1899, 12, 30), QTime(0, 0)),
        QDateTime(QDate(2026, 3, 4), QTime(0, 30, 0)),
    };
    for (const char* name : locales) {
        const QLocale loc(QString::fromLatin1(name));
        const core::DateTimeReader reader(loc);
        for (const QDateTime& dt : samples) {
            const QString text = core::dateTimeToText(dt, loc);
            EXPECT_EQ(reader.read(text), core::textToDateTime(text, loc)) << name << " " << text.toStdString();
            EXPECT_EQ(reader.read(text), std::optional<QDateTime>(dt)) << name << " " << text.toStdString();
        }
        for (const char* other : {"12/12/2026 1:23:44 PM", "12.12.2026 13:23:44", "2026-12-12T13:23:44", "junk",
                                  "", "13/45/2026", "12/12/2026 13:23:44 PM"}) {
            const QString text = QString::fromLatin1(other);
            EXPECT_EQ(reader.read(text), core::textToDateTime(text, loc)) << name << " " << other;
        }
    }
}

// Every form the tolerant reader knows is still read after a text of another form, and the
// reader then keeps to the new form; unambiguous texts read the same as with the tolerant reader.
TEST(DateTimeReader, ReadsEveryFormWhateverFormCameBefore)
{
    const QDateTime when(QDate(2026, 7, 23), QTime(14, 5, 9));
    const QStringList foreign = {
        QStringLiteral("7/23/2026 2:05:09 PM"), QStringLiteral("23.7.2026 14:05:09"), QStringLiteral("23/7/2026 14:05"),
        QStringLiteral("2026/7/23 2:05 PM"),    QStringLiteral("2026-7-23"),          QStringLiteral("23-7-2026 14:05:09"),
        QStringLiteral("7/23/26 2:05:09 PM"),   QStringLiteral("23.7.26"),            QStringLiteral("23/7/26 14:05"),
        QStringLiteral("2026-07-23T14:05:09"),
    };
    for (const char* name : {"en_US", "de_DE", "ru_RU", "ja_JP", "fr_FR", "C"}) {
        const QLocale loc(QString::fromLatin1(name));
        for (const QString& first : foreign) {
            const core::DateTimeReader reader(loc);
            ASSERT_TRUE(reader.read(first).has_value()) << name << " " << first.toStdString();
            for (const QString& text : foreign + QStringList {core::dateTimeToText(when, loc)}) {
                // Twice: once found among all forms, once through the remembered one.
                for (int pass = 0; pass < 2; ++pass)
                    EXPECT_EQ(reader.read(text), core::textToDateTime(text, loc))
                        << name << " after " << first.toStdString() << ": " << text.toStdString();
            }
        }
    }
}

// Of a text two forms could read, the form of the text before it decides.
TEST(DateTimeReader, AnAmbiguousTextTakesTheFormOfTheTextBefore)
{
    const core::DateTimeReader reader(QLocale(QStringLiteral("de_DE")));
    EXPECT_EQ(reader.read(QStringLiteral("23/7/2026 14:05:09")), QDateTime(QDate(2026, 7, 23), QTime(14, 5, 9)));
    EXPECT_EQ(reader.read(QStringLiteral("3/4/2026 14:05:09")), QDateTime(QDate(2026, 4, 3), QTime(14, 5, 9)));
}
