// The scripter: languages, modules in several languages, reset, errors, stop requests, live objects.
#include "FakeModel.h"

#include <gtest/gtest.h>

using script::EngineError;
using script::Scripter;
using script::Value;

namespace {

// Gives each test a Scripter with the fake model registered, every language enabled, and printed
// lines collected in order.
struct Session {
    Scripter s;
    QStringList printed;
    Session()
    {
        fake::registerModel();
        s.registerAllLanguages();
        // The sink captures this, so a Session must stay where it was built: a copy would keep
        // writing into the original's list.
        s.setPrintSink([this](const QString& t) { printed << t; });
    }
    // Always returns true; the module is only compiled later, by compile or run.
    bool module(const QString& name, const QString& lang, const QString& text)
    {
        s.addModule(name, lang);
        s.addCode(name, text);
        return true;
    }
};

} // namespace

TEST(Scripter, UnknownLanguageIsAnEngineErrorNotAScriptError)
{
    Session r;
    // "JavaScript" is not a registered language name (the registered one is "paxJavaScript"), so
    // run throws EngineError instead of returning false with a script error.
    r.module(QStringLiteral("MainScript"), QStringLiteral("JavaScript"), QStringLiteral("print(1);"));
    try {
        r.s.run();
        FAIL();
    } catch (const EngineError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unregistered language JavaScript"));
    }
    r.s.reset();
    // An empty language name yields the same message with nothing after the trailing space.
    r.module(QStringLiteral("demo"), QString(), QString());
    try {
        r.s.compile();
        FAIL();
    } catch (const EngineError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unregistered language "));
    }
}

TEST(Scripter, ALanguageMustBeRegisteredOnThatScripter)
{
    fake::registerModel();
    Scripter s;
    // Only the one language registered here is known to this scripter, so the paxBasic module
    // fails to compile, and an unknown language cannot be registered at all.
    s.registerLanguage(QStringLiteral("paxPascal"), QStringLiteral("pp"));
    EXPECT_EQ(s.languages(), QStringList{QStringLiteral("paxPascal")});
    s.addModule(QStringLiteral("m"), QStringLiteral("paxBasic"));
    EXPECT_THROW(s.compile(), EngineError);
    EXPECT_THROW(s.registerLanguage(QStringLiteral("Cobol"), QStringLiteral("cob")), EngineError);
}

TEST(Scripter, ResetKeepsObjectsAndRegistrationsAndObjectsAreReadWhenUsed)
{
    Session r;
    fake::Shelf* current = nullptr;
    fake::Shelf a, b;
    a.title = QStringLiteral("first");
    b.title = QStringLiteral("second");
    // The getter captures current by reference, so each run sees whatever current points to at
    // that moment, not what it pointed to at registration.
    r.s.registerObject(QStringLiteral("Book"), QStringLiteral("TShelf"),
                       [&] { return current ? current->value() : Value::null(); });
    current = &a;
    r.module(QStringLiteral("MainScript"), QStringLiteral("paxPascal"), QStringLiteral("begin print(Book.Title); end."));
    ASSERT_TRUE(r.s.run());
    current = &b;
    // Reset drops the modules but keeps the registered object, the sinks and the registry
    // routines, so the second run prints "second" followed by TruncExt('x.y'), which is "x".
    r.s.reset();
    r.module(QStringLiteral("MainScript"), QStringLiteral("paxPascal"), QStringLiteral("begin print(Book.Title + ' ' + TruncExt('x.y')); end."));
    ASSERT_TRUE(r.s.run()) << r.s.error().toString().toStdString();
    EXPECT_EQ(r.printed, (QStringList{QStringLiteral("first"), QStringLiteral("second x")}));
}

