// The scripter: languages, modules in several languages, reset, errors, stop requests, live objects.
#include "FakeModel.h"

#include <gtest/gtest.h>

using script::EngineError;
using script::Scripter;
using script::Value;

namespace {

struct Session {
    Scripter s;
    QStringList printed;
    Session()
    {
        fake::registerModel();
        s.registerAllLanguages();
        s.setPrintSink([this](const QString& t) { printed << t; });
    }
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
    r.module(QStringLiteral("MainScript"), QStringLiteral("JavaScript"), QStringLiteral("print(1);"));
    try {
        r.s.run();
        FAIL();
    } catch (const EngineError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unregistered language JavaScript"));
    }
    r.s.reset();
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
    r.s.registerObject(QStringLiteral("Book"), QStringLiteral("TShelf"),
                       [&] { return current ? current->value() : Value::null(); });
    current = &a;
    r.module(QStringLiteral("MainScript"), QStringLiteral("paxPascal"), QStringLiteral("begin print(Book.Title); end."));
    ASSERT_TRUE(r.s.run());
    current = &b;
    r.s.reset();
    r.module(QStringLiteral("MainScript"), QStringLiteral("paxPascal"), QStringLiteral("begin print(Book.Title + ' ' + TruncExt('x.y')); end."));
    ASSERT_TRUE(r.s.run()) << r.s.error().toString().toStdString();
    EXPECT_EQ(r.printed, (QStringList{QStringLiteral("first"), QStringLiteral("second x")}));
}

TEST(Scripter, ObjectsOfOneScripterAreUnknownToAnother)
{
    Session r;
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
    r.module(QStringLiteral("main"), QStringLiteral("paxPascal"),
             QStringLiteral("uses helper;\nbegin\n  print(Shout('hi'));\n  print(helper.Greeting);\nend."));
    r.module(QStringLiteral("helper"), QStringLiteral("paxPascal"),
             QStringLiteral("unit helper;\ninterface\nfunction Shout(S: string): string;\nimplementation\n"
                            "var Greeting: string;\nfunction Shout(S: string): string;\nbegin\n  Result := UpperCase(S) + '!';\nend;\n"
                            "initialization\n  Greeting := 'set by the unit';\nend."));
    ASSERT_TRUE(r.s.run()) << r.s.error().toString().toStdString();
    EXPECT_EQ(r.printed, (QStringList{QStringLiteral("HI!"), QStringLiteral("set by the unit")}));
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
    Session r;
    int steps = 0;
    r.s.setStepHook([&] {
        if (++steps == 3)
            r.s.terminate();
    });
    r.module(QStringLiteral("MainScript"), QStringLiteral("paxPascal"), QStringLiteral("begin\n  while True do ;\nend."));
    EXPECT_TRUE(r.s.run());
    EXPECT_EQ(r.s.state(), Scripter::State::Terminated);
    // The next run starts afresh.
    r.s.reset();
    r.module(QStringLiteral("MainScript"), QStringLiteral("paxPascal"), QStringLiteral("begin print('again'); end."));
    EXPECT_TRUE(r.s.run());
    EXPECT_EQ(r.s.state(), Scripter::State::Finished);
    EXPECT_EQ(r.printed, QStringList{QStringLiteral("again")});
}

TEST(Scripter, TheErrorSinkSeesEveryError)
{
    Session r;
    QList<script::ScriptError> seen;
    r.s.setErrorSink([&](const script::ScriptError& e) { seen << e; });
    r.module(QStringLiteral("MainScript"), QStringLiteral("paxPascal"), QStringLiteral("begin\n  raise Exception.Create('x');\nend."));
    EXPECT_FALSE(r.s.run());
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].line, 2);
    EXPECT_EQ(seen[0].description, QStringLiteral("x"));
}
