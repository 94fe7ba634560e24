// Identifiers, path helpers, file size and folder deletion.
#include "core/Helpers.h"
#include "core/Log.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <unistd.h>

using testing_support::TempDir;

namespace {

// A log in memory only, to see what the helpers report.
struct LogCapture {
    // The constructor puts a fresh TLog into the global Log, so what the helpers report stays in
    // memory. The destructor deletes it and sets Log to null. Any Log set before is replaced, not
    // restored, so only one capture should live at a time.
    LogCapture()
    {
        Log = new TLog;
    }
    ~LogCapture()
    {
        delete Log;
        Log = nullptr;
    }
    QStringList messages() const
    {
        QStringList out;
        // Log lines are "date time", a tab and a space, then the message. section(..., 1) keeps
        // what follows the first tab-space, so the tests compare bare messages without the clock
        // part.
        for (const QString& l : Log->lines())
            out << l.section(QStringLiteral("\t "), 1);
        return out;
    }
};

} // namespace

TEST(Helpers, GuidsAreWellFormedAndDistinct)
{
    // Each identifier must be exactly 32 upper-case hex digits, with no braces or dashes. The set
    // then checks that 10000 draws hold no duplicate.
    static const QRegularExpression re(QStringLiteral("^[0-9A-F]{32}$"));
    QSet<QString> seen;
    for (int i = 0; i < 10000; ++i) {
        const QString g = GetGUID();
        ASSERT_TRUE(re.match(g).hasMatch()) << g.toStdString();
        seen.insert(g);
    }
    EXPECT_EQ(seen.size(), 10000);
}

TEST(Helpers, TempFileNameLiesInTempAndIsNotCreated)
{
    TempDir dir;
    core::setProgramFolder(dir.path());
    const QString name = GetTempFileName();
    EXPECT_TRUE(name.startsWith(dir.path() + "/Temp/"));
    EXPECT_TRUE(name.endsWith(".tmp"));
    // The expected length is the folder, plus "/Temp/" (6), plus 32 hex digits, plus ".tmp" (4). A
    // folder path of 20 characters gives 62.
    EXPECT_EQ(name.size(), dir.path().size() + 6 + 32 + 4);
    // GetTempFileName only makes up a name; the file itself must not exist yet.
    EXPECT_FALSE(QFile::exists(name));
}

struct PathCase {
    const char* input;
    const char* expected;
};

