// The three programs start from a copied program folder, and end cleanly.
#include "tests/app/WorkspaceFixture.h"
#include "tests/support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/resource.h>

using namespace testing_support;

TEST(Programs, VardelleStartsAndWritesItsLogBesideItself)
{
    ProgramFolder folder;
    auto p = folder.start("Vardelle");
    EXPECT_TRUE(waitUntil([&] { return folder.read("Vardelle.log").contains("\t Application started\r\n"); }));
    EXPECT_EQ(p->state(), QProcess::Running);
    terminateAndWait(*p);
}

TEST(Programs, CompanionsStartAndStayUp)
{
    ProgramFolder folder;
    for (const char* name : {"Dorvane", "Pellory"}) {
        auto p = folder.start(name);
        EXPECT_FALSE(p->waitForFinished(1500)) << name << " ended at once";
        EXPECT_EQ(p->state(), QProcess::Running) << name;
        terminateAndWait(*p);
    }
}

// A crash while a locked note is open must not put its text into a core file.
TEST(Programs, AllThreeRunWithCoreDumpsOff)
{
    ProgramFolder folder;
    for (const char* name : {"Vardelle", "Dorvane", "Pellory"}) {
        auto p = folder.start(name);
        const QString limits = QStringLiteral("/proc/%1/limits").arg(p->processId());
        QByteArray line;
        EXPECT_TRUE(waitUntil([&] {
            for (const QByteArray& l : readFile(limits).split('\n'))
                if (l.startsWith("Max core file size"))
                    line = l.simplified();
            return line == "Max core file size 0 0 bytes";
        })) << name << ": " << line.constData();
        terminateAndWait(*p);
    }
}

namespace {

// True when the process ignores the signal (its mask in /proc/<pid>/status).
bool ignoresSignal(qint64 pid, int signal)
{
    for (const QByteArray& line : readFile(QStringLiteral("/proc/%1/status").arg(pid)).split('\n'))
        if (line.startsWith("SigIgn:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

} // namespace

// A file-size limit must make a save fail and say so, never end the program by SIGXFSZ with
// everything in memory lost: all three ignore the signal, and Vardelle ended under a small limit
// reports the index it could not write, keeps it whole and ends cleanly.
TEST(Programs, AFileSizeLimitFailsTheSaveAndTheProgramEndsCleanly)
{
    ProgramFolder folder;
    for (const char* name : {"Dorvane", "Pellory"}) {
        auto p = folder.start(name);
        EXPECT_TRUE(waitUntil([&] { return ignoresSignal(p->processId(), SIGXFSZ); })) << name;
        terminateAndWait(*p);
    }

    // An index larger than the limit, the log well below it.
    workspace_fixture::makeNotebook(folder.file("Notes"), QStringLiteral("Default"),
                                    {{workspace_fixture::id('a'), QStringLiteral("0"), QString(40000, QLatin1Char('c')),
                                      "text", {}, {}}});
    auto p = folder.start("Vardelle");
    ASSERT_TRUE(waitUntil([&] {
        return folder.read("Vardelle.log").contains("\t Application started\r\n")
            && folder.exists("Notes/Default/Default.ntb");
    }));
    EXPECT_TRUE(ignoresSignal(p->processId(), SIGXFSZ));
    ASSERT_GT(folder.read("Notes/Default/Default.ntb").size(), 40000);
    const rlimit small {16384, RLIM_INFINITY};
    ASSERT_EQ(::prlimit(pid_t(p->processId()), RLIMIT_FSIZE, &small, nullptr), 0) << std::strerror(errno);

    p->terminate();
    ASSERT_TRUE(p->waitForFinished(60000));
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    // The index stays whole (the program may have written it again before the limit came).
    const QByteArray after = folder.read("Notes/Default/Default.ntb");
    EXPECT_TRUE(after.contains(QByteArray(40000, 'c')) && after.trimmed().endsWith("</Notebook>"))
        << after.right(200).constData();
    const QByteArray log = folder.read("Vardelle.log");
    EXPECT_TRUE(log.contains("Default.ntb") && log.contains("File too large")) << log.constData();
}
