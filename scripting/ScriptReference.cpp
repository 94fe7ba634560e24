// The reference tree of the script editor: what scripts can use, read from the script engine itself.
#include "scripting/ScriptReference.h"

#include "platform/script/Builtins.h"
#include "platform/script/HeaderParser.h"
#include "platform/script/Registry.h"
#include "platform/script/Scripter.h"

#include <QRegularExpression>
#include <QTreeWidget>

#include <algorithm>

namespace scripting {

namespace {

// Creates a child of parent whose only column and tooltip both hold text. The tooltip repeats the
// text, so a declaration clipped by the column width can still be read on hover.
QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const QString& text)
{
    auto* item = new QTreeWidgetItem(parent, QStringList{text});
    item->setToolTip(0, text);
    return item;
}

// Adds a heading node, then one leaf per string in the given order. An empty list still gives the
// heading, with no children.
QTreeWidgetItem* addGroup(QTreeWidgetItem* parent, const QString& text, const QStringList& children)
{
    QTreeWidgetItem* group = addNode(parent, text);
    for (const QString& c : children)
        addNode(group, c);
    return group;
}

// "function Name(A1: String; A2: Integer): Boolean;" for a member registered by name.
QString byNameText(const script::MethodInfo& m)
{
    // Each parameter becomes "name: type", and the parts are joined with "; ". For example,
    // parameters A1 of String and A2 of Integer give "(A1: String; A2: Integer)".
    QStringList params;
    for (const script::Param& p : m.sig.params)
        params << QStringLiteral("%1: %2").arg(p.name, p.type.text());
    QString text = m.sig.hasResult ? QStringLiteral("function ") : QStringLiteral("procedure ");
    text += m.sig.name;
    // A routine without parameters gets no parentheses at all, as in "procedure Refresh;".
    if (!params.isEmpty())
        text += QLatin1Char('(') + params.join(QLatin1String("; ")) + QLatin1Char(')');
    if (m.sig.hasResult)
        text += QLatin1String(": ") + m.sig.result.text();
    return text + QLatin1Char(';');
}

// "property Caption: String" from "property Caption:String read TNote__GetCaption write ...;".
QString propertyText(const QString& header, const script::Signature& sig)
{
    // Group 1 is the optional index part in brackets and group 2 is the type before " read". The
    // lazy match stops at the first " read", so "property Items[Index: Integer]: TNote read X"
    // gives "[Index: Integer]" and "TNote". The pattern is static, so it is compiled once.
    static const QRegularExpression re(
        QStringLiteral("^\\s*property\\s+\\w+\\s*(\\[[^\\]]*\\])?\\s*:\\s*(.+?)\\s+read\\b"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(header);
    QString text = QStringLiteral("property ") + sig.name;
    // A header that does not fit the pattern falls back to the parsed result type. With no result
    // either, only "property Name" is shown.
    if (m.hasMatch()) {
        text += m.captured(1) + QLatin1String(": ") + m.captured(2).trimmed();
    } else if (sig.hasResult) {
        text += QLatin1String(": ") + sig.result.text();
    }
    // A signature with no write accessor is marked read only.
    if (sig.writeName.isEmpty())
        text += QLatin1String(" (read only)");
    return text;
}

QString routineText(const script::MethodInfo& m)
{
    // A header is shown as written, with whitespace runs collapsed to single blanks, so a
    // multi-line header fits on one line. Only routines without a header are rebuilt from their
    // signature.
    return m.header.isEmpty() ? byNameText(m) : m.header.simplified();
}

QStringList routinesOf(const script::NamespaceInfo& ns)
{
    // Pointers are copied so the namespace's own order stays untouched. The sort ignores case, and
    // std::sort is not stable, so names that differ only in case come in no fixed order.
    std::vector<const script::MethodInfo*> list;
    for (const script::MethodInfo* m : ns.routines)
        list.push_back(m);
    std::sort(list.begin(), list.end(), [](const script::MethodInfo* a, const script::MethodInfo* b) {
        return a->sig.name.compare(b->sig.name, Qt::CaseInsensitive) < 0;
    });
    QStringList out;
    for (const script::MethodInfo* m : list)
        out << routineText(*m);
    return out;
}

void addClass(QTreeWidget* tree, const script::ClassInfo& c)
{
    QStringList methods, properties;
    // Headers registered more than once are listed once. The match is exact, so two headers that
    // differ only in spacing both show.
    QStringList seen;
    for (const QString& header : c.headers) {
        if (seen.contains(header))
            continue;
        seen << header;
        script::Signature sig;
        // A header that fails to parse is skipped, so one bad header does not stop the rest of the
        // class or the tree.
        try {
            sig = script::parseHeader(header);
        } catch (const std::exception&) {
            continue;
        }
        if (sig.kind == script::Signature::Kind::Property) {
            properties << propertyText(header, sig);
        } else if (!sig.name.contains(QLatin1String("__"))) {
            // Property accessors ("TNote__GetCaption") show as their property.
            methods << header.simplified();
        }
    }
    // Members registered by name carry no header.
    QStringList byName;
    // Methods that have a header are skipped here; only the header-less ones are rebuilt by name.
    for (const script::MethodInfo* m : c.methods) {
        if (m->header.isEmpty())
            byName << byNameText(*m);
    }
    // By-name entries are sorted among themselves and appended after the header methods, which
    // keep their registration order.
    byName.sort(Qt::CaseInsensitive);
    methods << byName;
    // A class with no members is left out unless it belongs to a namespace. A namespaced class
    // always gets a node, even with empty groups.
    if (methods.isEmpty() && properties.isEmpty() && !c.ns)
        return;
    const QString label = c.ns ? c.ns->name + QLatin1Char('.') + c.name : c.name;
    auto* node = new QTreeWidgetItem(tree, QStringList{label});
    addGroup(node, QStringLiteral("Methods"), methods);
    addGroup(node, QStringLiteral("Properties"), properties);
}

QString argumentsText(const script::Builtin& b)
{
    // A negative maxArgs means there is no upper bound. Min 1 and max 1 give "1 argument", 0 and 0
    // give "0 arguments", and 1 and 3 give "1 to 3 arguments".
    if (b.maxArgs < 0)
        return QStringLiteral("any arguments");
    if (b.minArgs == b.maxArgs)
        return b.minArgs == 1 ? QStringLiteral("1 argument") : QStringLiteral("%1 arguments").arg(b.minArgs);
    return QStringLiteral("%1 to %2 arguments").arg(b.minArgs).arg(b.maxArgs);
}

} // namespace

void fillScriptReference(QTreeWidget* tree, const script::Scripter* scripter)
{
    // Clearing first makes a repeated call rebuild the tree instead of appending to it.
    tree->clear();
    const script::Registry& reg = script::Registry::instance();

    // The Objects node appears only when a scripter is given and it exposes at least one object.
    if (scripter && !scripter->objects().isEmpty()) {
        QStringList objects;
        for (const auto& [name, type] : scripter->objects())
            objects << QStringLiteral("object %1: %2").arg(name, type);
        auto* node = new QTreeWidgetItem(tree, QStringList{QStringLiteral("Objects")});
        for (const QString& o : objects)
            addNode(node, o);
    }

    const std::vector<const script::ClassInfo*> classes = reg.classes();
    // Namespaces form the outer loop, so classes come grouped by namespace in registry order.
    // Membership is tested by address: c->ns must point at the very NamespaceInfo this list
    // yields.
    for (const script::NamespaceInfo& ns : reg.namespaces()) {
        for (const script::ClassInfo* c : classes) {
            if (c->ns == &ns)
                addClass(tree, *c);
        }
    }
    for (const script::ClassInfo* c : classes) {
        if (!c->ns)
            addClass(tree, *c);
    }

    for (const script::NamespaceInfo& ns : reg.namespaces()) {
        auto* unit = new QTreeWidgetItem(tree, QStringList{ns.name});
        // Procedures is always added, even when empty. Variables and Constants are added only when
        // they have entries.
        addGroup(unit, QStringLiteral("Procedures"), routinesOf(ns));
        QStringList variables;
        for (const script::VariableInfo* v : ns.variables)
            variables << QStringLiteral("var %1: %2").arg(v->name, v->typeName);
        variables.sort(Qt::CaseInsensitive);
        if (!variables.isEmpty())
            addGroup(unit, QStringLiteral("Variables"), variables);
        QStringList constants;
        // Only each constant's key is listed; its value is not shown.
        for (auto it = ns.constants.cbegin(); it != ns.constants.cend(); ++it)
            constants << QStringLiteral("const %1").arg(it.key());
        constants.sort(Qt::CaseInsensitive);
        if (!constants.isEmpty())
            addGroup(unit, QStringLiteral("Constants"), constants);
    }

    // What every script sees without a namespace: the host's own routines, the types, the common library.
    auto* system = new QTreeWidgetItem(tree, QStringList{QStringLiteral("System")});
    QStringList routines = routinesOf(reg.global());
    // Builtins are appended after the sorted host routines, in builtins() order, not merged into
    // that sort.
    for (const script::Builtin* b : script::builtins())
        routines << QStringLiteral("routine %1(%2)").arg(QLatin1String(b->name), argumentsText(*b));
    addGroup(system, QStringLiteral("Procedures"), routines);
    QStringList types;
    for (const QString& e : reg.enumTypeNames())
        types << QStringLiteral("type %1 = (%2)").arg(e, reg.enumValueNames(e).join(QLatin1String(", ")));
    for (const script::RecordType* r : reg.records())
        types << QStringLiteral("record %1 (%2)").arg(r->name, r->fieldNames.join(QLatin1String(", ")));
    addGroup(system, QStringLiteral("Types"), types);
}

// "function Name(A1: String): Boolean;" splits into function, Name, A1, String, Boolean and gives
// "Name". "var Count: Integer" gives "Count". A heading such as "Methods" has one word, so it
// gives an empty string.
QString insertedWord(const QString& declaration)
{
    static const QRegularExpression separators(QStringLiteral("[ ():;]+"));
    const QStringList words = declaration.split(separators, Qt::SkipEmptyParts);
    return words.size() > 1 ? words[1] : QString();
}

} // namespace scripting
