// The report's settings, its lines and the mailto URL that carries it.
#include "taskcompanion/DailyReport.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QUrl>
#include <QUrlQuery>

using namespace dorvane;
using testing_support::TempDir;

namespace {

// Only the four texts are set. Address, cc, bcc and the custom captions keep ReportTemplate's own
// defaults, which the line tests rely on being empty.
ReportTemplate plainTemplate()
{
    ReportTemplate t;
    t.subject = QStringLiteral("Daily report #date#");
    t.hello = QStringLiteral("Hello, Boss!");
    t.intro = QStringLiteral("This is my daily report #date#");
    t.regards = QStringLiteral("Best Regards, My Name");
    return t;
}

// found keeps its default, which the line tests treat as a task that is present. Progress is in
// tenths and priority is meant to be 1..5, but any int is accepted so that out-of-range values can
// be tested.
ReportTask task(const QString& name, int progress, int priority, const QString& description = QString())
{
    ReportTask t;
    t.taskName = name;
    t.description = description;
    t.progress = progress;
    t.priority = priority;
    return t;
}

} // namespace

// Reading a file that does not exist falls back to built-in texts. Of the address, only the '@' is
// checked.
TEST(ReportTemplate, MissingFileGivesTheDefaults)
{
    TempDir dir;
    const ReportTemplate t = readReportTemplate(dir.file("TaskTemplate.ini"));
    EXPECT_EQ(t.subject, "Daily report #date#");
    EXPECT_EQ(t.hello, "Hello, Boss!");
    EXPECT_EQ(t.intro, "This is my daily report #date#");
    EXPECT_EQ(t.regards, "Best Regards, My Name");
    EXPECT_TRUE(t.address.contains('@'));
    EXPECT_TRUE(t.custom1.isEmpty() && t.custom2.isEmpty() && t.custom3.isEmpty());
}

// A key that is present with an empty value (reportsubject, CC) overrides the default, while an
// absent key (IntroText) keeps it. The lower-case "[mail]" and "reportsubject" still count, so
// lookups ignore letter case. Values with commas and semicolons come back whole, not split into
// lists. "#DATE#" stays unreplaced in the stored text.
TEST(ReportTemplate, PresentEmptyKeysCountAndValuesStayAsWritten)
{
    TempDir dir;
    dir.write("TaskTemplate.ini", "[mail]\r\nreportsubject=\r\nCC=\r\n[Report]\r\nHelloText=Hi, all; see #DATE#\r\n"
                                  "RegardsText=Best Regards, Ann\r\nCustom3=Hours\r\n");
    const ReportTemplate t = readReportTemplate(dir.file("TaskTemplate.ini"));
    EXPECT_EQ(t.subject, "");
    EXPECT_EQ(t.cc, "");
    EXPECT_EQ(t.hello, "Hi, all; see #DATE#");
    EXPECT_EQ(t.regards, "Best Regards, Ann");
    EXPECT_EQ(t.intro, "This is my daily report #date#");
    EXPECT_EQ(t.custom3, "Hours");
}

// With no rows the result is six lines: the hello, a blank, the intro with #date# replaced, a
// blank, one more blank where task blocks would go, and the regards.
TEST(ReportLines, EmptyListGivesGreetingIntroductionAndClosing)
{
    const QStringList lines = buildReportLines(plainTemplate(), {}, QStringLiteral("3/5/2024"));
    EXPECT_EQ(lines,
              QStringList({"Hello, Boss!", "", "This is my daily report 3/5/2024", "", "", "Best Regards, My Name"}));
}

// The second row has found=false, so its block is dropped but the number is still spent: the
// blocks are 1, 3 and 4. #date# is replaced in hello, intro and regards in any letter case, but
// not in custom captions. A caption that is only blanks (custom2) gets no line. Progress 10 prints
// "done" and 4 prints "40 percents". Priority 9 gets no Priority line. Each block ends with a
// blank line, and one more blank comes before the regards.
TEST(ReportLines, TaskBlocksFollowTheRowsAndSkipTheNumbersOfMissingTasks)
{
    ReportTemplate t = plainTemplate();
    t.hello = QStringLiteral("Hi #DATE# and #Date#");
    t.regards = QStringLiteral("Bye #date#");
    t.custom1 = QStringLiteral("Hours #date#");
    t.custom2 = QStringLiteral("   ");
    t.custom3 = QStringLiteral("Next");
    ReportTask gone;
    gone.found = false;
    const QList<ReportTask> rows = {task("Write", 10, 5, "all of it"), gone, task("Read", 4, 9), task("Nap", 0, 1)};
    const QStringList lines = buildReportLines(t, rows, QStringLiteral("3/5/2024"));
    const QStringList expected = {"Hi 3/5/2024 and 3/5/2024",
                                  "",
                                  "This is my daily report 3/5/2024",
                                  "",
                                  "1. Task: Write",
                                  "   Description: all of it",
                                  "   Progress: done",
                                  "   Priority: Critical",
                                  "   Hours #date#: ",
                                  "   Next: ",
                                  "",
                                  "3. Task: Read",
                                  "   Description: ",
                                  "   Progress: 40 percents",
                                  "   Hours #date#: ",
                                  "   Next: ",
                                  "",
                                  "4. Task: Nap",
                                  "   Description: ",
                                  "   Progress: 0 percents",
                                  "   Priority: Lowest",
                                  "   Hours #date#: ",
                                  "   Next: ",
                                  "",
                                  "",
                                  "Bye 3/5/2024"};
    EXPECT_EQ(lines, expected);
}

