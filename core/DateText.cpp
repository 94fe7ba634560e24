// Date and time as text.
#include "core/DateText.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace core {
namespace {

// Removes the format letters of 'letter' (and the blanks next to them) that stand
// outside quotes.
QString removeFormatLetter(const QString& format, QChar letter)
{
    // Blanks just before a removed letter are chopped from what is already written, and trimmed()
    // drops any left at either end: "h:mm:ss AP t" becomes "h:mm:ss AP". Quote marks are kept and
    // only flip the quoted state.
    QString out;
    bool quoted = false;
    for (int i = 0; i < format.size(); ++i) {
        QChar c = format.at(i);
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == letter) {
            while (!out.isEmpty() && out.back() == QLatin1Char(' '))
                out.chop(1);
            continue;
        }
        out.append(c);
    }
    return out.trimmed();
}

// Makes every run of 'y' outside quotes four letters long.
QString fourDigitYear(const QString& format)
{
    QString out;
    bool quoted = false;
    // A run of any length, even a single 'y', becomes exactly four letters: "M/d/yy" becomes
    // "M/d/yyyy", so written dates carry the full year.
    for (int i = 0; i < format.size();) {
        QChar c = format.at(i);
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('y')) {
            int j = i;
            while (j < format.size() && format.at(j) == QLatin1Char('y'))
                ++j;
            out += QStringLiteral("yyyy");
            i = j;
            continue;
        }
        out.append(c);
        ++i;
    }
    return out;
}

bool hasTwoDigitYear(const QString& format)
{
    // Matches a run of exactly two letters: "yy" counts, "yyyy" does not, because the look-behind
    // and look-ahead refuse a neighbouring 'y'.
    static const QRegularExpression re(QStringLiteral("(?<!y)yy(?!y)"));
    return re.match(format).hasMatch();
}

QDateTime fixYear(QDateTime dt, bool twoDigit)
{
    // Only forms with a two-digit year are shifted, and only results before 2000: a text read as
    // 1923 becomes 2023.
    if (twoDigit && dt.date().year() < 2000)
        dt = dt.addYears(100);
    return dt;
}

} // namespace

QString shortDateFormat(const QLocale& locale)
{
    return fourDigitYear(locale.dateFormat(QLocale::ShortFormat));
}

QString longTimeFormat(const QLocale& locale)
{
    // 't' is Qt's time-zone field. Removing it keeps written times to clock fields, and the
    // readers use the same stripped form.
    return removeFormatLetter(locale.timeFormat(QLocale::LongFormat), QLatin1Char('t'));
}

QString dateToText(const QDate& d, const QLocale& locale)
{
    return locale.toString(d, shortDateFormat(locale));
}

QString timeToText(const QTime& t, const QLocale& locale)
{
    return locale.toString(t, longTimeFormat(locale));
}

QString dateTimeToText(const QDateTime& dt, const QLocale& locale)
{
    if (!dt.isValid())
        return QString();
    QString text = dateToText(dt.date(), locale);
    // Midnight is written as the date alone. The readers turn a date alone back into midnight, so
    // such values survive the round trip.
    if (dt.time() != QTime(0, 0))
        text += QLatin1Char(' ') + timeToText(dt.time(), locale);
    return text;
}

DateTimeWriter::DateTimeWriter(const QLocale& locale)
    : m_locale(locale)
    , m_dateFormat(shortDateFormat(locale))
    , m_timeFormat(longTimeFormat(locale))
{
    // Digits other than 0-9 are the locale's to write.
    if (locale.zeroDigit() != QLatin1String("0"))
        return;
    // True when every piece is a literal (kind 0) or one of the listed kinds. A time field inside
    // the date format, or a date field in the time format, keeps that part on the locale's writer.
    auto only = [](const QList<Piece>& pieces, const char* kinds) {
        return std::all_of(pieces.begin(), pieces.end(),
                           [&](const Piece& p) { return p.kind == 0 || std::strchr(kinds, p.kind); });
    };
    bool dateTwelve = false;
    // dateTwelve is discarded: only the time part's AM/PM piece decides 12-hour writing in
    // writeTime.
    m_dateDirect = compile(m_dateFormat, locale, &m_date, &dateTwelve) && only(m_date, "dMyNW");
    m_timeDirect = compile(m_timeFormat, locale, &m_time, &m_twelveHour) && only(m_time, "hHmsA");
}

