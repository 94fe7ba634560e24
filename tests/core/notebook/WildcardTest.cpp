// Whole-text wildcard matching: the rules' table, and agreement with Python's fnmatch on many small cases.
#include "core/notebook/Wildcard.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>

namespace {

struct Case {
    const char* pattern;
    const char* text;
    bool match;
};

class WildcardTable : public ::testing::TestWithParam<Case> {};

TEST_P(WildcardTable, MatchesTheWholeTextIgnoringCase)
{
    const Case& c = GetParam();
    EXPECT_EQ(core::wildcardMatchesIgnoringCase(QString::fromUtf8(c.pattern), QString::fromUtf8(c.text)), c.match)
        << "pattern \"" << c.pattern << "\" text \"" << c.text << "\"";
}

INSTANTIATE_TEST_SUITE_P(Rules, WildcardTable,
    ::testing::Values(
        Case{"*", "", true},
        Case{"*", "anything at all\r\n", true},
        Case{"", "", true},
        Case{"", "a", false},
        Case{"a*", "", false},
        Case{"?", "", false},
        Case{"a?c", "ABC", true},
        Case{"a?c", "AC", false},
        Case{"a?c", "ABBC", false},
        Case{"**b", "ab", true},
        Case{"a**", "a", true},
        Case{"*abc", "xabc\r\n", false},
        Case{"*abc?*", "xabc\r\n", true},
        Case{"*abc??", "xabc\r\n", true},
        Case{"abc*", "abcdef", true},
        Case{"abc*", "xabc", false},
        Case{"*abc*", "xxABCxx", true},
        Case{"*a*b*c*", "aXbXc", true},
        Case{"*a*b*c", "abcabcab", false},
        Case{"*ab", "aab", true},       // the part after the last "*" is found at the very end
        Case{"*aab", "aaab", true},     // the run before it must give one character back
        Case{"a*a", "a", false},        // the end may not reuse what the start matched
        Case{"[ab]", "a", false},       // brackets are ordinary characters
        Case{"[ab]", "[AB]", true},
        Case{"?", "\xf0\x9f\x98\x80", true},   // a character beyond the basic plane is one character
        Case{"??", "\xf0\x9f\x98\x80", false},
        Case{"\xc3\xa4*", "\xc3\x84rger", true}, // letter case beyond ASCII
        Case{"stra\xc3\x9f""e", "STRASSE", true}));  // upper-cased in the locale, both sides

// A small reference: random patterns over "aB*?" against random texts over "abAB", compared with
// Python's fnmatch after both sides are upper-cased (the alphabet holds no bracket, so fnmatch
// reads "*" and "?" only).
TEST(Wildcard, AgreesWithFnmatchOnRandomCases)
{
    QRandomGenerator rng(20261212);
    const QString patternChars = QStringLiteral("aB*?");
    const QString textChars = QStringLiteral("abAB");
    QStringList patterns, texts;
    for (int i = 0; i < 3000; ++i) {
        QString p, t;
        for (int n = rng.bounded(7); n > 0; --n)
            p += patternChars[rng.bounded(patternChars.size())];
        for (int n = rng.bounded(9); n > 0; --n)
            t += textChars[rng.bounded(textChars.size())];
        patterns << p;
        texts << t;
    }
    QByteArray input;
    for (int i = 0; i < patterns.size(); ++i)
        input += patterns[i].toUpper().toUtf8() + '\t' + texts[i].toUpper().toUtf8() + '\n';
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, fnmatch\n"
                                 "for line in sys.stdin.read().split('\\n')[:-1]:\n"
                                 "    p, t = line.split('\\t')\n"
                                 "    print(1 if fnmatch.fnmatchcase(t, p) else 0)\n")});
    ASSERT_TRUE(python.waitForStarted());
    python.write(input);
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(60000));
    const QStringList answers = QString::fromLatin1(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(answers.size(), patterns.size());
    int disagreements = 0;
    for (int i = 0; i < patterns.size(); ++i) {
        const bool expected = answers[i] == QLatin1String("1");
        if (core::wildcardMatchesIgnoringCase(patterns[i], texts[i]) != expected && ++disagreements <= 10)
            ADD_FAILURE() << "pattern \"" << patterns[i].toStdString() << "\" text \"" << texts[i].toStdString()
                          << "\" fnmatch says " << expected;
    }
    EXPECT_EQ(disagreements, 0);
}