TEST(ReportLines, EveryPriorityHasItsName)
{
    const char* names[] = {"Lowest", "Low", "Normal", "High", "Critical"};
    for (int p = 1; p <= 5; ++p) {
        const QStringList lines = buildReportLines(plainTemplate(), {task("T", 1, p)}, QString());
        EXPECT_EQ(lines.at(7), QStringLiteral("   Priority: ") + QLatin1String(names[p - 1])) << p;
    }
    // Zero, six and negative priorities all leave the Priority line out of the whole text.
    for (int p : {0, 6, -1})
        EXPECT_FALSE(buildReportLines(plainTemplate(), {task("T", 1, p)}, QString()).join('|').contains("Priority"));
}

// Every line gets a CRLF, the last one too. A bare LF, a CRLF and a bare CR inside a line each
// become one CRLF, so "d\r\ne\rf" gives three lines. An empty list gives an empty string.
TEST(ReportText, EveryLineEndsWithCrLfAndBreaksInsideALineToo)
{
    EXPECT_EQ(reportText({"a", "", "b\nc", "d\r\ne\rf"}), "a\r\n\r\nb\r\nc\r\nd\r\ne\r\nf\r\n");
    EXPECT_EQ(reportText({}), "");
}

// One parameter case: the cc and bcc fields and the whole URL expected for them.
struct UrlCase {
    const char* cc;
    const char* bcc;
    const char* expected;
};

class MailtoUrl : public ::testing::TestWithParam<UrlCase> {};

// Only cc and bcc vary. Spaces become %20 and '/' becomes %2F, while '@' and ',' stay literal, and
// the body's CRLF becomes %0D%0A.
TEST_P(MailtoUrl, ParametersFollowInOrderAndOnlyTheGivenAddressesAppear)
{
    const UrlCase& c = GetParam();
    EXPECT_EQ(mailtoUrl("boss@example.com", c.cc, c.bcc, "Daily report 3/5/2024", "a b\r\n"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, MailtoUrl,
    ::testing::Values(
        UrlCase{
            "cc@x.org", "bcc@y.org",
            "mailto:boss@example.com?cc=cc@x.org&bcc=bcc@y.org&subject=Daily%20report%203%2F5%2F2024&body=a%20b%0D%0A"},
        UrlCase{"  ", "bcc@y.org",
                "mailto:boss@example.com?bcc=bcc@y.org&subject=Daily%20report%203%2F5%2F2024&body=a%20b%0D%0A"},
        UrlCase{"", "", "mailto:boss@example.com?subject=Daily%20report%203%2F5%2F2024&body=a%20b%0D%0A"},
        UrlCase{
            "a@x.org, b@y.org", "",
            "mailto:boss@example.com?cc=a@x.org,%20b@y.org&subject=Daily%20report%203%2F5%2F2024&body=a%20b%0D%0A"}));

// A task name and description full of &, #, %, ?, +, CR/LF and a non-ASCII letter go through
// lines, text and URL. The test checks that none of them changes the URL's structure: no extra
// parameter, no fragment, no cut.
TEST(MailtoUrlSafety, NoTextOfATaskCanCutTheReportOrAddARecipient)
{
    const QString nasty = QStringLiteral("R&D #1 100% done? x&bcc=spy@evil.example\r\nnext=line + é");
    const QStringList lines =
        buildReportLines(plainTemplate(), {task(nasty, 3, 3, "line one\nline two&cc=x@y")}, QStringLiteral("3/5/2024"));
    const QString body = reportText(lines);
    const QString subject = QStringLiteral("Report & #tag ?x=1 %41");
    const QString url = mailtoUrl("me@example.com", "", "", subject, body);

    // A raw '#' would start a fragment, raw spaces and line breaks are not allowed in a URL, and
    // '+' is read as a space by form decoders. All of them must therefore be percent-encoded.
    for (QChar bad : {QChar('#'), QChar(' '), QChar('\r'), QChar('\n'), QChar('+')})
        EXPECT_FALSE(url.contains(bad)) << url.toStdString();
    // The only '?' left is the one that opens the query, and the only '&' is the one separating
    // subject from body. Every '&' in the texts, including "x&bcc=", is encoded.
    EXPECT_EQ(url.count('?'), 1);
    EXPECT_EQ(url.count('&'), 1); // only the one before body=

    // StrictMode makes QUrl reject any character that is not allowed raw in a URL.
    const QUrl parsed(url, QUrl::StrictMode);
    ASSERT_TRUE(parsed.isValid()) << parsed.errorString().toStdString();
    EXPECT_EQ(parsed.scheme(), "mailto");
    EXPECT_EQ(parsed.path(), "me@example.com");
    const QUrlQuery query(parsed);
    // cc and bcc are empty and so omitted, leaving exactly two items. Fully decoding each one must
    // give back the exact subject and body.
    EXPECT_EQ(query.queryItems().size(), 2);
    EXPECT_FALSE(query.hasQueryItem("bcc"));
    EXPECT_FALSE(query.hasQueryItem("cc"));
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), subject);
    EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded), body);
}

// Separators inside the addresses must stay data. The '?' in the main address stays in the path,
// and the '&' in cc stays inside the cc value, so no bcc appears.
TEST(MailtoUrlSafety, AddressesCannotSmuggleParameters)
{
    const QString url = mailtoUrl("me@example.com?bcc=spy@evil.example", "a@b.c&bcc=spy@evil.example", "", "s", "b");
    const QUrlQuery query{QUrl(url)};
    EXPECT_FALSE(query.hasQueryItem("bcc"));
    EXPECT_EQ(query.queryItemValue("cc", QUrl::FullyDecoded), "a@b.c&bcc=spy@evil.example");
    // path() returns the decoded path, so the '?' can only be there because it was encoded in the
    // path rather than opening the query.
    EXPECT_EQ(QUrl(url).path(), "me@example.com?bcc=spy@evil.example");
}
