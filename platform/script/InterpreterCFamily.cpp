// What the C-like languages add to the interpreter: JavaScript's object literals, function values and
// closures, Date, the methods of arrays, and C's casts.
#include "Interpreter.h"

#include "Scripter.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace script {

namespace {

// JavaScript's position arguments: negative counts from the end, then clamped to 0..len.
int64_t relativeIndex(const Value& v, int64_t len)
{
    // An empty value (a missing argument) counts as position 0, and NaN also gives 0.
    const double d = v.isEmpty() ? 0 : v.toFloat();
    if (std::isnan(d))
        return 0;
    // Fractions round toward zero. The value is clamped to ±1e18 before the cast to int64_t, so a
    // huge or infinite double never overflows the conversion. With len 5: -2 gives 3, -7 gives 0,
    // 2.7 gives 2 and 9 gives 5.
    const int64_t i = d < 0 ? static_cast<int64_t>(std::max(-1e18, std::ceil(d)))
                            : static_cast<int64_t>(std::min(1e18, std::floor(d)));
    if (i < 0)
        return std::max<int64_t>(0, len + i);
    return std::min(i, len);
}

// Builds the milliseconds since the epoch for a local date and time given as JavaScript Date
// parts. The month counts from 0, the day from 1, and every part is truncated toward zero. Any
// part that is not finite, or out of range, gives NaN.
double localMsecs(double y, double mon, double d, double h, double mi, double s, double ms)
{
    // These bounds keep the later truncations to int and qint64 within range, and keep the QDate
    // arithmetic from overflowing.
    if (!std::isfinite(y) || !std::isfinite(mon) || !std::isfinite(d) || !std::isfinite(h) || !std::isfinite(mi)
        || !std::isfinite(s) || !std::isfinite(ms) || std::fabs(y) > 200000 || std::fabs(mon) > 1e6
        || std::fabs(d) > 1e8)
        return std::nan("");
    int year = static_cast<int>(std::trunc(y));
    if (year >= 0 && year <= 99)
        year += 1900; // JavaScript reads two-digit years so
    // Months and days are added from January 1, so out-of-range parts roll over. For example, y
    // 2020, mon 1, d 31 gives 2020-02-01 plus 30 days, which is 2020-03-02. A day of 0 gives the
    // last day of the previous month.
    const QDate date = QDate(year, 1, 1)
                           .addMonths(static_cast<int>(std::trunc(mon)))
                           .addDays(static_cast<qint64>(std::trunc(d)) - 1);
    if (!date.isValid())
        return std::nan("");
    // Midnight of that date in local time. Hours, minutes, seconds and milliseconds are then added
    // as a flat count, so 25 hours becomes the next day at 01:00.
    const QDateTime start(date, QTime(0, 0), Qt::LocalTime);
    const double extra = ((std::trunc(h) * 60 + std::trunc(mi)) * 60 + std::trunc(s)) * 1000 + std::trunc(ms);
    // Beyond ±8.64e15 ms, JavaScript's range for a time value, the result is NaN.
    if (std::fabs(extra) > 8.64e15)
        return std::nan("");
    return static_cast<double>(start.toMSecsSinceEpoch()) + extra;
}

} // namespace

// The function value takes the cells of the variables it uses from the functions around it.
Value Interpreter::makeClosure(Function* fn)
{
    // The cells are kept in the order of fn->captures, so bindCells can pair the closure's k-th
    // cell with the k-th capture.
    std::vector<std::shared_ptr<Value>> cells;
    cells.reserve(fn->captures.size());
    for (const auto& c : fn->captures)
        cells.push_back(m_cells ? (*m_cells)[static_cast<size_t>(c.first)] : nullptr);
    return Value::func(fn, std::move(cells));
}

// The log is pruned only when it reaches m_sweepPruned entries, so the cost of erase_if is spread
// over many pushes.
void Interpreter::logForSweep(Swept entry)
{
    if (m_sweepLog.size() >= m_sweepPruned) {
        std::erase_if(m_sweepLog, [](const Swept& s) { return s.expired(); });
        // The next threshold is twice the surviving entries, with a minimum of 64. For example, 10
        // survivors give 64, and 50 survivors give 100.
        m_sweepPruned = std::max<size_t>(64, m_sweepLog.size() * 2);
    }
    m_sweepLog.push_back(std::move(entry));
}

