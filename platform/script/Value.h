// The one value model shared by every script language and by the host bindings.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace script {

struct ClassInfo;
struct RecordType;
struct TypeRef;
struct Function;

// Dict and Func are JavaScript's own: an object made by a literal (or a Date) and a function value.
// Only the kinds from String on hold a text or shared data (see holdsData).
enum class ValueKind : uint8_t { Empty, Null, Bool, Int, Float, String, Object, Record, Array, Class, Ref, Dict, Func };

// A host object seen by scripts: a raw pointer, the class name the host gave it, and
// an optional lifetime token that expires when the object is destroyed.
struct ObjectHandle {
    void* ptr = nullptr;
    std::weak_ptr<void> token;
    bool tracked = false;
    QString className;
    mutable const ClassInfo* cls = nullptr;
    bool alive() const { return ptr && (!tracked || !token.expired()); }
};

class Value;

// The data values share (records, arrays, objects of JavaScript, host object handles). A value and all it
// shares stay in the thread that runs its script, so their counts need no atomic operations.
using SharedData = std::__shared_ptr<void, __gnu_cxx::_S_single>;
using WeakData = std::__weak_ptr<void, __gnu_cxx::_S_single>;
// A slot of the cache of handles made last (see Value::object).
using CachedHandle = std::__shared_ptr<ObjectHandle, __gnu_cxx::_S_single>;

struct RecordData {
    const RecordType* type = nullptr;
    std::vector<Value> fields;
};

struct ArrayData {
    int64_t low = 0;
    std::vector<Value> items;
    std::shared_ptr<const TypeRef> element; // the declared item type: items SetLength adds start as its zero
};

// A JavaScript object: named values in the order they were first set, shared by reference. A Date is
// one with the tag "Date" and its time (milliseconds since 1970) in time.
struct DictData {
    std::vector<QString> keys;
    std::vector<Value> values;
    QString tag;
    double time = 0;
    // The position of a key, or -1.
    int find(const QString& key) const;
    Value get(const QString& key) const;
    void set(const QString& key, const Value& v);
};

// A function as a value: the script function and the variables it captured from the functions around it.
struct FuncData {
    Function* fn = nullptr;
    std::vector<std::shared_ptr<Value>> cells;
};

class Value {
public:
    Value() = default;
    // Values without a text or shared data (see holdsData) are copied, moved and destroyed by their kind
    // and number alone.
    Value(const Value& o) : m_kind(o.m_kind), m_u(o.m_u)
    {
        if (o.holdsData()) {
            new (&m_str) QString(o.m_str);
            new (&m_heap) SharedData(o.m_heap);
        }
    }
    Value(Value&& o) noexcept : m_kind(o.m_kind), m_u(o.m_u)
    {
        if (o.holdsData()) {
            m_str.swap(o.m_str);
            m_heap.swap(o.m_heap);
        }
    }
    Value& operator=(const Value& o)
    {
        if (m_kind == ValueKind::String && o.m_kind == ValueKind::String && m_str.isSharedWith(o.m_str)
            && m_str.constData() == o.m_str.constData() && m_str.size() == o.m_str.size())
            return *this; // the same text already (a copy would count it up and down again)
        if (!o.holdsData() && holdsData()) {
            // as by a move: the text and the shared data go, the shared data last
            SharedData old = std::move(m_heap);
            m_str = QString();
            m_kind = o.m_kind;
            m_u = o.m_u;
            return *this;
        }
        const bool data = o.holdsData() || holdsData();
        m_kind = o.m_kind;
        m_u = o.m_u;
        if (data) {
            m_str = o.m_str;
            m_heap = o.m_heap;
        }
        return *this;
    }
    Value& operator=(Value&& o) noexcept
    {
        if (o.holdsData()) {
            // o is left with this one's old text and data, and frees them as a kind that holds data
            m_kind = o.m_kind;
            m_u = o.m_u;
            m_str = std::move(o.m_str);
            m_heap = std::move(o.m_heap);
            return *this;
        }
        if (holdsData()) {
            // o holds neither, so it could not free what a swap would leave it: release here, the shared
            // data last (what it frees may hold this value)
            SharedData old = std::move(m_heap);
            m_str = QString();
            m_kind = o.m_kind;
            m_u = o.m_u;
            return *this;
        }
        m_kind = o.m_kind;
        m_u = o.m_u;
        return *this;
    }
    ~Value()
    {
        if (holdsData()) {
            m_str.~QString();
            m_heap.~SharedData();
        }
    }
    Value(bool b) : m_kind(ValueKind::Bool) { m_u.b = b; }
    Value(int i) : m_kind(ValueKind::Int) { m_u.i = i; }
    Value(int64_t i) : m_kind(ValueKind::Int) { m_u.i = i; }
    Value(double d) : m_kind(ValueKind::Float) { m_u.d = d; }
    Value(const QString& s) : m_kind(ValueKind::String), m_str(s) {}
    Value(const char* s) : m_kind(ValueKind::String), m_str(QString::fromUtf8(s)) {}

