// How the model's objects, dates, records and widgets travel between scripts and the program.
#pragma once

#include "core/Object.h"
#include "core/reminders/ReminderTypes.h"
#include "platform/script/Registry.h"
#include "platform/script/ScriptError.h"
#include "platform/script/Value.h"

#include <QDateTime>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class QObject;

namespace scripting {

using script::CallContext;
using script::Value;

// A model object as scripts hold it: its class name and its lifetime token go with it, so a
// script that keeps an object after it was destroyed gets an error, not a dangling pointer.
Value wrap(core::Object* obj);
inline Value wrap(const core::Object* obj) { return wrap(const_cast<core::Object*>(obj)); }

// The model object behind a value, or nullptr for nil, freed objects and widgets.
core::Object* objectOf(const Value& v);

// The object of the expected class behind a value; throws a run error naming 'what' for nil,
// a freed object or an object of another class.
template <class T>
T& need(const Value& v, const QString& what)
{
    core::Object* o = objectOf(v);
    if (!o) {
        if (v.isObject() && !v.handle()->alive())
            throw script::RunError(QStringLiteral("Access to a freed object (%1)").arg(what));
        throw script::RunError(QStringLiteral("%1 is nil").arg(what));
    }
    T* t = dynamic_cast<T*>(o);
    if (!t)
        throw script::RunError(QStringLiteral("Type mismatch: %1 is a %2").arg(what, o->className()));
    return *t;
}

template <class T>
T& self(CallContext& c)
{
    return need<T>(c.self, QStringLiteral("Self"));
}

// An optional object argument: nullptr for nil, a run error for an object of another class.
template <class T>
T* maybe(const Value& v, const QString& what)
{
    if (v.isNil())
        return nullptr;
    return &need<T>(v, what);
}

// TDateTime of scripts: days since 30 December 1899, as the files' numbers count them.
Value dateValue(const QDateTime& dt);
QDateTime dateOf(const Value& v);

// The reminder's records, registered as value records; scripts get copies.
void registerRecords();
Value emailValue(const TEmail& e);
TEmail emailOf(const Value& v);
Value scenarioValue(const TScenario& s);
TScenario scenarioOf(const Value& v);
Value periodValue(const TPeriod& p);
TPeriod periodOf(const Value& v);

// A widget as scripts see it: a model object that refers to the widget and is destroyed with
// it, so a script holding a widget that is gone gets an error. Widgets the program owns (the note
// tree, the editor) are referred to; controls a script creates are owned by their WidgetRef.
class WidgetRef : public core::Object {
public:
    WidgetRef(QObject* widget, const QString& className, bool owned);
    ~WidgetRef() override;
    QString className() const override { return m_className; }
    QObject* widget() const { return m_widget.data(); }
    // True for a control a script made: it is deleted when the run ends.
    bool owned() const { return m_owned; }

private:
    QPointer<QObject> m_widget;
    QString m_className;
    bool m_owned;
};

// The program's widget as a script value (nil for nullptr); one WidgetRef per widget.
Value wrapWidget(QObject* widget, const QString& className);
// The widget behind a value, or nullptr for nil; a run error for a freed widget or another kind.
QObject* widgetObjectOf(const Value& v, const QString& what);
template <class W>
W* widgetOf(const Value& v, const QString& what)
{
    QObject* o = widgetObjectOf(v, what);
    if (!o)
        return nullptr;
    W* w = qobject_cast<W*>(o);
    if (!w)
        throw script::RunError(QStringLiteral("Type mismatch: %1 is not a %2")
                                   .arg(what, QLatin1String(W::staticMetaObject.className())));
    return w;
}

// Objects scripts made with a constructor that nothing else owns (a notebook, a log, a project
// manager...). They belong to the run: freeing one deletes it, and what is left is deleted when
// the run ends, so no script object outlives its script (no stray timers, no leaks).
class ScriptObjects {
public:
    static core::Object* adopt(std::unique_ptr<core::Object> obj);
    // Deletes the object when it is one of these; false otherwise.
    static bool release(core::Object* obj);
    static bool owns(const core::Object* obj);
    // Deletes every object still held (the newest first).
    static void clear();
    static int count();
};

// The destructor of every bound class: a collection item leaves its collection and is deleted,
// an object the script made is deleted; anything else is refused.
Value destroyObject(CallContext& c);
// Whether a script may free an object it did not make in this run: collection items only.
bool scriptMayFree(const Value& v);

} // namespace scripting
