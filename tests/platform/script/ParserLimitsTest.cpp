// Deep or hostile input gives a compile error with a line, never a native stack overflow or a hang.
#include "platform/script/Scripter.h"

#include <gtest/gtest.h>

using script::Scripter;

namespace {

// Pairs a label with the script text fed to the module; the label is streamed into each failed
// expectation so the report says which input broke.
struct Hostile {
    const char* name;
    QString text;
};

// The parameter is the language name handed to addModule, so every check below runs once for each
// language listed at the instantiation.
class ParserLimits : public ::testing::TestWithParam<const char*> {};

// Returns n back-to-back copies of a Latin-1 string; repeat("1+", 3) gives "1+1+1+", which the
// operator chain closes with a final "1".
QString repeat(const char* s, int n)
{
    return QString::fromLatin1(s).repeated(n);
}

TEST_P(ParserLimits, HostileTextIsACompileError)
{
    // The last entry passes an explicit length of 4, so the embedded NUL byte stays in the text
    // instead of ending it.
    const Hostile inputs[] = {
        {"parentheses", repeat("(", 100000)},
        {"operator chain", repeat("1+", 100000) + QStringLiteral("1")},
        {"member chain", QStringLiteral("x := ") + repeat("a.", 100000) + QStringLiteral("b")},
        {"unary chain", repeat("-", 100000) + QStringLiteral("1")},
        {"blocks", repeat("begin ", 50000)},
        {"if chain", repeat("If x Then\n", 20000)},
        {"brackets", repeat("[", 50000)},
        {"calls", repeat("f(", 50000)},
        {"unterminated string", QStringLiteral("x = 'abc\n")},
        {"unterminated comment", QStringLiteral("(* { /* x")},
        {"control characters", QString::fromLatin1("\x01\x02\x7f\x00", 4)},
    };
    for (const Hostile& h : inputs) {
        // A new Scripter for each input keeps the error state of one text from carrying into the
        // next.
        Scripter s;
        s.registerAllLanguages();
        s.addModule(QStringLiteral("m"), QLatin1String(GetParam()));
        s.addCode(QStringLiteral("m"), h.text);
        EXPECT_FALSE(s.compile()) << h.name;
        EXPECT_EQ(s.error().kind, script::ScriptError::Kind::Compile) << h.name;
        EXPECT_GE(s.error().line, 1) << h.name;
    }
}

TEST_P(ParserLimits, LongButReasonableExpressionsCompile)
{
    const QString lang = QLatin1String(GetParam());
    // 150 copies of "1 + " plus a closing "1" add up 151 ones, so every language must print
    // exactly "151".
    QString sum = repeat("1 + ", 150) + QStringLiteral("1");
    QString text;
    // Each language needs its own program shape around the same sum: a Pascal main block, a Basic
    // print statement, or a call statement for C and JavaScript.
    if (lang == QLatin1String("paxPascal"))
        text = QStringLiteral("begin print(%1); end.").arg(sum);
    else if (lang == QLatin1String("paxBasic"))
        text = QStringLiteral("print %1").arg(sum);
    else
        text = QStringLiteral("print(%1);").arg(sum);
    Scripter s;
    s.registerAllLanguages();
    QStringList out;
    s.setPrintSink([&](const QString& t) { out << t; });
    s.addModule(QStringLiteral("m"), lang);
    s.addCode(QStringLiteral("m"), text);
    ASSERT_TRUE(s.run()) << s.error().toString().toStdString();
    EXPECT_EQ(out, QStringList{QStringLiteral("151")});
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, ParserLimits,
                         ::testing::Values("paxPascal", "paxBasic", "paxC", "paxJavaScript"));

} // namespace
