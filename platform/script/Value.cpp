// The value model: construction, conversions and the text of a value.
#include "Value.h"

#include "Registry.h"
#include "ScriptError.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <array>
#include <cmath>
#include <limits>

namespace script {

namespace {

// Makes the shared object with the single-thread count policy that SharedData and CachedHandle
// use, so the result can be stored in them directly; std::make_shared would give the atomic
// policy, a different type.
template <class T>
std::__shared_ptr<T, __gnu_cxx::_S_single> makeShared()
{
    return std::__make_shared<T, __gnu_cxx::_S_single>();
}

// Two weak pointers count as the same owner when neither orders before the other. Two empty ones
// match, but a token whose object has died still keeps its control block, so it does not match an
// empty one.
bool sameOwner(const std::weak_ptr<void>& a, const std::weak_ptr<void>& b)
{
    return !a.owner_before(b) && !b.owner_before(a);
}

} // namespace

// Null in each thread until cacheSlot first runs there; cacheSlot then calls makeHandleCache.
thread_local CachedHandle* Value::s_handles = nullptr;

// Builds this thread's array of 64 slots on the first call and points s_handles at it. The slot
// for an address is (address >> 4) % 64: an object at 0x1230 gives 0x123 = 291, and 291 % 64 = 35.
CachedHandle* Value::makeHandleCache()
{
    // the handles go when the thread ends
    struct Cache {
        std::array<CachedHandle, 64> handles;
        // Clears the pointer when the thread's cache is destroyed, so s_handles no longer points
        // into the freed array.
        ~Cache() { s_handles = nullptr; }
    };
    static thread_local Cache cache;
    s_handles = cache.handles.data();
    return s_handles;
}

Value Value::object(void* ptr, const QString& className, const std::weak_ptr<void>& token)
{
    // Only a token with no control block counts as untracked; a token whose object has already
    // gone is still tracked, and its handle then reports the object dead.
    const bool tracked = !sameOwner(token, std::weak_ptr<void>{});
    // Fast path for tracked tokens: the cached handle is shared without building any lambdas.
    // Untracked calls fall through, and the general overload compares them.
    if (const CachedHandle& slot = cacheSlot(ptr); tracked && cacheHolds(slot, ptr, className, token))
        return Value(slot);
    // The token travels as an opaque pointer; the two lambdas cast it back in order to compare it
    // with a cached handle's token and to copy it into a new one.
    return object(ptr, className, tracked ? &token : nullptr,
                  [](const std::weak_ptr<void>& held, const void* t) {
                      return sameOwner(held, *static_cast<const std::weak_ptr<void>*>(t));
                  },
                  [](const void* t) { return *static_cast<const std::weak_ptr<void>*>(t); });
}

// Same as the overload above, except that makeToken moves the caller's weak pointer into the new
// handle instead of copying it.
Value Value::object(void* ptr, const QString& className, std::weak_ptr<void>&& token)
{
    const bool tracked = !sameOwner(token, std::weak_ptr<void>{});
    if (const CachedHandle& slot = cacheSlot(ptr); tracked && cacheHolds(slot, ptr, className, token))
        return Value(slot);
    return object(ptr, className, tracked ? &token : nullptr,
                  [](const std::weak_ptr<void>& held, const void* t) {
                      return sameOwner(held, *static_cast<const std::weak_ptr<void>*>(t));
                  },
                  [](const void* t) {
                      return std::move(*static_cast<std::weak_ptr<void>*>(const_cast<void*>(t)));
                  });
}

Value Value::object(void* ptr, const QString& className, const void* token,
                    bool (*sameToken)(const std::weak_ptr<void>&, const void*),
                    std::weak_ptr<void> (*makeToken)(const void*))
{
    Value v;
    // A null pointer gives nil and never touches the cache.
    if (!ptr) {
        v.m_kind = ValueKind::Null;
        return v;
    }
    v.m_kind = ValueKind::Object;
    const bool tracked = token != nullptr;
    CachedHandle& slot = cacheSlot(ptr);
    // The same object, class name and lifetime token (see cacheHolds).
    const ObjectHandle* h = slot.get();
    // The class name matches only when it shares the cached name's buffer and length. An equal
    // text in another buffer goes to newHandle, which then replaces the name and forgets the
    // resolved class.
    if (h && h->ptr == ptr && h->tracked == tracked && h->className.constData() == className.constData()
        && h->className.size() == className.size() && (!tracked || sameToken(h->token, token))) [[likely]] {
        v.m_heap = slot;
        return v;
    }
    // On a miss the slot is refilled, so the next lookup of a different object at the same slot
    // evicts this one.
    newHandle(slot, ptr, className, token, makeToken);
    v.m_heap = slot;
    return v;
}

// A handle that other values still share is left with them unchanged; the slot gets a fresh one
// instead.
void Value::newHandle(CachedHandle& slot, void* ptr, const QString& className, const void* token,
                      std::weak_ptr<void> (*makeToken)(const void*))
{
    // A handle no value holds any more (a walk over many objects leaves one behind at each step) is
    // taken over in place: no value can tell, and nothing is freed and allocated again.
    if (!slot || slot.use_count() != 1)
        slot = makeShared<ObjectHandle>();
    ObjectHandle& h = *slot;
    h.ptr = ptr;
    h.tracked = token != nullptr;
    // Only tracked objects copy a token; an untracked handle keeps an empty one, so alive() then
    // depends on the pointer alone.
    h.token = h.tracked ? makeToken(token) : std::weak_ptr<void>();
    // When the name buffer is unchanged, the class that was already looked up stays cached across
    // the reuse.
    if (h.className.constData() != className.constData() || h.className.size() != className.size()) {
        h.className = className;
        h.cls = nullptr; // the class is found again by the new name
    }
}

// Swaps the raw members. This is consistent because kinds below String keep both the text and the
// shared data empty.
void Value::swapWith(Value& v) noexcept
{
    std::swap(m_kind, v.m_kind);
    std::swap(m_u, v.m_u);
    m_str.swap(v.m_str);
    m_heap.swap(v.m_heap);
}

// Setting the kind first means that, while the shared data is being freed, this value already
// reads as empty.
void Value::release()
{
    // the shared data goes last: what it frees may hold this value
    m_kind = ValueKind::Empty;
    m_u.i = 0;
    m_str = QString();
    m_heap.reset();
}

// The default empty token makes the handle untracked.
Value Value::untrackedObject(void* ptr, const QString& className)
{
    return object(ptr, className);
}

// Each field starts as the zero value of its declared type, in declaration order; a null type
// gives a record with no fields.
Value Value::record(const RecordType* type)
{
    Value v;
    v.m_kind = ValueKind::Record;
    auto r = makeShared<RecordData>();
    r->type = type;
    if (type) {
        for (const TypeRef& t : type->fieldTypes)
            r->fields.push_back(zeroValue(t));
    }
    v.m_heap = std::move(r);
    return v;
}

// The items start Empty, not as an element type's zero value, and the element type is left unset.
Value Value::array(int64_t low, size_t count)
{
    Value v;
    v.m_kind = ValueKind::Array;
    auto a = makeShared<ArrayData>();
    a->low = low;
    a->items.resize(count);
    v.m_heap = std::move(a);
    return v;
}

Value Value::classRef(const ClassInfo* cls)
{
    Value v;
    v.m_kind = ValueKind::Class;
    v.m_u.cls = cls;
    return v;
}

// Holds a raw pointer to the variable. The conversions and typeName below look through it to the
// target.
Value Value::ref(Value* target)
{
    Value v;
    v.m_kind = ValueKind::Ref;
    v.m_u.ref = target;
    return v;
}

Value Value::dict()
{
    Value v;
    v.m_kind = ValueKind::Dict;
    v.m_heap = makeShared<DictData>();
    return v;
}

Value Value::func(Function* fn, std::vector<std::shared_ptr<Value>> cells)
{
    Value v;
    v.m_kind = ValueKind::Func;
    auto f = makeShared<FuncData>();
    f->fn = fn;
    f->cells = std::move(cells);
    v.m_heap = std::move(f);
    return v;
}

// A linear scan that returns the first match. Keys stay unique because set reuses an existing
// position.
int DictData::find(const QString& key) const
{
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == key)
            return static_cast<int>(i);
    }
    return -1;
}