// The cells of a call: what the function captured (from its closure) and its own variables that
// functions inside it capture.
std::unique_ptr<std::vector<std::shared_ptr<Value>>> Interpreter::bindCells(Function* fn, Value* frame,
                                                                             const FuncData* closure)
{
    // There is one entry per frame slot. Only the captured and boxed slots get a cell, and the
    // rest stay null.
    auto cells = std::make_unique<std::vector<std::shared_ptr<Value>>>(static_cast<size_t>(fn->slotCount));
    for (size_t k = 0; k < fn->captures.size(); ++k) {
        const size_t slot = static_cast<size_t>(fn->captures[k].second);
        (*cells)[slot] = closure && k < closure->cells.size() && closure->cells[k] ? closure->cells[k]
                                                                                   : std::make_shared<Value>();
        // The frame slot becomes a reference to the cell's value. The shared_ptr kept in the
        // returned vector keeps the cell alive for the call.
        frame[slot] = Value::ref((*cells)[slot].get());
    }
    for (const int s : fn->boxedSlots) {
        const size_t slot = static_cast<size_t>(s);
        (*cells)[slot] = std::make_shared<Value>(std::move(frame[slot]));
        frame[slot] = Value::ref((*cells)[slot].get());
        // Only the new cells of boxed slots are logged. Captured cells come from the closure.
        logForSweep({(*cells)[slot], {}});
    }
    return cells;
}

Value Interpreter::newDict()
{
    Value o = Value::dict();
    // Each dictionary made here is recorded in the sweep log with its heap reference.
    logForSweep({{}, o.heapRef()});
    return o;
}

Value Interpreter::callFuncWith(const Value& f, const Value* argv, int argc)
{
    if (!f.isFunc())
        throw RunError(QStringLiteral("%1 is not a function").arg(f.toString(true)));
    // The arguments are copied so that callValue receives a non-const Value array and the caller's
    // array stays untouched.
    std::vector<Value> args(argv, argv + argc);
    return callValue(f, args.data(), argc, false);
}

// C's casts: integer types truncate toward zero and wrap to their width, float rounds to single precision.
Value Interpreter::cast(const QString& type, const Value& v)
{
    QString t = type;
    // Any trailing stars make the type a pointer, and every pointer type becomes a string. For
    // example, "char*" gives the text of the value, not a number.
    const bool pointer = t.endsWith(QLatin1Char('*'));
    while (t.endsWith(QLatin1Char('*')))
        t.chop(1);
    if (pointer || t == QLatin1String("string"))
        return Value(v.toString());
    if (t == QLatin1String("double"))
        return Value(v.toFloat());
    if (t == QLatin1String("float")) {
        const double d = v.toFloat();
        // A finite double beyond float's range becomes signed infinity instead of going through an
        // out-of-range float conversion.
        if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
            return Value(d > 0 ? HUGE_VAL : -HUGE_VAL);
        // Rounds through float. For example, 0.1 becomes 0.10000000149011612.
        return Value(static_cast<double>(static_cast<float>(d)));
    }
    if (t == QLatin1String("bool"))
        return Value(truth(v));
    if (t == QLatin1String("variant") || t == QLatin1String("auto") || t == QLatin1String("void"))
        return v;
    int64_t i = 0;
    // A one-character string gives its UTF-16 code. For example, "A" gives 65.
    if (v.isString() && v.stringValue().size() == 1) {
        i = v.stringValue()[0].unicode(); // a character: its code, as C has it
    } else if (v.isFloat()) {
        const double d = std::trunc(v.floatValue());
        // Doubles are truncated toward zero. NaN, infinities and magnitudes of 9.2e18 or more,
        // which is just under the int64 limit, throw instead of casting out of range.
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
            throw RunError(QStringLiteral("Integer overflow"));
        i = static_cast<int64_t>(d);
    } else {
        i = v.toInt();
    }
    const bool isUnsigned = t.startsWith(QLatin1String("unsigned")) || t == QLatin1String("byte");
    // The width is narrowed through uint64_t, so the result wraps modulo 2^bits. For example,
    // (char)300 gives 44, (unsigned char)-1 gives 255 and (short)40000 gives -25536.
    const uint64_t u = static_cast<uint64_t>(i);
    if (t.contains(QLatin1String("char")) || t == QLatin1String("byte"))
        return Value(
            isUnsigned ? static_cast<int64_t>(static_cast<uint8_t>(u)) : static_cast<int64_t>(static_cast<int8_t>(u)));
    if (t.contains(QLatin1String("short")))
        return Value(isUnsigned ? static_cast<int64_t>(static_cast<uint16_t>(u))
                                : static_cast<int64_t>(static_cast<int16_t>(u)));
    // A name containing "long long" keeps all 64 bits as they are.
    if (t.contains(QLatin1String("long long")))
        return Value(i);
    // Every other name, such as int, long, unsigned or an unknown name, wraps to 32 bits. For
    // example, (int)3e9 gives -1294967296.
    return Value(
        isUnsigned ? static_cast<int64_t>(static_cast<uint32_t>(u)) : static_cast<int64_t>(static_cast<int32_t>(u)));
}