// Walks the format one run of equal characters at a time and appends a Piece per field; false
// leaves that part to QLocale::toString. "dd.MM.yyyy" gives d(2), ".", M(2), ".", y(4).
bool DateTimeWriter::compile(const QString& format, const QLocale& locale, QList<Piece>* pieces, bool* twelveHour)
{
    *twelveHour = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        qsizetype j = i;
        while (j < format.size() && format.at(j) == c)
            ++j;
        const qsizetype run = j - i;
        const char k = c.toLatin1();
        switch (k) {
        case 'd':
        case 'M':
            if (run == 3 || run == 4) {
                // Names: each as the locale writes the field alone (1 January 2001 was a Monday).
                const QString token = format.mid(i, run);
                Piece names {k == 'M' ? 'N' : 'W', 0, QString(), QString(), {}};
                // Index n holds the name for month n+1, or for 2001-01-(n+1). That week runs
                // Monday to Sunday, so writeDate's index dayOfWeek()-1 finds the right day.
                for (int n = 0; n < (k == 'M' ? 12 : 7); ++n)
                    names.names << locale.toString(k == 'M' ? QDate(2001, n + 1, 1) : QDate(2001, 1, n + 1), token);
                pieces->append(names);
                break;
            }
            [[fallthrough]];
        case 'h':
        case 'H':
        case 'm':
        case 's':
            // Runs of 'd' or 'M' other than 3 or 4 also reach this point: 1 or 2 letters are
            // numbers of that width, and 5 or more refuse the format.
            if (run > 2)
                return false; // names of days and months, or runs read otherwise
            pieces->append({k, static_cast<int>(run), QString(), QString(), {}});
            break;
        case 'y':
            // shortDateFormat has already widened every year run to four letters, so its formats
            // pass this test.
            if (run != 4)
                return false;
            pieces->append({k, 4, QString(), QString(), {}});
            break;
        case 'A':
        case 'a': {
            if (run != 1)
                return false;
            // "A", "a", "AP", "ap", "Ap", "aP": the texts are the locale's own, as it writes them.
            if (j < format.size() && (format.at(j) == QLatin1Char('P') || format.at(j) == QLatin1Char('p')))
                ++j;
            const QString token = format.mid(i, j - i);
            // The texts come from 1:00 and 13:00, so 'text' is the morning marker and 'other' the
            // afternoon one; writeTime picks between them by hour.
            pieces->append({'A', 0, locale.toString(QTime(1, 0), token), locale.toString(QTime(13, 0), token), {}});
            *twelveHour = true;
            break;
        }
        default:
            // Any other letter is a field of its own; quotes start quoted text.
            if (c.isLetterOrNumber() || c == QLatin1Char('\''))
                return false;
            // Consecutive literal runs, such as ", " in "d, M", merge into the previous literal
            // piece instead of adding another.
            if (!pieces->isEmpty() && pieces->last().kind == 0)
                pieces->last().text += format.mid(i, run);
            else
                pieces->append({0, 0, format.mid(i, run), QString(), {}});
        }
        i = j;
    }
    return true;
}

namespace {

// Writes the digits by recursion, most significant first, with one leading zero when width is 2 or
// more and the value has one digit: 7 at width 2 gives "07", and 2023 at width 0 gives "2023".
void appendNumber(QString& out, int value, int width)
{
    if (width >= 2 && value < 10)
        out += QLatin1Char('0');
    if (value >= 10)
        appendNumber(out, value / 10, 0);
    out += QLatin1Char(static_cast<char>('0' + value % 10));
}

} // namespace

void DateTimeWriter::writeDate(QString& out, QDate d) const
{
    // The direct path writes the year with no padding, so only four-digit years take it. Other
    // years, and formats compile refused, go through the locale.
    if (!m_dateDirect || d.year() < 1000 || d.year() > 9999) {
        out += m_locale.toString(d, m_dateFormat);
        return;
    }
    for (const Piece& p : m_date) {
        switch (p.kind) {
        case 'd': appendNumber(out, d.day(), p.width); break;
        case 'M': appendNumber(out, d.month(), p.width); break;
        case 'y': appendNumber(out, d.year(), 0); break;
        case 'N': out += p.names.at(d.month() - 1); break;
        case 'W': out += p.names.at(d.dayOfWeek() - 1); break;
        default: out += p.text;
        }
    }
}