// A missing key gives an Empty value, not nil.
Value DictData::get(const QString& key) const
{
    const int i = find(key);
    return i < 0 ? Value() : values[static_cast<size_t>(i)];
}

// An existing key keeps its position, which preserves the order in which keys were first set.
void DictData::set(const QString& key, const Value& v)
{
    const int i = find(key);
    if (i >= 0) {
        values[static_cast<size_t>(i)] = v;
        return;
    }
    keys.push_back(key);
    values.push_back(v);
}

// Called by toInt for every kind other than Int.
int64_t Value::convertToInt() const
{
    switch (m_kind) {
    case ValueKind::Int:
        return m_u.i;
    case ValueKind::Float:
        // Magnitudes beyond 9.2e18, as well as NaN and infinity, throw; otherwise the value is
        // truncated toward zero, so 2.7 gives 2 and -2.7 gives -2.
        if (!std::isfinite(m_u.d) || std::fabs(m_u.d) > 9.2e18)
            throw RunError(QStringLiteral("Integer overflow"));
        return static_cast<int64_t>(std::trunc(m_u.d));
    case ValueKind::Bool:
        return m_u.b ? 1 : 0;
    case ValueKind::Empty:
        return 0;
    case ValueKind::String: {
        Value n;
        // The trimmed text goes through parseNumber, so " $1F " gives 31 and "2.5" gives 2 by way
        // of the Float case.
        if (parseNumber(m_str.trimmed(), n))
            return n.toInt();
        throw RunError(QStringLiteral("'%1' is not a valid integer value").arg(m_str));
    }
    case ValueKind::Ref:
        return m_u.ref->toInt();
    case ValueKind::Dict:
        if (dictData()->tag == QLatin1String("Date"))
            return static_cast<int64_t>(dictData()->time);
        [[fallthrough]];
    // Null, objects, records, arrays, classes, functions and Dicts that are not Dates all reach
    // this case.
    default:
        throw RunError(QStringLiteral("Type mismatch: %1 where a number is expected").arg(typeName()));
    }
}