// ---- Date ---------------------------------------------------------------------------------------

Value Interpreter::newDateOf(const std::vector<Value>& a)
{
    // A Date is a dictionary tagged "Date" whose time field holds milliseconds since the epoch.
    // NaN marks an invalid date.
    Value o = Value::dict();
    DictData* d = o.dictData();
    d->tag = QStringLiteral("Date");
    if (a.empty()) {
        // With no arguments, the Date holds the current time.
        d->time = static_cast<double>(QDateTime::currentMSecsSinceEpoch());
    } else if (a.size() == 1) {
        if (a[0].isString()) {
            // A string is read only as ISO date text with optional milliseconds. Any other text
            // gives NaN.
            QDateTime dt = QDateTime::fromString(a[0].stringValue().trimmed(), Qt::ISODateWithMs);
            d->time = dt.isValid() ? static_cast<double>(dt.toMSecsSinceEpoch()) : std::nan("");
        } else {
            d->time = a[0].toFloat();
        }
    } else {
        // With two or more arguments, the year and month are always given. The day defaults to 1,
        // and the time parts default to 0.
        auto at = [&](size_t i, double def) { return i < a.size() ? a[i].toFloat() : def; };
        d->time = localMsecs(at(0, 1970), at(1, 0), at(2, 1), at(3, 0), at(4, 0), at(5, 0), at(6, 0));
    }
    // A time outside JavaScript's ±8.64e15 ms range becomes NaN, whichever way it was made.
    if (std::isfinite(d->time) && std::fabs(d->time) > 8.64e15)
        d->time = std::nan("");
    return o;
}

