// A small model registered with the script engine the way the program's bindings register theirs.
#pragma once

#include "platform/script/Registry.h"
#include "platform/script/Scripter.h"

#include <QString>

#include <memory>
#include <stdexcept>
#include <vector>

namespace fake {

// Objects that know when they are gone, as the model's objects do.
struct Object {
    // The destructor is virtual because Things are deleted through an Item pointer (Collection's
    // unique_ptr) and a Shelf's destructor must run to count itself, whatever pointer type does
    // the delete.
    virtual ~Object() = default;
    // The class name that value() hands to the engine with each wrapped object. Scripts see it as
    // ClassName, as in the 'T1:TThing' lines of LoopOverCountAndItems.
    virtual QString className() const = 0;
    // One token per object, destroyed together with the object. value() passes it along with every
    // value made from this object; the tables expect 'freed object' errors once a script has freed
    // an object and then uses it.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    // Makes a new Value on each call from the same raw pointer, the current className() and the
    // same token. Calling it twice therefore gives two values for one object, not two objects.
    script::Value value() { return script::Value::object(this, className(), alive); }
};

// Declared ahead because Item points back to its Collection while Collection owns Items.
struct Collection;

struct Item : Object {
    // Set by ThingList::add. TThing's Destroy uses it to unlink the item from its list before
    // deleting it. Null means there is no list to leave.
    Collection* owner = nullptr;
};

struct Collection : Object {
    // Owns its items. The vector order is the script's index order for Items[i] and Count,
    // counting from 0.
    std::vector<std::unique_ptr<Item>> items;
    QString className() const override { return QStringLiteral("TCollection"); }
    // Finds the item by pointer identity and stops at the first match. A pointer that is not in
    // the list leaves the list unchanged.
    void remove(Item* item)
    {
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].get() == item) {
                // release() gives up ownership first, so erase() below does not delete the item.
                // The caller deletes it afterwards, as TThing's Destroy does right after calling
                // remove.
                items[i].release();
                items.erase(items.begin() + static_cast<long>(i));
                return;
            }
        }
    }
};

// The native side of the script record TPeriod, kept in the same field order. Defaults are no days
// set and Every 1, which is why RecordsComeBackAsCopies prints 1 for an untouched T.Period.Every.
struct Period {
    bool days[7] = {};
    int every = 1;
};

struct Thing : Item {
    QString name, id;
    int size = 0;
    // Exposed to scripts as TDateTime and stored as a double.
    double created = 0;
    // Ordinal of TThingKind in registration order: tkPlain 0, tkLarge 1, tkHuge 2. Enumerations
    // prints '1' for tkLarge and '2' after T.Kind := tkHuge.
    int kind = 0;
    Period period;
    // Two files are present from the start, so Files[1] reads 'b.txt' until a script stores into
    // it.
    QStringList files{QStringLiteral("a.txt"), QStringLiteral("b.txt")};
    QString className() const override { return QStringLiteral("TThing"); }
};

struct ThingList : Collection {
    // Only ever counts up. Removing an item never reuses its ID. resetModel puts it back to 1 so
    // each run starts again at T1.
    int nextId = 1;
    QString className() const override { return QStringLiteral("TThingList"); }
    // Assigns the next ID and appends to the end, so the new thing's index is the old Count. A
    // non-empty parent is appended to the name after '<': Add('kid', 'T1') gives the name
    // 'kid<T1'.
    Thing* add(const QString& name, const QString& parent = QString())
    {
        auto t = std::make_unique<Thing>();
        t->name = name;
        t->id = QStringLiteral("T%1").arg(nextId++);
        t->owner = this;
        if (!parent.isEmpty())
            t->name += QLatin1Char('<') + parent;
        items.push_back(std::move(t));
        // The downcast holds because add is the only code shown that fills a ThingList.
        return static_cast<Thing*>(items.back().get());
    }
    // No bounds check, so callers must pass 0..size-1. find stays inside that range, and IsThing
    // calls it only after find succeeded.
    Thing* at(int i) const { return static_cast<Thing*>(items[static_cast<size_t>(i)].get()); }
    // Linear scan by ID that returns the first matching position, or -1 when there is none. After
    // the reset, find('T2') is 1 and find('none') is -1, as PascalHostCalls prints.
    int find(const QString& id) const
    {
        for (size_t i = 0; i < items.size(); ++i) {
            if (at(static_cast<int>(i))->id == id)
                return static_cast<int>(i);
        }
        return -1;
    }
};