int Value::toInt32() const
{
    const int64_t v = toInt();
    // For example, 3000000000 fits in int64 but throws here.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw RunError(QStringLiteral("Integer overflow"));
    return static_cast<int>(v);
}

double Value::toFloat() const
{
    switch (m_kind) {
    case ValueKind::Int:
        return static_cast<double>(m_u.i);
    case ValueKind::Float:
        return m_u.d;
    case ValueKind::Bool:
        return m_u.b ? 1 : 0;
    // Empty converts to 0, but Null falls to the default case and throws.
    case ValueKind::Empty:
        return 0;
    case ValueKind::String: {
        Value n;
        if (parseNumber(m_str.trimmed(), n))
            return n.toFloat();
        throw RunError(QStringLiteral("'%1' is not a valid floating point value").arg(m_str));
    }
    case ValueKind::Ref:
        return m_u.ref->toFloat();
    case ValueKind::Dict:
        if (dictData()->tag == QLatin1String("Date"))
            return dictData()->time;
        [[fallthrough]];
    default:
        throw RunError(QStringLiteral("Type mismatch: %1 where a number is expected").arg(typeName()));
    }
}

bool Value::toBool() const
{
    switch (m_kind) {
    case ValueKind::Bool:
        return m_u.b;
    case ValueKind::Int:
        return m_u.i != 0;
    case ValueKind::Float:
        return m_u.d != 0 && !std::isnan(m_u.d);
    case ValueKind::Empty:
    case ValueKind::Null:
        return false;
    case ValueKind::String:
        // Only "true" and "false" in any case, or an empty text, are accepted: "1" and "yes"
        // throw.
        if (m_str.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (m_str.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || m_str.isEmpty())
            return false;
        throw RunError(QStringLiteral("'%1' is not a valid boolean value").arg(m_str));
    case ValueKind::Object:
        // An object is true only while its pointer is set and its token, if any, has not expired.
        return handle()->alive();
    case ValueKind::Ref:
        return m_u.ref->toBool();
    default:
        // Records, arrays, classes, Dicts and functions are true even when empty.
        return true;
    }
}

QString formatFloat(double d)
{
    if (std::isnan(d))
        return QStringLiteral("NAN");
    if (std::isinf(d))
        return d > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Whole numbers below 1e15 print without a fraction: 3.0 gives "3", and -0.0 gives "0". Larger
    // ones use 'g', so 1e15 gives "1e+15".
    if (d == std::trunc(d) && std::fabs(d) < 1e15)
        return QString::number(static_cast<qint64>(d));
    return QString::number(d, 'g', 15);
}

QString dateText(double ms)
{
    if (!std::isfinite(ms))
        return QStringLiteral("Invalid Date");
    // Flooring keeps negative fractions on the earlier millisecond: -1.5 becomes -2, not -1.
    const QDateTime dt = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::floor(ms)));
    // offsetFromUtc gives seconds. A zone 5 h 30 min behind UTC gives -330 minutes, which prints
    // as "GMT-0530".
    const int offset = dt.offsetFromUtc() / 60;
    const QLocale c = QLocale::c();
    return c.toString(dt, QStringLiteral("ddd MMM dd yyyy HH:mm:ss"))
           + QStringLiteral(" GMT%1%2%3")
                 .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                 .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
                 .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'))
           + QStringLiteral(" (%1)").arg(QTimeZone::systemTimeZone().displayName(dt, QTimeZone::LongName, c));
}

