// The everyday routines of each language (Pascal's Format and dates, Basic's Split and Join, C's printf,
// JavaScript's Math and console), all mapped onto one implementation.
#include "Library.h"

#include "Interpreter.h"
#include "Scripter.h"

#include <QDateTime>
#include <QLocale>
#include <QRandomGenerator>
#include <QStringList>

#include <cmath>

namespace script {

namespace {

using Args = Value* const*;

// Neither str nor num checks i against argc; the routines below test argc themselves before they
// read an optional argument.
QString str(Args a, int i)
{
    return a[i]->toString();
}

double num(Args a, int i)
{
    return a[i]->toFloat();
}

// Whole finite values up to 2147483647 in size become integers, and others stay doubles: 3.0 gives
// 3, while 2.5 and 3e9 stay doubles. -2147483648.0 also stays a double because its magnitude is
// one past the bound.
Value intOrFloat(double d)
{
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) <= 2147483647.0)
        return Value(static_cast<int64_t>(d));
    return Value(d);
}

// ---- printf and Format -------------------------------------------------------------------------

// One conversion of a printf or Format specification, e.g. "%-8.2f".
QString convertOne(QChar conv, const QString& flags, int width, int precision, const Value& v, bool pascal)
{
    QString body;
    const bool left = flags.contains(QLatin1Char('-'));
    // As in printf, '-' overrides '0', so a left-justified field is padded with spaces.
    const bool zero = flags.contains(QLatin1Char('0')) && !left;
    const bool plus = flags.contains(QLatin1Char('+'));
    switch (conv.toLower().unicode()) {
    case 'd':
    case 'i':
    case 'u': {
        // Floats truncate toward zero, so -3.7 gives -3; texts and other kinds go through toInt.
        const int64_t n = v.isString() ? v.toInt() : (v.isFloat() ? static_cast<int64_t>(std::trunc(v.floatValue())) : v.toInt());
        // The digits of the magnitude are padded to the precision before the sign goes on, so -5
        // with precision 3 gives "-005".
        body = QString::number(n < 0 ? -n : n);
        if (precision >= 0)
            body = body.rightJustified(precision, QLatin1Char('0'));
        if (n < 0)
            body.prepend(QLatin1Char('-'));
        else if (plus)
            body.prepend(QLatin1Char('+'));
        break;
    }
    case 'x':
    case 'o': {
        // A negative value is masked to 32 bits, so -1 prints as ffffffff with %x; a non-negative
        // value keeps all 64 bits.
        const uint64_t n = static_cast<uint64_t>(v.toInt()) & (v.toInt() < 0 ? 0xFFFFFFFFull : ~0ull);
        body = QString::number(n, conv.toLower() == QLatin1Char('x') ? 16 : 8);
        // Pascal's Format writes hex in capitals for both %x and %X; C does so only for %X.
        if (conv == QLatin1Char('X') || (pascal && conv == QLatin1Char('x')))
            body = body.toUpper();
        if (precision >= 0)
            body = body.rightJustified(precision, QLatin1Char('0'));
        break;
    }
    case 'c':
        // For a text, %c takes its first character, or nothing if the text is empty. For a number,
        // it takes the UTF-16 unit with that code.
        body = v.isString() ? v.stringValue().left(1) : QString(QChar(static_cast<char16_t>(v.toInt())));
        break;
    case 's':
        body = v.toString();
        if (precision >= 0)
            body = body.left(precision);
        break;
    case 'f':
    case 'e':
    case 'g':
    case 'n':
    case 'm': {
        const double d = v.toFloat();
        // Default precision: C uses 6, and Pascal uses 15 for %g and 2 for %f, %e, %n and %m.
        const int prec = precision >= 0 ? precision : (pascal ? (conv.toLower() == QLatin1Char('g') ? 15 : 2) : 6);
        if (conv.toLower() == QLatin1Char('n') || conv.toLower() == QLatin1Char('m')) {
            // %n and %m group thousands in the English style whatever the system locale, so 1234.5
            // with precision 2 gives "1,234.50".
            body = QLocale(QLocale::English).toString(d, 'f', prec);
        } else if (conv.toLower() == QLatin1Char('g') && pascal && precision < 0) {
            body = formatFloat(d);
        } else {
            // QString::number takes the conversion letter as its format, and %E and %G are
            // upper-cased afterwards.
            body = QString::number(d, conv.toLower().toLatin1(), prec);
            if (conv.isUpper())
                body = body.toUpper();
        }
        // Negative numbers already carry '-', so '+' is only added for zero and above.
        if (plus && d >= 0)
            body.prepend(QLatin1Char('+'));
        break;
    }
    default:
        throw RunError(QStringLiteral("Invalid format specifier '%1'").arg(conv));
    }
    // Width is a minimum and never cuts. Zero padding goes after any sign, so "-42" with "%06d"
    // gives "-00042". %s and %c pad with spaces even when the '0' flag is given.
    if (body.size() < width) {
        if (left)
            body = body.leftJustified(width);
        else if (zero && conv.toLower() != QLatin1Char('s') && conv.toLower() != QLatin1Char('c')) {
            const bool sign = body.startsWith(QLatin1Char('-')) || body.startsWith(QLatin1Char('+'));
            body.insert(sign ? 1 : 0, QString(width - body.size(), QLatin1Char('0')));
        } else
            body = body.rightJustified(width);
    }
    return body;
}

