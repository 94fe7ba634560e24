// Value helpers of the interpreter and its compiled code: text joins within the length limit, stores
// into typed variables and integer arithmetic under each language's rule.
#pragma once

#include "Ast.h"
#include "Registry.h"
#include "ScriptError.h"

namespace script {

// Texts longer than this are a run error rather than an allocation failure.
constexpr qint64 MaxTextLength = qint64(1) << 26;

// Joins two texts within the length limit.
inline Value joined(const QString& a, const QString& b)
{
    if (static_cast<qint64>(a.size()) + b.size() > MaxTextLength)
        throw RunError(QStringLiteral("String too long"));
    return Value(a + b);
}

inline bool isSimple(const TypeRef& t)
{
    return t.kind == TypeRef::Kind::Int || t.kind == TypeRef::Kind::Float || t.kind == TypeRef::Kind::String
           || t.kind == TypeRef::Kind::Bool;
}

// One of the six comparisons (Eq .. Ge) of two integers.
inline bool compareInts(Op op, int64_t x, int64_t y)
{
    switch (op) {
    case Op::Eq:
        return x == y;
    case Op::Ne:
        return x != y;
    case Op::Lt:
        return x < y;
    case Op::Le:
        return x <= y;
    case Op::Gt:
        return x > y;
    default:
        return x >= y;
    }
}

// Stores into a typed variable: simple types convert, records are copied.
inline void store(Value& slot, const Value& v, const TypeRef* type)
{
    if (type && isSimple(*type) && !v.isNil()) {
        if ((type->kind == TypeRef::Kind::Int && v.isInt()) || (type->kind == TypeRef::Kind::String && v.isString()))
            slot.assign(v);
        else
            slot = convertTo(v, *type);
    } else if (v.isRecord()) {
        slot = v.deepCopy();
    } else {
        slot.assign(v);
    }
}

// The same, taking v's value where it is kept as it is.
inline void store(Value& slot, Value&& v, const TypeRef* type)
{
    if (type && isSimple(*type) && !v.isNil()) {
        if ((type->kind == TypeRef::Kind::Int && v.isInt()) || (type->kind == TypeRef::Kind::String && v.isString()))
            slot = std::move(v);
        else
            slot = convertTo(v, *type);
    } else if (v.isRecord()) {
        slot = v.deepCopy();
    } else {
        slot = std::move(v);
    }
}

inline bool fits32(int64_t v)
{
    return v == static_cast<int32_t>(v);
}

// A host routine's result as its declared simple type (most come as that type already); a procedure
// that takes converted arguments gives nothing back.
inline void asDeclaredResult(Value& r, const MethodInfo& m)
{
    if (m.convertArgs && m.sig.hasResult && isSimple(m.sig.result)) {
        const TypeRef::Kind k = m.sig.result.kind;
        if ((k == TypeRef::Kind::String && r.isString()) || (k == TypeRef::Kind::Int && r.isInt() && fits32(r.intValue()))
            || (k == TypeRef::Kind::Bool && r.isBool()) || (k == TypeRef::Kind::Float && r.isFloat())) [[likely]]
            return;
        r = convertTo(r, m.sig.result);
    } else if (!m.sig.hasResult && m.convertArgs) {
        r.clear();
    }
}

inline int64_t wrap32(int64_t v)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

inline bool wraps(Dialect d)
{
    return d == Dialect::Pascal || d == Dialect::C;
}

// x op y for two integers (op: Add, Sub or Mul). Integers are 32-bit: past that range Pascal and C
// wrap round (two 64-bit operands wrap at 64 bits), Basic and JavaScript go on in real numbers.
[[gnu::noinline]] inline Value intArithWide(Dialect d, Op op, int64_t x, int64_t y)
{
    int64_t r = 0;
    const bool overflow = op == Op::Sub   ? __builtin_sub_overflow(x, y, &r)
                          : op == Op::Mul ? __builtin_mul_overflow(x, y, &r)
                                          : __builtin_add_overflow(x, y, &r);
    if (!overflow && fits32(r))
        return Value(r);
    if (wraps(d))
        return Value(fits32(x) && fits32(y) ? wrap32(r) : r);
    const double fx = static_cast<double>(x), fy = static_cast<double>(y);
    return Value(op == Op::Sub ? fx - fy : op == Op::Mul ? fx * fy : fx + fy);
}

[[gnu::always_inline]] inline Value intArith(Dialect d, Op op, int64_t x, int64_t y)
{
    if (fits32(x) && fits32(y)) [[likely]] {
        const int64_t r = op == Op::Sub ? x - y : op == Op::Mul ? x * y : x + y;
        if (fits32(r)) [[likely]]
            return Value(r);
    }
    return intArithWide(d, op, x, y);
}

} // namespace script