// The host destroys an object a script holds and makes another of the same class at the same address:
// the held value is a freed object, never the newcomer, while the newcomer reads as itself.
TEST(Scripter, AHeldObjectStaysFreedWhenAnotherTakesItsAddress)
{
    Session r;
    // the registry outlives the test: what its routine reaches lives as long
    alignas(fake::Shelf) static unsigned char place[sizeof(fake::Shelf)];
    static fake::Shelf* current = nullptr;
    current = new (place) fake::Shelf;
    current->title = QStringLiteral("first");
    r.s.registerObject(QStringLiteral("Book"), QStringLiteral("TShelf"), [] { return current->value(); });
    // ReplaceBook ends the old Shelf's lifetime and constructs a new one in the same storage, so
    // the address stays the same while the object changes.
    script::Registry::instance().registerRoutine(QStringLiteral("procedure ReplaceBook;"), [](script::CallContext&) {
        current->~Shelf();
        current = new (place) fake::Shelf;
        current->title = QStringLiteral("second");
        return Value();
    });
    r.module(QStringLiteral("MainScript"), QStringLiteral("paxPascal"),
             QStringLiteral("var B: TShelf;\nbegin\n  B := Book;\n  print(B.Title);\n  ReplaceBook;\n"
                            "  print(Book.Title);\n  print(B.Title);\nend."));
    EXPECT_FALSE(r.s.run());
    EXPECT_EQ(r.printed, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_EQ(r.s.error().line, 7);
    EXPECT_TRUE(r.s.error().description.contains(QLatin1String("freed object")))
        << r.s.error().toString().toStdString();

    // Host-side check of the same rule: held is taken before the object is destroyed, so after the
    // rebuild it resolves to nullptr, while a value taken afresh resolves to the new object.
    const Value held = current->value();
    current->~Shelf();
    current = new (place) fake::Shelf;
    EXPECT_EQ(current->value().objectAs<fake::Shelf>(), current);
    EXPECT_EQ(held.objectAs<fake::Shelf>(), nullptr);
    // Ends the last Shelf's lifetime by hand, because the raw buffer never runs a destructor.
    current->~Shelf();
}

// Objects whose addresses are 1024 bytes apart share a place in the engine's cache of handles: a handle
// no value holds is taken over by the next object there, one a value still holds never is, and the
// class found for the old object does not stay with the new one.
TEST(Scripter, AHandleIsTakenOverOnlyWhenNoValueHoldsIt)
{
    fake::registerModel();
    // A 1024-aligned 2048-byte buffer puts the two objects exactly 1024 bytes apart, which is the
    // spacing the comment above relies on.
    alignas(1024) static unsigned char place[2048];
    auto* shelf = new (place) fake::Shelf;
    auto* thing = new (place + 1024) fake::Thing;
    const script::ClassInfo* shelfClass = script::Registry::instance().findClass(QStringLiteral("TShelf"));
    ASSERT_NE(shelfClass, nullptr);
    const script::ObjectHandle* first = nullptr;
    {
        // The inner scope destroys s at its closing brace, so afterwards no value holds the
        // handle.
        const Value s = shelf->value();
        first = s.handle();
        s.handle()->cls = shelfClass; // as a script's first member read finds it
    }
    // Thing's value reuses the now unheld handle, but gets its own class name and drops the class
    // cached for the shelf.
    const Value t = thing->value();
    EXPECT_EQ(t.handle(), first);
    EXPECT_EQ(t.objectAs<fake::Thing>(), thing);
    EXPECT_EQ(t.handle()->className, QStringLiteral("TThing"));
    EXPECT_NE(t.handle()->cls, shelfClass);

    // This time t still holds the shared handle, so the shelf is given a different one and each
    // value keeps resolving to its own object.
    const Value s = shelf->value();
    EXPECT_NE(s.handle(), t.handle());
    EXPECT_EQ(s.objectAs<fake::Shelf>(), shelf);
    EXPECT_EQ(t.objectAs<fake::Thing>(), thing);
    EXPECT_EQ(t.handle()->className, QStringLiteral("TThing"));

    // a value still holding the handle of a destroyed object keeps seeing it freed
    thing->~Thing();
    EXPECT_EQ(t.objectAs<fake::Thing>(), nullptr);
    shelf->~Shelf();
    EXPECT_EQ(s.objectAs<fake::Shelf>(), nullptr);
}

TEST(Scripter, ObjectsOfOneScripterAreUnknownToAnother)
{
    Session r;
    // Log is not registered on this scripter; the \r\n line ends are stripped from lineText, and
    // toString reads "module:line: description".
    r.module(QStringLiteral("demo"), QStringLiteral("paxPascal"), QStringLiteral("begin\r\n  Log.WriteLog('x');\r\nend.\r\n"));
    EXPECT_FALSE(r.s.run());
    EXPECT_EQ(r.s.error().module, QStringLiteral("demo"));
    EXPECT_EQ(r.s.error().line, 2);
    EXPECT_EQ(r.s.error().lineText, QStringLiteral("  Log.WriteLog('x');"));
    EXPECT_EQ(r.s.error().toString(), QStringLiteral("demo:2: Undeclared identifier: 'Log'"));
}

TEST(Scripter, PascalUnitsLinkIntoOneProgram)
{
    Session r;
    // The unit is added after the program that uses it, and its initialization section runs before
    // the main block, so Greeting is already set when it is printed, qualified by the unit's name.
    r.module(QStringLiteral("main"), QStringLiteral("paxPascal"),
             QStringLiteral("uses helper;\nbegin\n  print(Shout('hi'));\n  print(helper.Greeting);\nend."));
    r.module(QStringLiteral("helper"), QStringLiteral("paxPascal"),
             QStringLiteral("unit helper;\ninterface\nfunction Shout(S: string): string;\nimplementation\n"
                            "var Greeting: string;\nfunction Shout(S: string): string;\nbegin\n  Result := UpperCase(S) + '!';\nend;\n"
                            "initialization\n  Greeting := 'set by the unit';\nend."));
    ASSERT_TRUE(r.s.run()) << r.s.error().toString().toStdString();
    EXPECT_EQ(r.printed, (QStringList{QStringLiteral("HI!"), QStringLiteral("set by the unit")}));
}

// The main program reads and changes a unit's globals: in expressions, by compound assignment, as a loop
// counter, through a routine of the unit.
TEST(Scripter, ProgramsChangeTheGlobalsOfTheirUnits)
{
    Session r;
    r.module(QStringLiteral("main"), QStringLiteral("paxPascal"),
             QStringLiteral("uses helper;\nvar I: Integer; D: Double;\nbegin\n  Count := Count + 2;\n  Count += 3;\n  Name := Name + '!';\n"
                            "  print(Count, Name, Twice);\n  for Count := 1 to 3 do I := I + Count;\n  print(I, Count);\n"
                            "  for V := 0.5 to 2 do D := D + V;\n  print(D, V);\n  Count := Count div 0;\nend."));
    r.module(QStringLiteral("helper"), QStringLiteral("paxPascal"),
             QStringLiteral("unit helper;\ninterface\nvar Count: Integer; Name: string; V: Variant;\nfunction Twice: Integer;\n"
                            "implementation\nfunction Twice: Integer;\nbegin\n  Result := Count * 2;\nend;\n"
                            "initialization\n  Name := 'n';\nend."));
    EXPECT_FALSE(r.s.run());
    EXPECT_EQ(r.printed, (QStringList{QStringLiteral("5n!10"), QStringLiteral("63"), QStringLiteral("21.5")}));
    EXPECT_EQ(r.s.error().module, QStringLiteral("main"));
    EXPECT_EQ(r.s.error().line, 12);
    EXPECT_EQ(r.s.error().description, QStringLiteral("Division by zero"));
}

TEST(Scripter, RunErrorInAUnitNamesTheUnit)
{
    Session r;
    r.module(QStringLiteral("main"), QStringLiteral("paxPascal"), QStringLiteral("begin\n  Boom;\nend."));
    r.module(QStringLiteral("lib"), QStringLiteral("paxPascal"),
             QStringLiteral("procedure Boom;\nvar I: Integer;\nbegin\n  I := 0;\n  I := 5 div I;\nend;\nend."));
    EXPECT_FALSE(r.s.run());
    EXPECT_EQ(r.s.error().kind, script::ScriptError::Kind::Run);
    EXPECT_EQ(r.s.error().module, QStringLiteral("lib"));
    EXPECT_EQ(r.s.error().line, 5);
    EXPECT_EQ(r.s.error().description, QStringLiteral("Division by zero"));
}

TEST(Scripter, AStopRequestEndsAnEndlessLoop)
{
    // a loop, and a Basic error handler that switches itself on again and jumps back for ever
    const struct {
        const char* language;
        const char* text;
    } loops[] = {
        {"paxBasic", "Sub Spin()\n  Dim X\n  On Error GoTo Again\nAgain:\n  On Error GoTo Again\n  X = 1 \\ 0\nEnd Sub\nSpin"},
        {"paxPascal", "begin\n  while True do ;\nend."},
    };
    for (const auto& loop : loops) {
        SCOPED_TRACE(loop.language);
        Session r;
        int steps = 0;
        // The hook is called at each execution step; a terminate request on the third step ends
        // the loop.
        r.s.setStepHook([&] {
            if (++steps == 3)
                r.s.terminate();
        });
        r.module(QStringLiteral("MainScript"), QLatin1String(loop.language), QString::fromUtf8(loop.text));
        // A terminated run still counts as success: run returns true and the state is Terminated,
        // not an error.
        EXPECT_TRUE(r.s.run()) << r.s.error().toString().toStdString();
        EXPECT_EQ(r.s.state(), Scripter::State::Terminated);
    }
    Session r;
    r.module(QStringLiteral("MainScript"), QStringLiteral("paxPascal"), QStringLiteral("begin\n  while True do ;\nend."));
    // Terminating at the very first step means this program prints nothing, so only "again"
    // reaches printed.
    r.s.setStepHook([&] { r.s.terminate(); });
    EXPECT_TRUE(r.s.run());
    EXPECT_EQ(r.s.state(), Scripter::State::Terminated);
    // The next run starts afresh.
    r.s.reset();
    r.module(QStringLiteral("MainScript"), QStringLiteral("paxPascal"), QStringLiteral("begin print('again'); end."));
    EXPECT_TRUE(r.s.run());
    // After reset, the Terminated state does not carry over; the new run ends as Finished.
    EXPECT_EQ(r.s.state(), Scripter::State::Finished);
    EXPECT_EQ(r.printed, QStringList{QStringLiteral("again")});
}

TEST(Scripter, TheErrorSinkSeesEveryError)
{
    Session r;
    QList<script::ScriptError> seen;
    // The sink is called once per error; a raised Exception's message becomes the description,
    // with the line of the raise.
    r.s.setErrorSink([&](const script::ScriptError& e) { seen << e; });
    r.module(QStringLiteral("MainScript"), QStringLiteral("paxPascal"), QStringLiteral("begin\n  raise Exception.Create('x');\nend."));
    EXPECT_FALSE(r.s.run());
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].line, 2);
    EXPECT_EQ(seen[0].description, QStringLiteral("x"));
}