// printf (pascal false) or Pascal's Format (pascal true, "%0:s" indexes allowed, %f with 2 decimals).
QString formatText(const QString& fmt, const std::vector<Value>& args, bool pascal)
{
    QString out;
    // Index of the next argument to consume. '*' widths take from it too, and a Pascal index moves
    // it.
    size_t next = 0;
    for (int i = 0; i < fmt.size(); ++i) {
        const QChar ch = fmt[i];
        if (ch != QLatin1Char('%')) {
            out += ch;
            continue;
        }
        // A '%' as the last character is an error; "%%" writes one percent sign.
        if (++i >= fmt.size())
            throw RunError(QStringLiteral("Invalid format string"));
        if (fmt[i] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            continue;
        }
        // Reads a '*', taking the next argument as the number, or a run of digits capped at 1000
        // so a written width cannot build a huge text. It returns whether anything was read; a '.'
        // followed by no digits leaves precision at 0.
        auto readNumber = [&](int& value) {
            if (i < fmt.size() && fmt[i] == QLatin1Char('*')) {
                if (next >= args.size())
                    throw RunError(QStringLiteral("Format: too few arguments"));
                value = static_cast<int>(args[next++].toInt());
                ++i;
                return true;
            }
            bool any = false;
            value = 0;
            while (i < fmt.size() && fmt[i].isDigit()) {
                value = std::min(value * 10 + fmt[i].digitValue(), 1000);
                ++i;
                any = true;
            }
            return any;
        };
        // Pascal's index: "%1:s"
        if (pascal) {
            // Pascal's index: "%1:s" sets next to 1, and later specifications go on from there, so
            // "%1:s %s" uses arguments 1 and 2. Without a ':' the position is restored and the
            // digits are read again as the width, as in "%10s".
            const int save = i;
            int index = 0;
            if (readNumber(index) && i < fmt.size() && fmt[i] == QLatin1Char(':')) {
                next = static_cast<size_t>(index);
                ++i;
            } else {
                i = save;
            }
        }
        QString flags;
        while (i < fmt.size() && QStringLiteral("-+0 #").contains(fmt[i]))
            flags += fmt[i++];
        int width = 0, precision = -1;
        readNumber(width);
        if (i < fmt.size() && fmt[i] == QLatin1Char('.')) {
            ++i;
            readNumber(precision);
        }
        // Length modifiers such as the 'l' in "%ld" are skipped; they do not change the
        // conversion.
        while (i < fmt.size() && QStringLiteral("hlLqjzt").contains(fmt[i]))
            ++i;
        if (i >= fmt.size())
            throw RunError(QStringLiteral("Invalid format string"));
        if (next >= args.size())
            throw RunError(QStringLiteral("Format: too few arguments for '%1'").arg(fmt));
        // The conversion letter is checked in convertOne, which throws for a letter it does not
        // know.
        out += convertOne(fmt[i], flags, width, precision, args[next++], pascal);
    }
    return out;
}

std::vector<Value> restOf(Args a, int from, int argc)
{
    // Copies arguments from..argc-1 into a vector, which is empty when from is not below argc.
    std::vector<Value> v;
    for (int i = from; i < argc; ++i)
        v.push_back(*a[i]);
    return v;
}

Value sprintfV(Interpreter&, Args a, int argc)
{
    return Value(formatText(str(a, 0), restOf(a, 1, argc), false));
}

Value printfV(Interpreter& in, Args a, int argc)
{
    // Writes the formatted text and, like C's printf, returns its length, counted here in UTF-16
    // units.
    const QString text = formatText(str(a, 0), restOf(a, 1, argc), false);
    in.scripter().write(text);
    return Value(static_cast<int64_t>(text.size()));
}

// ---- dates -------------------------------------------------------------------------------------

QDateTime dateOf(const Value& v)
{
    // The script's date value is a number that fromDateTimeValue turns into a QDateTime. An
    // invalid result becomes a run error rather than empty fields.
    const QDateTime dt = fromDateTimeValue(v.toFloat());
    if (!dt.isValid())
        throw RunError(QStringLiteral("Invalid date and time"));
    return dt;
}

// Pascal's FormatDateTime and Basic's Format on a date: yyyy yy m mm mmm mmmm d dd ddd dddd h hh n nn s ss
// zzz am/pm, text in quotes; "m" right after an hour means minutes.
QString formatDate(const QString& fmt, const QDateTime& dt)
{
    // A fixed English locale keeps month and day names independent of the system locale.
    static const QLocale english(QLocale::English);
    QString out;
    bool afterHour = false;
    // Any "am/pm" anywhere in the pattern switches every hour field to the 12-hour clock.
    const bool twelve = fmt.contains(QLatin1String("am/pm"), Qt::CaseInsensitive);
    for (int i = 0; i < fmt.size();) {
        const QChar c = fmt[i];
        const QChar lc = c.toLower();
        // run counts repeats of the same letter, ignoring case, so "yyyy" is one field of length 4
        // and "MMM" one field of length 3.
        int run = 1;
        while (i + run < fmt.size() && fmt[i + run].toLower() == lc)
            ++run;
        // Quoted text is copied without its quotes; an unclosed quote takes the rest of the
        // pattern.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = fmt.indexOf(c, i + 1);
            out += fmt.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? fmt.size() : end + 1;
            continue;
        }
        // This is checked before the letter fields, because otherwise the 'm' in "am/pm" would be
        // read as a month or a minute.
        if (fmt.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += dt.time().hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            i += 5;
            continue;
        }
        if (lc == QLatin1Char('y')) {
            // Up to two y's give the last two digits of the year, padded to two; three or more
            // give the whole year.
            out += run <= 2 ? QString::number(dt.date().year() % 100).rightJustified(2, QLatin1Char('0'))
                            : QString::number(dt.date().year());
        } else if (lc == QLatin1Char('m') && !afterHour) {
            // Four or more m's give the full month name, three give the short name, and one or two
            // give the number padded to the run length.
            if (run >= 4)
                out += english.monthName(dt.date().month());
            else if (run == 3)
                out += english.monthName(dt.date().month(), QLocale::ShortFormat);
            else
                out += QString::number(dt.date().month()).rightJustified(run, QLatin1Char('0'));
        } else if (lc == QLatin1Char('d')) {
            // Days follow the same scheme: four or more d's give the weekday name, three its short
            // name, and fewer the day of the month.
            if (run >= 4)
                out += english.dayName(dt.date().dayOfWeek());
            else if (run == 3)
                out += english.dayName(dt.date().dayOfWeek(), QLocale::ShortFormat);
            else
                out += QString::number(dt.date().day()).rightJustified(run, QLatin1Char('0'));
        } else if (lc == QLatin1Char('h')) {
            int h = dt.time().hour();
            if (twelve)
                h = h % 12 == 0 ? 12 : h % 12;
            // On the 12-hour clock hour 0 shows as 12 and hour 13 as 1. Padding is to the run
            // length, at most two digits.
            out += QString::number(h).rightJustified(std::min(run, 2), QLatin1Char('0'));
        } else if (lc == QLatin1Char('n') || (lc == QLatin1Char('m') && afterHour)) {
            out += QString::number(dt.time().minute()).rightJustified(std::min(run, 2), QLatin1Char('0'));
        } else if (lc == QLatin1Char('s')) {
            out += QString::number(dt.time().second()).rightJustified(std::min(run, 2), QLatin1Char('0'));
        } else if (lc == QLatin1Char('z')) {
            // zzz gives milliseconds in three digits; a shorter run gives them unpadded.
            out += QString::number(dt.time().msec()).rightJustified(run >= 3 ? 3 : 1, QLatin1Char('0'));
        } else {
            // Any other character is copied as often as it repeats, e.g. the separators in
            // "dd/mm".
            out += QString(run, c);
        }
        // afterHour survives ':', ' ' and '.', so the m's in "hh:mm" and "h.mm" are minutes. Any
        // other character, and any field other than an hour, clears it.
        if (lc == QLatin1Char('h'))
            afterHour = true;
        else if (lc != QLatin1Char(':') && lc != QLatin1Char(' ') && lc != QLatin1Char('.'))
            afterHour = false;
        i += run;
    }
    return out;
}