struct Shelf : Object {
    // Held by value, so a shelf's list and every thing in it are destroyed with the shelf.
    ThingList things;
    QString title;
    // Counts every shelf destroyed in the process, whether freed by a script or not.
    static inline int destroyed = 0;
    ~Shelf() override { ++destroyed; }
    QString className() const override { return QStringLiteral("TShelf"); }
};

// A program-owned shelf the tests hand to scripts as "Shelf".
inline Shelf& programShelf()
{
    // Allocated once and never deleted, so its destructor never runs and Shelf::destroyed never
    // counts it.
    static Shelf* shelf = new Shelf; // lives as long as the process, as the program's objects do
    return *shelf;
}

// Shared by every test in the process. resetModel sets it back to '/start' before each run.
inline QString userFolder = QStringLiteral("/start");
// Backs the global script variable Tally. Nothing shown resets it, so each script that counts with
// it assigns it first.
inline int64_t tally = 0;

using script::CallContext;
using script::TypeCode;
using script::Value;

// Turns a call that has no usable self into a C++ exception, which reaches the script like any
// other host exception, instead of dereferencing null.
template <class T>
T* self(CallContext& c)
{
    T* p = c.selfAs<T>();
    if (!p)
        throw std::runtime_error("no object");
    return p;
}

// Builds a new TPeriod record on every read, so a script gets a copy. Changing P.Days after P :=
// T.Period does not touch the thing until T.Period := P stores it back. It needs registerModel to
// have run first, because the record type is looked up by name.
inline Value periodValue(const Period& p)
{
    const script::RecordType* rt = script::Registry::instance().findRecord(QStringLiteral("TPeriod"));
    Value r = Value::record(rt);
    // Field 0 is Days and field 1 is Every, following the name order given to registerRecord. Days
    // must already hold seven items, one per entry of the 1..7 array.
    Value& days = r.recordData()->fields[0];
    for (int i = 0; i < 7; ++i)
        days.arrayData()->items[static_cast<size_t>(i)] = Value(p.days[i]);
    r.recordData()->fields[1] = Value(p.every);
    return r;
}

// The reverse of periodValue. It reads the same field positions and copies all seven day flags and
// Every into a fresh Period.
inline Period periodOf(const Value& v)
{
    Period p;
    const Value& days = v.recordData()->fields[0];
    for (int i = 0; i < 7; ++i)
        p.days[i] = days.arrayData()->items[static_cast<size_t>(i)].toBool();
    p.every = v.recordData()->fields[1].toInt32();
    return p;
}