TEST(Scripter, ModulesInFourLanguagesCallEachOther)
{
    Session r;
    // The Pascal program calls routines defined in Basic, JavaScript and C; each of the first two
    // appends to the same Title, which is why both greetings appear in a single line.
    r.module(QStringLiteral("demo"), QStringLiteral("paxPascal"),
             QStringLiteral("var S: TShelf;\r\nbegin\r\n  S := TShelf.Create;\r\n  Greet(S, 'main');\r\n  Shout(S, 'main');\r\n"
                            "  print(S.Title);\r\n  print(Twice3(7));\r\n  S.Free;\r\nend.\r\n"));
    r.module(QStringLiteral("greet"), QStringLiteral("paxBasic"),
             QStringLiteral("Sub Greet(L, From)\r\n  L.Title = L.Title & \"hello from basic, called by \" & From & \";\"\r\nEnd Sub\r\n"));
    r.module(QStringLiteral("shout"), QStringLiteral("paxJavaScript"),
             QStringLiteral("function Shout(L, from) { L.Title = L.Title + \"HELLO FROM JS, CALLED BY \" + from; }\r\n"));
    // The C module calls greet_twice before defining it; Twice comes from none of these modules,
    // and 21 = Twice(7) + 7 requires Twice(7) to give 14.
    r.module(QStringLiteral("calc"), QStringLiteral("paxC"), QStringLiteral("int Twice3(int n) { return greet_twice(n) + n; }\r\n"
                                                                            "int greet_twice(int n) { return Twice(n); }\r\n"));
    ASSERT_TRUE(r.s.run()) << r.s.error().toString().toStdString();
    EXPECT_EQ(r.printed, (QStringList{QStringLiteral("hello from basic, called by main;HELLO FROM JS, CALLED BY main"),
                                      QStringLiteral("21")}));
}

