// Atomic writes and copies of files that failed to load.
#include "core/AtomicFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <functional>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>

using testing_support::TempDir;

// Writing twice to one path must leave only the second content and a folder holding just that
// file, so the second write replaces the first and leaves no temporary beside it.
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
    // The old limits are saved so they can be put back right after the write, before any
    // assertion; an ASSERT that returned early would otherwise leave the 4096-byte limit on every
    // later test in the process.
    rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered. A write of 100000 bytes cannot fit under 4096, so the write
    // fails partway while the old 11-byte file already exists.
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    const core::Result<> written = core::writeFileAtomic(dir.file("a.xml"), QByteArray(100000, 'x'));
    setrlimit(RLIMIT_FSIZE, &old);

    ASSERT_FALSE(written);
    // The reason after the colon is the system's text for an over-limit file. The message names
    // the target path, not a temporary.
    EXPECT_EQ(written.error().message, "Cannot write " + dir.file("a.xml") + ": File too large");
    EXPECT_EQ(written.error().detail, written.error().message);
    EXPECT_EQ(dir.read("a.xml"), "old content");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.xml"});
}

// One unwritable target. The name becomes the instance's suffix, and setUp runs on a fresh folder
// before each write.
struct PlaceCase {
    const char* name;
    const char* target;                        // relative to the test's folder
    std::function<void(const TempDir&)> setUp; // what is there before the write
    const char* why;                           // the reason the failure gives
};

class UnwritablePlace : public ::testing::TestWithParam<PlaceCase> {};

// Places no write can go to, whoever runs the tests (root included), each with its reason. Both
// writes fail alike and leave nothing behind.
TEST_P(UnwritablePlace, FailsNamingTheFileAndTheReason)
{
    const PlaceCase& c = GetParam();
    // The synced and the unsynced writer go through the same checks. Each gets its own TempDir, so
    // the second does not see what the first left.
    for (const auto& write : {&core::writeFileAtomic, &core::writeFileAtomicUnsynced}) {
        TempDir dir;
        c.setUp(dir);
        // The listing takes folders as well as files, so a stray temporary file or folder made by
        // the failed write would show in the final comparison.
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const core::Result<> written = write(dir.file(c.target), "x");
        ASSERT_FALSE(written);
        EXPECT_EQ(written.error().message, "Cannot write " + dir.file(c.target) + ": " + c.why);
        EXPECT_EQ(written.error().detail, written.error().message);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    }
}

// The last argument names each instance by its case name, for example MissingFolder. Two of the
// reasons read as system error texts; a folder as target gives "it is not a file".
INSTANTIATE_TEST_SUITE_P(
    AtomicFile, UnwritablePlace,
    ::testing::Values(PlaceCase{"MissingFolder", "none/a.xml", [](const TempDir&) {}, "No such file or directory"},
                      PlaceCase{"FolderIsAFile", "plain/a.xml",
                                [](const TempDir& dir) { dir.write("plain", "text"); }, "Not a directory"},
                      PlaceCase{"TargetIsAFolder", "sub",
                                [](const TempDir& dir) { QDir(dir.path()).mkdir("sub"); }, "it is not a file"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(AtomicFile, CopyAsideKeepsEarlierCopies)
{
    TempDir dir;
    dir.write("Tasks.xml", "first bad");
    // On success copyAside returns the path of the copy, which is the file's name with ".bad"
    // appended.
    EXPECT_EQ(core::copyAside(dir.file("Tasks.xml")).value(), dir.file("Tasks.xml.bad"));
    dir.write("Tasks.xml", "second bad");
    // The second copy moves the earlier ".bad" to ".bad.1" and takes ".bad" itself, so the newest
    // copy is under ".bad". The original stays in place, since it is copied and not moved.
    ASSERT_TRUE(core::copyAside(dir.file("Tasks.xml")));
    EXPECT_EQ(dir.read("Tasks.xml.bad"), "second bad");
    EXPECT_EQ(dir.read("Tasks.xml.bad.1"), "first bad");
    EXPECT_EQ(dir.read("Tasks.xml"), "second bad");
    // A file that does not exist is no failure: the result holds a value, and that value is an
    // empty path.
    EXPECT_TRUE(core::copyAside(dir.file("missing.xml")).value().isEmpty());
}

TEST(AtomicFile, ACopyAsideThatCannotBeMadeSaysWhy)
{
    TempDir dir;
    // A folder under the file's name exists but cannot be read as a file, so the copy fails.
    QDir(dir.path()).mkdir("Tasks.xml"); // there, but no file to read
    const core::Result<QString> copy = core::copyAside(dir.file("Tasks.xml"));
    ASSERT_FALSE(copy);
    EXPECT_TRUE(copy.error().message.startsWith("Cannot copy " + dir.file("Tasks.xml") + " aside: "))
        << copy.error().message.toStdString();
    // The message must be longer than its fixed prefix, so some reason follows the colon. No
    // partial ".bad" copy may be left.
    EXPECT_GT(copy.error().message.size(), ("Cannot copy " + dir.file("Tasks.xml") + " aside: ").size());
    EXPECT_FALSE(dir.exists("Tasks.xml.bad"));
}

namespace {

// Sets a file's modification time 'seconds' back from now. The file is opened because setFileTime
// works on an open QFile. A failed ASSERT here returns only from this helper, though it still
// marks the test failed.
void age(const QString& path, int seconds)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-seconds), QFileDevice::FileModificationTime));
}

} // namespace