class TruncExtCase : public ::testing::TestWithParam<PathCase> {};
TEST_P(TruncExtCase, Gives)
{
    // Only the folder part and the last extension go: "a.b.c" gives "a.b" and ".ntb" gives "". A
    // dot in a folder name, as in "/dir.d/plain", is not taken for an extension.
    EXPECT_EQ(TruncExt(QString::fromUtf8(GetParam().input)).toStdString(), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Helpers, TruncExtCase,
                         ::testing::Values(PathCase{"/x/Default.ntb", "Default"}, PathCase{"a.b.c", "a.b"},
                                           PathCase{"name.", "name"}, PathCase{".ntb", ""},
                                           PathCase{"/dir.d/plain", "plain"}, PathCase{"x", "x"},
                                           PathCase{"/n/Über notes.ntb", "Über notes"}));

class LevelUpCase : public ::testing::TestWithParam<PathCase> {};
TEST_P(LevelUpCase, Gives)
{
    // A trailing slash is ignored, so both forms of "/apps/Notes/Default" give "/apps/Notes". A
    // path of one level, with or without a leading slash, gives "".
    EXPECT_EQ(LevelUp(QString::fromUtf8(GetParam().input)).toStdString(), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Helpers, LevelUpCase,
                         ::testing::Values(PathCase{"/apps/Notes/Default/", "/apps/Notes"},
                                           PathCase{"/apps/Notes/Default", "/apps/Notes"},
                                           PathCase{"/Notes/", ""}, PathCase{"/Notes", ""}, PathCase{"", ""},
                                           PathCase{"plain", ""}, PathCase{"a/b", "a"}));

TEST(Helpers, FileSize)
{
    TempDir dir;
    // A missing path and a directory both come back as a value of -1, not as a failure, since
    // .value() is read directly.
    EXPECT_EQ(GetFileSize(dir.file("missing")).value(), -1);
    EXPECT_EQ(GetFileSize(dir.path()).value(), -1);
    dir.write("empty", "");
    EXPECT_EQ(GetFileSize(dir.file("empty")).value(), 0);
    dir.write("ten", "0123456789");
    EXPECT_EQ(GetFileSize(dir.file("ten")).value(), 10);
}

TEST(Helpers, DeleteFolderRemovesEverythingButFollowsNoLink)
{
    LogCapture log;
    TempDir dir;
    // DeleteFolder refuses the program folder and its parents, so the program folder is put beside
    // the target rather than above it.
    core::setProgramFolder(dir.file("prog"));
    QDir().mkpath(dir.file("prog"));
    dir.write("victim/keep.txt", "keep");
    dir.write("doomed/a.note", "a");
    dir.write("doomed/sub/.hidden", "h");
    dir.write("doomed/sub/deeper/b.note", "b");
    // doomed/link points at victim. The deletion must remove the link itself and must not go
    // through it into victim/keep.txt. ASSERT stops the test if the link could not be made, since
    // the check would then mean nothing.
    ASSERT_EQ(::symlink(dir.file("victim").toLocal8Bit().constData(),
                        dir.file("doomed/link").toLocal8Bit().constData()),
              0);

    DeleteFolder(dir.file("doomed"));

    EXPECT_FALSE(dir.exists("doomed"));
    EXPECT_EQ(dir.read("victim/keep.txt"), "keep");
    // A deletion that fully succeeds writes nothing to the log.
    EXPECT_TRUE(log.messages().isEmpty());
}

TEST(Helpers, DeleteFolderOfMissingFolderLogsOnce)
{
    LogCapture log;
    TempDir dir;
    DeleteFolder(dir.file("nothing"));
    // A folder that does not exist gives exactly one message, which carries its full path.
    EXPECT_EQ(log.messages(), QStringList{"Can't delete directory " + dir.file("nothing")});
}

TEST(Helpers, DeleteFolderKeepsWhatCannotBeDeletedAndLogsEachLevel)
{
    LogCapture log;
    TempDir dir;
    core::setProgramFolder(dir.file("prog"));
    dir.write("f/sub/stuck.note", "x");
    dir.write("f/gone.note", "y");
    // The remover hook takes the place of file deletion: it refuses stuck.note and unlinks
    // everything else. It is reset to an empty function right after, so later tests use the normal
    // removal.
    core::setFileRemover([](const QString& p) {
        return p.endsWith("stuck.note") ? false : ::unlink(p.toLocal8Bit().constData()) == 0;
    });
    DeleteFolder(dir.file("f"));
    core::setFileRemover({});

    EXPECT_TRUE(dir.exists("f/sub/stuck.note"));
    EXPECT_FALSE(dir.exists("f/gone.note"));
    // f/sub cannot go because stuck.note is still inside it. f cannot go because sub is left. The
    // failures are logged one per level, deepest first.
    EXPECT_EQ(log.messages(), (QStringList{"Can't delete directory " + dir.file("f/sub"),
                                           "Can't delete directory " + dir.file("f")}));
}

TEST(Helpers, DeleteFolderRefusesTheDataAndProgramFoldersAndTheirParents)
{
    LogCapture log;
    TempDir dir;
    dir.write("prog/Notes/Default/a.note", "a");
    dir.write("prog/Vardelle.ini", "x");
    core::setProgramFolder(dir.file("prog"));
    // UserFolder marks the data folder. "prog/Notes/Default/.." names the same folder, so the
    // guard must compare paths after resolving "..".
    UserFolder = dir.file("prog/Notes");

    for (const QString& target : {dir.file("prog/Notes"), dir.file("prog/Notes/Default/.."), dir.file("prog"),
                                  dir.path(), QStringLiteral("/")})
        DeleteFolder(target);

    EXPECT_TRUE(dir.exists("prog/Notes/Default/a.note"));
    EXPECT_TRUE(dir.exists("prog/Vardelle.ini"));
    // Five refused calls give five messages.
    EXPECT_EQ(log.messages().size(), 5);
    // A notebook folder inside the data folder may go.
    DeleteFolder(dir.file("prog/Notes/Default"));
    EXPECT_FALSE(dir.exists("prog/Notes/Default"));
    // UserFolder is global, so it is cleared to keep later tests unaffected.
    UserFolder.clear();
}

TEST(Helpers, PersonalFolderIsAPath)
{
    const core::Result<QString> folder = GetPersonalFolder();
    // A Result tests true when it holds a value.
    ASSERT_TRUE(folder);
    EXPECT_FALSE(folder.value().isEmpty());
}

// A folder the desktop does not name is a failure: the user reads the system's old words, the
// log which folder it was.
TEST(Helpers, AFolderTheDesktopDoesNotNameFails)
{
    const core::Result<QString> none = core::desktopFolder(QString(), QStringLiteral("documents"));
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().message, QStringLiteral("SHGetPathFromIDList failed : invalid pidl"));
    EXPECT_EQ(none.error().detail, QStringLiteral("The desktop names no documents folder."));
    // A path the desktop does name is passed back unchanged.
    const core::Result<QString> named = core::desktopFolder(QStringLiteral("/home/u/Documents"), QStringLiteral("documents"));
    ASSERT_TRUE(named);
    EXPECT_EQ(named.value(), QStringLiteral("/home/u/Documents"));
}