TEST(Scripter, CaseRulesFollowEachLanguage)
{
    Session r;
    // Pascal and Basic names ignore case; C and JavaScript names keep it, registry names never do.
    r.module(QStringLiteral("m"), QStringLiteral("paxJavaScript"),
             QStringLiteral("var a = 1; var A = 2; print(a + A); print(twice(2)); print(typeof a);"));
    ASSERT_TRUE(r.s.run()) << r.s.error().toString().toStdString();
    EXPECT_EQ(r.printed, (QStringList{QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("number")}));
    r.s.reset();
    r.printed.clear();
    r.module(QStringLiteral("m"), QStringLiteral("paxPascal"), QStringLiteral("var A: Integer;\nbegin\n  a := 5; PRINT(A);\nend."));
    ASSERT_TRUE(r.s.run()) << r.s.error().toString().toStdString();
    EXPECT_EQ(r.printed, QStringList{QStringLiteral("5")});
    r.s.reset();
    r.module(QStringLiteral("m"), QStringLiteral("paxC"), QStringLiteral("int a = 1;\nprint(A);"));
    EXPECT_FALSE(r.s.run());
    EXPECT_EQ(r.s.error().line, 2);
}

TEST(Scripter, JavaScriptOperatorsOnlyInJavaScript)
{
    Session r;
    r.module(QStringLiteral("m"), QStringLiteral("paxJavaScript"),
             QStringLiteral("print(\"1\" + 2); print(1 == \"1\"); print(1 === \"1\"); print(null == undefined); print(7 / 2);"));
    ASSERT_TRUE(r.s.run()) << r.s.error().toString().toStdString();
    EXPECT_EQ(r.printed.join(QLatin1Char(' ')), QStringLiteral("12 true false true 3.5"));
    r.s.reset();
    r.printed.clear();
    r.module(QStringLiteral("m"), QStringLiteral("paxPascal"), QStringLiteral("begin\n  print('1' + 2);\n  print('a' + 2);\nend."));
    EXPECT_FALSE(r.s.run());
    EXPECT_EQ(r.printed, QStringList{QStringLiteral("3")});
    EXPECT_EQ(r.s.error().line, 3);
}