Value formatDateTimeV(Interpreter&, Args a, int)
{
    return Value(formatDate(str(a, 0), dateOf(*a[1])));
}

Value decodeDateV(Interpreter&, Args a, int)
{
    // Writes the year, month and day back into arguments 1 to 3.
    const QDate d = dateOf(*a[0]).date();
    *a[1] = Value(d.year());
    *a[2] = Value(d.month());
    *a[3] = Value(d.day());
    return Value();
}

Value decodeTimeV(Interpreter&, Args a, int)
{
    const QTime t = dateOf(*a[0]).time();
    *a[1] = Value(t.hour());
    *a[2] = Value(t.minute());
    *a[3] = Value(t.second());
    *a[4] = Value(t.msec());
    return Value();
}

Value encodeTimeV(Interpreter&, Args a, int)
{
    // The result is the fraction of a day: 12, 0, 0, 0 gives 43,200,000 ms out of 86,400,000, so
    // 0.5. An impossible time such as hour 24 throws.
    const QTime t(a[0]->toInt32(), a[1]->toInt32(), a[2]->toInt32(), a[3]->toInt32());
    if (!t.isValid())
        throw RunError(QStringLiteral("Invalid argument to time encode"));
    return Value(t.msecsSinceStartOfDay() / 86'400'000.0);
}

Value datePart(Args a, int part)
{
    const QDateTime dt = dateOf(*a[0]);
    // Parts 0 to 5 are year, month, day, hour, minute and second; any other part reads as the
    // second.
    switch (part) {
    case 0:
        return Value(dt.date().year());
    case 1:
        return Value(dt.date().month());
    case 2:
        return Value(dt.date().day());
    case 3:
        return Value(dt.time().hour());
    case 4:
        return Value(dt.time().minute());
    default:
        return Value(dt.time().second());
    }
}

// Year, Month, Day, Hour, Minute, Second: one routine per part of the date.
template <int part>
Value datePartV(Interpreter&, Args a, int)
{
    return datePart(a, part);
}
constexpr auto yearV = &datePartV<0>;
constexpr auto monthV = &datePartV<1>;
constexpr auto dayV = &datePartV<2>;
constexpr auto hourV = &datePartV<3>;
constexpr auto minuteV = &datePartV<4>;
constexpr auto secondV = &datePartV<5>;

// Pascal Format('%d', [N]) or Basic Format(Value, "0.00") / Format(Date, "yyyy-mm-dd").
Value formatV(Interpreter&, Args a, int argc)
{
    // Pascal's form passes its arguments as an array and goes through formatText with indexes
    // allowed. A single argument is just returned as its text.
    if (argc == 2 && a[1]->isArray())
        return Value(formatText(str(a, 0), a[1]->arrayData()->items, true));
    if (argc == 1)
        return Value(a[0]->toString());
    const QString pattern = str(a, 1);
    // A pattern with any 'y', any 'h' or "dd" is a date pattern; any other pattern is a number
    // pattern, so "#,##0.00" formats a number.
    if (pattern.contains(QLatin1Char('y'), Qt::CaseInsensitive) || pattern.contains(QLatin1Char('h'), Qt::CaseInsensitive)
        || pattern.contains(QLatin1String("dd"), Qt::CaseInsensitive))
        return Value(formatDate(pattern, dateOf(*a[0])));
    // a number pattern: "0", "0.00", "#,##0.00", "0%"
    double d = a[0]->toFloat();
    // A trailing '%' scales by 100, so 0.256 with "0.0%" gives "25.6%".
    const bool percent = pattern.endsWith(QLatin1Char('%'));
    if (percent)
        d *= 100;
    // decimals counts the 0s and #s right after the dot, so "0.00" and "0.0#" both give 2. Other
    // characters in the pattern matter only through ',' and the trailing '%'.
    const int dot = pattern.indexOf(QLatin1Char('.'));
    int decimals = 0;
    if (dot >= 0) {
        for (int i = dot + 1; i < pattern.size() && (pattern[i] == QLatin1Char('0') || pattern[i] == QLatin1Char('#')); ++i)
            ++decimals;
    }
    // A comma anywhere in the pattern turns on English thousands grouping: 1234.5 with "#,##0.00"
    // gives "1,234.50".
    QString body = pattern.contains(QLatin1Char(',')) ? QLocale(QLocale::English).toString(d, 'f', decimals)
                                                      : QString::number(d, 'f', decimals);
    return Value(percent ? body + QLatin1Char('%') : body);
}

// ---- strings -----------------------------------------------------------------------------------

Value stringReplaceV(Interpreter&, Args a, int argc)
{
    // Flag bit 1 replaces every match and bit 2 ignores case, matching what rfReplaceAll and
    // rfIgnoreCase return. A set given as an array is OR-ed together, so [rfReplaceAll,
    // rfIgnoreCase] gives 3.
    int64_t flags = 0;
    if (argc > 3) {
        if (a[3]->isArray()) {
            for (const Value& f : a[3]->arrayData()->items)
                flags |= f.toInt();
        } else {
            flags = a[3]->toInt();
        }
    }
    QString s = str(a, 0);
    const QString from = str(a, 1), to = str(a, 2);
    // An empty search text returns s unchanged.
    if (from.isEmpty())
        return Value(s);
    const Qt::CaseSensitivity cs = (flags & 2) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (flags & 1)
        return Value(s.replace(from, to, cs));
    // Without rfReplaceAll only the first match is replaced.
    const int at = s.indexOf(from, 0, cs);
    if (at >= 0)
        s.replace(at, from.size(), to);
    return Value(s);
}

Value replaceAllV(Interpreter&, Args a, int)
{
    // Basic's Replace always replaces every match, case-sensitively; an empty search text leaves
    // the text as it is.
    QString s = str(a, 0);
    if (str(a, 1).isEmpty())
        return Value(s);
    return Value(s.replace(str(a, 1), str(a, 2)));
}

