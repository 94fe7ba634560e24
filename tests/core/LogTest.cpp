// The application log: line format, whole-file rewrite, the start and end of the core.
#include "core/Clock.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using testing_support::TempDir;

TEST(Log, LinesHaveDateTimeTabSpaceMessageAndCrLf)
{
    TempDir dir;
    // A fixed clock makes the time text predictable. The source is reset to empty afterwards so
    // later tests see the real time.
    core::Clock::setSource([] { return QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9)); });
    TLog log;
    log.FileName = dir.file("Vardelle.log");
    log.WriteLog("first");
    log.WriteLog("second");
    core::Clock::setSource({});
    // 14:05:09 is written as "2:05:09 PM". Each line ends in CRLF, and the second write keeps the
    // first line.
    EXPECT_EQ(dir.read("Vardelle.log"), "3/7/2026 2:05:09 PM\t first\r\n3/7/2026 2:05:09 PM\t second\r\n");
}

TEST(Log, EachWriteRewritesTheWholeFile)
{
    TempDir dir;
    dir.write("Vardelle.log", "older run\r\nmore\r\nand more\r\n");
    TLog log;
    log.FileName = dir.file("Vardelle.log");
    log.WriteLog("x");
    EXPECT_FALSE(dir.read("Vardelle.log").contains("older run"));
    // After one write the file holds exactly one line: it is rewritten from the lines held in
    // memory, not appended to, so older content is lost.
    EXPECT_EQ(dir.read("Vardelle.log").count("\r\n"), 1);
}

TEST(Log, MissingFolderIsIgnored)
{
    TempDir dir;
    TLog log;
    log.FileName = dir.file("no/such/Vardelle.log");
    log.WriteLog("x");
    // The line is still kept in memory, and writing the file does not create the missing folders.
    EXPECT_EQ(log.Count(), 1);
    EXPECT_FALSE(dir.exists("no"));
}

TEST(Log, CloseWithoutSavingFreezesTheFile)
{
    TempDir dir;
    {
        TLog log;
        log.FileName = dir.file("Vardelle.log");
        log.WriteLog("before");
        const QByteArray frozen = dir.read("Vardelle.log");
        // CloseWithoutSaving is global. While it is set, messages still reach memory (the count
        // goes to 2) but the file keeps its old bytes. It is reset at the end so other tests are
        // unaffected.
        CloseWithoutSaving = true;
        log.WriteLog("after");
        EXPECT_EQ(log.Count(), 2);
        EXPECT_EQ(dir.read("Vardelle.log"), frozen);
    } // destroying the log writes nothing either
    EXPECT_FALSE(dir.read("Vardelle.log").contains("after"));
    CloseWithoutSaving = false;
}

TEST(Log, CoreStartAndEnd)
{
    TempDir dir;
    core::setProgramFolder(dir.path());
    UserFolder = dir.file("Notes");
    // startCore creates the global Log and logs the start line. finishCore logs the finish line,
    // deletes Log and clears UserFolder, and the file in the program folder holds exactly these
    // two lines.
    core::startCore();
    ASSERT_NE(Log, nullptr);
    core::finishCore();
    EXPECT_EQ(Log, nullptr);
    EXPECT_TRUE(UserFolder.isEmpty());
    const QString text = QString::fromUtf8(dir.read("Vardelle.log"));
    static const QRegularExpression re(
        QStringLiteral("^[^\t]+\t Application started\r\n[^\t]+\t Application finished\r\n$"));
    EXPECT_TRUE(re.match(text).hasMatch()) << text.toStdString();
}
