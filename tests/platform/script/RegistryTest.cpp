// The process-wide registry: header texts, by-name registrations, look-ups by the object's own class.
#include "FakeModel.h"

#include "platform/script/HeaderParser.h"
#include "platform/script/ScriptError.h"

#include <gtest/gtest.h>

using namespace script;

TEST(HeaderParser, ReadsTheHeaderForms)
{
    // The extra spaces before TRichViewEdit must be skipped, and a Pascal boolean maps to
    // TypeRef::Kind::Bool.
    Signature s = parseHeader(QStringLiteral("procedure FindText(Text: string; ProgressBar: TProgressBar; E:      TRichViewEdit; UseWild: boolean);"));
    EXPECT_EQ(s.kind, Signature::Kind::Procedure);
    ASSERT_EQ(s.params.size(), 4u);
    EXPECT_EQ(s.params[2].name, QStringLiteral("E"));
    EXPECT_EQ(s.params[2].type.name, QStringLiteral("TRichViewEdit"));
    EXPECT_EQ(s.params[3].type.kind, TypeRef::Kind::Bool);

    // TDateTime is read as a floating type, so the result kind is Float.
    s = parseHeader(QStringLiteral("function GetNextPeriodicalDate(ReminderID: string; aDate: TDateTime):      TDateTime;"));
    EXPECT_TRUE(s.hasResult);
    EXPECT_EQ(s.result.kind, TypeRef::Kind::Float);

    // The default '' parses to an empty string, and minArgs counts only the parameters without a
    // default: 2 - 1 = 1.
    s = parseHeader(QStringLiteral("function AddTask(TaskName: string; ParentTaskID: string = ''): string;"));
    ASSERT_EQ(s.params.size(), 2u);
    EXPECT_TRUE(s.params[1].hasDefault);
    EXPECT_EQ(s.params[1].defaultValue.toString(), QString());
    EXPECT_EQ(s.minArgs(), 1);

    // A var parameter is marked byRef.
    s = parseHeader(QStringLiteral("function IsTask(TaskID: string; var ProjectID: string): boolean;"));
    EXPECT_TRUE(s.params[1].byRef);

    // A name list sharing one type is split into one parameter per name, each with that type.
    s = parseHeader(QStringLiteral("function DateEqual(D1, D2: TDateTime): boolean;"));
    ASSERT_EQ(s.params.size(), 2u);
    EXPECT_EQ(s.params[0].type.kind, TypeRef::Kind::Float);

    // No space after "Self:" is still accepted, and const marks the third parameter isConst.
    s = parseHeader(QStringLiteral("procedure TSFTask__PutFiles(Self:TSFTask;Index: integer;const Value: String);"));
    ASSERT_EQ(s.params.size(), 3u);
    EXPECT_TRUE(s.params[2].isConst);

    // The bracketed index becomes the property's only parameter, and the read and write names are
    // kept as given.
    s = parseHeader(QStringLiteral("property Files[Index: integer]:String read TSFTask__GetFiles write TSFTask__PutFiles;"));
    EXPECT_EQ(s.kind, Signature::Kind::Property);
    ASSERT_EQ(s.params.size(), 1u);
    EXPECT_EQ(s.readName, QStringLiteral("TSFTask__GetFiles"));
    EXPECT_EQ(s.writeName, QStringLiteral("TSFTask__PutFiles"));

    s = parseHeader(QStringLiteral("property ID:String read TNote__GetID;"));
    EXPECT_TRUE(s.writeName.isEmpty());
    s = parseHeader(QStringLiteral("constructor Create(Collection: TCollection);"));
    EXPECT_EQ(s.kind, Signature::Kind::Constructor);
    s = parseHeader(QStringLiteral("destructor Destroy;"));
    EXPECT_EQ(s.kind, Signature::Kind::Destructor);
    s = parseHeader(QStringLiteral("procedure TerminateScript;"));
    EXPECT_TRUE(s.params.empty());

    // A header that ends early, or that starts with an unknown keyword, throws EngineError instead
    // of yielding a partial signature.
    EXPECT_THROW(parseHeader(QStringLiteral("function (")), EngineError);
    EXPECT_THROW(parseHeader(QStringLiteral("record X;")), EngineError);
}

