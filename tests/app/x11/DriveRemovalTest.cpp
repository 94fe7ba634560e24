// The program's folder disappears while Vardelle runs: it asks, and Yes ends it with nothing written.
#include "tests/app/x11/X11Helpers.h"
#include "tests/support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <memory>

using namespace testing_support;
using x11_support::findWindows;
using x11_support::sendKeys;
using x11_support::waitForMainWindow;
using x11_support::waitForNoWindow;
using x11_support::waitForWindow;

namespace {

// Vardelle running from its folder, which is then moved away under it to 'moved'.
class DriveRemoval : public ::testing::Test {
protected:
    void startAndTakeTheFolderAway()
    {
        p = folder.start(QStringLiteral("Vardelle"));
        // Once the start has ended (its main window shows) the program writes nothing on its own.
        ASSERT_FALSE(waitForMainWindow().isEmpty()) << "the start did not end";
        moved = folder.path() + QStringLiteral("-moved");
        ASSERT_TRUE(QDir().rename(folder.path(), moved));
    }

    ProgramFolder folder;
    std::unique_ptr<QProcess> p;
    QString moved;
};

TEST_F(DriveRemoval, YesEndsTheProgramAndWritesNothing)
{
    ASSERT_NO_FATAL_FAILURE(startAndTakeTheFolderAway());
    const QDateTime logTime = QFileInfo(moved + QStringLiteral("/Vardelle.log")).lastModified();
    const QByteArray logText = readFile(moved + QStringLiteral("/Vardelle.log"));

    const QString box = waitForWindow(QStringLiteral("^Confirm$"));
    EXPECT_FALSE(box.isEmpty()) << "no question";
    EXPECT_EQ(p->state(), QProcess::Running) << "the program must wait for the answer";
    if (!box.isEmpty()) {
        EXPECT_TRUE(sendKeys(box, {QStringLiteral("Return")})) << "the question did not get the focus";
    }
    EXPECT_TRUE(p->waitForFinished(60000)) << "Yes did not end the program";
    if (p->state() != QProcess::NotRunning)
        terminateAndWait(*p);

    EXPECT_FALSE(QFileInfo::exists(moved + QStringLiteral("/Vardelle.ini")));
    EXPECT_EQ(QFileInfo(moved + QStringLiteral("/Vardelle.log")).lastModified(), logTime);
    EXPECT_EQ(readFile(moved + QStringLiteral("/Vardelle.log")), logText);
    EXPECT_FALSE(QFileInfo::exists(folder.path())) << "something was written where the folder was";
    QDir().rename(moved, folder.path()); // so that the test's folder is cleaned up
}

// "No" keeps the program running with one question at a time; with its folder gone, later saves
// (the session's end included) write nothing.
TEST_F(DriveRemoval, NoKeepsRunningAndLaterSavesWriteNothing)
{
    ASSERT_NO_FATAL_FAILURE(startAndTakeTheFolderAway());
    const QByteArray logText = readFile(moved + QStringLiteral("/Vardelle.log"));

    const QString box = waitForWindow(QStringLiteral("^Confirm$"));
    ASSERT_FALSE(box.isEmpty()) << "no question";
    QThread::msleep(2500); // the watch ticks on while the question is open
    EXPECT_EQ(findWindows(QStringLiteral("^Confirm$")).size(), 1) << "questions stacked up";
    ASSERT_TRUE(sendKeys(box, {QStringLiteral("Escape")})) << "the question did not get the focus";
    EXPECT_TRUE(waitForNoWindow(QStringLiteral("^Confirm$")));
    QThread::msleep(2500);
    EXPECT_EQ(p->state(), QProcess::Running) << "No ended the program";
    EXPECT_TRUE(findWindows(QStringLiteral("^Confirm$")).isEmpty()) << "asked again without a new trigger";
    EXPECT_TRUE(terminateAndWait(*p));

    EXPECT_FALSE(QFileInfo::exists(moved + QStringLiteral("/Vardelle.ini")));
    EXPECT_EQ(readFile(moved + QStringLiteral("/Vardelle.log")), logText);
    EXPECT_FALSE(QFileInfo::exists(folder.path()));
    QDir().rename(moved, folder.path());
}

} // namespace
