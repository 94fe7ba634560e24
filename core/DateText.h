// Date and time as text in files and labels: one writer, one tolerant reader.
#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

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

// Writes many date-times as dateTimeToText writes them, quickly: the locale's two formats are
// taken apart once and their number fields written directly. A format with parts this writer does
// not write itself (quoted text, digits other than 0-9, fields it does not know) and a year outside
// 1000-9999 go through QLocale as dateTimeToText does.
class DateTimeWriter {
public:
    explicit DateTimeWriter(const QLocale& locale = QLocale());
    QString write(const QDateTime& dt) const;

private:
    struct Piece {
        char kind;     // 'd','M','y','h','H','m','s', 'A' (am/pm), 'N' (month name), 'W' (day name),
                       // or 0 for a literal
        int width;     // 2: a leading zero below 10
        QString text;  // the literal, or the am text of an am/pm piece
        QString other; // the pm text of an am/pm piece
        QStringList names; // the month's or the day's name, as the locale writes the field
    };
    static bool compile(const QString& format, const QLocale& locale, QList<Piece>* pieces, bool* twelveHour);
    void writeDate(QString& out, QDate d) const;
    void writeTime(QString& out, QTime t) const;

    QLocale m_locale;
    QString m_dateFormat;
    QString m_timeFormat;
    QList<Piece> m_date;
    QList<Piece> m_time;
    bool m_dateDirect = false;
    bool m_timeDirect = false;
    bool m_twelveHour = false;
};

} // namespace core

namespace core {

// One form a date text may have: a date format, an optional time format, and the locale whose
// names (months, AM/PM) it uses.
struct DateForm {
    QString date;
    QString time;
    QLocale locale;
    QString format() const;
};

// Reads many texts of one locale quickly: the writer's own form is parsed directly; the form that
// read the last other text is tried next (the texts of one file share a form), parsed directly
// when it can be; anything else goes through every form textToDateTime knows.
// Gives what textToDateTime gives, except that a text two forms could read (3/4/2026 as March or
// April) is read with the form of the text before it.
class DateTimeReader {
public:
    explicit DateTimeReader(const QLocale& locale = QLocale());
    std::optional<QDateTime> read(const QString& text) const;

private:
    struct Token {
        char kind;    // 'd','M','y','h','H','m','s','A' (am/pm), 'N' (month name), or 0 for a literal
        int width;    // digits for fixed-width fields, 0 for one or two digits
        QString text;       // the literal
        QStringList months = {}; // for a month name: the twelve names, January first
    };
    struct Form {
        QList<Token> tokens;
        int dateTokens = 0; // tokens of the date part (the time follows a blank)
        QLocale locale;
        bool fast = false;  // false: the form has parts the direct parser does not know
    };
    static Form compile(const QString& date, const QString& time, const QLocale& locale);
    static bool parseFast(const Form& form, const QString& text, QDateTime* out);

    QLocale m_locale;
    Form m_own;
    mutable QList<DateForm> m_candidates;
    mutable int m_last = -1;
    mutable Form m_lastForm;
};

} // namespace core