TEST(Scripter, Win32IsDefinedForPascalAndC)
{
    Session r;
    r.module(QStringLiteral("a"), QStringLiteral("paxPascal"),
             QStringLiteral("begin\n{$IFDEF WIN32}\n  print('win');\n{$ELSE}\n  print('other');\n{$ENDIF}\nend."));
    r.module(QStringLiteral("b"), QStringLiteral("paxC"), QStringLiteral("#ifndef WIN32\nprint(\"no\");\n#else\nprint(\"c\");\n#endif\n"));
    ASSERT_TRUE(r.s.run()) << r.s.error().toString().toStdString();
    // The C module's output comes first even though the Pascal module was added first.
    EXPECT_EQ(r.printed, (QStringList{QStringLiteral("c"), QStringLiteral("win")}));
}

TEST(Scripter, DatesUseTheHostsClockAndTexts)
{
    Session r;
    // The fixed clock makes Now and Date exact; Date drops the time part.
    r.s.setClock([] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); });
    r.module(QStringLiteral("m"), QStringLiteral("paxBasic"),
             QStringLiteral("print DateTimeToStr(Now)\nprint DateTimeToStr(Date)\n"
                            "print DateTimeToStr(StrToDateTime(\"2020-01-02 03:04:05\") + 1)\n"
                            "print Trunc(EncodeDate(2026, 3, 4) - EncodeDate(2026, 1, 1))"));
    ASSERT_TRUE(r.s.run()) << r.s.error().toString().toStdString();
    EXPECT_EQ(r.printed, (QStringList{QStringLiteral("2026-03-04 05:06:07"), QStringLiteral("2026-03-04"),
                                      QStringLiteral("2020-01-03 03:04:05"), QStringLiteral("62")}));
    // The host can plug in its own date text.
    r.s.setDateTimeText([](const QDateTime& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); },
                        [](const QString& t) { return QDateTime(QDate::fromString(t, QStringLiteral("dd.MM.yyyy")), QTime(0, 0)); });
    r.s.reset();
    r.printed.clear();
    r.module(QStringLiteral("m"), QStringLiteral("paxJavaScript"), QStringLiteral("print(DateTimeToStr(StrToDateTime('31.12.1899')));"));
    ASSERT_TRUE(r.s.run()) << r.s.error().toString().toStdString();
    EXPECT_EQ(r.printed, QStringList{QStringLiteral("31.12.1899")});
}

