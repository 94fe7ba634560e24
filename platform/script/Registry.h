// The process-wide registry of everything the host makes known to scripts.
#pragma once

#include "TypeRef.h"
#include "Value.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace script {

class Scripter;
struct NamespaceInfo;

// The engine's numbers for its built-in types, as by-name registrations pass them.
enum class TypeCode { Variant = 1, Boolean = 5, Integer = 8, String = 12 };

// What a bound operation gets: the receiver (nil for routines and constructors; the caller's own value,
// which lasts the call) and the arguments, already converted to the declared types. A var parameter's
// slot is the caller's own storage.
struct CallContext {
    const Value& self = noSelf;
    Value* const* args = nullptr;
    int argc = 0;
    Scripter* scripter = nullptr;

    int count() const { return argc; }
    const Value& arg(int i) const { return *args[i]; }
    void setArg(int i, const Value& v) const { *args[i] = v; }
    template <class T>
    T* selfAs() const { return self.objectAs<T>(); }

    static inline const Value noSelf;
};

using Thunk = std::function<Value(CallContext&)>;

struct Param {
    QString name;
    TypeRef type;
    bool byRef = false;
    bool isConst = false;
    bool hasDefault = false;
    Value defaultValue;
};

// A parsed Pascal header: "function Add(Caption, ParentID: string): TNote;" and the like.
struct Signature {
    enum class Kind { Procedure, Function, Constructor, Destructor, Property };
    Kind kind = Kind::Procedure;
    QString name;
    std::vector<Param> params; // for a property, its index parameters
    TypeRef result;
    bool hasResult = false;
    QString readName, writeName; // property accessors
    int minArgs() const;
};

struct ClassInfo;

struct MethodInfo {
    QString header; // empty for by-name registrations
    Signature sig;
    Thunk thunk;
    bool explicitSelf = false;       // accessors: the object is the first parameter "Self"
    bool convertArgs = true;         // false for routines by name without type codes
    const ClassInfo* owner = nullptr;
    const NamespaceInfo* ns = nullptr;
    std::vector<TypeCode> codes;     // by-name registrations
};

struct PropertyInfo {
    QString header;
    Signature sig;
    const ClassInfo* owner = nullptr;
    // The accessors, found by name in the class when first used.
    mutable const MethodInfo* getter = nullptr;
    mutable const MethodInfo* setter = nullptr;
    mutable bool resolved = false;
};

struct ClassInfo {
    QString name;
    QString baseName;
    const NamespaceInfo* ns = nullptr;
    mutable const ClassInfo* base = nullptr;
    mutable bool baseResolved = false;
    QHash<QString, MethodInfo*> methods;      // lower-cased name
    QHash<QString, PropertyInfo*> properties; // lower-cased name
    QStringList headers;                      // every header text, in registration order

    const ClassInfo* baseClass() const;
    bool inheritsFrom(const ClassInfo* other) const;
    const MethodInfo* findMethod(const QString& lowerName) const;
    const PropertyInfo* findProperty(const QString& lowerName) const;
};

struct RecordType {
    QString name;
    QStringList fieldNames;
    std::vector<TypeRef> fieldTypes;
    int fieldIndex(const QString& name) const; // case-insensitive, -1 when absent
};

struct VariableInfo {
    QString name, typeName;
    std::function<Value()> get;
    std::function<void(const Value&)> set;
    const NamespaceInfo* ns = nullptr;
};

struct NamespaceInfo {
    QString name;
    QHash<QString, MethodInfo*> routines;
    QHash<QString, VariableInfo*> variables;
    QHash<QString, Value> constants;
    QHash<QString, const ClassInfo*> classes;
};

class Registry {
public:
    static Registry& instance();

    NamespaceInfo* registerNamespace(const QString& name);
    ClassInfo* registerClass(const QString& name, const QString& baseName, NamespaceInfo* ns = nullptr);
    // Value names get the ordinals 0, 1, 2...; they are known without a namespace.
    void registerEnum(const QString& typeName, const QStringList& valueNames);
    const RecordType* registerRecord(const QString& name, const QStringList& fieldNames,
                                     const QStringList& fieldTypes);
    // A method by its Pascal header; explicitSelf for accessors "function C__GetX(Self:C):T;".
    void registerMethod(ClassInfo* cls, const QString& header, Thunk thunk, bool explicitSelf = false);
    void registerProperty(ClassInfo* cls, const QString& header);
    void registerStdMethodEx(ClassInfo* cls, const QString& name, Thunk thunk, int argCount,
                             const QList<TypeCode>& codes);
    void registerStdRoutineEx(const QString& name, Thunk thunk, int argCount, const QList<TypeCode>& codes,
                              NamespaceInfo* ns = nullptr);
    // A routine by name whose arguments reach the thunk unconverted.
    void registerStdRoutine(const QString& name, Thunk thunk, int argCount, NamespaceInfo* ns = nullptr);
    void registerRoutine(const QString& header, Thunk thunk, NamespaceInfo* ns = nullptr);
    void registerVariable(const QString& name, const QString& typeName, std::function<Value()> get,
                          std::function<void(const Value&)> set, NamespaceInfo* ns = nullptr);
    void registerConstant(const QString& name, const Value& value, NamespaceInfo* ns = nullptr);
    // Decides whether a script may free an object it did not create (for example a collection item).
    void setFreePolicy(std::function<bool(const Value&)> mayFree) { m_mayFree = std::move(mayFree); }
    bool mayFree(const Value& v) const { return m_mayFree && m_mayFree(v); }

    // Look-ups, all case-insensitive.
    const NamespaceInfo* findNamespace(const QString& name) const;
    const ClassInfo* findClass(const QString& name) const;
    const RecordType* findRecord(const QString& name) const;
    bool findEnumValue(const QString& name, int64_t& value) const;
    bool isEnumType(const QString& name) const;
    // A routine, variable or constant outside any namespace or in any namespace (first registered first).
    const MethodInfo* findRoutine(const QString& name) const;
    const VariableInfo* findVariable(const QString& name) const;
    bool findConstant(const QString& name, Value& out) const;
    // An accessor registered with an explicit Self, callable as a routine ("TNote__GetCaption(N)").
    const MethodInfo* findAccessor(const QString& name) const;
    const std::deque<NamespaceInfo>& namespaces() const { return m_namespaces; }
    const NamespaceInfo& global() const { return m_global; }
    // Every class, record and enumeration, in the order they were first registered.
    std::vector<const ClassInfo*> classes() const;
    std::vector<const RecordType*> records() const;
    QStringList enumTypeNames() const { return m_enumOrder; }
    QStringList enumValueNames(const QString& typeName) const { return m_enumTypes.value(typeName.toLower()); }

private:
    Registry();
    MethodInfo* newMethod();
    void addRoutine(NamespaceInfo* ns, MethodInfo* m);

    NamespaceInfo m_global;
    std::deque<NamespaceInfo> m_namespaces;
    std::deque<ClassInfo> m_classes;
    std::deque<RecordType> m_records;
    std::deque<MethodInfo> m_methods;
    std::deque<PropertyInfo> m_properties;
    std::deque<VariableInfo> m_variables;
    QHash<QString, ClassInfo*> m_classByName;
    QHash<QString, RecordType*> m_recordByName;
    QHash<QString, int64_t> m_enumValues;
    QHash<QString, QStringList> m_enumTypes;
    QStringList m_enumOrder;
    QHash<QString, const MethodInfo*> m_accessors;
    std::function<bool(const Value&)> m_mayFree;
};

} // namespace script