Value rfReplaceAll(Interpreter&, Args, int)
{
    return Value(int64_t(1));
}

Value rfIgnoreCase(Interpreter&, Args, int)
{
    return Value(int64_t(2));
}

// Delete(var S, Index, Count): one-based
Value deleteV(Interpreter&, Args a, int)
{
    QString s = a[0]->toString();
    const int64_t index = a[1]->toInt(), count = a[2]->toInt();
    // Index is one-based. An index outside 1..length, or a count of zero or less, leaves the text
    // alone. Delete('abcdef', 2, 3) leaves 'aef', and a count running past the end removes up to
    // the end. The result is written back into the first argument.
    if (index >= 1 && index <= s.size() && count > 0)
        s.remove(static_cast<int>(index - 1), static_cast<int>(std::min<int64_t>(count, s.size())));
    *a[0] = Value(s);
    return Value();
}

// Insert(Source, var S, Index): one-based
Value insertV(Interpreter&, Args a, int)
{
    QString s = a[1]->toString();
    // The one-based index is clamped to 1..length+1, so an index past the end appends and one
    // below 1 inserts at the front: Insert('X', 'abc', 10) gives 'abcX'. The result is written
    // back into the second argument.
    const int64_t index = std::clamp<int64_t>(a[2]->toInt(), 1, s.size() + 1);
    s.insert(static_cast<int>(index - 1), str(a, 0));
    *a[1] = Value(s);
    return Value();
}

Value splitV(Interpreter&, Args a, int argc)
{
    // Without a separator the text splits on single spaces, so two spaces in a row give an empty
    // item between them, and an empty text gives one empty item.
    const QString sep = argc > 1 ? str(a, 1) : QStringLiteral(" ");
    const QStringList parts = str(a, 0).split(sep);
    Value arr = Value::array(0, 0);
    for (const QString& p : parts)
        arr.arrayData()->items.push_back(Value(p));
    return arr;
}

Value joinV(Interpreter& in, Args a, int argc)
{
    if (!a[0]->isArray())
        throw RunError(QStringLiteral("Join needs an array"));
    QStringList parts;
    // Each item's text follows in.jsStyle(), as in writeV; the default separator is one space.
    for (const Value& v : a[0]->arrayData()->items)
        parts << v.toString(in.jsStyle());
    return Value(parts.join(argc > 1 ? str(a, 1) : QStringLiteral(" ")));
}

Value uboundV(Interpreter&, Args a, int)
{
    if (!a[0]->isArray())
        throw RunError(QStringLiteral("UBound needs an array"));
    // The upper bound is low plus the item count minus one: low 0 with 3 items gives 2, and an
    // empty array gives low - 1.
    return Value(a[0]->arrayData()->low + static_cast<int64_t>(a[0]->arrayData()->items.size()) - 1);
}

Value lboundV(Interpreter&, Args a, int)
{
    if (!a[0]->isArray())
        throw RunError(QStringLiteral("LBound needs an array"));
    return Value(a[0]->arrayData()->low);
}

Value ltrimV(Interpreter&, Args a, int)
{
    QString s = str(a, 0);
    int i = 0;
    // isSpace trims tabs and line ends as well as spaces.
    while (i < s.size() && s[i].isSpace())
        ++i;
    return Value(s.mid(i));
}

Value rtrimV(Interpreter&, Args a, int)
{
    QString s = str(a, 0);
    int n = static_cast<int>(s.size());
    while (n > 0 && s[n - 1].isSpace())
        --n;
    return Value(s.left(n));
}

Value spaceV(Interpreter&, Args a, int)
{
    // The count is clamped to 0..1048576, so a negative count gives an empty text.
    return Value(QString(static_cast<int>(std::clamp<int64_t>(a[0]->toInt(), 0, 1 << 20)), QLatin1Char(' ')));
}

Value strReverseV(Interpreter&, Args a, int)
{
    QString s = str(a, 0);
    std::reverse(s.begin(), s.end());
    return Value(s);
}

Value strcmpV(Interpreter&, Args a, int)
{
    // Compares UTF-16 code units and reduces the result to -1, 0 or 1.
    const int c = str(a, 0).compare(str(a, 1));
    return Value(int64_t(c < 0 ? -1 : (c > 0 ? 1 : 0)));
}

// ---- numbers -----------------------------------------------------------------------------------

// The leading number of a text, as atoi and parseInt read it (0 or NaN when there is none).
Value leadingNumber(const QString& text, bool integer, bool js, int radix = 10)
{
    // Reading stops at the first character that cannot continue the number, so atoi("12px") and
    // parseInt("12px") give 12. With no digits at all, C gets 0 and JavaScript gets NaN.
    const QString t = text.trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        ++i;
    // A "0x" prefix is passed over only for radix 16; in radix 10, "0x1" reads as 0.
    if (integer && radix == 16 && t.mid(i, 2).compare(QLatin1String("0x"), Qt::CaseInsensitive) == 0)
        i += 2;
    const int digitsFrom = i;
    if (integer) {
        // A character counts if it is among the first radix digits of 0-9a-z, case ignored: radix
        // 16 takes 0-9 and a-f, and radix 2 takes only 0 and 1.
        while (i < t.size() && t[i].isLetterOrNumber() && QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz")
                                                                   .left(radix)
                                                                   .contains(t[i].toLower()))
            ++i;
    } else {
        // For a float, digits and dots are taken, then an exponent only when a digit follows 'e'
        // and its optional sign, so "1.5e" reads as 1.5.
        while (i < t.size() && (t[i].isDigit() || t[i] == QLatin1Char('.')))
            ++i;
        if (i < t.size() && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
            int j = i + 1;
            if (j < t.size() && (t[j] == QLatin1Char('-') || t[j] == QLatin1Char('+')))
                ++j;
            if (j < t.size() && t[j].isDigit()) {
                i = j;
                while (i < t.size() && t[i].isDigit())
                    ++i;
            }
        }
    }
    if (i == digitsFrom)
        return js ? Value(std::nan("")) : Value(int64_t(0));
    // digits keeps the sign, and removing "0x" lets toLongLong read "-0x1f" as "-1f".
    QString digits = t.left(i);
    digits.remove(QStringLiteral("0x"), Qt::CaseInsensitive);
    bool ok = false;
    if (integer) {
        const qlonglong n = digits.toLongLong(&ok, radix);
        // JavaScript keeps the full value, as an integer when it fits 32 bits and a double
        // otherwise. C keeps the low 32 bits, so atoi("4294967297") gives 1.
        if (ok)
            return js ? intOrFloat(static_cast<double>(n)) : Value(static_cast<int64_t>(static_cast<int32_t>(n)));
    }
    // Floats get here, and so do integers that toLongLong rejects, such as ones too long for 64
    // bits. Text that is no number at all, such as "1.2.3", gives 0.0 or NaN.
    const double d = digits.toDouble(&ok);
    return ok ? Value(d) : (js ? Value(std::nan("")) : Value(0.0));
}