// The search's matcher upper-cases most texts through a table: it must answer exactly what
// upper-casing both sides whole in the locale answers, in locales with their own casing rules
// too (dotted and dotless i, Greek accents, Lithuanian dots), for plain and wildcard patterns.
TEST(Wildcard, SearchMatcherAnswersAsUpperCasingWhole)
{
    const QLocale saved;
    QString alphabet;
    for (char16_t c = 0x20; c < 0x100; ++c)
        alphabet += QChar(c);
    alphabet += QStringLiteral("\r\n");
    // Characters outside Latin-1, and ones whose upper case is longer: rarer, as in notes.
    const QStringList rare = {QStringLiteral("\u0131"), QStringLiteral("\u0130"), QStringLiteral("i\u0307"),
                              QStringLiteral("\u03AC"), QStringLiteral("\u03C2"), QStringLiteral("\u212A"),
                              QStringLiteral("\uFB00"), QStringLiteral("\u0149"), QString::fromUtf8("\xf0\x9f\x98\x80"),
                              QStringLiteral("\u1F80")};
    QRandomGenerator rng(20261213);
    auto randomText = [&](int length, bool withRare) {
        QString t;
        for (int i = 0; i < length; ++i)
            t += withRare && rng.bounded(12) == 0 ? rare[rng.bounded(rare.size())] : QString(alphabet[rng.bounded(alphabet.size())]);
        return t;
    };
    for (const char* name : {"en_US", "de_DE", "tr_TR", "az_AZ", "el_GR", "lt_LT", "nl_NL"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        int disagreements = 0;
        for (int i = 0; i < 4000; ++i) {
            const bool withRare = i % 4 == 0;
            const QString text = randomText(rng.bounded(40), withRare);
            // Patterns mostly taken from the text, with their letter case changed, so that hits occur.
            QString pattern;
            if (!text.isEmpty() && rng.bounded(3) != 0) {
                const int from = rng.bounded(text.size());
                pattern = text.mid(from, rng.bounded(1, 6));
                pattern = rng.bounded(2) ? pattern.toLower() : pattern.toUpper();
            } else {
                pattern = randomText(rng.bounded(1, 4), withRare);
            }
            const bool wild = i % 2 == 1;
            if (wild)
                pattern = QStringLiteral("*") + pattern + (rng.bounded(2) ? QStringLiteral("?*") : QStringLiteral("*"));
            const QString upperText = core::upperForSearch(text);
            const QString upperPattern = core::upperForSearch(pattern);
            const bool expected = wild ? core::wildcardMatches(upperPattern, upperText) : upperText.contains(upperPattern);
            core::SearchMatcher matcher(pattern, wild);
            if (matcher.matches(text) != expected && ++disagreements <= 5)
                ADD_FAILURE() << name << ": pattern \"" << pattern.toStdString() << "\" text \"" << text.toStdString()
                              << "\" expected " << expected;
        }
        EXPECT_EQ(disagreements, 0) << name;
    }
    // One matcher over many texts gives each its own answer, whatever came before.
    QLocale::setDefault(QLocale(QStringLiteral("tr_TR")));
    core::SearchMatcher matcher(QStringLiteral("kiss"), false);
    EXPECT_TRUE(matcher.matches(QStringLiteral("a K\u0130SS here")));
    EXPECT_FALSE(matcher.matches(QStringLiteral("a KISS here"))); // dotless I is not the upper case of i in Turkish
    EXPECT_FALSE(matcher.matches(QString()));
    EXPECT_TRUE(matcher.matches(QStringLiteral("kiss")));
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    core::SearchMatcher german(QStringLiteral("STRASSE"), false);
    EXPECT_TRUE(german.matches(QString::fromUtf8("die Stra\xc3\x9f""e")));
    QLocale::setDefault(saved);
}

TEST(Wildcard, LongTextsStayLinearForOrdinaryPatterns)
{
    // A body of a million characters against a pattern with several parts: no recursion, no blow-up.
    const QString text = QString(1000000, u'x') + QStringLiteral("needle\r\n");
    EXPECT_TRUE(core::wildcardMatches(u"*NEEDLE*", text.toUpper()));
    EXPECT_FALSE(core::wildcardMatches(u"*X*Y*", text.toUpper()));
}

} // namespace