TEST(Scripter, MessagesGoToTheMessageSink)
{
    Session r;
    QStringList messages;
    r.s.setMessageSink([&](const QString& t) { messages << t; });
    // ShowMessage goes only to the message sink, never to the print sink, and BoolToStr(True)
    // gives "True".
    r.module(QStringLiteral("m"), QStringLiteral("paxPascal"), QStringLiteral("begin ShowMessage('hi ' + BoolToStr(True)); end."));
    ASSERT_TRUE(r.s.run());
    EXPECT_EQ(messages, QStringList{QStringLiteral("hi True")});
    EXPECT_TRUE(r.printed.isEmpty());
}

TEST(Scripter, HugeValuesAreRunErrors)
{
    Session r;
    r.module(QStringLiteral("m"), QStringLiteral("paxPascal"),
             QStringLiteral("var A: array[1..10000000] of array[1..1000] of Integer;\nbegin\n  print('never');\nend."));
    EXPECT_FALSE(r.s.run());
    EXPECT_EQ(r.s.error().description, QStringLiteral("Array too large"));
    r.s.reset();
    r.module(QStringLiteral("m"), QStringLiteral("paxJavaScript"),
             QStringLiteral("var s = 'xxxxxxxxxxxxxxxx';\nwhile (true) s = s + s;"));
    EXPECT_FALSE(r.s.run());
    EXPECT_EQ(r.s.error().description, QStringLiteral("String too long"));
    EXPECT_EQ(r.s.error().line, 2);
}