Value Interpreter::dateMethod(DictData* d, const QString& name, const std::vector<Value>& args)
{
    (void)args;
    // A whole-number time is returned as an integer. NaN and fractional times are returned as
    // floats.
    if (name == QLatin1String("getTime") || name == QLatin1String("valueOf"))
        return std::isfinite(d->time) && d->time == std::trunc(d->time) ? Value(static_cast<int64_t>(d->time))
                                                                        : Value(d->time);
    if (name == QLatin1String("toString"))
        return Value(dateText(d->time));
    // Every getter below gives NaN for an invalid date. getTime, valueOf and toString have already
    // been handled above, since they also work on NaN.
    if (!std::isfinite(d->time))
        return Value(std::nan(""));
    // Times are floored to whole milliseconds and read in local time.
    const QDateTime dt = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::floor(d->time)));
    const QDate date = dt.date();
    const QTime time = dt.time();
    if (name == QLatin1String("getFullYear"))
        return Value(date.year());
    if (name == QLatin1String("getMonth"))
        return Value(date.month() - 1);
    if (name == QLatin1String("getDate"))
        return Value(date.day());
    // Qt numbers the days 1 for Monday through 7 for Sunday. Taking the result modulo 7 gives
    // JavaScript's numbering, where 0 is Sunday.
    if (name == QLatin1String("getDay"))
        return Value(date.dayOfWeek() % 7);
    if (name == QLatin1String("getHours"))
        return Value(time.hour());
    if (name == QLatin1String("getMinutes"))
        return Value(time.minute());
    if (name == QLatin1String("getSeconds"))
        return Value(time.second());
    if (name == QLatin1String("getMilliseconds"))
        return Value(time.msec());
    if (name == QLatin1String("toISOString"))
        return Value(dt.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")));
    // These take the first 15 characters of dateText's output, or everything from index 16, so
    // they depend on that layout.
    if (name == QLatin1String("toDateString"))
        return Value(dateText(d->time).left(15));
    if (name == QLatin1String("toTimeString"))
        return Value(dateText(d->time).mid(16));
    if (name == QLatin1String("toLocaleDateString"))
        return Value(QLocale().toString(
            QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::floor(d->time))).date(), QLocale::ShortFormat));
    // An unknown name throws rather than returning an empty value.
    throw RunError(QStringLiteral("Unknown member '%1' of Date").arg(name));
}

// ---- arrays -------------------------------------------------------------------------------------

// Whether arrayMethod takes the name.
bool Interpreter::isArrayMethod(const QString& name)
{
    // This list must match the names that arrayMethod handles.
    static const char* const names[] = {"pop", "shift", "unshift", "indexOf", "lastIndexOf", "includes", "slice",
                                        "splice", "concat", "reverse", "forEach", "map", "filter", "some", "every",
                                        "find", "findIndex", "reduce", "sort"};
    return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return name == QLatin1String(n); });
}