void DateTimeWriter::writeTime(QString& out, QTime t) const
{
    if (!m_timeDirect) {
        out += m_locale.toString(t, m_timeFormat);
        return;
    }
    for (const Piece& p : m_time) {
        switch (p.kind) {
        case 'h':
            // In 12-hour form, hours 0 and 12 both show as 12 and hour 13 shows as 1. Without an
            // AM/PM piece, 'h' writes the hour unchanged.
            appendNumber(out, m_twelveHour ? (t.hour() % 12 == 0 ? 12 : t.hour() % 12) : t.hour(), p.width);
            break;
        case 'H': appendNumber(out, t.hour(), p.width); break;
        case 'm': appendNumber(out, t.minute(), p.width); break;
        case 's': appendNumber(out, t.second(), p.width); break;
        case 'A': out += t.hour() < 12 ? p.text : p.other; break;
        default: out += p.text;
        }
    }
}

QString DateTimeWriter::write(const QDateTime& dt) const
{
    if (!dt.isValid())
        return QString();
    QString text;
    text.reserve(32);
    writeDate(text, dt.date());
    if (dt.time() != QTime(0, 0)) {
        text += QLatin1Char(' ');
        writeTime(text, dt.time());
    }
    return text;
}

namespace {

// Every form the reader tries, in the order it tries them.
QList<DateForm> candidatesFor(const QLocale& locale)
{
    const QString dateFmt = shortDateFormat(locale);
    const QString timeFmt = longTimeFormat(locale);
    // The locale's short date without widening, so texts written with a two-digit year in the
    // locale's own form still read.
    const QString localeShortDate = locale.dateFormat(QLocale::ShortFormat);
    const QString localeShortTime = removeFormatLetter(locale.timeFormat(QLocale::ShortFormat), QLatin1Char('t'));

    // Order decides ambiguous texts: the locale's forms come first, then the C-locale forms with
    // "M/d/yyyy" before "d/M/yyyy", so "3/4/2020" that the locale's forms miss becomes March 4.
    // Each date is tried with every time and then alone, which gives 2 × 3 + 9 × 5 = 51 forms.
    QList<DateForm> candidates;
    const QStringList dates = {dateFmt, localeShortDate};
    const QStringList times = {timeFmt, localeShortTime};
    for (const QString& d : dates) {
        for (const QString& t : times)
            candidates.append({d, t, locale});
        candidates.append({d, QString(), locale});
    }
    // Common forms of texts written on Windows in other locales.
    const QLocale c = QLocale::c();
    const QStringList windowsDates = {
        QStringLiteral("M/d/yyyy"), QStringLiteral("d.M.yyyy"), QStringLiteral("d/M/yyyy"),
        QStringLiteral("yyyy/M/d"), QStringLiteral("yyyy-M-d"), QStringLiteral("d-M-yyyy"),
        QStringLiteral("M/d/yy"),   QStringLiteral("d.M.yy"),   QStringLiteral("d/M/yy"),
    };
    const QStringList windowsTimes = {QStringLiteral("h:mm:ss AP"), QStringLiteral("H:mm:ss"),
                                      QStringLiteral("h:mm AP"), QStringLiteral("H:mm")};
    for (const QString& d : windowsDates) {
        for (const QString& t : windowsTimes)
            candidates.append({d, t, c});
        candidates.append({d, QString(), c});
    }
    return candidates;
}

// The text read with one form (the text already simplified).
std::optional<QDateTime> readWith(const QString& text, const DateForm& cand)
{
    const QString format = cand.format();
    QDateTime dt = cand.locale.toDateTime(text, format);
    if (!dt.isValid()) {
        // A date alone parses through toDate.
        QDate d = cand.locale.toDate(text, format);
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    // The century shift follows the form that read the text: "5/1/23" read with "M/d/yy" becomes
    // 2023-05-01.
    if (dt.isValid())
        return fixYear(dt, hasTwoDigitYear(format));
    return std::nullopt;
}

std::optional<QDateTime> readIso(const QString& text)
{
    QDateTime iso = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!iso.isValid())
        iso = QDateTime::fromString(QString(text).replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODate);
    if (iso.isValid()) {
        // A text carrying an offset or 'Z' is moved to local time, so it comes back in local time
        // like the other forms.
        if (iso.timeSpec() != Qt::LocalTime)
            iso = iso.toLocalTime();
        return iso;
    }
    QDate isoDate = QDate::fromString(text, Qt::ISODate);
    if (isoDate.isValid())
        return QDateTime(isoDate, QTime(0, 0));
    return std::nullopt;
}

// Reads the text with the forms in order; 'which' is set to the form that read it (-1: ISO 8601).
std::optional<QDateTime> readWithAny(const QString& input, const QList<DateForm>& candidates, int* which)
{
    // simplified() collapses blank runs to one blank and trims the ends, which matches the single
    // blank DateForm::format puts between date and time. A blank text reads as nothing.
    const QString text = input.simplified();
    if (text.isEmpty())
        return std::nullopt;
    for (int i = 0; i < candidates.size(); ++i) {
        if (std::optional<QDateTime> dt = readWith(text, candidates.at(i))) {
            *which = i;
            return dt;
        }
    }
    *which = -1;
    return readIso(text);
}

} // namespace

