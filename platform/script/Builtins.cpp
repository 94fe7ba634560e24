// The common library: strings, conversions, dates, messages and print, the same in every language.
#include "Builtins.h"

#include "Interpreter.h"
#include "Library.h"
#include "Scripter.h"

#include <QHash>

#include <cmath>

namespace script {

namespace {

using Args = Value* const*;

QString str(Args a, int i)
{
    return a[i]->toString();
}

Value intToStr(Interpreter&, Args a, int)
{
    return Value(QString::number(a[0]->toInt()));
}

Value strToInt(Interpreter&, Args a, int)
{
    Value v;
    // The text is trimmed before parsing, and it is refused both when it does not parse and when
    // it parses to a number that is not an integer.
    const QString s = str(a, 0).trimmed();
    if (!parseNumber(s, v) || !v.isInt())
        throw RunError(QStringLiteral("'%1' is not a valid integer value").arg(s));
    return v;
}

Value strToIntDef(Interpreter&, Args a, int)
{
    Value v;
    // This uses the same test as StrToInt, but a failure gives the second argument's integer
    // instead of raising.
    if (!parseNumber(str(a, 0).trimmed(), v) || !v.isInt())
        return Value(a[1]->toInt());
    return v;
}

Value floatToStr(Interpreter&, Args a, int)
{
    return Value(formatFloat(a[0]->toFloat()));
}

Value strToFloat(Interpreter&, Args a, int)
{
    bool ok = false;
    const QString s = str(a, 0).trimmed();
    const double d = s.toDouble(&ok);
    if (!ok)
        throw RunError(QStringLiteral("'%1' is not a valid floating point value").arg(s));
    return Value(d);
}

Value boolToStr(Interpreter&, Args a, int)
{
    return Value(a[0]->toBool() ? QStringLiteral("True") : QStringLiteral("False"));
}

Value toStr(Interpreter& in, Args a, int)
{
    return Value(a[0]->toString(in.jsStyle()));
}

Value length(Interpreter&, Args a, int)
{
    // An array gives its item count; any other value gives the length of its text form.
    if (a[0]->isArray())
        return Value(static_cast<int64_t>(a[0]->arrayData()->items.size()));
    return Value(static_cast<int64_t>(a[0]->toString().size()));
}

// Copy(S, Index, Count): one-based
Value copy(Interpreter&, Args a, int argc)
{
    const QString s = str(a, 0);
    int64_t index = a[1]->toInt();
    // Count defaults to the whole length, and an index below 1 counts as 1. For example,
    // Copy('Hello', 2, 10) keeps index 2 and cuts the count to min(10, 5 - 2 + 1) = 4, so mid(1,
    // 4) gives 'ello'. An index past the end or a count of zero or less gives an empty text.
    int64_t count = argc > 2 ? a[2]->toInt() : s.size();
    if (index < 1)
        index = 1;
    if (index > s.size() || count <= 0)
        return Value(QString());
    count = std::min<int64_t>(count, s.size() - index + 1);
    return Value(s.mid(static_cast<int>(index - 1), static_cast<int>(count)));
}

Value pos(Interpreter&, Args a, int)
{
    // The arguments are Pos(Sub, S). indexOf gives -1 when Sub is absent, so adding 1 yields 0 for
    // absent and 1 for a match at the start.
    return Value(static_cast<int64_t>(str(a, 1).indexOf(str(a, 0)) + 1));
}

// InStr(S, Sub) or InStr(Start, S, Sub): one-based, 0 when absent
Value inStr(Interpreter&, Args a, int argc)
{
    if (argc == 3) {
        // The start is raised to at least 1, then made zero-based for indexOf. For example,
        // InStr(3, 'abcabc', 'a') searches from index 2, finds index 3 and gives 4.
        const int64_t start = std::max<int64_t>(1, a[0]->toInt());
        return Value(static_cast<int64_t>(str(a, 1).indexOf(str(a, 2), static_cast<int>(start - 1)) + 1));
    }
    return Value(static_cast<int64_t>(str(a, 0).indexOf(str(a, 1)) + 1));
}

Value upper(Interpreter&, Args a, int)
{
    return Value(str(a, 0).toUpper());
}

Value lower(Interpreter&, Args a, int)
{
    return Value(str(a, 0).toLower());
}

Value trim(Interpreter&, Args a, int)
{
    return Value(str(a, 0).trimmed());
}

Value left(Interpreter&, Args a, int)
{
    // The count is clamped to 0..INT32_MAX before narrowing to int, so a negative count gives an
    // empty text and a huge one gives the whole text.
    return Value(str(a, 0).left(static_cast<int>(std::clamp<int64_t>(a[1]->toInt(), 0, INT32_MAX))));
}

Value right(Interpreter&, Args a, int)
{
    return Value(str(a, 0).right(static_cast<int>(std::clamp<int64_t>(a[1]->toInt(), 0, INT32_MAX))));
}

Value chr(Interpreter&, Args a, int)
{
    const int64_t c = a[0]->toInt();
    // Only a single UTF-16 code unit can be made, so codes above 0xFFFF raise.
    if (c < 0 || c > 0xFFFF)
        throw RunError(QStringLiteral("Character code out of range"));
    return Value(QString(QChar(static_cast<char16_t>(c))));
}

Value ord(Interpreter&, Args a, int)
{
    // A text gives the code of its first unit, or 0 when it is empty; any other value gives its
    // integer.
    if (a[0]->isString()) {
        const QString s = a[0]->stringValue();
        return Value(static_cast<int64_t>(s.isEmpty() ? 0 : s[0].unicode()));
    }
    return Value(a[0]->toInt());
}

Value incDec(Args a, int argc, int sign)
{
    // The step defaults to 1. The sum is taken in unsigned 64-bit arithmetic, so overflow wraps
    // instead of being undefined. For example, with v = 2147483647 and by = 1, both fit 32 bits,
    // so r = 2147483648 narrows through uint32 to -2147483648. The result is written through a[0],
    // which the table marks by reference, and the call itself returns an empty Value.
    const int64_t by = argc > 1 ? a[1]->toInt() : 1;
    const int64_t v = a[0]->toInt();
    const int64_t r = static_cast<int64_t>(sign > 0 ? static_cast<uint64_t>(v) + static_cast<uint64_t>(by)
                                                    : static_cast<uint64_t>(v) - static_cast<uint64_t>(by));
    // Integers are 32-bit and wrap round; a 64-bit value wraps at 64 bits.
    const bool narrow = v == static_cast<int32_t>(v) && by == static_cast<int32_t>(by);
    *a[0] = Value(narrow ? static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(r))) : r);
    return Value();
}