// Registers the fake classes once per process, as the bindings do at start-up.
inline void registerModel()
{
    // The registry is a process-wide singleton. Every test's resetModel calls this function, and
    // only the first call registers anything.
    static bool done = false;
    if (done)
        return;
    done = true;
    auto& reg = script::Registry::instance();

    // What the class library's own import gives every collection.
    script::ClassInfo* coll = const_cast<script::ClassInfo*>(reg.findClass(QStringLiteral("TCollection")));
    // Works through self<Collection>, so every subclass (TThingList here) gets Count from this
    // single registration.
    reg.registerMethod(coll, QStringLiteral("function TCollection_GetCount(Self:TCollection):Integer;"),
                       [](CallContext& c) { return Value(static_cast<int>(self<Collection>(c)->items.size())); }, true);
    reg.registerMethod(coll, QStringLiteral("function TCollection_GetItems(Self:TCollection;Index: Integer):TCollectionItem;"),
                       [](CallContext& c) {
                           Collection* col = self<Collection>(c);
                           const int i = c.arg(0).toInt32();
                           // The host's own range check. Its message, 'List index out of bounds',
                           // is the text the tables expect for Items[5] or Items[9] on a two-item
                           // list.
                           if (i < 0 || i >= static_cast<int>(col->items.size()))
                               throw std::out_of_range("List index out of bounds");
                           return col->items[static_cast<size_t>(i)]->value();
                       }, true);
    // Properties name accessor routines, so those routines are registered first, just above.
    reg.registerProperty(coll, QStringLiteral("property Count:Integer read TCollection_GetCount;"));
    reg.registerProperty(coll, QStringLiteral("property Items[Index: Integer]:TCollectionItem read TCollection_GetItems;"));

    // Model classes, routines and UserFolder go into uFake. uOther exists only so that GetGUID can
    // have a second, different meaning.
    script::NamespaceInfo* ns = reg.registerNamespace(QStringLiteral("uFake"));
    script::NamespaceInfo* other = reg.registerNamespace(QStringLiteral("uOther"));
    reg.registerEnum(QStringLiteral("TThingKind"), {QStringLiteral("tkPlain"), QStringLiteral("tkLarge"), QStringLiteral("tkHuge")});
    reg.registerRecord(QStringLiteral("TPeriod"), {QStringLiteral("Days"), QStringLiteral("Every")},
                       {QStringLiteral("array[1..7] of Boolean"), QStringLiteral("Integer")});

    // TThing derives from TCollectionItem, so a value of it fits where Items returns a
    // TCollectionItem.
    script::ClassInfo* thing = reg.registerClass(QStringLiteral("TThing"), QStringLiteral("TCollectionItem"), ns);
    // Unlinks the thing from its list before deleting it, so the list never holds a dangling
    // pointer. CollectionItemsCanBeFreed then sees Count 1 and T2 at index 0. Deleting the thing
    // also destroys its alive token.
    reg.registerMethod(thing, QStringLiteral("destructor Destroy;"), [](CallContext& c) {
        Thing* t = self<Thing>(c);
        if (t->owner)
            t->owner->remove(t);
        delete t;
        return Value();
    });
    // Takes one argument. PascalHostCalls shows a second argument refused with 'Too many actual
    // parameters: 'Rename''.
    reg.registerStdMethodEx(thing, QStringLiteral("Rename"), [](CallContext& c) {
        self<Thing>(c)->name = c.arg(0).toString();
        return Value();
    }, 1, {TypeCode::String, TypeCode::Variant});
    // Always throws. The message 'Thing refused' is what scripts read as E.Message in
    // HostExceptionsAreCaught and what BasicHostException expects as the description.
    reg.registerStdMethodEx(thing, QStringLiteral("Fail"), [](CallContext&) -> Value {
        throw std::runtime_error("Thing refused");
    }, 0, {TypeCode::Variant});
    // Registers TThing__Get<Name> and, when put is not nullptr, TThing__Put<Name>, then one
    // property naming both. For Name this builds 'property Name:String read TThing__GetName write
    // TThing__PutName;'. The accessors also stay callable as routines taking the object first, as
    // AccessorRoutines does.
    auto prop = [&](const QString& name, const QString& type, auto get, auto put) {
        reg.registerMethod(thing, QStringLiteral("function TThing__Get%1(Self:TThing):%2;").arg(name, type),
                           [get](CallContext& c) { return get(*self<Thing>(c)); }, true);
        QString header = QStringLiteral("property %1:%2 read TThing__Get%1").arg(name, type);
        // Decided at compile time from the type of put. Passing nullptr leaves out both the setter
        // routine and the write clause, which makes the property read-only.
        if constexpr (!std::is_same_v<decltype(put), std::nullptr_t>) {
            reg.registerMethod(thing, QStringLiteral("procedure TThing__Put%1(Self:TThing;const Value: %2);").arg(name, type),
                               [put](CallContext& c) {
                                   put(*self<Thing>(c), c.arg(0));
                                   return Value();
                               }, true);
            header += QStringLiteral(" write TThing__Put%1").arg(name);
        }
        reg.registerProperty(thing, header + QLatin1Char(';'));
    };
    prop(QStringLiteral("Name"), QStringLiteral("String"), [](Thing& t) { return Value(t.name); },
         [](Thing& t, const Value& v) { t.name = v.toString(); });
    // No setter, so ID is read-only. ReadOnlyPropertyIsRefused expects a script store to fail with
    // 'read-only property 'ID''.
    prop(QStringLiteral("ID"), QStringLiteral("String"), [](Thing& t) { return Value(t.id); }, nullptr);
    // An out-of-range store is dropped silently and the old value stays. PropertyReadWrite sets 11
    // and reads 0, then sets 4 and reads 4.
    prop(QStringLiteral("Size"), QStringLiteral("Integer"), [](Thing& t) { return Value(t.size); },
         [](Thing& t, const Value& v) {
             if (v.toInt() >= 0 && v.toInt() <= 10) // the model's own setter keeps 0..10
                 t.size = v.toInt32();
         });
    prop(QStringLiteral("Created"), QStringLiteral("TDateTime"), [](Thing& t) { return Value(t.created); },
         [](Thing& t, const Value& v) { t.created = v.toFloat(); });
    prop(QStringLiteral("Kind"), QStringLiteral("TThingKind"), [](Thing& t) { return Value(t.kind); },
         [](Thing& t, const Value& v) { t.kind = v.toInt32(); });
    // Reads give a copy built by periodValue. Writes replace the whole Period from the record
    // passed in.
    prop(QStringLiteral("Period"), QStringLiteral("TPeriod"), [](Thing& t) { return periodValue(t.period); },
         [](Thing& t, const Value& v) { t.period = periodOf(v); });
    // QStringList::value returns an empty string for an index outside the list, so reading Files
    // never throws.
    reg.registerMethod(thing, QStringLiteral("function TThing__GetFiles(Self:TThing;Index: integer):String;"),
                       [](CallContext& c) { return Value(self<Thing>(c)->files.value(c.arg(0).toInt32())); }, true);
    // Stores only inside 0..count-1. A store outside that range is dropped, and the list never
    // grows.
    reg.registerMethod(thing, QStringLiteral("procedure TThing__PutFiles(Self:TThing;Index: integer;const Value: String);"),
                       [](CallContext& c) {
                           Thing* t = self<Thing>(c);
                           const int i = c.arg(0).toInt32();
                           if (i >= 0 && i < t->files.size())
                               t->files[i] = c.arg(1).toString();
                           return Value();
                       }, true);
    // One index only. PascalIndexedPropertiesAtComputedIndexes expects Files[I - 1, 0] to fail
    // with 'Wrong number of indexes for 'Files''.
    reg.registerProperty(thing, QStringLiteral("property Files[Index: integer]:String read TThing__GetFiles write TThing__PutFiles;"));

    // Derives from TCollection, so Count and Items come from the registrations at the top of this
    // function.
    script::ClassInfo* list = reg.registerClass(QStringLiteral("TThingList"), QStringLiteral("TCollection"), ns);
    // The default '' reaches add as an empty string, which adds no '<parent>' suffix.
    reg.registerMethod(list, QStringLiteral("function Add(Name: string; Parent: string = ''): TThing;"),
                       [](CallContext& c) { return self<ThingList>(c)->add(c.arg(0).toString(), c.arg(1).toString())->value(); });
    // Returns the position, or -1 when the ID is unknown. PascalHostCalls prints '1-1' for
    // Find('T2') and Find('none').
    reg.registerStdMethodEx(list, QStringLiteral("Find"), [](CallContext& c) {
        return Value(self<ThingList>(c)->find(c.arg(0).toString()));
    }, 1, {TypeCode::String, TypeCode::Integer});
    // Name is written back only when the ID is found. On a miss the caller's variable keeps its
    // value: VarAndDefaultParameters prints 'False' and then 'keep'.
    reg.registerMethod(list, QStringLiteral("function IsThing(ID: string; var Name: string): boolean;"),
                       [](CallContext& c) {
                           ThingList* l = self<ThingList>(c);
                           const int i = l->find(c.arg(0).toString());
                           if (i < 0)
                               return Value(false);
                           c.setArg(1, Value(l->at(i)->name));
                           return Value(true);
                       });

    script::ClassInfo* shelf = reg.registerClass(QStringLiteral("TShelf"), QStringLiteral("TObject"), ns);
    // Each Create makes a new shelf that the script owns and must Free. It is never the program's
    // shelf.
    reg.registerMethod(shelf, QStringLiteral("constructor Create;"), [](CallContext&) { return (new Shelf)->value(); });
    // Deleting the shelf also deletes its list and that list's things, and raises Shelf::destroyed
    // by one.
    reg.registerMethod(shelf, QStringLiteral("destructor Destroy;"), [](CallContext& c) {
        delete self<Shelf>(c);
        return Value();
    });
    // The value points at the list inside the shelf, so it stays valid only while that shelf
    // exists.
    reg.registerMethod(shelf, QStringLiteral("function TShelf__GetThings(Self:TShelf):TThingList;"),
                       [](CallContext& c) { return self<Shelf>(c)->things.value(); }, true);
    reg.registerProperty(shelf, QStringLiteral("property Things:TThingList read TShelf__GetThings;"));
    reg.registerMethod(shelf, QStringLiteral("function TShelf__GetTitle(Self:TShelf):String;"),
                       [](CallContext& c) { return Value(self<Shelf>(c)->title); }, true);
    reg.registerMethod(shelf, QStringLiteral("procedure TShelf__PutTitle(Self:TShelf;const Value: String);"),
                       [](CallContext& c) {
                           self<Shelf>(c)->title = c.arg(0).toString();
                           return Value();
                       }, true);
    reg.registerProperty(shelf, QStringLiteral("property Title:String read TShelf__GetTitle write TShelf__PutTitle;"));

    // Registers GetGUID once in each namespace. The prefix is captured by value per loop pass, so
    // uFake.GetGUID gives 'F-guid' and uOther.GetGUID gives 'O-guid'.
    for (script::NamespaceInfo* n : {ns, other}) {
        const QString prefix = n == ns ? QStringLiteral("F") : QStringLiteral("O");
        reg.registerStdRoutineEx(QStringLiteral("GetGUID"), [prefix](CallContext&) {
            return Value(prefix + QStringLiteral("-guid"));
        }, 0, {TypeCode::String}, n);
    }
    reg.registerStdRoutineEx(QStringLiteral("TruncExt"), [](CallContext& c) {
        QString s = c.arg(0).toString();
        // Keeps what follows the last '/'. With no '/' the index is -1, mid(0) keeps the whole
        // text, and '/a/b.c.txt' becomes 'b.c.txt'.
        s = s.mid(s.lastIndexOf(QLatin1Char('/')) + 1);
        const int dot = s.lastIndexOf(QLatin1Char('.'));
        // Cuts at the last '.', so 'b.c.txt' gives 'b.c'. A name without a dot is returned
        // unchanged.
        return Value(dot >= 0 ? s.left(dot) : s);
    }, 1, {TypeCode::String, TypeCode::String}, ns);
    // Returns the length of the argument text rather than reading any file. GetFileSize('abcd') is
    // 4.
    reg.registerStdRoutine(QStringLiteral("GetFileSize"), [](CallContext& c) {
        return Value(static_cast<int>(c.arg(0).toString().size()));
    }, 1, ns);
    reg.registerRoutine(QStringLiteral("function Twice(N: Integer): Integer;"),
                        [](CallContext& c) { return Value(c.arg(0).toInt() * 2); }, ns);
    reg.registerRoutine(QStringLiteral("procedure Bump(var N: Integer; By: Integer);"), [](CallContext& c) {
        c.setArg(0, Value(c.arg(0).toInt() + c.arg(1).toInt()));
        return Value();
    }, ns);
    // Registered without a namespace. It asks the running Scripter to stop, and
    // TerminateStopsSilently expects the run to end after 'a' with state Terminated.
    reg.registerRoutine(QStringLiteral("procedure TerminateScript;"), [](CallContext& c) {
        c.scripter->terminate();
        return Value();
    });
    // Registered in uFake, yet scripts reach it both as UserFolder and as uFake.UserFolder, and
    // both names see the same stored value.
    reg.registerVariable(QStringLiteral("UserFolder"), QStringLiteral("STRING"), [] { return Value(userFolder); },
                         [](const Value& v) { userFolder = v.toString(); }, ns);
    reg.registerVariable(QStringLiteral("Tally"), QStringLiteral("INTEGER"), [] { return Value(tally); },
                         [](const Value& v) { tally = v.toInt(); });
    // Always reads 3. Without a setter it is read-only, and using it as a For counter fails with
    // 'Cannot assign to the read-only variable'.
    reg.registerVariable(QStringLiteral("TallyLimit"), QStringLiteral("INTEGER"), [] { return Value(int64_t(3)); },
                         nullptr);
    reg.registerConstant(QStringLiteral("GUID_1"), Value("{3B0D6A51}"), ns);
    // Accepts only values whose handle's class is TThing. The tables expect freeing a collection
    // item to work and freeing the program's Shelf to fail with 'Cannot free TShelf'.
    reg.setFreePolicy([](const Value& v) { return v.handle()->className == QLatin1String("TThing"); });
}

} // namespace fake