QString DateForm::format() const
{
    return time.isEmpty() ? date : date + QLatin1Char(' ') + time;
}

std::optional<QDateTime> textToDateTime(const QString& input, const QLocale& locale)
{
    // No form is remembered between calls here; DateTimeReader keeps the last one across a series
    // of texts.
    int which = -1;
    return readWithAny(input, candidatesFor(locale), &which);
}

std::optional<QTime> textToTime(const QString& input, const QLocale& locale)
{
    const QString text = input.simplified();
    const QStringList formats = {longTimeFormat(locale),
                                 removeFormatLetter(locale.timeFormat(QLocale::ShortFormat), QLatin1Char('t')),
                                 QStringLiteral("h:mm:ss AP"), QStringLiteral("H:mm:ss"),
                                 QStringLiteral("h:mm AP"), QStringLiteral("H:mm")};
    // Each form is tried in the given locale, then in the C locale, and the first valid time wins.
    for (const QString& f : formats) {
        QTime t = locale.toTime(text, f);
        if (!t.isValid())
            t = QLocale::c().toTime(text, f);
        if (t.isValid())
            return t;
    }
    return std::nullopt;
}

QDateTime zeroDateTime()
{
    // Day numbers count from this date: 0.5 is 1899-12-30 at noon, and 1.0 is 1899-12-31 at
    // midnight.
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

double toDateNumber(const QDateTime& dt)
{
    // 1899-12-29 06:00 gives -1 days and a fraction of 0.25, so -1.25; 1899-12-31 18:00 gives
    // 1.75.
    const qint64 days = zeroDateTime().date().daysTo(dt.date());
    const double frac = dt.time().msecsSinceStartOfDay() / 86400000.0;
    // Before the zero, the fraction counts away from zero as in the original.
    return days >= 0 ? days + frac : days - frac;
}

QDateTime fromDateNumber(double value)
{
    double intPart = 0;
    // modf keeps the sign on both parts: -1.25 gives -1 and -0.25, so the date is 1899-12-29 and
    // the absolute fraction gives 06:00, which inverts toDateNumber.
    double frac = std::modf(value, &intPart);
    QDate d = zeroDateTime().date().addDays(static_cast<qint64>(intPart));
    int ms = static_cast<int>(std::llround(std::fabs(frac) * 86400000.0));
    // A fraction that rounds to a full day, such as 0.9999999999, becomes midnight of the next day
    // instead of an invalid time.
    if (ms >= 86400000) {
        d = d.addDays(1);
        ms = 0;
    }
    return QDateTime(d, QTime::fromMSecsSinceStartOfDay(ms));
}

} // namespace core

