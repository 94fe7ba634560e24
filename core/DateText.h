// Date and time as text in files and labels: one writer, one tolerant reader.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

namespace core {

// The locale's short date with a four-digit year, one blank and the locale's
// long time without a time-zone name; at exactly midnight the date alone.
QString dateTimeToText(const QDateTime& dt, const QLocale& locale = QLocale());
QString dateToText(const QDate& d, const QLocale& locale = QLocale());
QString timeToText(const QTime& t, const QLocale& locale = QLocale());

// The formats the writer uses.
QString shortDateFormat(const QLocale& locale = QLocale());
QString longTimeFormat(const QLocale& locale = QLocale());

// Reads what dateTimeToText wrote, the date alone, the common Windows forms
// (two-digit years read as 2000 to 2099) and ISO 8601. Empty when nothing fits.
std::optional<QDateTime> textToDateTime(const QString& text, const QLocale& locale = QLocale());
std::optional<QTime> textToTime(const QString& text, const QLocale& locale = QLocale());

// The zero of the original's date-time numbers: 1899-12-30 00:00.
QDateTime zeroDateTime();
// Date-time as the original's floating number of days since zeroDateTime, and back.
double toDateNumber(const QDateTime& dt);
QDateTime fromDateNumber(double days);

} // namespace core

namespace core {

// Reads many texts of one locale quickly: the writer's own form is parsed directly, anything
// else goes through textToDateTime. Gives the same results as textToDateTime.
class DateTimeReader {
public:
    explicit DateTimeReader(const QLocale& locale = QLocale());
    std::optional<QDateTime> read(const QString& text) const;

private:
    struct Token {
        char kind;    // 'd','M','y','h','H','m','s','A' (am/pm), or 0 for a literal
        int width;    // digits for fixed-width fields, 0 for one or two digits
        QString text; // the literal
    };
    bool parseFast(const QString& text, QDateTime* out) const;

    QLocale m_locale;
    QList<Token> m_tokens;
    int m_dateTokens = 0; // tokens of the date part (the time follows a blank)
    bool m_fast = false;
};

} // namespace core