TEST(AtomicFile, OnlyStaleTemporariesOfOurNamingAreRemoved)
{
    TempDir dir;
    // With 32 uppercase hex digits, names take the writer's temporary form: target name, dot, the
    // digits, ".tmp". A data file's name plus a dot and six letters and digits is also treated as
    // a temporary.
    const QString hex = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    const QStringList removed = {"Tasks.xml." + hex + ".tmp", "Default.vrk." + hex + ".tmp", "Tasks.xml.Ab12Cd",
                                 "Default.ntb.x9Y8z7", "Vardelle.ini.QwErTy"};
    // The kept names are a fresh temporary, the ".bad" copies, a six-character suffix on a
    // non-data file, a ".tmp" without the dotted hex, lowercase hex, and a plain data file.
    const QStringList kept = {"Reminders.xml." + hex + ".tmp", // fresh: a write may be running
                              "Tasks.xml.bad", "Tasks.xml.bad.1", "holiday.jpg.Ab12Cd", "notes.tmp",
                              "Tasks.xml." + hex.toLower() + ".tmp", "Default.vrk"};
    for (const QString& name : removed + kept)
        dir.write(name, "x");
    // The first kept name is skipped here, so it stays new and must survive while the others are
    // aged by 600 seconds.
    for (const QString& name : removed + kept.mid(1))
        age(dir.file(name), 600);
    // A write that still runs holds its file, however old it looks.
    const QString held = "Default.ntb." + hex.left(31) + "F.tmp";
    dir.write(held, "x");
    age(dir.file(held), 600);
    QFile holder(dir.file(held));
    ASSERT_TRUE(holder.open(QIODevice::ReadOnly));
    ASSERT_EQ(::flock(holder.handle(), LOCK_EX | LOCK_NB), 0);

    // A folder with such a name is no write's temporary.
    const QString folder = "Old.ntb.Zz99Yy";
    ASSERT_TRUE(QDir(dir.path()).mkdir(folder));
    // The folder is aged through utimensat, which sets both the access and modification times 600
    // seconds back, because age() opens its path as a file.
    const timespec old[2] = {{::time(nullptr) - 600, 0}, {::time(nullptr) - 600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(dir.file(folder)).constData(), old, 0), 0);

    // The count returned must equal exactly the five names in removed. Both lists are sorted
    // before they are compared, so their order does not matter.
    EXPECT_EQ(core::removeStaleTemporaries(dir.path()), removed.size());
    EXPECT_TRUE(QFileInfo(dir.file(folder)).isDir());
    QStringList left = QDir(dir.path()).entryList(QDir::Files);
    QStringList expected = kept;
    expected << held;
    left.sort();
    expected.sort();
    EXPECT_EQ(left, expected);
}

// Two calls for one path give different names. Each name sits in the target's folder, begins with
// the target name and a dot, and is recognised by isWriteTemporary.
TEST(AtomicFile, TheTemporaryNameIsOneTheCleaningKnows)
{
    const QString name = core::atomicTempName(QStringLiteral("/x/Tasks.xml"));
    EXPECT_TRUE(name.startsWith(QStringLiteral("/x/Tasks.xml.")));
    EXPECT_TRUE(core::isWriteTemporary(QFileInfo(name).fileName()));
    EXPECT_NE(name, core::atomicTempName(QStringLiteral("/x/Tasks.xml")));
}