Value atoiV(Interpreter&, Args a, int)
{
    return leadingNumber(str(a, 0), true, false);
}

Value atofV(Interpreter&, Args a, int)
{
    // atof always gives a double, even for "7".
    return Value(leadingNumber(str(a, 0), false, false).toFloat());
}

Value parseIntV(Interpreter&, Args a, int argc)
{
    // A radix outside 2..36 gives NaN; otherwise the text is read in that radix, e.g.
    // parseInt("ff", 16) gives 255.
    const int radix = argc > 1 ? static_cast<int>(a[1]->toInt()) : 10;
    if (radix < 2 || radix > 36)
        return Value(std::nan(""));
    return leadingNumber(str(a, 0), true, true, radix);
}

Value parseFloatV(Interpreter&, Args a, int)
{
    const Value v = leadingNumber(str(a, 0), false, true);
    // A whole result becomes an integer when it fits 32 bits, so parseFloat("3.0") gives 3; NaN
    // stays as it is.
    return v.isFloat() && !std::isnan(v.floatValue()) ? intOrFloat(v.floatValue()) : v;
}

Value isNaNV(Interpreter&, Args a, int)
{
    if (a[0]->isString()) {
        Value n;
        // A text is NaN when parseNumber cannot read its trimmed form. Of other values only a
        // float NaN counts, so booleans and arrays are not NaN here.
        return Value(!parseNumber(a[0]->stringValue().trimmed(), n));
    }
    return Value(a[0]->isFloat() && std::isnan(a[0]->floatValue()));
}

Value numberV(Interpreter&, Args a, int)
{
    if (a[0]->isString()) {
        Value n;
        // A blank text gives 0 and an unreadable text gives NaN. Booleans become 0 or 1, and
        // anything else goes through toFloat.
        if (a[0]->stringValue().trimmed().isEmpty())
            return Value(int64_t(0));
        return parseNumber(a[0]->stringValue().trimmed(), n) ? n : Value(std::nan(""));
    }
    return a[0]->isBool() ? Value(int64_t(a[0]->boolValue())) : Value(a[0]->toFloat());
}

Value isNumericV(Interpreter&, Args a, int)
{
    Value n;
    return Value(a[0]->isNumber() || (a[0]->isString() && parseNumber(a[0]->stringValue().trimmed(), n)));
}

Value cintV(Interpreter&, Args a, int)
{
    Value n;
    // A text must read as a number, or the conversion throws a type mismatch naming it.
    if (a[0]->isString() && !parseNumber(a[0]->stringValue().trimmed(), n))
        throw RunError(QStringLiteral("Type mismatch: '%1'").arg(a[0]->stringValue()));
    // nearbyint rounds in the current rounding mode, which by default sends halves to the even
    // neighbour: 2.5 gives 2 and 3.5 gives 4. CLng shares this routine.
    return Value(static_cast<int64_t>(std::nearbyint(a[0]->isString() ? n.toFloat() : num(a, 0))));
}

Value cdblV(Interpreter&, Args a, int)
{
    Value n;
    if (a[0]->isString() && !parseNumber(a[0]->stringValue().trimmed(), n))
        throw RunError(QStringLiteral("Type mismatch: '%1'").arg(a[0]->stringValue()));
    return Value(a[0]->isString() ? n.toFloat() : num(a, 0));
}

Value cboolV(Interpreter&, Args a, int)
{
    return Value(a[0]->toBool());
}

Value sqrtV(Interpreter&, Args a, int)
{
    const double d = num(a, 0);
    return Value(std::sqrt(d));
}

template <double (*F)(double)>
Value math1(Interpreter&, Args a, int)
{
    return Value(F(num(a, 0)));
}

// A whole number as an integer when it fits.
template <double (*F)(double)>
Value mathInt(Interpreter&, Args a, int)
{
    return intOrFloat(F(num(a, 0)));
}

double jsRound(double d)
{
    // Halves round toward positive infinity, so 2.5 gives 3 and -2.5 gives -2.
    return std::floor(d + 0.5);
}

Value powerV(Interpreter&, Args a, int)
{
    // Power always gives a double; jsPowV below turns whole results into integers.
    return Value(std::pow(num(a, 0), num(a, 1)));
}

Value jsPowV(Interpreter&, Args a, int)
{
    // Math.pow(2, 10) gives the integer 1024, while Math.pow(2, 0.5) gives a double.
    return intOrFloat(std::pow(num(a, 0), num(a, 1)));
}

Value minMax(Args a, int argc, bool max)
{
    // No arguments gives -Infinity for max and Infinity for min.
    if (argc == 0)
        return Value(max ? -INFINITY : INFINITY);
    Value best = *a[0];
    for (int i = 1; i < argc; ++i) {
        // Values compare as floats, and only a strictly better value replaces best, so on a tie
        // the earlier argument is kept.
        const bool better = max ? a[i]->toFloat() > best.toFloat() : a[i]->toFloat() < best.toFloat();
        if (better)
            best = *a[i];
    }
    // The winner is returned as is when it is a number and converted otherwise, so Math.max("3",
    // 2) gives 3.0.
    return best.isNumber() ? best : Value(best.toFloat());
}

Value minV(Interpreter&, Args a, int argc)
{
    return minMax(a, argc, false);
}

Value maxV(Interpreter&, Args a, int argc)
{
    return minMax(a, argc, true);
}

Value randomV(Interpreter&, Args a, int argc)
{
    // Without an argument the result is a double in [0, 1). With n it is an integer in [0, n), and
    // 0 when n is zero or less.
    if (argc == 0)
        return Value(QRandomGenerator::global()->generateDouble());
    const int64_t n = a[0]->toInt();
    if (n <= 0)
        return Value(int64_t(0));
    return Value(static_cast<int64_t>(QRandomGenerator::global()->bounded(static_cast<quint64>(n))));
}

Value randomizeV(Interpreter&, Args, int)
{
    return Value();
}

