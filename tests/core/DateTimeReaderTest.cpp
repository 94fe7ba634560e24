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
