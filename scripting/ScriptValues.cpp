// How the model's objects, dates, records and widgets travel between scripts and the program.
#include "scripting/ScriptValues.h"

#include "core/DateText.h"
#include "core/notebook/TNote.h"

#include <QHash>
#include <QObject>

#include <algorithm>

namespace scripting {

using script::RecordType;
using script::Registry;
using script::RunError;

Value wrap(core::Object* obj)
{
    // Null becomes nil. Otherwise the value carries the class name and the life token, which
    // need() uses to tell a freed object from nil.
    if (!obj)
        return Value::null();
    return Value::object(static_cast<void*>(obj), obj->className(), obj->lifeToken());
}

core::Object* objectOf(const Value& v)
{
    // A reference, such as a var parameter, is followed one level to its target.
    const Value& x = v.isRef() ? *v.refTarget() : v;
    return x.objectAs<core::Object>();
}

Value dateValue(const QDateTime& dt)
{
    // An invalid date becomes 0.0, the origin of the date numbers.
    if (!dt.isValid())
        return Value(0.0);
    return Value(core::toDateNumber(dt));
}

QDateTime dateOf(const Value& v)
{
    return core::fromDateNumber(v.toFloat());
}

// ---- records ----------------------------------------------------------------------------------

namespace {

// The record type is looked up by name on each call. registerRecords must have run first, or every
// converter below throws.
const RecordType* record(const char* name)
{
    const RecordType* r = Registry::instance().findRecord(QLatin1String(name));
    if (!r)
        throw RunError(QStringLiteral("Record %1 is not registered").arg(QLatin1String(name)));
    return r;
}

const Value& field(const Value& v, const RecordType* type, int i)
{
    const Value& x = v.isRef() ? *v.refTarget() : v;
    // Record types are compared by pointer, so a record of another type with the same fields is
    // refused. The index i is not range-checked here; callers pass positions in registration
    // order.
    if (!x.isRecord() || x.recordData()->type != type)
        throw RunError(QStringLiteral("Type mismatch: %1 where a %2 is expected").arg(x.typeName(), type->name));
    return x.recordData()->fields[static_cast<size_t>(i)];
}

template <size_t N>
void toArray(Value& target, const std::array<bool, N>& flags)
{
    auto& items = target.arrayData()->items;
    for (size_t i = 1; i < N && i - 1 < items.size(); ++i)
        items[i - 1] = Value(flags[i]);
}

template <size_t N>
void fromArray(const Value& source, std::array<bool, N>& flags)
{
    if (!source.isArray())
        throw RunError(QStringLiteral("Type mismatch: an array is expected"));
    const auto& items = source.arrayData()->items;
    for (size_t i = 1; i < N; ++i)
        flags[i] = i - 1 < items.size() && items[i - 1].toBool();
}

} // namespace

void registerRecords()
{
    // The field position in these lists is the index the converters below use. Reordering fields
    // here means changing every f[i] and field(v, t, i) to match.
    Registry& reg = Registry::instance();
    const QString s = QStringLiteral("String"), b = QStringLiteral("Boolean"), n = QStringLiteral("Integer");
    reg.registerRecord(QStringLiteral("TEmail"),
                       {QStringLiteral("SMTP"), QStringLiteral("Login"), QStringLiteral("Password"), QStringLiteral("Email")},
                       {s, s, s, s});
    reg.registerRecord(QStringLiteral("TScenario"),
                       {QStringLiteral("ShowText"), QStringLiteral("RunAction"), QStringLiteral("RunScript"),
                        QStringLiteral("SendMail"), QStringLiteral("PlaySound"), QStringLiteral("ApplyRepeat"),
                        QStringLiteral("RepeatTimes"), QStringLiteral("RepeatMinutes")},
                       {b, b, b, b, b, b, n, n});
    reg.registerRecord(QStringLiteral("TPeriod"),
                       {QStringLiteral("DayOfWeek"), QStringLiteral("WeekOfMonth"), QStringLiteral("MonthOfYear"),
                        QStringLiteral("DayCount"), QStringLiteral("PeriodMeasure"), QStringLiteral("ByDays"),
                        QStringLiteral("RunOnceOnly"), QStringLiteral("LastWeek")},
                       {QStringLiteral("array[1..7] of Boolean"), QStringLiteral("array[1..4] of Boolean"),
                        QStringLiteral("array[1..12] of Boolean"), n, QStringLiteral("Byte"), b, b, b});
}

Value emailValue(const TEmail& e)
{
    Value r = Value::record(record("TEmail"));
    auto& f = r.recordData()->fields;
    f[0] = Value(e.SMTP);
    f[1] = Value(e.Login);
    f[2] = Value(e.Password);
    f[3] = Value(e.Email);
    return r;
}

TEmail emailOf(const Value& v)
{
    const RecordType* t = record("TEmail");
    TEmail e;
    e.SMTP = field(v, t, 0).toString();
    e.Login = field(v, t, 1).toString();
    e.Password = field(v, t, 2).toString();
    e.Email = field(v, t, 3).toString();
    return e;
}

Value scenarioValue(const TScenario& s)
{
    Value r = Value::record(record("TScenario"));
    auto& f = r.recordData()->fields;
    f[0] = Value(s.ShowText);
    f[1] = Value(s.RunAction);
    f[2] = Value(s.RunScript);
    f[3] = Value(s.SendMail);
    f[4] = Value(s.PlaySound);
    f[5] = Value(s.ApplyRepeat);
    // The count fields are widened to int for Value, and toInt32 narrows them back when read.
    f[6] = Value(static_cast<int>(s.RepeatTimes));
    f[7] = Value(static_cast<int>(s.RepeatMinutes));
    return r;
}

TScenario scenarioOf(const Value& v)
{
    const RecordType* t = record("TScenario");
    TScenario s;
    s.ShowText = field(v, t, 0).toBool();
    s.RunAction = field(v, t, 1).toBool();
    s.RunScript = field(v, t, 2).toBool();
    s.SendMail = field(v, t, 3).toBool();
    s.PlaySound = field(v, t, 4).toBool();
    s.ApplyRepeat = field(v, t, 5).toBool();
    s.RepeatTimes = field(v, t, 6).toInt32();
    s.RepeatMinutes = field(v, t, 7).toInt32();
    return s;
}

Value periodValue(const TPeriod& p)
{
    Value r = Value::record(record("TPeriod"));
    auto& f = r.recordData()->fields;
    toArray(f[0], p.DayOfWeek);
    toArray(f[1], p.WeekOfMonth);
    toArray(f[2], p.MonthOfYear);
    f[3] = Value(static_cast<int>(p.DayCount));
    f[4] = Value(static_cast<int>(p.PeriodMeasure));
    f[5] = Value(p.ByDays);
    f[6] = Value(p.RunOnceOnly);
    f[7] = Value(p.LastWeek);
    return r;
}

TPeriod periodOf(const Value& v)
{
    const RecordType* t = record("TPeriod");
    TPeriod p;
    fromArray(field(v, t, 0), p.DayOfWeek);
    fromArray(field(v, t, 1), p.WeekOfMonth);
    fromArray(field(v, t, 2), p.MonthOfYear);
    p.DayCount = field(v, t, 3).toInt32();
    const int measure = field(v, t, 4).toInt32();
    // The measure is kept within 0..2, so 5 becomes 2 and -1 becomes 0.
    p.PeriodMeasure = static_cast<std::uint8_t>(std::clamp(measure, 0, 2));
    p.ByDays = field(v, t, 5).toBool();
    p.RunOnceOnly = field(v, t, 6).toBool();
    p.LastWeek = field(v, t, 7).toBool();
    return p;
}

// ---- widgets ----------------------------------------------------------------------------------

namespace {
QHash<QObject*, WidgetRef*>& widgetRefs()
{
    // This static map holds one WidgetRef per widget for the whole process.
    static QHash<QObject*, WidgetRef*> refs;
    return refs;
}
} // namespace

WidgetRef::WidgetRef(QObject* widget, const QString& className, bool owned)
    : m_widget(widget), m_className(className), m_owned(owned)
{
}

WidgetRef::~WidgetRef()
{
    // Only a script-made control is deleted. A QPointer whose widget is already gone yields null,
    // and deleting null does nothing.
    if (m_owned)
        delete m_widget.data();
}

Value wrapWidget(QObject* widget, const QString& className)
{
    if (!widget)
        return Value::null();
    // operator[] inserts an empty slot the first time a widget is seen. The className of that
    // first call stays, even if later calls pass another one.
    WidgetRef*& ref = widgetRefs()[widget];
    if (!ref) {
        ref = new WidgetRef(widget, className, false);
        // When the widget is destroyed, its entry is removed and its WidgetRef deleted, so script
        // values holding it become freed. The connection has no context object and lasts as long
        // as the widget.
        QObject::connect(widget, &QObject::destroyed, [widget] { delete widgetRefs().take(widget); });
    }
    return wrap(ref);
}

QObject* widgetObjectOf(const Value& v, const QString& what)
{
    const Value& x = v.isRef() ? *v.refTarget() : v;
    if (x.isNil())
        return nullptr;
    // A value that is not a WidgetRef fails here with a type error. A null widget() means the
    // QPointer was cleared because the widget is gone.
    auto& ref = need<WidgetRef>(x, what);
    if (!ref.widget())
        throw RunError(QStringLiteral("Access to a freed object (%1)").arg(what));
    return ref.widget();
}

// ---- objects scripts made -----------------------------------------------------------------------

namespace {
std::vector<std::unique_ptr<core::Object>>& held()
{
    // The list keeps objects in adoption order and owns them; adopt returns a raw pointer into it.
    static std::vector<std::unique_ptr<core::Object>> objects;
    return objects;
}
} // namespace

core::Object* ScriptObjects::adopt(std::unique_ptr<core::Object> obj)
{
    held().push_back(std::move(obj));
    return held().back().get();
}

bool ScriptObjects::release(core::Object* obj)
{
    auto& all = held();
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].get() == obj) {
            // The object leaves the list before its destructor runs, so code run by the destructor
            // sees the list without it.
            std::unique_ptr<core::Object> gone = std::move(all[i]);
            all.erase(all.begin() + static_cast<long>(i));
            gone.reset(); // may log or save; the list is consistent by now
            return true;
        }
    }
    return false;
}