    static Value null()
    {
        Value v;
        v.m_kind = ValueKind::Null;
        return v;
    }
    // A host object; an empty pointer gives nil. The token (core objects have one) lets the
    // engine see that the object was destroyed.
    static Value object(void* ptr, const QString& className, const std::weak_ptr<void>& token = {});
    // The same with a token made for the call (a model object's lifeToken()): a new handle takes it over.
    static Value object(void* ptr, const QString& className, std::weak_ptr<void>&& token);
    // The same with the owner of the token: nothing is copied when the object was just handed out.
    template <class T>
    static Value object(void* ptr, const QString& className, const std::shared_ptr<T>& token)
    {
        // the object handed out last time, found without leaving the caller
        CachedHandle& slot = cacheSlot(ptr);
        if (token && ptr) {
            if (!cacheHolds(slot, ptr, className, token))
                newHandle(slot, ptr, className, &token, [](const void* t) {
                    return std::weak_ptr<void>(*static_cast<const std::shared_ptr<T>*>(t));
                });
            return Value(slot);
        }
        return object(ptr, className, token ? &token : nullptr, [](const std::weak_ptr<void>& held, const void* t) {
            const auto& owner = *static_cast<const std::shared_ptr<T>*>(t);
            return !held.owner_before(owner) && !owner.owner_before(held);
        }, [](const void* t) { return std::weak_ptr<void>(*static_cast<const std::shared_ptr<T>*>(t)); });
    }
    static Value untrackedObject(void* ptr, const QString& className);
    static Value record(const RecordType* type);
    static Value array(int64_t low, size_t count);
    static Value classRef(const ClassInfo* cls);
    static Value ref(Value* target);
    static Value dict();
    static Value func(Function* fn, std::vector<std::shared_ptr<Value>> cells = {});

    ValueKind kind() const { return m_kind; }
    bool isEmpty() const { return m_kind == ValueKind::Empty; }
    bool isNull() const { return m_kind == ValueKind::Null; }
    bool isNil() const { return m_kind == ValueKind::Null || m_kind == ValueKind::Empty; }
    bool isBool() const { return m_kind == ValueKind::Bool; }
    bool isInt() const { return m_kind == ValueKind::Int; }
    bool isFloat() const { return m_kind == ValueKind::Float; }
    bool isNumber() const { return m_kind == ValueKind::Int || m_kind == ValueKind::Float; }
    bool isString() const { return m_kind == ValueKind::String; }
    bool isObject() const { return m_kind == ValueKind::Object; }
    bool isRecord() const { return m_kind == ValueKind::Record; }
    bool isArray() const { return m_kind == ValueKind::Array; }
    bool isClass() const { return m_kind == ValueKind::Class; }
    bool isRef() const { return m_kind == ValueKind::Ref; }
    bool isDict() const { return m_kind == ValueKind::Dict; }
    bool isFunc() const { return m_kind == ValueKind::Func; }

    // Stores an integer in place (cheaper than assigning a new value when this one holds no text or object).
    [[gnu::always_inline]] void setInt(int64_t i)
    {
        if (m_kind != ValueKind::Int && holdsData()) {
            *this = Value(i);
            return;
        }
        m_kind = ValueKind::Int;
        m_u.i = i;
    }

    // Empties the value; only a text or shared data needs more than a change of kind.
    [[gnu::always_inline]] void clear()
    {
        if (holdsData()) [[unlikely]] {
            release();
            return;
        }
        m_kind = ValueKind::Empty;
    }

    // Takes v's value; numbers, booleans and nil over a value without text or shared data are copied
    // as they are, the rest as by assignment.
    void assign(const Value& v)
    {
        if (!v.holdsData() && !holdsData()) {
            m_kind = v.m_kind;
            m_u = v.m_u;
            return;
        }
        *this = v;
    }

    // Takes v's value, like assign, moving what is not copied as it is.
    void take(Value&& v)
    {
        if (!v.holdsData() && !holdsData()) {
            m_kind = v.m_kind;
            m_u = v.m_u;
            return;
        }
        *this = std::move(v);
    }

    // Stores a real number in place, like setInt.
    void setFloat(double d)
    {
        if (m_kind != ValueKind::Float && holdsData()) {
            *this = Value(d);
            return;
        }
        m_kind = ValueKind::Float;
        m_u.d = d;
    }