Value inc(Interpreter&, Args a, int argc)
{
    return incDec(a, argc, 1);
}

Value dec(Interpreter&, Args a, int argc)
{
    return incDec(a, argc, -1);
}

Value assigned(Interpreter&, Args a, int)
{
    // An object counts as assigned only while its handle is alive; any other value counts whenever
    // it is not nil.
    if (a[0]->isObject())
        return Value(a[0]->handle()->alive());
    return Value(!a[0]->isNil());
}

Value high(Interpreter&, Args a, int)
{
    // For an array this is low + count - 1, so low 0 with 3 items gives 2 and an empty array gives
    // low - 1. A text gives its length, matching Low's 1 for texts.
    if (a[0]->isArray())
        return Value(a[0]->arrayData()->low + static_cast<int64_t>(a[0]->arrayData()->items.size()) - 1);
    return Value(static_cast<int64_t>(a[0]->toString().size()));
}

Value low(Interpreter&, Args a, int)
{
    if (a[0]->isArray())
        return Value(a[0]->arrayData()->low);
    return Value(int64_t(1));
}

Value setLength(Interpreter&, Args a, int)
{
    // The length must lie in 0..10,000,000. A text is padded with spaces or cut; a value that is
    // neither text nor array is first replaced by a fresh array.
    const int64_t n = a[1]->toInt();
    if (n < 0 || n > 10'000'000)
        throw RunError(QStringLiteral("Invalid length"));
    if (a[0]->isString()) {
        QString s = a[0]->stringValue();
        s.resize(static_cast<int>(n), QLatin1Char(' '));
        *a[0] = Value(s);
    } else {
        if (!a[0]->isArray())
            *a[0] = Value::array(0, 0);
        ArrayData* data = a[0]->arrayData();
        const size_t old = data->items.size();
        data->items.resize(static_cast<size_t>(n));
        // Growing fills the new items with the zero of the element type. When there is no element
        // type or it is Variant, new items stay default Values. Shrinking simply drops the
        // trailing items.
        if (data->element && data->element->kind != TypeRef::Kind::Variant) {
            for (size_t i = old; i < data->items.size(); ++i)
                data->items[i] = zeroValue(*data->element);
        }
    }
    return Value();
}

