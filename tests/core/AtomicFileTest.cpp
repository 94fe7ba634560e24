// Atomic writes and copies of files that failed to load.
#include "core/AtomicFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>

#include <csignal>
#include <sys/resource.h>

using testing_support::TempDir;

TEST(AtomicFile, WritesAndReplaces)
{
    TempDir dir;
    ASSERT_TRUE(core::writeFileAtomic(dir.file("a.xml"), "one"));
    ASSERT_TRUE(core::writeFileAtomic(dir.file("a.xml"), "two"));
    EXPECT_EQ(dir.read("a.xml"), "two");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.xml"});
}

TEST(AtomicFile, AFailedWriteLeavesTheOldFileWhole)
{
    TempDir dir;
    dir.write("a.xml", "old content");
    // A file-size limit makes the write fail as a full disk would, even for root.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    QString error;
    const bool ok = core::writeFileAtomic(dir.file("a.xml"), QByteArray(100000, 'x'), &error);
    setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_FALSE(ok);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(dir.read("a.xml"), "old content");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.xml"});
}

TEST(AtomicFile, MissingFolderFails)
{
    TempDir dir;
    QString error;
    EXPECT_FALSE(core::writeFileAtomic(dir.file("none/a.xml"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(AtomicFile, CopyAsideKeepsEarlierCopies)
{
    TempDir dir;
    dir.write("Tasks.xml", "first bad");
    EXPECT_EQ(core::copyAside(dir.file("Tasks.xml")), dir.file("Tasks.xml.bad"));
    dir.write("Tasks.xml", "second bad");
    core::copyAside(dir.file("Tasks.xml"));
    EXPECT_EQ(dir.read("Tasks.xml.bad"), "second bad");
    EXPECT_EQ(dir.read("Tasks.xml.bad.1"), "first bad");
    EXPECT_EQ(dir.read("Tasks.xml"), "second bad");
    EXPECT_TRUE(core::copyAside(dir.file("missing.xml")).isEmpty());
}
