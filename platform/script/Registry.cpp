// The process-wide registry: namespaces, classes, enumerations, records, routines, variables, constants.
#include "Registry.h"

#include "HeaderParser.h"
#include "ScriptError.h"

namespace script {

// Keeps one process-wide catalogue, reached through instance(), of what host code exposes to
// scripts: namespaces, classes with their methods and properties, enumerations, records, routines,
// variables and constants. Names are stored under lowercased keys, so lookups ignore case.
// Register calls create entries and return pointers to them; find calls resolve names later, with
// class bases and property accessors resolved lazily on first use and marked stale by any
// registration that could change them. Global entries are searched before those of namespaces,
// which are searched in registration order.
int Signature::minArgs() const
{
    int n = 0;
    for (const Param& p : params) {
        if (!p.hasDefault)
            ++n;
    }
    return n;
}

const ClassInfo* ClassInfo::baseClass() const
{
    // The base is looked up by name once and cached; an empty or unregistered base name gives
    // null, and a class naming itself gets no base.
    if (!baseResolved) {
        const ClassInfo* b = baseName.isEmpty() ? nullptr : Registry::instance().findClass(baseName);
        base = b == this ? nullptr : b;
        baseResolved = true;
    }
    return base;
}

bool ClassInfo::inheritsFrom(const ClassInfo* other) const
{
    int guard = 0;
    // The walk starts at this class, so a class inherits from itself; the 64-step limit ends the
    // walk on a longer cycle (A based on B, B on A) that baseClass does not catch.
    for (const ClassInfo* c = this; c && guard < 64; c = c->baseClass(), ++guard) {
        if (c == other)
            return true;
    }
    return false;
}

const MethodInfo* ClassInfo::findMethod(const QString& lowerName) const
{
    int guard = 0;
    // The nearest class wins, so a method on a descendant hides one of the same lowercased name
    // higher up.
    for (const ClassInfo* c = this; c && guard < 64; c = c->baseClass(), ++guard) {
        if (MethodInfo* m = c->methods.value(lowerName))
            return m;
    }
    return nullptr;
}

const PropertyInfo* ClassInfo::findProperty(const QString& lowerName) const
{
    int guard = 0;
    for (const ClassInfo* c = this; c && guard < 64; c = c->baseClass(), ++guard) {
        if (PropertyInfo* p = c->properties.value(lowerName)) {
            // Accessor names are resolved once, searching upward from the class that declares the
            // property; an empty read or write name leaves that side null. registerMethod clears
            // resolved so this runs again.
            if (!p->resolved) {
                p->getter = p->sig.readName.isEmpty() ? nullptr : c->findMethod(p->sig.readName.toLower());
                p->setter = p->sig.writeName.isEmpty() ? nullptr : c->findMethod(p->sig.writeName.toLower());
                p->resolved = true;
            }
            return p;
        }
    }
    return nullptr;
}

int RecordType::fieldIndex(const QString& field) const
{
    for (int i = 0; i < fieldNames.size(); ++i) {
        // Linear case-insensitive search; -1 when the field is absent.
        if (fieldNames[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

Registry& Registry::instance()
{
    // A function-local static is built on first call, which also runs the constructor's
    // registrations.
    static Registry registry;
    return registry;
}

Registry::Registry()
{
    // The roots of the class library the host's classes descend from.
    registerClass(QStringLiteral("TObject"), QString());
    // TObject has an empty base name, so its base resolves to null and ends every chain above it.
    registerClass(QStringLiteral("TPersistent"), QStringLiteral("TObject"));
    registerClass(QStringLiteral("TCollection"), QStringLiteral("TPersistent"));
    registerClass(QStringLiteral("TCollectionItem"), QStringLiteral("TPersistent"));
    registerClass(QStringLiteral("TStrings"), QStringLiteral("TPersistent"));
    registerClass(QStringLiteral("TStringList"), QStringLiteral("TStrings"));
    // Exception is registered as a record with one String field, Message, not as a class.
    registerRecord(QStringLiteral("Exception"), {QStringLiteral("Message")}, {QStringLiteral("String")});
}

NamespaceInfo* Registry::registerNamespace(const QString& name)
{
    // Matched case-insensitively by linear search; registering an existing name returns that entry
    // and keeps its first spelling.
    for (NamespaceInfo& ns : m_namespaces) {
        if (ns.name.compare(name, Qt::CaseInsensitive) == 0)
            return &ns;
    }
    m_namespaces.emplace_back();
    m_namespaces.back().name = name;
    return &m_namespaces.back();
}

ClassInfo* Registry::registerClass(const QString& name, const QString& baseName, NamespaceInfo* ns)
{
    const QString key = name.toLower();
    // Re-registering a class reuses its entry: name and base are overwritten, a null namespace
    // keeps the earlier one, and methods and properties already added stay.
    ClassInfo* c = m_classByName.value(key);
    if (!c) {
        m_classes.emplace_back();
        c = &m_classes.back();
        m_classByName.insert(key, c);
    }
    c->name = name;
    c->baseName = baseName;
    c->baseResolved = false;
    c->ns = ns ? ns : c->ns;
    if (ns)
        ns->classes.insert(key, c);
    // A changed base class changes what every class below it inherits.
    for (ClassInfo& other : m_classes)
        other.baseResolved = false;
    return c;
}

void Registry::registerEnum(const QString& typeName, const QStringList& valueNames)
{
    // m_enumOrder gets each type once, in first-registration order; a repeat replaces the value
    // list.
    if (!m_enumTypes.contains(typeName.toLower()))
        m_enumOrder << typeName;
    m_enumTypes.insert(typeName.toLower(), valueNames);
    // Values map to their ordinal: {"Red", "Green"} gives red 0 and green 1. The map is keyed only
    // by the value name, so a name shared by two enumerations keeps the later ordinal.
    for (int i = 0; i < valueNames.size(); ++i)
        m_enumValues.insert(valueNames[i].toLower(), i);
}

const RecordType* Registry::registerRecord(const QString& name, const QStringList& fieldNames,
                                           const QStringList& fieldTypes)
{
    if (fieldNames.size() != fieldTypes.size())
        throw EngineError(QStringLiteral("Record %1: field names and types differ in number").arg(name));
    RecordType* r = m_recordByName.value(name.toLower());
    if (!r) {
        m_records.emplace_back();
        r = &m_records.back();
        m_recordByName.insert(name.toLower(), r);
    }
    r->name = name;
    // Re-registering replaces fields and types in place, so pointers returned earlier see the new
    // layout.
    r->fieldNames = fieldNames;
    r->fieldTypes.clear();
    for (const QString& t : fieldTypes)
        r->fieldTypes.push_back(parseTypeText(t));
    return r;
}

MethodInfo* Registry::newMethod()
{
    m_methods.emplace_back();
    return &m_methods.back();
}

void Registry::registerMethod(ClassInfo* cls, const QString& header, Thunk thunk, bool explicitSelf)
{
    if (!cls)
        throw EngineError(QStringLiteral("No class for the header \"%1\"").arg(header));
    MethodInfo* m = newMethod();
    m->header = header;
    m->sig = parseHeader(header);
    if (m->sig.kind == Signature::Kind::Property)
        throw EngineError(QStringLiteral("A property header given as a method: \"%1\"").arg(header));
    m->thunk = std::move(thunk);
    m->explicitSelf = explicitSelf;
    m->owner = cls;
    // With explicitSelf the first parameter is the receiver and is dropped; parameters (Self,
    // Index) leave only Index.
    if (explicitSelf && !m->sig.params.empty())
        m->sig.params.erase(m->sig.params.begin()); // Self is the receiver
    const QString key = m->sig.name.toLower();
    // Insert replaces a same-named method in the class map, while headers keeps both header texts.
    // m_accessors is keyed by name alone, so an explicit-self method of the same name in another
    // class replaces the entry there.
    cls->methods.insert(key, m);
    cls->headers << header;
    if (explicitSelf)
        m_accessors.insert(key, m);
    // Properties that name this accessor find it again.
    for (PropertyInfo* p : std::as_const(cls->properties))
        p->resolved = false;
}

void Registry::registerProperty(ClassInfo* cls, const QString& header)
{
    if (!cls)
        throw EngineError(QStringLiteral("No class for the header \"%1\"").arg(header));
    m_properties.emplace_back();
    PropertyInfo* p = &m_properties.back();
    p->header = header;
    p->sig = parseHeader(header);
    if (p->sig.kind != Signature::Kind::Property)
        throw EngineError(QStringLiteral("Not a property header: \"%1\"").arg(header));
    p->owner = cls;
    // A property of the same lowercased name replaces the earlier one in the class map.
    cls->properties.insert(p->sig.name.toLower(), p);
    cls->headers << header;
}

static TypeRef typeOfCode(TypeCode code)
{
    switch (code) {
    case TypeCode::Boolean:
        return TypeRef::fromName(QStringLiteral("Boolean"));
    case TypeCode::Integer:
        return TypeRef::fromName(QStringLiteral("Integer"));
    case TypeCode::String:
        return TypeRef::fromName(QStringLiteral("String"));
    case TypeCode::Variant:
        break;
    }
    // Variant gives a default TypeRef.
    return TypeRef();
}

static void fillByName(MethodInfo* m, const QString& name, int argCount, const QList<TypeCode>& codes)
{
    // codes holds one code per argument followed by the result code; argCount 2 with {Integer,
    // String, Boolean} gives A1: Integer, A2: String and a Boolean function, and a Variant result
    // makes a procedure.
    m->sig.name = name;
    for (int i = 0; i < argCount; ++i) {
        Param p;
        p.name = QStringLiteral("A%1").arg(i + 1);
        p.type = typeOfCode(codes[i]);
        m->sig.params.push_back(p);
    }
    const TypeCode result = codes.back();
    m->sig.hasResult = result != TypeCode::Variant;
    m->sig.kind = m->sig.hasResult ? Signature::Kind::Function : Signature::Kind::Procedure;
    m->sig.result = typeOfCode(result);
    m->codes.assign(codes.begin(), codes.end());
}

void Registry::registerStdMethodEx(ClassInfo* cls, const QString& name, Thunk thunk, int argCount,
                                   const QList<TypeCode>& codes)
{
    // Exactly argCount + 1 codes are required, because fillByName reads codes[i] and codes.back();
    // a mismatch throws before a method is created.
    if (!cls || argCount < 0 || codes.size() != argCount + 1)
        throw EngineError(QStringLiteral("Incorrect parameters in RegisterStdMethodEx"));
    MethodInfo* m = newMethod();
    fillByName(m, name, argCount, codes);
    m->thunk = std::move(thunk);
    m->owner = cls;
    cls->methods.insert(name.toLower(), m);
}

void Registry::addRoutine(NamespaceInfo* ns, MethodInfo* m)
{
    // A null namespace puts the routine in the global one, which findRoutine searches first.
    NamespaceInfo* target = ns ? ns : &m_global;
    m->ns = target;
    target->routines.insert(m->sig.name.toLower(), m);
}

void Registry::registerStdRoutineEx(const QString& name, Thunk thunk, int argCount, const QList<TypeCode>& codes,
                                    NamespaceInfo* ns)
{
    if (argCount < 0 || codes.size() != argCount + 1)
        throw EngineError(QStringLiteral("Incorrect parameters in RegisterStdRoutineEx"));
    MethodInfo* m = newMethod();
    fillByName(m, name, argCount, codes);
    m->thunk = std::move(thunk);
    addRoutine(ns, m);
}

void Registry::registerStdRoutine(const QString& name, Thunk thunk, int argCount, NamespaceInfo* ns)
{
    MethodInfo* m = newMethod();
    QList<TypeCode> codes;
    for (int i = 0; i <= argCount; ++i)
        codes << TypeCode::Variant;
    fillByName(m, name, argCount, codes);
    // All codes are Variant, so fillByName marks it a procedure; these lines make it a function,
    // and only this path sets convertArgs to false.
    m->sig.hasResult = true; // whatever the adapter stores
    m->sig.kind = Signature::Kind::Function;
    m->convertArgs = false;
    m->thunk = std::move(thunk);
    addRoutine(ns, m);
}

void Registry::registerRoutine(const QString& header, Thunk thunk, NamespaceInfo* ns)
{
    MethodInfo* m = newMethod();
    m->header = header;
    // Unlike registerMethod, a property header is not rejected here.
    m->sig = parseHeader(header);
    m->thunk = std::move(thunk);
    addRoutine(ns, m);
}

void Registry::registerVariable(const QString& name, const QString& typeName, std::function<Value()> get,
                                std::function<void(const Value&)> set, NamespaceInfo* ns)
{
    // Each call adds a new entry; the same name in the same namespace replaces the map entry.
    m_variables.emplace_back();
    VariableInfo* v = &m_variables.back();
    v->name = name;
    v->typeName = typeName;
    v->get = std::move(get);
    v->set = std::move(set);
    NamespaceInfo* target = ns ? ns : &m_global;
    v->ns = target;
    target->variables.insert(name.toLower(), v);
}

// A later constant of the same lowercased name in the same namespace overwrites the value.
void Registry::registerConstant(const QString& name, const Value& value, NamespaceInfo* ns)
{
    (ns ? ns : &m_global)->constants.insert(name.toLower(), value);
}

const NamespaceInfo* Registry::findNamespace(const QString& name) const
{
    for (const NamespaceInfo& ns : m_namespaces) {
        if (ns.name.compare(name, Qt::CaseInsensitive) == 0)
            return &ns;
    }
    return nullptr;
}

const ClassInfo* Registry::findClass(const QString& name) const
{
    return m_classByName.value(name.toLower());
}

std::vector<const ClassInfo*> Registry::classes() const
{
    std::vector<const ClassInfo*> out;
    for (const ClassInfo& c : m_classes)
        out.push_back(&c);
    return out;
}

std::vector<const RecordType*> Registry::records() const
{
    std::vector<const RecordType*> out;
    for (const RecordType& r : m_records)
        out.push_back(&r);
    return out;
}

const RecordType* Registry::findRecord(const QString& name) const
{
    return m_recordByName.value(name.toLower());
}

bool Registry::findEnumValue(const QString& name, int64_t& value) const
{
    // Value names are looked up across all enumerations at once.
    auto it = m_enumValues.constFind(name.toLower());
    if (it == m_enumValues.constEnd())
        return false;
    value = *it;
    return true;
}

bool Registry::isEnumType(const QString& name) const
{
    return m_enumTypes.contains(name.toLower());
}

// The global namespace is searched first, then namespaces in registration order; the first hit
// wins, so a global routine hides a namespaced one of the same name.
const MethodInfo* Registry::findRoutine(const QString& name) const
{
    const QString key = name.toLower();
    if (MethodInfo* m = m_global.routines.value(key))
        return m;
    for (const NamespaceInfo& ns : m_namespaces) {
        if (MethodInfo* m = ns.routines.value(key))
            return m;
    }
    return nullptr;
}

const VariableInfo* Registry::findVariable(const QString& name) const
{
    const QString key = name.toLower();
    // Same order as findRoutine: global first, then each namespace.
    if (VariableInfo* v = m_global.variables.value(key))
        return v;
    for (const NamespaceInfo& ns : m_namespaces) {
        if (VariableInfo* v = ns.variables.value(key))
            return v;
    }
    return nullptr;
}

bool Registry::findConstant(const QString& name, Value& out) const
{
    const QString key = name.toLower();
    // out is written only on a hit; false leaves it unchanged.
    auto it = m_global.constants.constFind(key);
    if (it != m_global.constants.constEnd()) {
        out = *it;
        return true;
    }
    for (const NamespaceInfo& ns : m_namespaces) {
        auto nit = ns.constants.constFind(key);
        if (nit != ns.constants.constEnd()) {
            out = *nit;
            return true;
        }
    }
    return false;
}

const MethodInfo* Registry::findAccessor(const QString& name) const
{
    // Only methods registered with explicitSelf are in this map.
    return m_accessors.value(name.toLower());
}

} // namespace script