// Basic's Err object: the parser turns Err.Number and the like into these routines.
Value errNumber(Interpreter& in, Args, int)
{
    return Value(in.errNumber());
}

Value errDescription(Interpreter& in, Args, int)
{
    return Value(in.errDescription());
}

Value errClear(Interpreter& in, Args, int)
{
    in.clearErr();
    return Value();
}

Value absV(Interpreter&, Args a, int)
{
    if (a[0]->isInt()) {
        const int64_t v = a[0]->intValue();
        // Negation is done in unsigned arithmetic so the lowest int64 does not overflow; that
        // value comes back unchanged.
        return Value(v < 0 ? static_cast<int64_t>(0 - static_cast<uint64_t>(v)) : v);
    }
    return Value(std::fabs(a[0]->toFloat()));
}

Value roundV(Interpreter&, Args a, int)
{
    // std::nearbyint follows the current rounding mode, which by default takes halves to even: 2.5
    // gives 2 and 3.5 gives 4.
    const double d = a[0]->toFloat();
    // banker's rounding, as Pascal's Round does
    return Value(static_cast<int64_t>(std::nearbyint(d)));
}

Value truncV(Interpreter&, Args a, int)
{
    // This rounds toward zero, so -2.7 gives -2.
    return Value(static_cast<int64_t>(std::trunc(a[0]->toFloat())));
}

Value now(Interpreter& in, Args, int)
{
    // The time comes from the scripter's clock, not straight from the system.
    return Value(toDateTimeValue(in.scripter().now()));
}

Value date(Interpreter& in, Args, int)
{
    // std::floor keeps only the whole part of the value Now gives.
    return Value(std::floor(toDateTimeValue(in.scripter().now())));
}

Value dateTimeToStr(Interpreter& in, Args a, int)
{
    // The number is turned back into a QDateTime first; one that maps to no valid moment raises
    // before the scripter formats it.
    const QDateTime dt = fromDateTimeValue(a[0]->toFloat());
    if (!dt.isValid())
        throw RunError(QStringLiteral("Invalid date and time"));
    return Value(in.scripter().dateTimeText(dt));
}

Value strToDateTime(Interpreter& in, Args a, int)
{
    const QDateTime dt = in.scripter().textToDateTime(str(a, 0));
    if (!dt.isValid())
        throw RunError(QStringLiteral("'%1' is not a valid date and time").arg(str(a, 0)));
    return Value(toDateTimeValue(dt));
}

Value encodeDate(Interpreter&, Args a, int)
{
    // The arguments are year, month and day in that order. A day past the month's end makes the
    // QDate invalid and raises; a valid date is taken at midnight.
    const QDate d(a[0]->toInt32(), a[1]->toInt32(), a[2]->toInt32());
    if (!d.isValid())
        throw RunError(QStringLiteral("Invalid argument to date encode"));
    return Value(toDateTimeValue(QDateTime(d, QTime(0, 0))));
}

Value showMessage(Interpreter& in, Args a, int)
{
    // MsgBox and alert share this routine, and only the first argument is shown.
    in.scripter().showMessage(a[0]->toString(in.jsStyle()));
    return Value();
}