Value piV(Interpreter&, Args, int)
{
    return Value(M_PI);
}

Value mathEV(Interpreter&, Args, int)
{
    return Value(M_E);
}

Value dateNowV(Interpreter&, Args, int)
{
    // Milliseconds since the Unix epoch, as an integer.
    return Value(static_cast<int64_t>(QDateTime::currentMSecsSinceEpoch()));
}

Value absV(Interpreter&, Args a, int)
{
    if (a[0]->isInt()) {
        const int64_t v = a[0]->intValue();
        // Negating through unsigned arithmetic avoids signed overflow, so the smallest int64 comes
        // back as itself.
        return Value(v < 0 ? static_cast<int64_t>(0 - static_cast<uint64_t>(v)) : v);
    }
    return Value(std::fabs(num(a, 0)));
}

Value fracV(Interpreter&, Args a, int)
{
    const double d = num(a, 0);
    // Keeps the sign, so -2.75 gives -0.75.
    return Value(d - std::trunc(d));
}

Value strlenV(Interpreter&, Args a, int)
{
    // Length in UTF-16 units.
    return Value(static_cast<int64_t>(str(a, 0).size()));
}

// ---- output ------------------------------------------------------------------------------------

// JavaScript's texts of values in console.log: { a: 1, b: 'x' }, [ 1, 2 ], nested levels past two
// as [Object] / [Array].
QString inspect(const Value& v, int depth)
{
    switch (v.kind()) {
    case ValueKind::String:
        // Top-level texts print bare and nested ones in single quotes, so console.log("a", ["b"])
        // prints a [ 'b' ].
        return depth == 0 ? v.stringValue() : QLatin1Char('\'') + v.stringValue() + QLatin1Char('\'');
    case ValueKind::Array: {
        const std::vector<Value>& items = v.arrayData()->items;
        // Empty containers are checked before the depth limit, so [] and {} show at any depth.
        if (items.empty())
            return QStringLiteral("[]");
        // Arrays and objects more than two levels in are shown only as [Array] or [Object].
        if (depth > 2)
            return QStringLiteral("[Array]");
        QStringList parts;
        // At most 100 items are shown, followed by a count of the rest: 150 items show 100 and
        // "... 50 more items".
        for (size_t i = 0; i < items.size() && i < 100; ++i)
            parts << inspect(items[i], depth + 1);
        if (items.size() > 100)
            parts << QStringLiteral("... %1 more items").arg(items.size() - 100);
        return QStringLiteral("[ %1 ]").arg(parts.join(QLatin1String(", ")));
    }
    case ValueKind::Dict: {
        const DictData* d = v.dictData();
        // A tagged dictionary prints through toString(true) rather than as an object.
        if (!d->tag.isEmpty())
            return v.toString(true);
        if (d->keys.empty())
            return QStringLiteral("{}");
        if (depth > 2)
            return QStringLiteral("[Object]");
        QStringList parts;
        for (size_t i = 0; i < d->keys.size(); ++i) {
            const QString& k = d->keys[i];
            // A key stays bare when it starts with a non-digit and holds only letters, digits, '_'
            // or '$'. Otherwise it is quoted, so "a-b" shows as 'a-b'.
            bool plain = !k.isEmpty() && !k[0].isDigit();
            for (const QChar c : k)
                plain = plain && (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'));
            parts << (plain ? k : QLatin1Char('\'') + k + QLatin1Char('\'')) + QStringLiteral(": ")
                         + inspect(d->values[i], depth + 1);
        }
        return QStringLiteral("{ %1 }").arg(parts.join(QLatin1String(", ")));
    }
    case ValueKind::Func:
        return QStringLiteral("[Function]");
    default:
        return v.toString(true);
    }
}

QString jsonQuote(const QString& s)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        case '\b':
            out += QStringLiteral("\\b");
            break;
        case '\f':
            out += QStringLiteral("\\f");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out + QLatin1Char('"');
}

// JSON.stringify: false when the value has no text (undefined, a function).
bool jsonText(const Value& v, const QString& indent, const QString& at, int depth, QString& out)
{
    // The depth limit of 200 also stops a structure that contains itself, which would otherwise
    // recurse without end.
    if (depth > 200)
        throw RunError(QStringLiteral("Converting a circular or too deep structure to JSON"));
    // This is checked as each value starts, so a wide structure cannot grow the text without
    // bound.
    if (out.size() > (1 << 26))
        throw RunError(QStringLiteral("String too long"));
    switch (v.kind()) {
    case ValueKind::Empty:
    case ValueKind::Func:
        return false;
    case ValueKind::Null:
        out += QStringLiteral("null");
        return true;
    case ValueKind::Bool:
        out += v.boolValue() ? QStringLiteral("true") : QStringLiteral("false");
        return true;
    case ValueKind::Int:
        out += QString::number(v.intValue());
        return true;
    case ValueKind::Float:
        // NaN and the infinities become null, since JSON has no text for them.
        out += std::isfinite(v.floatValue()) ? formatFloat(v.floatValue()) : QStringLiteral("null");
        return true;
    case ValueKind::Array:
    case ValueKind::Dict: {
        const bool array = v.isArray();
        // Tagged dictionaries are written as dates. time holds milliseconds since the epoch; it is
        // floored and written as UTC ISO text, or as null when not finite.
        if (!array && !v.dictData()->tag.isEmpty()) { // a date: its ISO text
            const double t = v.dictData()->time;
            out += std::isfinite(t) ? jsonQuote(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::floor(t)))
                                                    .toUTC()
                                                    .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")))
                                    : QStringLiteral("null");
            return true;
        }
        // inner is the indentation for members. sep starts each member on its own line only when
        // an indent was given.
        const QString inner = at + indent;
        const QString sep = indent.isEmpty() ? QString() : QLatin1Char('\n') + inner;
        out += array ? QLatin1Char('[') : QLatin1Char('{');
        bool any = false;
        const size_t n = array ? v.arrayData()->items.size() : v.dictData()->keys.size();
        for (size_t i = 0; i < n; ++i) {
            const Value& item = array ? v.arrayData()->items[i] : v.dictData()->values[i];
            // mark is where this member began, so a member with no JSON text can be cut back out.
            const int mark = out.size();
            out += (any ? QStringLiteral(",") : QString()) + sep;
            if (!array)
                out += jsonQuote(v.dictData()->keys[i]) + (indent.isEmpty() ? QStringLiteral(":") : QStringLiteral(": "));
            if (!jsonText(item, indent, inner, depth + 1, out)) {
                // In arrays a value with no text becomes null, which keeps the positions of the
                // later items.
                if (array)
                    out += QStringLiteral("null");
                else {
                    out.truncate(mark); // undefined and functions are left out of objects
                    continue;
                }
            }
            any = true;
        }
        // The closing bracket gets its own line only after at least one member, so an empty object
        // stays "{}" even when indented.
        if (any && !indent.isEmpty())
            out += QLatin1Char('\n') + at;
        out += array ? QLatin1Char(']') : QLatin1Char('}');
        return true;
    }
    case ValueKind::String:
        out += jsonQuote(v.stringValue());
        return true;
    default:
        out += jsonQuote(v.toString(true));
        return true;
    }
}