// What an accessor throws reaches the script as a run error, whether the property is read for the first
// time or again (then the engine goes to the accessor without a look-up), plain or indexed: a run error
// as it is, the engine's and the library's errors by their texts, anything else naming the accessor.
TEST(Scripter, WhatAnAccessorThrowsIsARunErrorOfTheScript)
{
    fake::registerModel();
    auto& reg = script::Registry::instance();
    // The static initializer registers TFaulty only once per process, however many times the test
    // runs.
    static const bool registered = [&reg] {
        script::ClassInfo* c = reg.registerClass(QStringLiteral("TFaulty"), QStringLiteral("TObject"));
        reg.registerMethod(c, QStringLiteral("function TFaulty__GetRun(Self:TFaulty):Integer;"),
                           [](script::CallContext&) -> Value { throw script::RunError(QStringLiteral("run says no")); }, true);
        reg.registerMethod(c, QStringLiteral("function TFaulty__GetEngine(Self:TFaulty):Integer;"),
                           [](script::CallContext&) -> Value { throw EngineError(QStringLiteral("engine says no")); }, true);
        reg.registerMethod(c, QStringLiteral("function TFaulty__GetStd(Self:TFaulty):Integer;"),
                           [](script::CallContext&) -> Value { throw std::runtime_error("library says no"); }, true);
        reg.registerMethod(c, QStringLiteral("function TFaulty__GetOdd(Self:TFaulty;Index: Integer):Integer;"),
                           [](script::CallContext&) -> Value { throw 42; }, true);
        reg.registerProperty(c, QStringLiteral("property Run:Integer read TFaulty__GetRun;"));
        reg.registerProperty(c, QStringLiteral("property Engine:Integer read TFaulty__GetEngine;"));
        reg.registerProperty(c, QStringLiteral("property Std:Integer read TFaulty__GetStd;"));
        reg.registerProperty(c, QStringLiteral("property Odd[Index: Integer]:Integer read TFaulty__GetOdd;"));
        return true;
    }();
    (void)registered;
    // faulty only supplies an address for the object value; both it and the shared_ptr are static,
    // so they outlive every value the scripts make.
    static int faulty = 0;
    static const std::shared_ptr<int> alive = std::make_shared<int>(0);
    const struct {
        const char* language;
        const char* text;
    } programs[] = {
        {"paxPascal",
         "var K: Integer;\nbegin\n  for K := 1 to 2 do begin\n"
         "    try print(Faulty.Run); except on E: Exception do print(E.Message); end;\n"
         "    try print(Faulty.Engine); except on E: Exception do print(E.Message); end;\n"
         "    try print(Faulty.Std); except on E: Exception do print(E.Message); end;\n"
         "    try print(Faulty.Odd[K]); except on E: Exception do print(E.Message); end;\n"
         "  end;\n  print(Faulty.Std);\nend."},
        {"paxJavaScript",
         "for (var k = 1; k <= 2; k++) {\n"
         "  try { print(Faulty.Run); } catch (e) { print(e.Message); }\n"
         "  try { print(Faulty.Engine); } catch (e) { print(e.Message); }\n"
         "  try { print(Faulty.Std); } catch (e) { print(e.Message); }\n"
         "  try { print(Faulty.Odd[k]); } catch (e) { print(e.Message); }\n"
         "}\n\n\nprint(Faulty.Std);"},
    };
    // A RunError, an EngineError and a std::exception keep their own texts, while a thrown int
    // becomes "Unknown error in" plus the accessor's name; the loop runs twice, so the expected
    // output is once + once.
    const QStringList once{QStringLiteral("run says no"), QStringLiteral("engine says no"),
                           QStringLiteral("library says no"), QStringLiteral("Unknown error in 'TFaulty__GetOdd'")};
    for (const auto& program : programs) {
        SCOPED_TRACE(program.language);
        Session r;
        r.s.registerObject(QStringLiteral("Faulty"), QStringLiteral("TFaulty"), [] {
            return Value::object(&faulty, QStringLiteral("TFaulty"), alive);
        });
        r.module(QStringLiteral("MainScript"), QLatin1String(program.language), QString::fromUtf8(program.text));
        EXPECT_FALSE(r.s.run());
        EXPECT_EQ(r.printed, once + once);
        EXPECT_EQ(r.s.error().line, 9);
        EXPECT_EQ(r.s.error().description, QStringLiteral("library says no"));
    }
}

