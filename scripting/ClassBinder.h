// Registers one model class with the script registry: its constructors, methods and properties.
#pragma once

#include "scripting/ScriptValues.h"

#include <functional>

namespace scripting {

using script::TypeCode;

// Short names for the parameter and result kinds of members bound by name.
namespace kinds {
constexpr TypeCode None = TypeCode::Variant;
constexpr TypeCode Bool = TypeCode::Boolean;
constexpr TypeCode Int = TypeCode::Integer;
constexpr TypeCode Str = TypeCode::String;
} // namespace kinds

inline QString str(CallContext& c, int i)
{
    return c.arg(i).toString();
}

// The model reads and writes its elements with stream readers and writers of its own files; scripts
// have no XML node to give, so calls that take one are refused rather than handed a node of another kind.
inline Value refuseXmlNode(CallContext& c)
{
    if (c.count() > 0 && c.arg(0).isNil())
        throw script::RunError(QStringLiteral("The XML node is nil"));
    throw script::RunError(QStringLiteral("Scripts have no XML node to read or write"));
}

// A widget argument that must be given: a run error naming 'what' for nil.
template <class W>
W& needWidget(const Value& v, const QString& what)
{
    W* w = widgetOf<W>(v, what);
    if (!w)
        throw script::RunError(QStringLiteral("%1 is nil").arg(what));
    return *w;
}

template <class C>
class ClassBinder {
public:
    ClassBinder(const QString& name, const QString& baseName, script::NamespaceInfo* ns)
        : m_name(name), m_cls(script::Registry::instance().registerClass(name, baseName, ns))
    {
    }

    script::ClassInfo* info() const { return m_cls; }

    // A method by its header, bound to the class's own operation.
    ClassBinder& method(const QString& header, std::function<Value(C&, CallContext&)> op)
    {
        script::Registry::instance().registerMethod(m_cls, header, [op](CallContext& c) { return op(self<C>(c), c); });
        return *this;
    }
    // A constructor or another header whose operation needs no object.
    ClassBinder& classMethod(const QString& header, script::Thunk op)
    {
        script::Registry::instance().registerMethod(m_cls, header, std::move(op));
        return *this;
    }
    ClassBinder& destructor()
    {
        script::Registry::instance().registerMethod(m_cls, QStringLiteral("destructor Destroy;"), destroyObject);
        return *this;
    }
    // A method by name with its type codes: the arguments first, then the result.
    ClassBinder& byName(const QString& name, const QList<TypeCode>& codes, std::function<Value(C&, CallContext&)> op)
    {
        script::Registry::instance().registerStdMethodEx(
            m_cls, name, [op](CallContext& c) { return op(self<C>(c), c); }, static_cast<int>(codes.size()) - 1,
            codes);
        return *this;
    }

    // A property: the read accessor, the write accessor (when 'put' is given), then the property.
    ClassBinder& property(const QString& name, const QString& type, std::function<Value(C&)> get,
                          std::function<void(C&, const Value&)> put = {})
    {
        auto& reg = script::Registry::instance();
        const QString getter = QStringLiteral("%1__Get%2").arg(m_name, name);
        const QString setter = QStringLiteral("%1__Put%2").arg(m_name, name);
        reg.registerMethod(m_cls, QStringLiteral("function %1(Self:%2):%3;").arg(getter, m_name, type),
                           [get](CallContext& c) { return get(self<C>(c)); }, true);
        QString header = QStringLiteral("property %1:%2 read %3").arg(name, type, getter);
        if (put) {
            reg.registerMethod(m_cls, QStringLiteral("procedure %1(Self:%2;const Value: %3);").arg(setter, m_name, type),
                               [put](CallContext& c) {
                                   put(self<C>(c), c.arg(0));
                                   return Value();
                               },
                               true);
            header += QStringLiteral(" write %1").arg(setter);
        }
        reg.registerProperty(m_cls, header + QLatin1Char(';'));
        return *this;
    }
    // A property with one Integer index.
    ClassBinder& indexedProperty(const QString& name, const QString& type, std::function<Value(C&, int)> get,
                                 std::function<void(C&, int, const Value&)> put)
    {
        auto& reg = script::Registry::instance();
        const QString getter = QStringLiteral("%1__Get%2").arg(m_name, name);
        const QString setter = QStringLiteral("%1__Put%2").arg(m_name, name);
        reg.registerMethod(m_cls,
                           QStringLiteral("function %1(Self:%2;Index: integer):%3;").arg(getter, m_name, type),
                           [get](CallContext& c) { return get(self<C>(c), c.arg(0).toInt32()); }, true);
        reg.registerMethod(m_cls,
                           QStringLiteral("procedure %1(Self:%2;Index: integer;const Value: %3);")
                               .arg(setter, m_name, type),
                           [put](CallContext& c) {
                               put(self<C>(c), c.arg(0).toInt32(), c.arg(1));
                               return Value();
                           },
                           true);
        reg.registerProperty(m_cls, QStringLiteral("property %1[Index: integer]:%2 read %3 write %4;")
                                        .arg(name, type, getter, setter));
        return *this;
    }

    // Shorthands for the common property types.
    ClassBinder& text(const QString& name, QString C::*field, bool writable = true)
    {
        return property(name, QStringLiteral("String"), [field](C& o) { return Value(o.*field); },
                        writable ? std::function<void(C&, const Value&)>(
                                       [field](C& o, const Value& v) { o.*field = v.toString(); })
                                 : std::function<void(C&, const Value&)>());
    }
    ClassBinder& flag(const QString& name, bool C::*field)
    {
        return property(name, QStringLiteral("Boolean"), [field](C& o) { return Value(o.*field); },
                        [field](C& o, const Value& v) { o.*field = v.toBool(); });
    }
    ClassBinder& date(const QString& name, QDateTime C::*field)
    {
        return property(name, QStringLiteral("TDateTime"), [field](C& o) { return dateValue(o.*field); },
                        [field](C& o, const Value& v) { o.*field = dateOf(v); });
    }

private:
    QString m_name;
    script::ClassInfo* m_cls;
};

} // namespace scripting