Value jsonStringifyV(Interpreter&, Args a, int argc)
{
    QString indent;
    if (argc > 2) {
        // A numeric indent is clamped to 0..10 spaces, and a text indent uses at most its first 10
        // characters. Anything else means no indentation.
        if (a[2]->isNumber())
            indent = QString(static_cast<int>(std::clamp(a[2]->toFloat(), 0.0, 10.0)), QLatin1Char(' '));
        else if (a[2]->isString())
            indent = a[2]->stringValue().left(10);
    }
    QString out;
    // A top-level undefined or function has no text, so the result is an empty value rather than a
    // string.
    if (!jsonText(*a[0], indent, QString(), 0, out))
        return Value();
    return Value(out);
}

// JSON.parse: a reader of its own, so an object's keys keep the order of the text.
class JsonReader {
public:
    // m_s is a reference; jsonParseV keeps the text alive while the reader runs.
    JsonReader(Interpreter& in, const QString& text) : m_in(in), m_s(text) {}
    Value document()
    {
        // Only whitespace may follow the value, so "1 2" fails at the second number.
        Value v = value(0);
        space();
        if (m_i < m_s.size())
            fail();
        return v;
    }

private:
    [[noreturn]] void fail() const
    {
        throw RunError(QStringLiteral("Invalid JSON at position %1").arg(m_i));
    }
    void space()
    {
        while (m_i < m_s.size()
               && (m_s[m_i] == QLatin1Char(' ') || m_s[m_i] == QLatin1Char('\t') || m_s[m_i] == QLatin1Char('\n')
                   || m_s[m_i] == QLatin1Char('\r')))
            ++m_i;
    }
    bool take(char c)
    {
        space();
        if (m_i < m_s.size() && m_s[m_i] == QLatin1Char(c)) {
            ++m_i;
            return true;
        }
        return false;
    }
    // Matches the literal only. The next character is judged by whatever reads next, so "truex"
    // fails there.
    bool word(const char* w)
    {
        const QLatin1String l(w);
        if (QStringView(m_s).mid(m_i).startsWith(l)) {
            m_i += l.size();
            return true;
        }
        return false;
    }
    QString string()
    {
        if (!take('"'))
            fail();
        QString out;
        for (;;) {
            if (m_i >= m_s.size())
                fail();
            const QChar c = m_s[m_i++];
            if (c == QLatin1Char('"'))
                return out;
            // Raw control characters are not allowed inside a string and must be escaped.
            if (c.unicode() < 0x20)
                fail();
            if (c != QLatin1Char('\\')) {
                out += c;
                continue;
            }
            if (m_i >= m_s.size())
                fail();
            const QChar e = m_s[m_i++];
            switch (e.toLatin1()) {
            case '"':
            case '\\':
            case '/':
                out += e;
                break;
            case 'b':
                out += QLatin1Char('\b');
                break;
            case 'f':
                out += QLatin1Char('\f');
                break;
            case 'n':
                out += QLatin1Char('\n');
                break;
            case 'r':
                out += QLatin1Char('\r');
                break;
            case 't':
                out += QLatin1Char('\t');
                break;
            case 'u': {
                bool ok = false;
                const uint code = m_s.mid(m_i, 4).toUInt(&ok, 16);
                if (!ok || m_s.mid(m_i, 4).size() != 4)
                    fail();
                m_i += 4;
                out += QChar(static_cast<char16_t>(code));
                break;
            }
            default:
                fail();
            }
        }
    }
    Value value(int depth)
    {
        if (depth > 200)
            throw RunError(QStringLiteral("JSON nested too deep"));
        space();
        if (m_i >= m_s.size())
            fail();
        const QChar c = m_s[m_i];
        if (c == QLatin1Char('{')) {
            ++m_i;
            Value o = m_in.newDict();
            if (take('}'))
                return o;
            do {
                space();
                const QString key = string();
                if (!take(':'))
                    fail();
                o.dictData()->set(key, value(depth + 1));
            } while (take(','));
            if (!take('}'))
                fail();
            return o;
        }
        if (c == QLatin1Char('[')) {
            ++m_i;
            Value a = Value::array(0, 0);
            if (take(']'))
                return a;
            do {
                a.arrayData()->items.push_back(value(depth + 1));
            } while (take(','));
            if (!take(']'))
                fail();
            return a;
        }
        if (c == QLatin1Char('"'))
            return Value(string());
        if (word("true"))
            return Value(true);
        if (word("false"))
            return Value(false);
        if (word("null"))
            return Value::null();
        const int start = m_i;
        while (m_i < m_s.size() && (m_s[m_i].isDigit() || QStringLiteral("+-.eE").contains(m_s[m_i])))
            ++m_i;
        bool ok = false;
        const QString number = m_s.mid(start, m_i - start);
        const double d = number.toDouble(&ok);
        if (!ok || number.startsWith(QLatin1Char('+')) || number.startsWith(QLatin1Char('.')))
            fail();
        // Whole numbers written without '.' or an exponent and under 9e15 become integers, so "42"
        // is an integer while "42.0" and "4e1" are doubles.
        if (d == std::trunc(d) && std::fabs(d) < 9e15 && !number.contains(QLatin1Char('.'))
            && !number.contains(QLatin1Char('e')) && !number.contains(QLatin1Char('E')))
            return Value(static_cast<int64_t>(d));
        return Value(d);
    }

    Interpreter& m_in;
    const QString& m_s;
    int m_i = 0;
};

Value jsonParseV(Interpreter& in, Args a, int)
{
    // The argument is taken as text, so a number argument is parsed from its printed form.
    const QString text = a[0]->toString(true);
    return JsonReader(in, text).document();
}