// A registered object is read through its getter at every use of one of its members (plain or indexed),
// which may give another object each time; a member read on what it gives fails as on any other value.
TEST(Scripter, ARegisteredObjectIsReadAtEveryMemberUse)
{
    struct Lang {
        const char* name;
        const char* text;
        int errorLine;
    };
    const Lang langs[] = {
        {"paxPascal", "begin\n  print(Book.Title, Book.Title, Things.Items[0].Name, Things.Items[0].Name);\n"
                      "  print(Book.Title);\nend.", 3},
        {"paxBasic", "print Book.Title & Book.Title & Things.Items(0).Name & Things.Items(0).Name\nprint Book.Title", 2},
        {"paxC", "print(Book.Title, Book.Title, Things.Items[0].Name, Things.Items[0].Name);\nprint(Book.Title);", 2},
        {"paxJavaScript", "print(Book.Title + Book.Title + Things.Items[0].Name + Things.Items[0].Name);\n"
                          "print(Book.Title);", 2},
    };
    for (const Lang& l : langs) {
        Session r;
        fake::Shelf a, b;
        a.title = QStringLiteral("a");
        b.title = QStringLiteral("b");
        a.things.add(QStringLiteral("x"));
        b.things.add(QStringLiteral("y"));
        int bookReads = 0, thingsReads = 0;
        // two readings give the two shelves in turn, the third an object freed since
        r.s.registerObject(QStringLiteral("Book"), QStringLiteral("TShelf"), [&]() -> Value {
            ++bookReads;
            if (bookReads > 2) {
                auto gone = std::make_unique<fake::Shelf>();
                return gone->value();
            }
            return bookReads == 1 ? a.value() : b.value();
        });
        r.s.registerObject(QStringLiteral("Things"), QStringLiteral("TThingList"), [&] {
            return (++thingsReads == 1 ? a.things : b.things).value();
        });
        r.module(QStringLiteral("MainScript"), QLatin1String(l.name), QLatin1String(l.text));
        EXPECT_FALSE(r.s.run()) << l.name;
        // Book is read twice in the first print, giving "a" and "b", and Things twice, giving "x"
        // and "y"; the print in Pascal, C and JavaScript joins its arguments without separators.
        EXPECT_EQ(r.printed, QStringList{QStringLiteral("abxy")}) << l.name;
        EXPECT_EQ(bookReads, 3) << l.name;
        EXPECT_EQ(thingsReads, 2) << l.name;
        EXPECT_EQ(r.s.error().line, l.errorLine) << l.name;
        EXPECT_EQ(r.s.error().description, QStringLiteral("Access to a freed object ('Title')")) << l.name;
    }
}

// Every read of a registered object asks its getter again, also when one expression reads it twice: the
// first value is not replaced by the second before it is used.
TEST(Scripter, AnObjectReadTwiceInOneExpressionKeepsBothValues)
{
    // The Shelves are static so that the getter can reach them without capturing them.
    static fake::Shelf first, second;
    first.title = QStringLiteral("A");
    second.title = QStringLiteral("B");
    const struct {
        const char* language;
        const char* text;
    } programs[] = {
        {"paxPascal", "var K: Integer;\nbegin\n  for K := 1 to 2 do\n    print(Flip.Title + Flip.Title, Flip = Flip);\nend."},
        {"paxC", "for (int k = 1; k <= 2; k++)\n  print(Flip.Title + Flip.Title, Flip == Flip);"},
        {"paxJavaScript", "for (var k = 1; k <= 2; k++)\n  print(Flip.Title + Flip.Title, Flip == Flip);"},
    };
    for (const auto& program : programs) {
        SCOPED_TRACE(program.language);
        Session r;
        int reads = 0;
        r.s.registerObject(QStringLiteral("Flip"), QStringLiteral("TShelf"),
                           [&reads] { return (reads++ % 2 == 0 ? first : second).value(); });
        r.module(QStringLiteral("MainScript"), QLatin1String(program.language), QString::fromUtf8(program.text));
        EXPECT_TRUE(r.s.run()) << r.s.error().toString().toStdString();
        // Four reads per pass times two passes gives 8; each pass starts on an even count, so both
        // printed lines match.
        EXPECT_EQ(reads, 8);
        ASSERT_EQ(r.printed.size(), 2);
        EXPECT_EQ(r.printed[0], r.printed[1]);
        EXPECT_TRUE(r.printed[0].startsWith(QLatin1String("AB"))) << r.printed[0].toStdString();
        EXPECT_TRUE(r.printed[0].contains(QLatin1String("alse"))) << r.printed[0].toStdString(); // False / false
    }
}
