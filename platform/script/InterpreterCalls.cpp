// The interpreter's members, indexes and calls: script routines, host routines, constructors and Free.
#include "Interpreter.h"

#include "Builtins.h"
#include "Bytecode.h"
#include "InterpreterSupport.h"
#include "Scripter.h"

#include <cmath>

namespace script {

// ---- members and indexes ------------------------------------------------------------------------

const ClassInfo* Interpreter::classOf(const Value& obj) const
{
    // Resolves a handle's class once and stores it in h->cls, so later calls return at once. The
    // first lookup tries a small slot table keyed by the address of the class-name text. If that
    // misses, it falls back to m_classCache, which is keyed by the text itself.
    ObjectHandle* h = obj.handle();
    if (!h->cls) {
        // Hosts hand out many objects of few classes, their names mostly the same texts: a name is looked
        // up once per run, and a few recent ones (held, so their texts cannot move) are known by address.
        const QChar* text = h->className.constData();
        // The slot index comes from the address of the name's characters, not from their content.
        // Shifting by 4 drops the low bits that alignment makes alike. For example, address 0x1040
        // >> 4 is 260, and with 64 slots that gives slot 4. The slot table must not be empty,
        // since the index is taken modulo its size.
        ClassSlot& slot = m_classSlots[(reinterpret_cast<uintptr_t>(text) >> 4) % m_classSlots.size()];
        // A hit needs the very same character buffer and the same length. A handle whose name has
        // equal text in another buffer misses here and is found through the hash lookup below. The
        // isNull test keeps a slot that was never filled from matching.
        if (text == slot.name.constData() && h->className.size() == slot.name.size() && !slot.name.isNull()) {
            h->cls = slot.cls;
        } else {
            // The registry's answer is cached per name, including a null answer. A class the
            // registry lacks is therefore asked about only once per interpreter.
            auto it = m_classCache.constFind(h->className);
            if (it == m_classCache.constEnd())
                it = m_classCache.insert(h->className, Registry::instance().findClass(h->className));
            h->cls = *it;
            // Assigning shares the handle's text, so later handles built from that same text find
            // this slot by address.
            slot.name = h->className;
            slot.cls = h->cls;
        }
    }
    return h->cls;
}

// Checks the freed state before the class, so a freed object gets the freed-object error. Callers
// that get a return value always get a non-null class.
const ClassInfo* Interpreter::liveClass(const Value& obj, const QString& member) const
{
    if (!obj.handle()->alive())
        throw RunError(QStringLiteral("Access to a freed object ('%1')").arg(member));
    const ClassInfo* cls = classOf(obj);
    if (!cls)
        throw RunError(QStringLiteral("Class %1 has no member '%2'").arg(obj.handle()->className, member));
    return cls;
}

// JavaScript's position argument: an integer, NaN as 0, clamped to 0..len (negative from the end when
// fromEnd).
static int64_t textIndex(const Value& v, int64_t len, bool fromEnd)
{
    // Example with len 5 and fromEnd set: -2 becomes 3, -9 becomes -4 and clamps to 0, and 7
    // clamps to 5.
    if (v.isInt()) {
        const int64_t i = v.intValue();
        return std::clamp(fromEnd && i < 0 ? i + len : i, int64_t(0), len);
    }
    // An empty value counts as 0. Fractions are truncated toward zero, so -2.7 becomes -2, and
    // with fromEnd and len 5 that gives 3.
    const double d = v.isEmpty() ? 0 : v.toFloat();
    if (std::isnan(d))
        return 0;
    double i = std::trunc(d);
    if (fromEnd && i < 0)
        i += static_cast<double>(len);
    // The clamp is done on the double before the cast, so a value like 1e300 is cut to len instead
    // of overflowing int64_t.
    return static_cast<int64_t>(std::clamp(i, 0.0, static_cast<double>(len)));
}

namespace {

// The methods of a text, by their lower-cased names (a member node keeps the one its name gives).
enum class TextMethod : int8_t {
    // Unknown (-1) means the node has not been looked up yet. None (0) means it was looked up and
    // names no text method.
    Unknown = -1, None, Length, ToUpperCase, ToLowerCase, Trim, TrimStart, TrimEnd, CharAt, CharCodeAt, IndexOf,
    LastIndexOf, Includes, StartsWith, EndsWith, Substring, Substr, Slice, Split, Replace, ReplaceAll, Concat, Repeat,
    PadStart, PadEnd, ToString
};

TextMethod textMethod(const Expr* member)
{
    // The looked-up method is cached on the expression node, written through a const pointer, so
    // later calls skip the hash.
    if (member->textMethod != static_cast<int8_t>(TextMethod::Unknown))
        return static_cast<TextMethod>(member->textMethod);
    static const QHash<QString, TextMethod> byName = {
        {QStringLiteral("length"), TextMethod::Length}, {QStringLiteral("touppercase"), TextMethod::ToUpperCase},
        {QStringLiteral("tolowercase"), TextMethod::ToLowerCase}, {QStringLiteral("trim"), TextMethod::Trim},
        {QStringLiteral("trimstart"), TextMethod::TrimStart}, {QStringLiteral("trimend"), TextMethod::TrimEnd},
        {QStringLiteral("charat"), TextMethod::CharAt}, {QStringLiteral("charcodeat"), TextMethod::CharCodeAt},
        {QStringLiteral("indexof"), TextMethod::IndexOf}, {QStringLiteral("lastindexof"), TextMethod::LastIndexOf},
        {QStringLiteral("includes"), TextMethod::Includes}, {QStringLiteral("startswith"), TextMethod::StartsWith},
        {QStringLiteral("endswith"), TextMethod::EndsWith}, {QStringLiteral("substring"), TextMethod::Substring},
        {QStringLiteral("substr"), TextMethod::Substr}, {QStringLiteral("slice"), TextMethod::Slice},
        {QStringLiteral("split"), TextMethod::Split}, {QStringLiteral("replace"), TextMethod::Replace},
        {QStringLiteral("replaceall"), TextMethod::ReplaceAll}, {QStringLiteral("concat"), TextMethod::Concat},
        {QStringLiteral("repeat"), TextMethod::Repeat}, {QStringLiteral("padstart"), TextMethod::PadStart},
        {QStringLiteral("padend"), TextMethod::PadEnd}, {QStringLiteral("tostring"), TextMethod::ToString}};
    // The lookup uses lowerName, so "toUpperCase" and "TOUPPERCASE" map alike. A miss stores None,
    // so it is not looked up again either.
    const TextMethod m = byName.value(member->lowerName, TextMethod::None);
    member->textMethod = static_cast<int8_t>(m);
    return m;
}

} // namespace

// The methods of a text; positions count from 0, as in JavaScript.
static Value stringMember(const QString& s, TextMethod m, const Value* args, size_t argc, bool& found)
{
    // found is cleared only at the very end, when no method matched.
    found = true;
    const int64_t len = s.size();
    // A missing argument reads as the text "undefined", as JavaScript converts it. For example,
    // "xundefinedy".indexOf() returns 1.
    auto text = [&](size_t i) { return i < argc ? args[i].toString(true) : QStringLiteral("undefined"); };
    // the same, a text argument read where it is
    QString scratch;
    // A string argument is returned by reference without a copy. Any other argument is converted
    // into the single shared scratch, so each method may hold only one textRef result at a time;
    // every branch below calls it once.
    auto textRef = [&](size_t i) -> const QString& {
        if (i < argc && args[i].isString())
            return args[i].stringValue();
        scratch = text(i);
        return scratch;
    };
    // An Empty argument counts as absent, so it takes the method's default just as a missing one
    // does.
    auto has = [&](size_t i) { return i < argc && !args[i].isEmpty(); };
    // Arguments that are present become positions through textIndex, clamped to 0..len; absent
    // ones take def unchanged.
    auto pos = [&](size_t i, int64_t def, bool fromEnd) { return has(i) ? textIndex(args[i], len, fromEnd) : def; };
    // Both ends are already within 0..len. When a >= b the result is an empty text rather than a
    // negative-length mid.
    auto part = [&](int64_t a, int64_t b) {
        return Value(a < b ? s.mid(static_cast<int>(a), static_cast<int>(b - a)) : QString());
    };
    if (m == TextMethod::Length)
        return Value(len);
    if (m == TextMethod::ToUpperCase)
        return Value(s.toUpper());
    if (m == TextMethod::ToLowerCase)
        return Value(s.toLower());
    if (m == TextMethod::Trim)
        return Value(s.trimmed());
    // Only one side is scanned. For example, "  ab ".trimStart() moves a to 2 and gives "ab ".
    if (m == TextMethod::TrimStart || m == TextMethod::TrimEnd) {
        int a = 0, b = static_cast<int>(len);
        if (m == TextMethod::TrimStart)
            while (a < b && s[a].isSpace())
                ++a;
        else
            while (b > a && s[b - 1].isSpace())
                --b;
        return Value(s.mid(a, b - a));
    }
    if (m == TextMethod::CharAt || m == TextMethod::CharCodeAt) {
        // The index is truncated by the int cast. "abc".charAt(1.9) reads index 1, giving "b". An
        // index outside 0..len-1 gives an empty text for charAt and NaN for charCodeAt.
        const double d = has(0) ? args[0].toFloat() : 0;
        const bool inside = d >= 0 && d < static_cast<double>(len);
        const int i = inside ? static_cast<int>(d) : 0;
        if (m == TextMethod::CharAt)
            return Value(inside ? QString(s[i]) : QString());
        return inside ? Value(static_cast<int64_t>(s[i].unicode())) : Value(std::nan(""));
    }
    if (m == TextMethod::IndexOf)
        return Value(static_cast<int64_t>(s.indexOf(textRef(0), static_cast<int>(pos(1, 0, false)))));
    // With no position the search starts from len, so the whole text is searched backwards.
    if (m == TextMethod::LastIndexOf)
        return Value(static_cast<int64_t>(s.lastIndexOf(textRef(0), static_cast<int>(pos(1, len, false)))));
    if (m == TextMethod::Includes)
        return Value(s.indexOf(textRef(0), static_cast<int>(pos(1, 0, false))) >= 0);
    // The position cuts text off the front. "abc".startsWith("b", 1) tests "bc", which is true.
    if (m == TextMethod::StartsWith)
        return Value(s.mid(static_cast<int>(pos(1, 0, false))).startsWith(textRef(0)));
    // The position keeps only the first n characters. "abc".endsWith("b", 2) tests "ab", which is
    // true.
    if (m == TextMethod::EndsWith)
        return Value(s.left(static_cast<int>(pos(1, len, false))).endsWith(textRef(0)));
    if (m == TextMethod::Substring) {
        int64_t a = pos(0, 0, false), b = pos(1, len, false);
        // Reversed ends are swapped, so "hello".substring(4, 1) becomes 1..4 and gives "ell".
        if (a > b)
            std::swap(a, b);
        return part(a, b);
    }
    if (m == TextMethod::Substr) {
        const int64_t a = pos(0, 0, true);
        const double n = has(1) ? args[1].toFloat() : static_cast<double>(len);
        const int64_t count =
            std::isnan(n) || n <= 0 ? 0 : static_cast<int64_t>(std::min(n, static_cast<double>(len - a)));
        return part(a, a + count);
    }
    if (m == TextMethod::Slice)
        return part(pos(0, 0, true), pos(1, len, true));
    if (m == TextMethod::Split) {
        Value r = Value::array(0, 0);
        std::vector<Value>& items = r.arrayData()->items;
        // With no separator the result is one item holding the whole text. An empty separator
        // splits into single UTF-16 units. Any other separator keeps empty pieces, so "a,,b" gives
        // three items.
        if (!has(0)) {
            items.push_back(Value(s));
        } else if (const QString sep = text(0); sep.isEmpty()) {
            for (const QChar c : s)
                items.push_back(Value(QString(c)));
        } else {
            for (const QString& p : s.split(sep))
                items.push_back(Value(p));
        }
        if (has(1)) {
            const double n = args[1].toFloat();
            // The limit truncates toward zero and is capped at 1e9. NaN or a negative limit keeps
            // no items. For example, "a,b,c".split(",", 2) gives ["a","b"].
            const size_t keep = std::isnan(n) || n < 0 ? 0 : static_cast<size_t>(std::min(n, 1e9));
            if (items.size() > keep)
                items.resize(keep);
        }
        return r;
    }
    // The search text is matched literally, not as a pattern. replace changes only the first
    // match: "aXbX".replace("X","-") gives "a-bX".
    if (m == TextMethod::Replace || m == TextMethod::ReplaceAll) {
        const QString what = text(0), with = text(1);
        if (m == TextMethod::ReplaceAll) {
            // The copy is needed because s is const and QString::replace changes its object. An
            // empty search text returns the copy unchanged.
            QString r = s;
            return Value(what.isEmpty() ? r : r.replace(what, with));
        }
        const int at = s.indexOf(what);
        if (at < 0)
            return Value(s);
        return Value(s.left(at) + with + s.mid(at + what.size()));
    }
    if (m == TextMethod::Concat) {
        QString r = s;
        for (size_t i = 0; i < argc; ++i)
            r += args[i].toString(true);
        return Value(r);
    }
    if (m == TextMethod::Repeat) {
        const double n = has(0) ? args[0].toFloat() : 0;
        // Both the count and the result length are limited to 1 << 26 (67108864) characters. A
        // fractional count is truncated by the int cast, so "ab".repeat(2.9) gives "abab".
        if (std::isnan(n) || n < 0 || n > (1 << 26) || n * static_cast<double>(len) > (1 << 26))
            throw RunError(QStringLiteral("Invalid count value"));
        return Value(s.repeated(static_cast<int>(n)));
    }
    if (m == TextMethod::PadStart || m == TextMethod::PadEnd) {
        const double n = has(0) ? args[0].toFloat() : 0;
        const QString fill = has(1) ? text(1) : QStringLiteral(" ");
        // The text comes back unchanged when the target length is NaN or not above the current
        // length, or when the fill is empty.
        if (std::isnan(n) || n <= static_cast<double>(len) || fill.isEmpty())
            return Value(s);
        if (n > (1 << 26))
            throw RunError(QStringLiteral("String too long"));
        QString pad;
        // Whole fills are added and the excess is then cut off. "5".padStart(4, "ab") builds
        // "abab", truncates it to 3, and gives "aba5".
        while (pad.size() < static_cast<int>(n) - len)
            pad += fill;
        pad.truncate(static_cast<int>(n - static_cast<double>(len)));
        return Value(m == TextMethod::PadStart ? pad + s : s + pad);
    }
    if (m == TextMethod::ToString)
        return Value(s);
    // found = false lets each caller fall through to its own unknown-member error.
    found = false;
    return Value();
}

// Reads a member written without parentheses. Objects try a property first, then a method, then
// the names memberPlan knows. Records read a field, texts give only length, arrays give length or
// count, and dicts give any key.
Value Interpreter::memberOf(const Value& base, const Expr* e)
{
    switch (base.kind()) {
    case ValueKind::Object: {
        const ClassInfo* cls = liveClass(base, e->name);
        // The lookup is cached on the node and keyed by class. A node that sees objects of two
        // classes in turn looks them up again on each switch.
        if (e->cacheClass != cls) {
            e->cacheProperty = cls->findProperty(e->lowerName);
            e->cacheMethod = e->cacheProperty ? nullptr : cls->findMethod(e->lowerName);
            e->cacheClass = cls;
        }
        if (const PropertyInfo* p = e->cacheProperty) {
            if (!p->getter)
                throw RunError(QStringLiteral("Property '%1' cannot be read").arg(e->name));
            // A property with parameters must be read with indexes, through memberPlan's Indexed
            // path.
            if (!p->sig.params.empty())
                throw RunError(QStringLiteral("Property '%1' needs an index").arg(e->name));
            return invokeHost(p->getter, base, nullptr, 0);
        }
        if (e->cacheMethod) {
            // A method reached without a call is called only when the node's flag is set. It then
            // runs with its default arguments through callHostBare.
            if (!e->flag)
                throw RunError(QStringLiteral("Method '%1' needs parentheses").arg(e->name));
            return callHostBare(e->cacheMethod, base);
        }
        // Free, ClassName
        Value held;
        // With argc 0, memberPlan either returns the result in held or throws.
        memberPlan(base, e, 0, held);
        return held;
    }
    case ValueKind::Record: {
        const RecordData* r = base.recordData();
        // A record with no type has no fields, so every name reaches the error.
        const int idx = r->type ? r->type->fieldIndex(e->name) : -1;
        if (idx < 0)
            throw RunError(QStringLiteral("Unknown field '%1'").arg(e->name));
        return r->fields[static_cast<size_t>(idx)];
    }
    case ValueKind::String: {
        bool found = false;
        const TextMethod m = textMethod(e);
        Value v = stringMember(base.stringValue(), m, nullptr, 0, found);
        // Only length is readable without a call. Any other name, including a known text method,
        // ends at the unknown-member error below.
        if (found && m == TextMethod::Length)
            return v;
        break;
    }
    case ValueKind::Array:
        // The comparison uses lowerName, so Length, length and COUNT all give the item count.
        if (e->lowerName == QLatin1String("length") || e->lowerName == QLatin1String("count"))
            return Value(static_cast<int64_t>(base.arrayData()->items.size()));
        break;
    case ValueKind::Dict:
        // The key is e->name as written, not the lower-cased name.
        return base.dictData()->get(e->name);
    case ValueKind::Empty:
    case ValueKind::Null:
        throw RunError(QStringLiteral("Access to a nil object ('%1')").arg(e->name));
    default:
        break;
    }
    throw RunError(QStringLiteral("Unknown member '%1' of %2").arg(e->name, base.typeName()));
}

void Interpreter::storeMember(Value* bp, const Expr* e, const Value& v)
{
    // The value is reached through bp, so records and dicts are changed where they are held.
    if (bp->isRecord()) {
        RecordData* r = bp->recordData();
        const int idx = r->type ? r->type->fieldIndex(e->name) : -1;
        if (idx < 0)
            throw RunError(QStringLiteral("Unknown field '%1'").arg(e->name));
        // The value is converted to the field's declared type before it is stored.
        r->fields[static_cast<size_t>(idx)] = convertTo(v, r->type->fieldTypes[static_cast<size_t>(idx)]);
        return;
    }
    if (bp->isDict()) {
        bp->dictData()->set(e->name, v);
        return;
    }
    if (bp->isObject()) {
        const Value base = *bp;
        const ClassInfo* cls = liveClass(base, e->name);
        // Unlike memberOf, a store looks the property up every time and uses no per-node cache.
        const PropertyInfo* p = cls->findProperty(e->lowerName);
        if (!p)
            throw RunError(QStringLiteral("Unknown property '%1' of %2").arg(e->name, cls->name));
        if (!p->setter)
            throw RunError(QStringLiteral("Cannot assign to the read-only property '%1'").arg(e->name));
        if (!p->sig.params.empty())
            throw RunError(QStringLiteral("Property '%1' needs an index").arg(e->name));
        // The setter receives the value converted to the property's type as its only argument.
        Value arg = convertTo(v, p->sig.result);
        Value* argv[1] = {&arg};
        invokeHost(p->setter, base, argv, 1);
        return;
    }
    if (bp->isNil())
        throw RunError(QStringLiteral("Access to a nil object ('%1')").arg(e->name));
    throw RunError(QStringLiteral("Unknown member '%1' of %2").arg(e->name, bp->typeName()));
}

// Array indexes are offset by the array's low bound. With low 1 and three items, index 1 reads
// item 0 and index 4 is out of bounds. Text indexes start at 1, unlike the text methods: "abc"[1]
// gives "a".
Value Interpreter::elementOf(const Value& c, const Value& index)
{
    if (c.isArray()) {
        const ArrayData* a = c.arrayData();
        const int64_t i = index.toInt() - a->low;
        if (i < 0 || i >= static_cast<int64_t>(a->items.size()))
            throw RunError(QStringLiteral("Index out of bounds (%1)").arg(index.toInt()));
        return a->items[static_cast<size_t>(i)];
    }
    if (c.isString()) {
        const int64_t i = index.toInt();
        if (i < 1 || i > c.stringValue().size())
            throw RunError(QStringLiteral("Index out of bounds (%1)").arg(i));
        return Value(QString(c.stringValue()[static_cast<int>(i - 1)]));
    }
    if (c.isDict())
        return c.dictData()->get(index.toString(true));
    if (c.isObject()) {
        const ClassInfo* cls = liveClass(c, QStringLiteral("Items"));
        const PropertyInfo* p = cls->findProperty(QStringLiteral("items"));
        if (!p)
            p = cls->findProperty(QStringLiteral("strings"));
        // An object indexes through a one-parameter items property, or failing that a strings
        // property. Without either, it falls to the cannot-be-indexed error.
        if (p && p->getter && p->sig.params.size() == 1) {
            Value arg = convertTo(index, p->sig.params[0].type);
            Value* argv[1] = {&arg};
            return invokeHost(p->getter, c, argv, 1);
        }
    }
    if (c.isNil())
        throw RunError(QStringLiteral("Access to a nil object"));
    throw RunError(QStringLiteral("%1 cannot be indexed").arg(c.typeName()));
}

void Interpreter::storeElement(Value* cp, bool inPlace, const Value& index, const Value& v)
{
    if (cp->isArray()) {
        ArrayData* a = cp->arrayData();
        const int64_t i = index.toInt() - a->low;
        if (i < 0 || i >= static_cast<int64_t>(a->items.size())) {
            // In jsStyle modules a write past the end grows the array up to 10,000,000 items; new
            // items are default Values. For example, with 2 items and low 0, a write at 5 resizes
            // to 6. A negative offset is always an error.
            if (m_module->jsStyle && i >= 0 && i < 10'000'000) {
                a->items.resize(static_cast<size_t>(i + 1));
            } else {
                throw RunError(QStringLiteral("Index out of bounds (%1)").arg(index.toInt()));
            }
        }
        // The stored value is deep-copied, so the array does not share an array or record with its
        // source.
        a->items[static_cast<size_t>(i)] = v.deepCopy();
        return;
    }
    if (cp->isDict()) {
        cp->dictData()->set(index.toString(true), v);
        return;
    }
    // A text is changed only when inPlace is set. Otherwise it falls through to the
    // cannot-be-indexed error.
    if (cp->isString() && inPlace) {
        const int64_t i = index.toInt();
        if (i < 1 || i > cp->stringValue().size())
            throw RunError(QStringLiteral("Index out of bounds (%1)").arg(i));
        const QString ch = v.toString();
        // The value must convert to exactly one UTF-16 unit.
        if (ch.size() != 1)
            throw RunError(QStringLiteral("A single character is expected"));
        cp->stringRef()[static_cast<int>(i - 1)] = ch[0];
        return;
    }
    if (cp->isObject()) {
        const ClassInfo* cls = liveClass(*cp, QStringLiteral("Items"));
        const PropertyInfo* p = cls->findProperty(QStringLiteral("items"));
        if (!p)
            p = cls->findProperty(QStringLiteral("strings"));
        if (p && p->setter && p->sig.params.size() == 1) {
            Value a0 = convertTo(index, p->sig.params[0].type);
            Value a1 = convertTo(v, p->sig.result);
            // The setter receives the index first and the value second, each converted to its
            // declared type.
            Value* argv[2] = {&a0, &a1};
            invokeHost(p->setter, *cp, argv, 2);
            return;
        }
    }
    if (cp->isNil())
        throw RunError(QStringLiteral("Access to a nil object"));
    throw RunError(QStringLiteral("%1 cannot be indexed").arg(cp->typeName()));
}

// ---- calls --------------------------------------------------------------------------------------

void Interpreter::stackOverflow() const
{
    throw RunError(QStringLiteral("Stack overflow"));
}

void Interpreter::enterCall()
{
    char probe = 0;
    // The byte count is the distance from m_stackBase to a local here. This counts usage only
    // while the stack grows toward lower addresses below m_stackBase.
    const size_t used = static_cast<size_t>(m_stackBase - &probe);
    // On overflow, m_depth has not been raised and enterFunction has not yet changed any state, so
    // nothing needs to be restored.
    if (m_depth + 1 > m_maxDepth || used > m_stackLimit)
        stackOverflow();
    // Each successful enterCall is matched by the decrement in enterFunction's restore.
    ++m_depth;
}

// v is not const because a text argument is moved out of it. The caller must not read that
// argument again. Values that are references are shared only with by-reference parameters; other
// arrays and records are deep-copied.
void Interpreter::fillArg(const Param& p, Value& slot, Value& v)
{
    // the frame's slots start empty: a number is copied as it is, a text moved
    if (p.byRef && v.isRef())
        slot = v;
    else if (p.type.kind == TypeRef::Kind::Int && v.isInt() && fits32(v.intValue()))
        slot.assign(v);
    else if (p.type.kind == TypeRef::Kind::String && v.isString())
        slot = std::move(v);
    else if (isSimple(p.type) && !v.isNil())
        slot = convertTo(v, p.type);
    else if (v.isNumber() || v.isBool() || v.isNil())
        slot.assign(v); // nothing to copy deeply
    else
        slot = v.deepCopy();
}

// Precondition: argc is at most the number of parameters and at most slotCount. Slots after the
// arguments get their type's zero.
void Interpreter::fillFrame(Function* fn, const Chunk* code, Value* frame, Value* argv, int argc)
{
    const size_t slotCount = static_cast<size_t>(fn->slotCount);
    for (size_t i = 0; i < static_cast<size_t>(argc); ++i)
        fillArg(fn->params[i], frame[i], argv[i]);
    for (size_t i = static_cast<size_t>(argc); i < slotCount; ++i) {
        // plain zeros are copied from the compiled form's (an empty one is there already); records and
        // arrays are made afresh
        if (code && i < code->zeros.size() && code->plainZero[i]) {
            // The arena slot is already empty, so an empty zero needs no assignment.
            if (!code->zeros[i].isEmpty())
                frame[i].assign(code->zeros[i]);
        } else
            frame[i] = zeroValue(fn->slotTypes[i]);
    }
}

// The first converted arguments are filled into parameter slots. takeRaw then receives the range
// from converted to argc, and m_argsGiven records converted.
Value Interpreter::callPrepared(Function* fn, Value* argv, int argc, int converted, const FuncData* closure)
{
    checkStop();
    if (!fn->body)
        throw RunError(QStringLiteral("'%1' has no body").arg(fn->name));
    if (fn == m_entry)
        m_mainCalled = true;
    // The compiled routine's temporaries follow its slots in the same frame.
    const Chunk* code = codeOf(fn);
    size_t savedChunk = 0, savedUsed = 0;
    const size_t slotCount = static_cast<size_t>(fn->slotCount);
    const size_t frameSize = slotCount + (code ? static_cast<size_t>(code->temps) : 0);
    // The arena returns its previous position in savedChunk and savedUsed. The guard restores that
    // position when this function leaves, whether by return or by throw.
    Value* frame = m_arena.alloc(frameSize, savedChunk, savedUsed);
    struct FrameGuard {
        FrameArena& arena;
        Value* frame;
        size_t n, chunk, used;
        ~FrameGuard() { arena.release(frame, n, chunk, used); }
    } frameGuard{m_arena, frame, frameSize, savedChunk, savedUsed};
    fillFrame(fn, code, frame, argv, converted);
    takeRaw(frame, argv, converted, argc);
    std::unique_ptr<std::vector<std::shared_ptr<Value>>> cells;
    // Cells exist only for routines with captures or boxed slots. They are freed when this call
    // returns.
    if (!fn->captures.empty() || !fn->boxedSlots.empty()) [[unlikely]]
        cells = bindCells(fn, frame, closure);
    m_argsGiven = converted;
    // Temporaries start just after the slots. They are null when the routine has no compiled
    // chunk.
    return enterFunction(fn, frame, cells.get(), code ? frame + slotCount : nullptr);
}

Value Interpreter::enterFunction(Function* fn, Value* frame, std::vector<std::shared_ptr<Value>>* cells, Value* temps)
{
    // The caller's state, in one small block.
    const struct {
        Value* fp;
        std::vector<std::shared_ptr<Value>>* cells;
        Module* module;
        Function* function;
        const Stmt* onError;
        int line;
    } saved{m_fp, m_cells, m_module, m_function, m_onError, m_line};
    enterCall();
    m_fp = frame;
    m_cells = cells;
    m_module = fn->module;
    m_function = fn;
    m_onError = nullptr;
    // Clearing the return value keeps an earlier call's result from becoming the result of a
    // routine without a result slot.
    m_returnValue.clear();
    auto restore = [&]() {
        m_onError = saved.onError;
        m_fp = saved.fp;
        m_cells = saved.cells;
        m_module = saved.module;
        m_function = saved.function;
        m_line = saved.line;
        --m_depth;
    };
    try {
        runBody(fn, temps);
    } catch (RunError& e) {
        // Only the innermost frame stamps the line and module. Outer frames see e.line already set
        // and keep it.
        if (!e.line) {
            e.line = m_line;
            // The module name is read before restore, so it names the callee's module.
            e.module = m_module->name;
        }
        restore();
        throw;
    } catch (...) {
        restore();
        throw;
    }
    // The frame is released after this: its result slot is moved out, not copied.
    Value result;
    if (fn->resultSlot >= 0) {
        Value& r = frame[static_cast<size_t>(fn->resultSlot)];
        // A result slot holding a reference yields a copy of its target, since the target lives
        // outside this frame.
        if (r.isRef())
            result = *r.refTarget();
        else
            result = std::move(r);
    } else {
        result = std::move(m_returnValue);
        m_returnValue.clear();
    }
    restore();
    return result;
}

Value Interpreter::callHostBare(const MethodInfo* m, const Value& self)
{
    // When convertArgs is false no arguments are passed at all. Otherwise every parameter must
    // have a default, and the first one without a default throws.
    const size_t count = m->convertArgs ? m->sig.params.size() : 0;
    std::vector<Value> values(count);
    std::vector<Value*> ptrs(count);
    for (size_t i = 0; i < count; ++i) {
        if (!m->sig.params[i].hasDefault)
            throw RunError(QStringLiteral("Not enough actual parameters: '%1'").arg(m->sig.name));
        values[i] = m->sig.params[i].defaultValue;
        ptrs[i] = &values[i];
    }
    return invokeHost(m, self, ptrs.data(), static_cast<int>(count));
}

Value Interpreter::invokeHost(const MethodInfo* m, const Value& self, Value* const* argv, int argc)
{
    checkStop();
    const bool destructor = m->sig.kind == Signature::Kind::Destructor;
    // target is read before the thunk runs, and a destructor later uses it to remove the object
    // from m_created.
    void* target = self.isObject() ? self.handle()->ptr : nullptr;
    if (destructor) {
        if (!self.isObject() || !self.handle()->alive())
            throw RunError(QStringLiteral("Access to a freed object ('%1')").arg(m->sig.name));
        // Freeing is allowed for objects this interpreter constructed, or ones the registry
        // permits.
        if (!createdHere(self) && !Registry::instance().mayFree(self))
            throw RunError(QStringLiteral("Cannot free %1: the program owns it").arg(self.handle()->className));
    }
    CallContext ctx{self, argv, argc, &m_scripter};
    // The result is built where the caller takes it: the thunk makes it there (no copy or move on the
    // way, which would read it back just after it was written) and every way out returns r.
    auto guarded = [&](auto&& step) -> decltype(step()) {
        try {
            return step();
        } catch (...) {
            hostFailed(m);
        }
    };
    Value r = guarded([&] { return m->thunk ? m->thunk(ctx) : Value(); });
    // checkStop also runs after the host call, so a stop raised during the call is noticed before
    // the result is used.
    guarded([&] { checkStop(); });
    if (destructor) {
        m_created.remove(target);
        r.clear();
        return r;
    }
    if (m->sig.kind == Signature::Kind::Constructor) {
        // Constructed objects are recorded with their owner token, which createdHere later
        // compares.
        if (r.isObject())
            m_created.insert(r.handle()->ptr, r.handle()->token);
        return r;
    }
    // Results of other method kinds are brought to the declared result type in place.
    asDeclaredResult(r, *m);
    return r;
}

// Must be called from inside a catch handler, since the bare throw rethrows the current exception.
// RunError and TerminateSignal pass through unchanged; the others become a RunError.
void Interpreter::hostFailed(const MethodInfo* m)
{
    try {
        throw;
    } catch (const RunError&) {
        throw;
    } catch (const TerminateSignal&) {
        throw;
    } catch (const EngineError& e) {
        throw RunError(e.message());
    } catch (const std::exception& e) {
        throw RunError(QString::fromUtf8(e.what()));
    } catch (...) {
        throw RunError(QStringLiteral("Unknown error in '%1'").arg(m->sig.name));
    }
}

bool Interpreter::createdHere(const Value& obj) const
{
    auto it = m_created.constFind(obj.handle()->ptr);
    if (it == m_created.constEnd())
        return false;
    const std::weak_ptr<void>& mine = *it;
    const std::weak_ptr<void>& theirs = obj.handle()->token;
    // the same owner block, or both untracked
    return !mine.owner_before(theirs) && !theirs.owner_before(mine);
}

void Interpreter::freeObject(const Value& obj)
{
    // Freeing nil does nothing.
    if (obj.isNil())
        return;
    if (!obj.isObject())
        throw RunError(QStringLiteral("Free needs an object"));
    const ClassInfo* cls = liveClass(obj, QStringLiteral("Free"));
    // The class must have a method named destroy whose kind is Destructor.
    const MethodInfo* d = cls->findMethod(QStringLiteral("destroy"));
    if (!d || d->sig.kind != Signature::Kind::Destructor)
        throw RunError(QStringLiteral("Cannot free %1").arg(cls->name));
    invokeHost(d, obj, nullptr, 0);
}

// First step of a member call. It picks a plan, and may already put a result or a base value in
// held. memberArg then runs once per argument, and memberCallWith finishes the call.
Interpreter::MemberCall Interpreter::memberPlan(const Value& base, const Expr* callee, size_t argc, Value& held)
{
    const QString& lower = callee->lowerName;
    switch (base.kind()) {
    case ValueKind::Object: {
        // a method is called before: here the member is none
        const ClassInfo* cls = liveClass(base, callee->name);
        if (callee->cacheClass != cls) {
            callee->cacheProperty = cls->findProperty(lower);
            callee->cacheMethod = callee->cacheProperty ? nullptr : cls->findMethod(lower);
            callee->cacheClass = cls;
        }
        if (const PropertyInfo* p = callee->cacheProperty) {
            if (!p->getter)
                throw RunError(QStringLiteral("Property '%1' cannot be read").arg(callee->name));
            if (!p->sig.params.empty()) { // Basic: Items(I)
                // At most 4 indexes are allowed, matching the fixed argv[4] in memberCallWith.
                if (argc != p->sig.params.size() || argc > 4)
                    throw RunError(QStringLiteral("Wrong number of indexes for '%1'").arg(callee->name));
                return MemberCall::Indexed;
            }
            held = invokeHost(p->getter, base, nullptr, 0);
            // A plain property read with arguments is then indexed by them. obj.List(2) reads
            // List, then element 2.
            return argc ? MemberCall::Elements : MemberCall::Done;
        }
        if (lower == QLatin1String("free") || lower == QLatin1String("destroy")) {
            if (argc)
                throw RunError(QStringLiteral("Too many actual parameters: '%1'").arg(callee->name));
            freeObject(base);
            held = Value();
            return MemberCall::Done;
        }
        if (lower == QLatin1String("classname")) {
            held = Value(cls->name);
            return MemberCall::Done;
        }
        throw RunError(QStringLiteral("Class %1 has no member '%2'").arg(cls->name, callee->name));
    }
    case ValueKind::Record: {
        const RecordData* r = base.recordData();
        const int idx = r->type ? r->type->fieldIndex(callee->name) : -1;
        if (idx < 0)
            throw RunError(QStringLiteral("Unknown field '%1'").arg(callee->name));
        held = r->fields[static_cast<size_t>(idx)];
        return argc ? MemberCall::Elements : MemberCall::Done;
    }
    case ValueKind::String:
        return MemberCall::Values;
    case ValueKind::Dict: {
        const DictData* d = base.dictData();
        const QString& name = callee->name;
        if (d->tag == QLatin1String("Date"))
            return MemberCall::Values;
        const int i = d->find(name);
        // A dict key holding a function is called as a method. The name is matched exactly as
        // written.
        if (i >= 0 && d->values[static_cast<size_t>(i)].isFunc()) {
            held = d->values[static_cast<size_t>(i)];
            return MemberCall::FuncValue;
        }
        // hasOwnProperty and toString apply only when the dict has no key of that name.
        if (i < 0 && name == QLatin1String("hasOwnProperty") && argc == 1)
            return MemberCall::Values;
        if (i < 0 && name == QLatin1String("toString") && argc == 0) {
            held = Value(base.toString(true));
            return MemberCall::Done;
        }
        throw RunError(QStringLiteral("'%1' is not a function").arg(name));
    }
    case ValueKind::Array: {
        const QString& name = callee->name;
        // These three names are matched exactly. They run here with no arguments, and any
        // arguments written are not evaluated.
        if (name == QLatin1String("pop") || name == QLatin1String("shift") || name == QLatin1String("reverse")) {
            arrayMethod(base, name, nullptr, 0, held); // their arguments are not evaluated
            return MemberCall::Done;
        }
        // Names for isArrayMethod are matched as written, while push, add and join are matched
        // case-insensitively.
        if (isArrayMethod(name) || lower == QLatin1String("push") || lower == QLatin1String("add")
            || lower == QLatin1String("join"))
            return MemberCall::Values;
        if (lower == QLatin1String("length") || lower == QLatin1String("count")) {
            held = Value(static_cast<int64_t>(base.arrayData()->items.size()));
            return MemberCall::Done;
        }
        break;
    }
    case ValueKind::Empty:
    case ValueKind::Null:
        throw RunError(QStringLiteral("Access to a nil object ('%1')").arg(callee->name));
    default:
        break;
    }
    throw RunError(QStringLiteral("Unknown member '%1' of %2").arg(callee->name, base.typeName()));
}

// Called for each argument k in order. Elements replaces held by held[arg] each time, so r.m(1, 2)
// reads m[1][2]. Indexed converts argument k to the property's k-th parameter type. Other plans
// leave the argument as it is.
void Interpreter::memberArg(MemberCall how, const Value& base, const Expr* callee, size_t k, Value& held, Value& arg)
{
    if (how == MemberCall::Elements)
        held = elementOf(held, arg);
    else if (how == MemberCall::Indexed)
        arg = convertTo(arg, classOf(base)->findProperty(callee->lowerName)->sig.params[k].type);
}

Value Interpreter::memberCallWith(MemberCall how, const Value& base, const Expr* callee, Value& held, Value* args,
                                  size_t argc)
{
    const QString& lower = callee->lowerName;
    switch (how) {
    case MemberCall::Done:
    case MemberCall::Elements:
        return held;
    case MemberCall::Indexed: {
        // argc is at most 4, which memberPlan checked.
        Value* argv[4];
        for (size_t i = 0; i < argc; ++i)
            argv[i] = &args[i];
        // The property is looked up again here, not taken from the node's cache.
        return invokeHost(classOf(base)->findProperty(lower)->getter, base, argv, static_cast<int>(argc));
    }
    case MemberCall::FuncValue:
        return callValue(held, args, static_cast<int>(argc));
    case MemberCall::Values:
        break;
    }
    switch (base.kind()) {
    case ValueKind::String: {
        bool found = false;
        Value v = stringMember(base.stringValue(), textMethod(callee), args, argc, found);
        if (found)
            return v;
        break;
    }
    case ValueKind::Dict: {
        DictData* d = base.dictData();
        if (d->tag == QLatin1String("Date"))
            return dateMethod(d, callee->name, std::vector<Value>(args, args + argc));
        // For a dict without the Date tag, only hasOwnProperty reaches this line. memberPlan
        // checked that exactly one argument is given.
        return Value(d->find(args[0].toString(true)) >= 0); // hasOwnProperty
    }
    case ValueKind::Array: {
        ArrayData* a = base.arrayData();
        // arrayMethod returns true when it handled the name, with its result in r.
        if (Value r; arrayMethod(base, callee->name, args, argc, r))
            return r;
        if (lower == QLatin1String("push") || lower == QLatin1String("add")) {
            for (size_t i = 0; i < argc; ++i)
                a->items.push_back(args[i].deepCopy());
            return Value(static_cast<int64_t>(a->items.size()));
        }
        // join
        const QString sep = argc == 0 ? QStringLiteral(",") : args[0].toString(true);
        QStringList parts;
        for (const Value& v : a->items)
            parts << v.toString(true);
        return Value(parts.join(sep));
    }
    default:
        break;
    }
    throw RunError(QStringLiteral("Unknown member '%1' of %2").arg(callee->name, base.typeName()));
}

// A builtin's exceptions pass through or become a RunError. Only RunError, TerminateSignal and
// std::exception are caught; anything else propagates unchanged. checkStop runs after each
// successful call.
Value Interpreter::invokeBuiltin(const Builtin* b, Value* const* argv, int argc)
{
    try {
        Value r = b->fn(*this, argv, argc);
        checkStop();
        return r;
    } catch (const RunError&) {
        throw;
    } catch (const TerminateSignal&) {
        throw;
    } catch (const std::exception& e) {
        throw RunError(QString::fromUtf8(e.what()));
    }
}

} // namespace script