Value consoleLog(Interpreter& in, Args a, int argc)
{
    QStringList parts;
    // Each argument is inspected at depth 0 and the parts are joined by single spaces;
    // console.error, warn and info share this routine.
    for (int i = 0; i < argc; ++i)
        parts << inspect(*a[i], 0);
    in.scripter().print(parts.join(QLatin1Char(' ')));
    return Value();
}

Value putsV(Interpreter& in, Args a, int)
{
    in.scripter().print(a[0]->toString());
    return Value();
}

Value writeV(Interpreter& in, Args a, int argc)
{
    QString text;
    // Arguments are written one after another with no separator.
    for (int i = 0; i < argc; ++i)
        text += a[i]->toString(in.jsStyle());
    in.scripter().write(text);
    return Value();
}

// Each entry pairs a script name with its routine. The two numbers after the name match the
// argument counts each routine reads, with -1 where any number may follow. The last number is a
// bit mask of the arguments the routine writes back: Delete's 1 is argument 0, Insert's 2 is
// argument 1, and DecodeDate's 0xE is arguments 1 to 3.
const Builtin Table[] = {
    // Pascal
    {"Format", 1, 2, 0, formatV},
    {"FormatDateTime", 2, 2, 0, formatDateTimeV},
    {"DecodeDate", 4, 4, 0xE, decodeDateV},
    {"DecodeTime", 5, 5, 0x1E, decodeTimeV},
    {"EncodeTime", 4, 4, 0, encodeTimeV},
    {"StringReplace", 3, 4, 0, stringReplaceV},
    {"rfReplaceAll", 0, 0, 0, rfReplaceAll},
    {"rfIgnoreCase", 0, 0, 0, rfIgnoreCase},
    {"Delete", 3, 3, 1, deleteV},
    {"Insert", 3, 3, 2, insertV},
    {"Sqrt", 1, 1, 0, sqrtV},
    {"Sqr", 1, 1, 0, powerV},
    {"Power", 2, 2, 0, powerV},
    {"Sin", 1, 1, 0, math1<std::sin>},
    {"Cos", 1, 1, 0, math1<std::cos>},
    {"Tan", 1, 1, 0, math1<std::tan>},
    {"ArcTan", 1, 1, 0, math1<std::atan>},
    {"Exp", 1, 1, 0, math1<std::exp>},
    {"Ln", 1, 1, 0, math1<std::log>},
    {"Frac", 1, 1, 0, fracV},
    {"Random", 0, 1, 0, randomV},
    {"Randomize", 0, 0, 0, randomizeV},
    {"Pi", 0, 0, 0, piV},
    {"Write", 0, -1, 0, writeV},
    {"YearOf", 1, 1, 0, yearV},
    {"MonthOf", 1, 1, 0, monthV},
    {"DayOf", 1, 1, 0, dayV},
    // Basic
    {"Replace", 3, 3, 0, replaceAllV},
    {"Split", 1, 2, 0, splitV},
    {"Join", 1, 2, 0, joinV},
    {"UBound", 1, 1, 0, uboundV},
    {"LBound", 1, 1, 0, lboundV},
    {"CInt", 1, 1, 0, cintV},
    {"CLng", 1, 1, 0, cintV},
    {"CDbl", 1, 1, 0, cdblV},
    {"CBool", 1, 1, 0, cboolV},
    {"LTrim", 1, 1, 0, ltrimV},
    {"RTrim", 1, 1, 0, rtrimV},
    {"Space", 1, 1, 0, spaceV},
    {"StrReverse", 1, 1, 0, strReverseV},
    {"IsNumeric", 1, 1, 0, isNumericV},
    {"Year", 1, 1, 0, yearV},
    {"Month", 1, 1, 0, monthV},
    {"Day", 1, 1, 0, dayV},
    {"Hour", 1, 1, 0, hourV},
    {"Minute", 1, 1, 0, minuteV},
    {"Second", 1, 1, 0, secondV},
    // C
    {"printf", 1, -1, 0, printfV},
    {"sprintf", 1, -1, 0, sprintfV},
    {"puts", 1, 1, 0, putsV},
    {"strlen", 1, 1, 0, strlenV},
    {"strcmp", 2, 2, 0, strcmpV},
    {"atoi", 1, 1, 0, atoiV},
    {"atof", 1, 1, 0, atofV},
    {"fabs", 1, 1, 0, absV},
    {"pow", 2, 2, 0, powerV},
    {"floor", 1, 1, 0, mathInt<std::floor>},
    {"ceil", 1, 1, 0, mathInt<std::ceil>},
    // JavaScript
    {"console.log", 0, -1, 0, consoleLog},
    {"console.error", 0, -1, 0, consoleLog},
    {"console.warn", 0, -1, 0, consoleLog},
    {"console.info", 0, -1, 0, consoleLog},
    {"parseInt", 1, 2, 0, parseIntV},
    {"parseFloat", 1, 1, 0, parseFloatV},
    {"isNaN", 1, 1, 0, isNaNV},
    {"Number", 1, 1, 0, numberV},
    {"Math.sqrt", 1, 1, 0, sqrtV},
    {"Math.abs", 1, 1, 0, absV},
    {"Math.floor", 1, 1, 0, mathInt<std::floor>},
    {"Math.ceil", 1, 1, 0, mathInt<std::ceil>},
    {"Math.round", 1, 1, 0, mathInt<jsRound>},
    {"Math.trunc", 1, 1, 0, mathInt<std::trunc>},
    {"Math.pow", 2, 2, 0, jsPowV},
    {"Math.min", 0, -1, 0, minV},
    {"Math.max", 0, -1, 0, maxV},
    {"Math.random", 0, 0, 0, randomV},
    {"Math.sin", 1, 1, 0, math1<std::sin>},
    {"Math.cos", 1, 1, 0, math1<std::cos>},
    {"Math.tan", 1, 1, 0, math1<std::tan>},
    {"Math.atan", 1, 1, 0, math1<std::atan>},
    {"Math.exp", 1, 1, 0, math1<std::exp>},
    {"Math.log", 1, 1, 0, math1<std::log>},
    {"Math.PI", 0, 0, 0, piV},
    {"Math.E", 0, 0, 0, mathEV},
    {"Date.now", 0, 0, 0, dateNowV},
    {"JSON.stringify", 1, 3, 0, jsonStringifyV},
    {"JSON.parse", 1, 1, 0, jsonParseV},
};

} // namespace

const Builtin* libraryTable(size_t& count)
{
    // Returns the table and sets count to its number of entries.
    count = std::size(Table);
    return Table;
}

} // namespace script