TEST(Registry, ByNameRegistrationsCheckTheirCounts)
{
    // Registry::instance is one object for the whole process, so the class name here is kept apart
    // from the names other tests register.
    auto& reg = Registry::instance();
    ClassInfo* c = reg.registerClass(QStringLiteral("TCountCheck"), QStringLiteral("TObject"));
    try {
        // The type list must hold exactly one entry more than the parameter count: count 2 with
        // two types is rejected here, while the same call with three types further down succeeds.
        reg.registerStdMethodEx(c, QStringLiteral("M"), {}, 2, {TypeCode::String, TypeCode::Variant});
        FAIL();
    } catch (const EngineError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Incorrect parameters in RegisterStdMethodEx"));
    }
    try {
        // Count 0 with two types breaks the same rule for routines.
        reg.registerStdRoutineEx(QStringLiteral("R"), {}, 0, {TypeCode::String, TypeCode::Variant});
        FAIL();
    } catch (const EngineError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Incorrect parameters in RegisterStdRoutineEx"));
    }
    // The first two types become the parameters; with Variant as the trailing entry, the method
    // reports no result.
    reg.registerStdMethodEx(c, QStringLiteral("M"), {}, 2, {TypeCode::String, TypeCode::Boolean, TypeCode::Variant});
    // Looking up "m" finds the method registered as "M", so class members are matched without
    // regard to case.
    const MethodInfo* m = c->findMethod(QStringLiteral("m"));
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->sig.hasResult);
    EXPECT_EQ(m->sig.params[1].type.kind, TypeRef::Kind::Bool);
}

TEST(Registry, MembersAreFoundThroughTheRealBaseClass)
{
    fake::registerModel();
    const auto& reg = Registry::instance();
    // The class is found by its all-lower-case name.
    const ClassInfo* list = reg.findClass(QStringLiteral("tthinglist"));
    ASSERT_TRUE(list);
    // Count is not declared on TThingList itself; it is reached by walking up to TCollection.
    EXPECT_TRUE(list->findProperty(QStringLiteral("count"))); // from TCollection
    EXPECT_TRUE(list->inheritsFrom(reg.findClass(QStringLiteral("TObject"))));
    const PropertyInfo* items = list->findProperty(QStringLiteral("items"));
    ASSERT_TRUE(items);
    EXPECT_TRUE(items->getter);
    // Items is read-only: it has a getter and no setter.
    EXPECT_FALSE(items->setter);
    // Header texts are kept character for character.
    const ClassInfo* thing = reg.findClass(QStringLiteral("TThing"));
    EXPECT_TRUE(thing->headers.contains(QStringLiteral("function TThing__GetName(Self:TThing):String;")));
    EXPECT_TRUE(thing->headers.contains(QStringLiteral("property ID:String read TThing__GetID;")));
}

TEST(Registry, RegisteringTheSameRoutineAgainReplacesIt)
{
    auto& reg = Registry::instance();
    // Both registrations use the same header, and the second thunk takes the place of the first
    // instead of sitting beside it.
    reg.registerRoutine(QStringLiteral("function Again: Integer;"), [](CallContext&) { return Value(1); });
    reg.registerRoutine(QStringLiteral("function Again: Integer;"), [](CallContext&) { return Value(2); });
    const MethodInfo* m = reg.findRoutine(QStringLiteral("again"));
    ASSERT_TRUE(m);
    CallContext ctx;
    EXPECT_EQ(m->thunk(ctx).toInt(), 2);
    // Exactly one entry under the lower-case key shows that no duplicate was kept.
    EXPECT_EQ(reg.global().routines.count(QStringLiteral("again")), 1);
}