// The JavaScript methods of arrays with their arguments in hand; false when the name is not one of them.
bool Interpreter::arrayMethod(const Value& base, const QString& name, const Value* args, size_t argc, Value& result)
{
    ArrayData* a = base.arrayData();
    // A missing argument reads as an empty Value.
    auto arg = [&](size_t i) { return i < argc ? args[i] : Value(); };
    auto callback = [&]() {
        Value f = arg(0);
        if (!f.isFunc())
            throw RunError(QStringLiteral("'%1' needs a function").arg(name));
        return f;
    };
    // Wraps a vector of items as a new array value. slice, splice, concat, map and filter return
    // their results through it.
    auto fresh = [](std::vector<Value> items) {
        Value r = Value::array(0, 0);
        r.arrayData()->items = std::move(items);
        return r;
    };
    // The length is taken once, before any callback runs. The loops below also check the live
    // size.
    const int64_t len = static_cast<int64_t>(a->items.size());
    // pop and shift on an empty array return an empty value and leave the array unchanged.
    if (name == QLatin1String("pop") || name == QLatin1String("shift")) {
        if (a->items.empty()) {
            result = Value();
        } else if (name == QLatin1String("pop")) {
            result = a->items.back();
            a->items.pop_back();
        } else {
            result = a->items.front();
            a->items.erase(a->items.begin());
        }
        return true;
    }
    if (name == QLatin1String("unshift")) {
        // The arguments are deep-copied and inserted in their given order, so [3].unshift(1, 2)
        // gives [1, 2, 3] and returns 3.
        std::vector<Value> front;
        for (size_t i = 0; i < argc; ++i)
            front.push_back(args[i].deepCopy());
        a->items.insert(a->items.begin(), front.begin(), front.end());
        result = Value(static_cast<int64_t>(a->items.size()));
        return true;
    }
    if (name == QLatin1String("indexOf") || name == QLatin1String("lastIndexOf") || name == QLatin1String("includes")) {
        const Value x = arg(0);
        // The module's jsStyle flag selects the kind of equality passed to equals.
        const bool js = m_module->jsStyle;
        int64_t found = -1;
        if (name == QLatin1String("lastIndexOf")) {
            // lastIndexOf always scans the whole array from the end and takes no start argument.
            for (int64_t i = len - 1; i >= 0 && found < 0; --i) {
                if (equals(a->items[static_cast<size_t>(i)], x, js, true))
                    found = i;
            }
        } else {
            // The start comes from relativeIndex. For example, with length 5 and a start of -2,
            // the search begins at index 3.
            for (int64_t i = argc > 1 ? relativeIndex(arg(1), len) : 0; i < len && found < 0; ++i) {
                if (equals(a->items[static_cast<size_t>(i)], x, js, true))
                    found = i;
            }
        }
        result = name == QLatin1String("includes") ? Value(found >= 0) : Value(found);
        return true;
    }
    if (name == QLatin1String("slice")) {
        const int64_t from = relativeIndex(arg(0), len);
        // An empty second argument means the end of the array. If from is at or past to, the copy
        // is empty. For example, [a, b, c, d].slice(1, -1) gives [b, c].
        const int64_t to = argc > 1 && !arg(1).isEmpty() ? relativeIndex(arg(1), len) : len;
        std::vector<Value> items;
        for (int64_t i = from; i < to; ++i)
            items.push_back(a->items[static_cast<size_t>(i)]);
        result = fresh(std::move(items));
        return true;
    }
    if (name == QLatin1String("splice")) {
        const int64_t from = relativeIndex(arg(0), len);
        int64_t count = len - from;
        if (argc > 1) {
            const double c = arg(1).toFloat();
            // The count defaults to the rest of the array, is clamped to what remains, and becomes
            // 0 when it is NaN or negative. For example, with length 5, splice(-2, 10) removes 2
            // items from index 3.
            count = std::isnan(c) || c < 0 ? 0 : static_cast<int64_t>(std::min(c, static_cast<double>(len - from)));
        }
        std::vector<Value> inserted;
        for (size_t i = 2; i < argc; ++i)
            inserted.push_back(args[i].deepCopy());
        // Growth past ten million items is refused before the array is changed.
        if (a->items.size() + inserted.size() > 10'000'000)
            throw RunError(QStringLiteral("Array too large"));
        auto first = a->items.begin() + from;
        std::vector<Value> removed(first, first + count);
        // The removed run is copied out first, then erased, and the new items go in at the same
        // position. The removed items are returned as a new array.
        a->items.erase(first, first + count);
        a->items.insert(a->items.begin() + from, inserted.begin(), inserted.end());
        result = fresh(std::move(removed));
        return true;
    }
    if (name == QLatin1String("concat")) {
        std::vector<Value> items = a->items;
        for (size_t k = 0; k < argc; ++k) {
            const Value& v = args[k];
            // Array arguments are spread one level. Any other value is appended as a single item.
            if (v.isArray())
                items.insert(items.end(), v.arrayData()->items.begin(), v.arrayData()->items.end());
            else
                items.push_back(v);
            // The size is checked after each argument, so a run of large arrays fails early.
            if (items.size() > 10'000'000)
                throw RunError(QStringLiteral("Array too large"));
        }
        result = fresh(std::move(items));
        return true;
    }
    if (name == QLatin1String("reverse")) {
        // The array is reversed in place and the same array value is returned.
        std::reverse(a->items.begin(), a->items.end());
        result = base;
        return true;
    }
    if (name == QLatin1String("forEach") || name == QLatin1String("map") || name == QLatin1String("filter")
        || name == QLatin1String("some") || name == QLatin1String("every") || name == QLatin1String("find")
        || name == QLatin1String("findIndex")) {
        const Value f = callback();
        std::vector<Value> out;
        result = Value();
        // The result with no match is undefined for forEach and find, -1 for findIndex, false for
        // some and true for every. So every on an empty array gives true.
        if (name == QLatin1String("findIndex"))
            result = Value(int64_t(-1));
        else if (name == QLatin1String("some") || name == QLatin1String("every"))
            result = Value(name == QLatin1String("every"));
        // The callback may change the array: visit the items it had, while they are there.
        for (int64_t i = 0; i < len && i < static_cast<int64_t>(a->items.size()); ++i) {
            // The item is copied before the call, so whatever the callback does to the array
            // cannot change the item that filter or find keep.
            const Value item = a->items[static_cast<size_t>(i)];
            // The callback receives the item, its index and the array itself, as in JavaScript.
            const Value argv[3] = { item, Value(i), base };
            const Value r = callFuncWith(f, argv, 3);
            if (name == QLatin1String("map")) {
                out.push_back(r);
            } else if (name == QLatin1String("filter")) {
                if (truth(r))
                    out.push_back(item);
            } else if (name == QLatin1String("some") && truth(r)) {
                result = Value(true);
                break;
            } else if (name == QLatin1String("every") && !truth(r)) {
                result = Value(false);
                break;
            } else if (name == QLatin1String("find") && truth(r)) {
                result = item;
                break;
            } else if (name == QLatin1String("findIndex") && truth(r)) {
                result = Value(i);
                break;
            }
        }
        // map and filter return new arrays, and the source array is left unchanged.
        if (name == QLatin1String("map") || name == QLatin1String("filter"))
            result = fresh(std::move(out));
        return true;
    }
    if (name == QLatin1String("reduce")) {
        const Value f = callback();
        int64_t i = 0;
        // Without an initial value, the first item seeds the accumulator and the visits start at
        // index 1. For example, [1, 2, 3].reduce(f) calls f(1, 2, 1, arr) and then f(result, 3, 2,
        // arr).
        Value acc;
        if (argc > 1) {
            acc = arg(1);
        } else {
            // An empty array with no initial value throws rather than returning undefined.
            if (len == 0)
                throw RunError(QStringLiteral("Reduce of an empty array with no initial value"));
            acc = a->items[0];
            i = 1;
        }
        // The loop stops at the original length, or sooner if the callback has shrunk the array.
        for (; i < len && i < static_cast<int64_t>(a->items.size()); ++i) {
            const Value argv[4] = { acc, a->items[static_cast<size_t>(i)], Value(i), base };
            acc = callFuncWith(f, argv, 4);
        }
        result = acc;
        return true;
    }
    if (name == QLatin1String("sort")) {
        // A merge sort of a copy: stable, and safe whatever the compare function answers.
        const Value f = argc == 0 ? Value() : callback();
        std::vector<Value> items = a->items;
        std::vector<Value> tmp(items.size());
        // after(x, y) is true when y must come before x. On a tie the left item is taken, which
        // keeps equal items in their order. With no compare function, items are ordered by their
        // string form.
        auto after = [&](const Value& x, const Value& y) -> bool {
            if (x.isEmpty() || y.isEmpty())
                return x.isEmpty() && !y.isEmpty(); // undefined goes last
            if (f.isEmpty())
                return x.toString(true) > y.toString(true);
            const Value argv[2] = { x, y };
            const Value r = callFuncWith(f, argv, 2);
            return r.toFloat() > 0;
        };
        // This is a bottom-up merge: runs of width 1, 2, 4 and so on are merged pairwise into tmp.
        // Five items take three passes.
        for (size_t width = 1; width < items.size(); width *= 2) {
            for (size_t lo = 0; lo < items.size(); lo += 2 * width) {
                const size_t mid = std::min(lo + width, items.size()), hi = std::min(lo + 2 * width, items.size());
                size_t i = lo, j = mid, k = lo;
                while (i < mid && j < hi)
                    tmp[k++] = after(items[i], items[j]) ? items[j++] : items[i++];
                while (i < mid)
                    tmp[k++] = items[i++];
                while (j < hi)
                    tmp[k++] = items[j++];
            }
            // Each pass writes every index of tmp, so swapping makes tmp's merged result the
            // source for the next pass without clearing it.
            items.swap(tmp);
            // checkStop is reached once per pass, between the calls to the compare function.
            checkStop();
        }
        // The array is replaced only once the sort is done, so a compare function that reads the
        // array sees the original order throughout.
        a->items = std::move(items);
        result = base;
        return true;
    }
    // An unknown name returns false with the result untouched, so the caller can look the name up
    // elsewhere.
    return false;
}

} // namespace script
