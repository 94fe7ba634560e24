// Type names, zero values and conversions to declared types.
#include "TypeRef.h"

#include "Registry.h"
#include "ScriptError.h"

namespace script {

TypeRef TypeRef::fromName(const QString& name)
{
    TypeRef t;
    // Names are trimmed and compared without case, and an empty name means Variant. Date and time
    // types map to Float and TColor to Int.
    const QString n = name.trimmed().toLower();
    if (n.isEmpty() || n == QLatin1String("variant") || n == QLatin1String("olevariant") || n == QLatin1String("var")
        || n == QLatin1String("object") || n == QLatin1String("auto"))
        t.kind = Kind::Variant;
    else if (n == QLatin1String("integer") || n == QLatin1String("longint") || n == QLatin1String("int")
             || n == QLatin1String("cardinal") || n == QLatin1String("int64") || n == QLatin1String("byte")
             || n == QLatin1String("word") || n == QLatin1String("smallint") || n == QLatin1String("long")
             || n == QLatin1String("short") || n == QLatin1String("tcolor"))
        t.kind = Kind::Int;
    else if (n == QLatin1String("double") || n == QLatin1String("real") || n == QLatin1String("single")
             || n == QLatin1String("extended") || n == QLatin1String("tdatetime") || n == QLatin1String("float")
             || n == QLatin1String("currency") || n == QLatin1String("tdate") || n == QLatin1String("ttime"))
        t.kind = Kind::Float;
    else if (n == QLatin1String("string") || n == QLatin1String("ansistring") || n == QLatin1String("widestring")
             || n == QLatin1String("shortstring") || n == QLatin1String("char") || n == QLatin1String("widechar")
             || n == QLatin1String("ansichar") || n == QLatin1String("unicodestring"))
        t.kind = Kind::String;
    else if (n == QLatin1String("boolean") || n == QLatin1String("bool"))
        t.kind = Kind::Bool;
    else {
        // Any name not listed becomes Named with its trimmed spelling kept, so zeroValue and
        // convertTo can look it up in the registry.
        t.kind = Kind::Named;
        t.name = name.trimmed();
    }
    return t;
}

QString TypeRef::text() const
{
    // Built-in kinds print in their canonical spelling whatever name was parsed. Arrays recurse
    // into their element, and one without an element type prints as "array of Variant".
    switch (kind) {
    case Kind::Variant:
        return QStringLiteral("Variant");
    case Kind::Int:
        return QStringLiteral("Integer");
    case Kind::Float:
        return QStringLiteral("Double");
    case Kind::String:
        return QStringLiteral("String");
    case Kind::Bool:
        return QStringLiteral("Boolean");
    case Kind::Named:
        return name;
    case Kind::Array:
        return QStringLiteral("array of %1").arg(element ? element->text() : QStringLiteral("Variant"));
    }
    return QString();
}

Value zeroValue(const TypeRef& type)
{
    switch (type.kind) {
    case TypeRef::Kind::Variant:
        return Value();
    case TypeRef::Kind::Int:
        return Value(int64_t(0));
    case TypeRef::Kind::Float:
        return Value(0.0);
    case TypeRef::Kind::String:
        return Value(QString());
    case TypeRef::Kind::Bool:
        return Value(false);
    case TypeRef::Kind::Array: {
        // Nested arrays multiply: the whole value is limited, not each level.
        int64_t total = 1;
        // Each level's length multiplies into total, with an empty range counting as 1. The
        // division test runs before multiplying, so total cannot overflow. For example,
        // array[1..1000] of array[1..100000] reaches 1000, then 100000 > 10,000,000 / 1000 and
        // throws.
        for (const TypeRef* t = &type; t && t->kind == TypeRef::Kind::Array; t = t->element.get()) {
            const int64_t n = t->high >= t->low ? t->high - t->low + 1 : 0;
            if (n > 10'000'000 || (n > 0 && total > 10'000'000 / n))
                throw RunError(QStringLiteral("Array too large"));
            total *= std::max<int64_t>(n, 1);
        }
        const int64_t count = type.high >= type.low ? type.high - type.low + 1 : 0;
        // Only the outer level is built here; each item gets its element's zero value by
        // recursion. Without an element type, the items stay as Value::array made them.
        Value a = Value::array(type.low, static_cast<size_t>(count));
        a.arrayData()->element = type.element;
        if (type.element) {
            for (Value& item : a.arrayData()->items)
                item = zeroValue(*type.element);
        }
        return a;
    }
    case TypeRef::Kind::Named: {
        // A record type bound to the TypeRef is used before a registry lookup by name. Enums start
        // at 0, and any other name starts at Value::null().
        if (type.record)
            return Value::record(type.record);
        const Registry& reg = Registry::instance();
        if (const RecordType* r = reg.findRecord(type.name))
            return Value::record(r);
        if (reg.isEnumType(type.name))
            return Value(int64_t(0));
        return Value::null();
    }
    }
    return Value();
}

Value convertTo(const Value& in, const TypeRef& type)
{
    // A reference is read through to its target before converting.
    const Value& v = in.isRef() ? *in.refTarget() : in;
    switch (type.kind) {
    case TypeRef::Kind::Variant:
        return v.deepCopy();
    case TypeRef::Kind::Int:
        // Int goes through toInt32 and is then stored as a 64-bit integer.
        return Value(static_cast<int64_t>(v.toInt32()));
    case TypeRef::Kind::Float:
        return Value(v.toFloat());
    case TypeRef::Kind::String:
        // Objects, records and arrays are refused rather than turned into text; other values use
        // toString.
        if (v.isObject() || v.isRecord() || v.isArray())
            throw RunError(QStringLiteral("Type mismatch: %1 where a String is expected").arg(v.typeName()));
        return Value(v.toString());
    case TypeRef::Kind::Bool:
        return Value(v.toBool());
    case TypeRef::Kind::Array:
        // Only arrayness or nil is checked here; the element type and bounds are not compared.
        if (!v.isArray() && !v.isNil())
            throw RunError(QStringLiteral("Type mismatch: %1 where an array is expected").arg(v.typeName()));
        return v;
    case TypeRef::Kind::Named: {
        const Registry& reg = Registry::instance();
        // A record must have exactly the wanted record type, compared by pointer, and a match is
        // deep-copied.
        if (const RecordType* r = type.record ? type.record : reg.findRecord(type.name)) {
            if (!v.isRecord() || v.recordData()->type != r)
                throw RunError(QStringLiteral("Type mismatch: %1 where a %2 is expected").arg(v.typeName(), r->name));
            return v.deepCopy();
        }
        // Enums convert like Int. Other named types turn an empty value into null and pass null
        // through, and anything else must be an object.
        if (reg.isEnumType(type.name))
            return Value(static_cast<int64_t>(v.toInt32()));
        if (v.isEmpty())
            return Value::null();
        if (v.isNull())
            return v;
        if (!v.isObject())
            throw RunError(QStringLiteral("Type mismatch: %1 where a %2 is expected").arg(v.typeName(), type.name));
        // An object must be of the class or a descendant, when the class is known.
        if (const ClassInfo* want = reg.findClass(type.name)) {
            // The object's class is found by name once and cached in its handle. An object whose
            // class is not registered passes unchecked, as does any object when the type names no
            // registered class.
            const ClassInfo* have = v.handle()->cls ? v.handle()->cls : reg.findClass(v.handle()->className);
            v.handle()->cls = have;
            if (have && !have->inheritsFrom(want))
                throw RunError(QStringLiteral("Type mismatch: %1 where a %2 is expected").arg(have->name, want->name));
        }
        return v;
    }
    }
    return v;
}

} // namespace script