namespace core {
namespace {

// Splits a date or time format into fields and literals; false when it holds a field the fast
// reader does not know (month or day names, quoted text...).
bool tokenize(const QString& format, QList<QPair<char, int>>* fields, QStringList* literals)
{
    // literals ends one longer than fields: literal i stands before field i, and the last literal
    // follows the last field. "h:mm AP" gives fields h(1), m(2), A(1) and literals "", ":", " ",
    // "".
    QString literal;
    for (int i = 0; i < format.size();) {
        const QChar c = format.at(i);
        int j = i;
        while (j < format.size() && format.at(j) == c)
            ++j;
        const int run = j - i;
        const char k = c.toLatin1();
        bool field = true;
        switch (k) {
        case 'M':
            if (run > 4)
                return false;
            break;
        case 'd':
        case 'h':
        case 'H':
        case 'm':
        case 's':
            if (run > 2)
                return false;
            break;
        case 'y':
            if (run != 4)
                return false;
            break;
        case 'A':
        case 'a':
            if (run != 1)
                return false;
            break;
        // A 'P' counts only right after an 'A' or 'a', as the second letter of "AP", and it adds
        // no field of its own.
        case 'P':
        case 'p':
            if (i == 0 || (format.at(i - 1) != QLatin1Char('A') && format.at(i - 1) != QLatin1Char('a')))
                return false;
            i = j;
            continue; // part of "AP"
        // Quoted text, 't' and 'z' (Qt's milliseconds) are refused, which leaves such forms to
        // QLocale.
        case '\'':
        case 'z':
        case 't':
            return false;
        default:
            field = false;
        }
        if (!field) {
            if (c.isLetterOrNumber())
                return false;
            literal += format.mid(i, run);
            i = j;
            continue;
        }
        literals->append(literal);
        literal.clear();
        fields->append({k == 'a' ? 'A' : k, run});
        i = j;
    }
    literals->append(literal);
    return true;
}

} // namespace

// A Form whose fast flag is still false means tokenize refused a part, and read then uses the
// QLocale parse for it.
DateTimeReader::Form DateTimeReader::compile(const QString& date, const QString& time, const QLocale& locale)
{
    Form form;
    form.locale = locale;
    QList<QPair<char, int>> dateFields, timeFields;
    QStringList dateLits, timeLits;
    if (!tokenize(date, &dateFields, &dateLits) || (!time.isEmpty() && !tokenize(time, &timeFields, &timeLits)))
        return form;
    auto add = [&](const QList<QPair<char, int>>& fields, const QStringList& lits) {
        for (int i = 0; i < fields.size(); ++i) {
            if (!lits.at(i).isEmpty())
                form.tokens.append({0, 0, lits.at(i)});
            const char k = fields.at(i).first;
            const int run = fields.at(i).second;
            if (k == 'M' && run >= 3) {
                // A month name; the locale is asked for the names once, not for every text.
                QStringList months;
                for (int m = 1; m <= 12; ++m)
                    months << locale.monthName(m, run == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
                form.tokens.append({'N', run, QString(), months});
            } else {
                // Width is exact for 'y' (4) and for two-letter runs. Width 0 lets parseFast take
                // one or two digits, so "M" reads both "5" and "11".
                form.tokens.append({k, (k == 'y' || run == 2) ? run : 0, QString()});
            }
        }
        if (!lits.last().isEmpty())
            form.tokens.append({0, 0, lits.last()});
    };
    add(dateFields, dateLits);
    // dateTokens is the index of the blank that joins date and time; parseFast stops there when a
    // text ends after its date.
    form.dateTokens = form.tokens.size();
    if (!time.isEmpty()) {
        form.tokens.append({0, 0, QStringLiteral(" ")});
        add(timeFields, timeLits);
    }
    form.fast = true;
    return form;
}

DateTimeReader::DateTimeReader(const QLocale& locale)
    : m_locale(locale)
    , m_own(compile(shortDateFormat(locale), longTimeFormat(locale), locale))
{
}

bool DateTimeReader::parseFast(const Form& form, const QString& text, QDateTime* out)
{
    // Field values by letter, zero for a field the form lacks: a form without seconds reads
    // seconds as 0.
    int values[128] = {};
    bool pm = false, hasAmPm = false;
    int pos = 0;
    const int n = text.size();
    for (int t = 0; t < form.tokens.size(); ++t) {
        const Token& tok = form.tokens.at(t);
        if (t == form.dateTokens && pos == n)
            break; // the date alone: midnight
        if (tok.kind == 0) {
            // Literals must match exactly, case included; AM/PM markers and month names below
            // compare without case.
            if (QStringView(text).mid(pos, tok.text.size()) != tok.text)
                return false;
            pos += tok.text.size();
            continue;
        }
        if (tok.kind == 'A') {
            const QString am = form.locale.amText(), pmText = form.locale.pmText();
            if (!am.isEmpty() && QStringView(text).mid(pos, am.size()).compare(am, Qt::CaseInsensitive) == 0) {
                pos += am.size();
            } else if (!pmText.isEmpty()
                       && QStringView(text).mid(pos, pmText.size()).compare(pmText, Qt::CaseInsensitive) == 0) {
                pos += pmText.size();
                pm = true;
            } else {
                return false;
            }
            hasAmPm = true;
            continue;
        }
        if (tok.kind == 'N') {
            int found = 0, foundLength = 0;
            for (int m = 1; m <= 12; ++m) {
                const QString& name = tok.months.at(m - 1);
                // The longest matching name wins, so a name that is the start of another does not
                // cut the longer one short.
                if (name.size() > foundLength && !name.isEmpty()
                    && QStringView(text).mid(pos, name.size()).compare(name, Qt::CaseInsensitive) == 0) {
                    found = m;
                    foundLength = name.size();
                }
            }
            if (!found)
                return false;
            values[static_cast<unsigned char>('M')] = found;
            pos += foundLength;
            continue;
        }
        const int maxDigits = tok.width ? tok.width : 2;
        int digits = 0, v = 0;
        while (digits < maxDigits && pos < n && text.at(pos).unicode() >= '0' && text.at(pos).unicode() <= '9') {
            v = v * 10 + (text.at(pos).unicode() - '0');
            ++pos;
            ++digits;
        }
        // A fixed-width field needs all its digits: "yyyy" refuses "23" and "dd" refuses "5".
        // "5.11.2023" in "d.M.yyyy" reads d = 5, M = 11, y = 2023.
        if (digits == 0 || (tok.width && digits != tok.width))
            return false;
        values[static_cast<unsigned char>(tok.kind)] = v;
    }
    // Characters left unread at the end fail the whole form, so "5.11.2023x" is not read.
    if (pos != n)
        return false;
    int hour = values['H'];
    if (values['h'] || hasAmPm) {
        hour = values['h'];
        if (hasAmPm) {
            if (hour < 1 || hour > 12)
                return false;
            // 12 AM becomes 0, 12 PM stays 12, and 1 PM becomes 13. An hour outside 1 to 12 next
            // to a marker is refused.
            hour = hour % 12 + (pm ? 12 : 0);
        }
    }
    const QDate d(values['y'], values['M'], values['d']);
    const QTime time(hour, values['m'], values['s']);
    // QDate and QTime check the ranges, so 31.2.2023 or 25:00 fail here instead of rolling over.
    if (!d.isValid() || !time.isValid())
        return false;
    *out = QDateTime(d, time);
    return out->isValid();
}

std::optional<QDateTime> DateTimeReader::read(const QString& text) const
{
    QDateTime dt;
    // The locale's own form needs no QLocale call. Only when it fails does the reader try the
    // remembered form, then the full list.
    if (m_own.fast && parseFast(m_own, text, &dt))
        return dt;
    // The texts of one file mostly share one form: the one that read the last text goes first.
    if (m_last >= 0) {
        if (m_lastForm.fast) {
            if (parseFast(m_lastForm, text, &dt))
                return fixYear(dt, false);
        } else if (std::optional<QDateTime> read = readWith(text.simplified(), m_candidates.at(m_last))) {
            return read;
        }
    }
    // The 51 forms are built on the first text the fast forms miss, and kept for the reader's
    // life.
    if (m_candidates.isEmpty())
        m_candidates = candidatesFor(m_locale);
    int which = -1;
    std::optional<QDateTime> read = readWithAny(text, m_candidates, &which);
    // Only a change of form recompiles; ISO reads (which is -1) leave the remembered form as it
    // is.
    if (read && which >= 0 && which != m_last) {
        m_last = which;
        const DateForm& cand = m_candidates.at(which);
        // A two-digit year gets an empty Form, so that candidate is read through readWith, which
        // shifts the century; tokenize would refuse such a year run anyway.
        m_lastForm = hasTwoDigitYear(cand.format()) ? Form() : compile(cand.date, cand.time, cand.locale);
    }
    return read;
}

} // namespace core