bool ScriptObjects::owns(const core::Object* obj)
{
    for (const auto& o : held()) {
        if (o.get() == obj)
            return true;
    }
    return false;
}

void ScriptObjects::clear()
{
    auto& all = held();
    // Objects are deleted newest first, each removed from the list before deletion. The emptiness
    // test runs again each pass, so objects adopted by a destructor are deleted too.
    while (!all.empty()) {
        std::unique_ptr<core::Object> last = std::move(all.back());
        all.pop_back();
        last.reset();
    }
}

int ScriptObjects::count()
{
    return static_cast<int>(held().size());
}

Value destroyObject(CallContext& c)
{
    // The checks run in order: a notebook's note is refused, a collection item is taken out and
    // deleted, and a script-made object is released. Anything else is an error.
    core::Object& obj = self<core::Object>(c);
    // Freeing a note of a notebook would leave its children in the index but in no tree.
    if (auto* note = dynamic_cast<TNote*>(&obj)) {
        if (auto* notes = dynamic_cast<TNoteCollection*>(note->collection()); notes && notes->HoldsIndex)
            throw RunError(QStringLiteral("Cannot free a note of a notebook: DeleteNote deletes it with its children"));
    }
    if (auto* item = dynamic_cast<core::CollectionItem*>(&obj); item && item->collection()) {
        core::Collection* owner = item->collection();
        // takeItem returns the item's holder, and resetting it deletes the item.
        owner->takeItem(owner->indexOf(item)).reset();
        return Value();
    }
    if (!ScriptObjects::release(&obj))
        throw RunError(QStringLiteral("Cannot free %1: the program owns it").arg(obj.className()));
    return Value();
}

bool scriptMayFree(const Value& v)
{
    core::Object* o = objectOf(v);
    // An object the program owns is never freeable. A script-made object is always freeable;
    // otherwise, only an item that sits in a collection is.
    if (!o || o->isOwnedByProgram())
        return false;
    if (ScriptObjects::owns(o))
        return true;
    auto* item = dynamic_cast<core::CollectionItem*>(o);
    return item && item->collection();
}

} // namespace scripting