    // Raw access; the caller has checked the kind.
    bool boolValue() const { return m_u.b; }
    int64_t intValue() const { return m_u.i; }
    double floatValue() const { return m_u.d; }
    const QString& stringValue() const { return m_str; }
    QString& stringRef() { return m_str; }
    ObjectHandle* handle() const { return static_cast<ObjectHandle*>(m_heap.get()); }
    RecordData* recordData() const { return static_cast<RecordData*>(m_heap.get()); }
    ArrayData* arrayData() const { return static_cast<ArrayData*>(m_heap.get()); }
    DictData* dictData() const { return static_cast<DictData*>(m_heap.get()); }
    FuncData* funcData() const { return static_cast<FuncData*>(m_heap.get()); }
    // The same shared data (arrays, records, objects of JavaScript, function values).
    bool sameHeap(const Value& other) const { return m_kind == other.m_kind && m_heap == other.m_heap; }
    WeakData heapRef() const { return m_heap; }
    const ClassInfo* classInfo() const { return m_u.cls; }
    Value* refTarget() const { return m_u.ref; }

    // The host object behind an object value, or nullptr for nil, non-objects and freed objects.
    template <class T>
    T* objectAs() const
    {
        if (m_kind != ValueKind::Object || !handle()->alive())
            return nullptr;
        return static_cast<T*>(handle()->ptr);
    }

    // Conversions; a value that does not convert throws a run error.
    int64_t toInt() const { return m_kind == ValueKind::Int ? m_u.i : convertToInt(); }
    int toInt32() const; // throws "Integer overflow" outside 32 bits
    double toFloat() const;
    bool toBool() const;
    // The text a script sees; JavaScript spells booleans and nil its own way.
    QString toString(bool jsStyle = false) const;
    // A copy that shares nothing mutable with this value (records are values).
    Value deepCopy() const;
    // A description of the kind for error messages.
    QString typeName() const;

    bool sameObject(const Value& other) const;

    // Takes v's value and leaves v this one's old value, for v to release: v is about to go.
    [[gnu::always_inline]] void swapIn(Value& v) noexcept
    {
        if (!v.holdsData() && !holdsData()) {
            m_kind = v.m_kind;
            m_u = v.m_u;
            return;
        }
        swapWith(v);
    }

private:
    int64_t convertToInt() const;
    [[gnu::noinline]] void swapWith(Value& v) noexcept;
    // An object value sharing a cached handle.
    explicit Value(const CachedHandle& h) : m_kind(ValueKind::Object), m_heap(h) {}
    // The handles made last, by the address of their object: an object the host hands out again and again
    // (a collection, a registered object) shares one handle instead of making a new one each time.
    // The thread's cache is reached through a plain pointer (no call to see whether it is made yet) and
    // made at its first use.
    static thread_local CachedHandle* s_handles;
    [[gnu::noinline]] static CachedHandle* makeHandleCache();
    static CachedHandle& cacheSlot(const void* ptr)
    {
        CachedHandle* cache = s_handles;
        if (!cache) [[unlikely]]
            cache = makeHandleCache();
        return cache[(reinterpret_cast<uintptr_t>(ptr) >> 4) % 64];
    }
    // The slot holds the handle of this object, class name and lifetime token (a new object at a freed
    // one's address has a token of its own: the handle's weak reference keeps the old token's block from
    // being reused).
    template <class Token>
    static bool cacheHolds(const CachedHandle& slot, const void* ptr, const QString& className, const Token& token)
    {
        const ObjectHandle* h = slot.get();
        return h && h->ptr == ptr && h->tracked && h->className.constData() == className.constData()
               && h->className.size() == className.size() && !h->token.owner_before(token)
               && !token.owner_before(h->token);
    }
    // A text or shared data may be held: a kind from String on (class references and references to
    // variables hold neither, but are rare enough to take the longer way).
    bool holdsData() const { return m_kind >= ValueKind::String; }
    // clear() for a value that holds a text or shared data.
    [[gnu::noinline]] void release();
    // An object whose token (null: untracked) is compared with a cached handle's by sameToken and
    // copied by makeToken only for a new handle.
    static Value object(void* ptr, const QString& className, const void* token,
                        bool (*sameToken)(const std::weak_ptr<void>&, const void*),
                        std::weak_ptr<void> (*makeToken)(const void*));
    // The handle of an object that is not in its cache slot, made there.
    [[gnu::noinline]] static void newHandle(CachedHandle& slot, void* ptr, const QString& className, const void* token,
                                            std::weak_ptr<void> (*makeToken)(const void*));

    ValueKind m_kind = ValueKind::Empty;
    union {
        bool b;
        int64_t i;
        double d;
        const ClassInfo* cls;
        Value* ref;
    } m_u{};
    // A text and shared data: only the kinds from String on hold them (see holdsData), the others keep
    // both empty. Their lifetimes are the value's own (see the constructors and the destructor).
    union {
        QString m_str{};
    };
    union {
        SharedData m_heap{};
    };
};

QString formatFloat(double d);
// JavaScript's text of a date (milliseconds since 1970), in local time: "Thu Feb 29 2024 13:05:00 GMT+0100 (zone name)".
QString dateText(double ms);
// Parses a whole text as a number (decimal, $hex or 0x hex, or a float); false when it is not one.
bool parseNumber(const QString& text, Value& out);

} // namespace script
