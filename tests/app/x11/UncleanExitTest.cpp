// The default notebook left unpacked by the last run: the start asks which state to keep.
#include "tests/app/NotebookFixture.h"
#include "tests/app/x11/X11Helpers.h"
#include "tests/support/ProgramFolder.h"

#include <gtest/gtest.h>

using namespace testing_support;
using namespace notebook_fixture;
using x11_support::sendKeys;
using x11_support::waitForMainWindow;
using x11_support::waitForNoWindow;
using x11_support::waitForWindow;

namespace {

struct Answer {
    const char* key;
    bool keepsUnpacked;
};

class UncleanExit : public ::testing::TestWithParam<Answer> {};

TEST_P(UncleanExit, AnswerDecidesWhichStateIsKept)
{
    ProgramFolder folder;
    // The archive has note X only; the unpacked folder has X and Y (Y added after the last pack).
    ASSERT_TRUE(packWithGcab(folder.file(QStringLiteral("Notes/Default.vrk")), QStringLiteral("Default"), {kNoteX}));
    folder.write(QStringLiteral("Notes/Default/Default.ntb"), indexText(QStringLiteral("Default"), {kNoteX, kNoteY}));
    folder.write(QStringLiteral("Notes/Default/") + kNoteX + QStringLiteral(".note"), rtfText("x"));
    folder.write(QStringLiteral("Notes/Default/") + kNoteY + QStringLiteral(".note"), rtfText("y"));

    auto p = folder.start(QStringLiteral("Vardelle"));
    const QString box = waitForWindow(QStringLiteral("^Confirm$"), 30000);
    ASSERT_FALSE(box.isEmpty()) << "no question";
    ASSERT_TRUE(sendKeys(box, {QLatin1String(GetParam().key)})) << "the question did not get the focus";
    EXPECT_TRUE(waitForNoWindow(QStringLiteral("^Confirm$")));
    // The answer is carried out when the start goes on: its main window shows at the end.
    ASSERT_FALSE(waitForMainWindow().isEmpty()) << "the start did not end";
    ASSERT_TRUE(terminateAndWait(*p));

    const QByteArray index = extractFromCabinet(folder.file(QStringLiteral("Notes/Default.vrk")), QStringLiteral("Default.ntb"));
    EXPECT_TRUE(index.contains(kNoteX.toUtf8()));
    EXPECT_EQ(index.contains(kNoteY.toUtf8()), GetParam().keepsUnpacked) << index.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Answers, UncleanExit,
                         ::testing::Values(Answer{"Return", true}, Answer{"Escape", false}),
                         [](const auto& test) { return std::string(test.param.keepsUnpacked ? "Yes" : "No"); });

// Ending the session while the question is open leaves both states as they were.
TEST(UncleanExitEnding, SessionEndWhileAskingWritesNoNotebook)
{
    ProgramFolder folder;
    ASSERT_TRUE(packWithGcab(folder.file(QStringLiteral("Notes/Default.vrk")), QStringLiteral("Default"), {kNoteX}));
    const QByteArray unpacked = indexText(QStringLiteral("Default"), {kNoteX, kNoteY});
    folder.write(QStringLiteral("Notes/Default/Default.ntb"), unpacked);
    const QByteArray archive = folder.read(QStringLiteral("Notes/Default.vrk"));
    auto p = folder.start(QStringLiteral("Vardelle"));
    ASSERT_FALSE(waitForWindow(QStringLiteral("^Confirm$"), 30000).isEmpty()) << "no question";
    ASSERT_TRUE(terminateAndWait(*p));
    EXPECT_EQ(folder.read(QStringLiteral("Notes/Default/Default.ntb")), unpacked);
    EXPECT_EQ(folder.read(QStringLiteral("Notes/Default.vrk")), archive);
}

} // namespace