Value print(Interpreter& in, Args a, int argc)
{
    // The arguments are joined with no separator, so a call with none prints an empty line.
    QString line;
    for (int i = 0; i < argc; ++i)
        line += a[i]->toString(in.jsStyle());
    in.scripter().print(line);
    return Value();
}

// The columns are name, fewest and most arguments, by-reference mask and routine, and several
// names share one routine. Inc, Dec and SetLength have mask 1, so their first argument is the
// caller's variable and writes through *a[0] reach it.
const Builtin Table[] = {
    {"IntToStr", 1, 1, 0, intToStr},
    {"StrToInt", 1, 1, 0, strToInt},
    {"StrToIntDef", 2, 2, 0, strToIntDef},
    {"FloatToStr", 1, 1, 0, floatToStr},
    {"StrToFloat", 1, 1, 0, strToFloat},
    {"BoolToStr", 1, 2, 0, boolToStr},
    {"CStr", 1, 1, 0, toStr},
    {"String", 1, 1, 0, toStr},
    {"Length", 1, 1, 0, length},
    {"Len", 1, 1, 0, length},
    {"Copy", 2, 3, 0, copy},
    {"Mid", 2, 3, 0, copy},
    {"Pos", 2, 2, 0, pos},
    {"InStr", 2, 3, 0, inStr},
    {"UpperCase", 1, 1, 0, upper},
    {"UCase", 1, 1, 0, upper},
    {"LowerCase", 1, 1, 0, lower},
    {"LCase", 1, 1, 0, lower},
    {"Trim", 1, 1, 0, trim},
    {"Left", 2, 2, 0, left},
    {"Right", 2, 2, 0, right},
    {"Chr", 1, 1, 0, chr},
    {"Ord", 1, 1, 0, ord},
    {"Inc", 1, 2, 1, inc},
    {"Dec", 1, 2, 1, dec},
    {"Assigned", 1, 1, 0, assigned},
    {"High", 1, 1, 0, high},
    {"Low", 1, 1, 0, low},
    {"SetLength", 2, 2, 1, setLength},
    {"Err.Number", 0, 0, 0, errNumber},
    {"Err.Description", 0, 0, 0, errDescription},
    {"Err.Clear", 0, 0, 0, errClear},
    {"Abs", 1, 1, 0, absV},
    {"Round", 1, 1, 0, roundV},
    {"Trunc", 1, 1, 0, truncV},
    {"Now", 0, 0, 0, now},
    {"Date", 0, 0, 0, date},
    {"DateTimeToStr", 1, 1, 0, dateTimeToStr},
    {"StrToDateTime", 1, 1, 0, strToDateTime},
    {"EncodeDate", 3, 3, 0, encodeDate},
    {"ShowMessage", 1, 1, 0, showMessage},
    {"MsgBox", 1, 3, 0, showMessage},
    {"alert", 1, 1, 0, showMessage},
    {"print", 0, -1, 0, print},
    {"WriteLn", 0, -1, 0, print},
};

} // namespace

const Builtin* findBuiltin(const QString& name)
{
    // The index is built once, on the first call. Library entries are inserted after this table,
    // so one with the same lower-cased name replaces the common entry. An unknown name gives
    // nullptr.
    static const QHash<QString, const Builtin*> index = [] {
        QHash<QString, const Builtin*> h;
        for (const Builtin& b : Table)
            h.insert(QString::fromLatin1(b.name).toLower(), &b);
        size_t n = 0;
        const Builtin* more = libraryTable(n);
        for (size_t i = 0; i < n; ++i)
            h.insert(QString::fromLatin1(more[i].name).toLower(), &more[i]);
        return h;
    }();
    return index.value(name.toLower());
}

std::vector<const Builtin*> builtins()
{
    // The list is rebuilt on each call, common routines first, and duplicate names are kept.
    std::vector<const Builtin*> out;
    for (const Builtin& b : Table)
        out.push_back(&b);
    size_t n = 0;
    const Builtin* more = libraryTable(n);
    for (size_t i = 0; i < n; ++i)
        out.push_back(&more[i]);
    return out;
}

} // namespace script