QString Value::toString(bool jsStyle) const
{
    switch (m_kind) {
    case ValueKind::Empty:
        return jsStyle ? QStringLiteral("undefined") : QString();
    case ValueKind::Null:
        return jsStyle ? QStringLiteral("null") : QString();
    case ValueKind::Bool:
        if (jsStyle)
            return m_u.b ? QStringLiteral("true") : QStringLiteral("false");
        return m_u.b ? QStringLiteral("True") : QStringLiteral("False");
    case ValueKind::Int:
        return QString::number(m_u.i);
    case ValueKind::Float:
        return formatFloat(m_u.d);
    case ValueKind::String:
        return m_str;
    case ValueKind::Object:
        return QStringLiteral("[object %1]").arg(handle()->className);
    case ValueKind::Record: {
        const RecordData* r = recordData();
        // An Exception record prints as its first field, taken to be its message.
        if (r->type && r->type->name == QLatin1String("Exception") && !r->fields.empty())
            return r->fields[0].toString(jsStyle);
        return QStringLiteral("[record %1]").arg(r->type ? r->type->name : QString());
    }
    case ValueKind::Array: {
        // Nested arrays are not bracketed: [[1,2],3] prints as "1,2,3".
        QStringList parts;
        for (const Value& v : arrayData()->items)
            parts << v.toString(jsStyle);
        return parts.join(QLatin1Char(','));
    }
    case ValueKind::Class:
        return m_u.cls ? m_u.cls->name : QString();
    case ValueKind::Ref:
        return m_u.ref->toString(jsStyle);
    case ValueKind::Dict:
        if (dictData()->tag == QLatin1String("Date"))
            return dateText(dictData()->time);
        return QStringLiteral("[object Object]");
    case ValueKind::Func:
        return QStringLiteral("function");
    }
    return QString();
}

Value Value::deepCopy() const
{
    // Records are copied field by field, recursively; arrays, Dicts and functions are returned
    // still shared.
    if (m_kind == ValueKind::Record) {
        Value v = *this;
        auto r = makeShared<RecordData>();
        r->type = recordData()->type;
        for (const Value& f : recordData()->fields)
            r->fields.push_back(f.deepCopy());
        v.m_heap = std::move(r);
        return v;
    }
    // Copies the target, so the result is never a Ref.
    if (m_kind == ValueKind::Ref)
        return m_u.ref->deepCopy();
    return *this;
}

QString Value::typeName() const
{
    switch (m_kind) {
    case ValueKind::Empty:
        return QStringLiteral("Unassigned");
    case ValueKind::Null:
        return QStringLiteral("nil");
    case ValueKind::Bool:
        return QStringLiteral("Boolean");
    case ValueKind::Int:
        return QStringLiteral("Integer");
    case ValueKind::Float:
        return QStringLiteral("Double");
    case ValueKind::String:
        return QStringLiteral("String");
    case ValueKind::Object:
        return handle()->className;
    case ValueKind::Record:
        return recordData()->type ? recordData()->type->name : QStringLiteral("record");
    case ValueKind::Array:
        return QStringLiteral("array");
    case ValueKind::Class:
        return QStringLiteral("class");
    case ValueKind::Ref:
        // A reference reports its target's type, so error messages name what it points at.
        return m_u.ref->typeName();
    case ValueKind::Dict:
        return dictData()->tag.isEmpty() ? QStringLiteral("object") : dictData()->tag;
    case ValueKind::Func:
        return QStringLiteral("function");
    }
    return QString();
}

bool Value::sameObject(const Value& other) const
{
    // Only the addresses are compared; the class names and tokens are not.
    return m_kind == ValueKind::Object && other.m_kind == ValueKind::Object && handle()->ptr == other.handle()->ptr;
}

bool parseNumber(const QString& text, Value& out)
{
    if (text.isEmpty())
        return false;
    bool ok = false;
    // "$FF" gives 255. A hex text that does not parse returns false rather than being tried as a
    // float.
    if (text.startsWith(QLatin1Char('$'))) {
        const qint64 v = text.mid(1).toLongLong(&ok, 16);
        if (ok)
            out = Value(static_cast<int64_t>(v));
        return ok;
    }
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const qint64 v = text.mid(2).toLongLong(&ok, 16);
        if (ok)
            out = Value(static_cast<int64_t>(v));
        return ok;
    }
    // A decimal integer outside the qint64 range fails here, and the float parse takes it:
    // "99999999999999999999" gives the Float 1e20.
    const qint64 i = text.toLongLong(&ok, 10);
    if (ok) {
        out = Value(static_cast<int64_t>(i));
        return true;
    }
    const double d = text.toDouble(&ok);
    if (ok)
        out = Value(d);
    return ok;
}

} // namespace script
