// Ending a program by name on the real process list: the user's own copies, one per run, never another user's.
#include "core/reminders/Reminder.h"
#include "platform/os/ProcessList.h"
#include "tests/core/reminders/ReminderTestSupport.h"
#include "tests/support/ChildProcesses.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <unistd.h>

using reminder_testing::MemoryLog;
using testing_support::TempDir;

namespace {

// The action ends the user's copies of the name wherever they run, so each test run has a name of its
// own: test runs side by side (other build folders, the same user) must not end each other's copies.
const QString kName = QStringLiteral("VardelleSleeperProbe%1").arg(::getpid());

QList<platform::os::ProcessEntry> listed()
{
    QList<platform::os::ProcessEntry> list;
    platform::os::ListProcesses(list);
    return list;
}

std::optional<platform::os::ProcessEntry> find(qint64 pid)
{
    for (const auto& e : listed()) {
        if (e.pid == pid)
            return e;
    }
    return std::nullopt;
}

} // namespace

TEST(CloseProgram, EndsTheUsersCopiesOneAtATimeAndNoOtherUsers)
{
    MemoryLog log;
    TempDir dir;
    // Readable by everyone, so another user can run the copy too.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                          QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    const QString program = dir.file(kName);
    ASSERT_TRUE(QFile::copy("/bin/sleep", program));
    QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther |
                                       QFile::ReadGroup | QFile::ExeGroup);

    QProcess first, second, foreign;
    testing_support::endWithTest(first);
    testing_support::endWithTest(second);
    first.start(program, {"120"});
    ASSERT_TRUE(first.waitForStarted());
    second.start(program, {"120"});
    ASSERT_TRUE(second.waitForStarted());
    const bool asRoot = ::getuid() == 0 && QFile::exists("/usr/bin/setpriv");
    if (asRoot) {
        foreign.start("/usr/bin/setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", program, "120"});
        ASSERT_TRUE(foreign.waitForStarted());
        ASSERT_TRUE(testing_support::waitUntil([&] {
            return QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(foreign.processId())) == program;
        }));
    }
    const qint64 low = qMin(first.processId(), second.processId());
    QProcess& lowProc = first.processId() == low ? first : second;
    QProcess& highProc = first.processId() == low ? second : first;

    // Both copies are listed under the program's name; another user's is not.
    const auto a = find(first.processId());
    ASSERT_TRUE(a);
    EXPECT_EQ(a->name, kName);
    ASSERT_TRUE(find(second.processId()));
    if (asRoot) {
        EXPECT_FALSE(find(foreign.processId()));
    }
    for (const auto& e : listed()) {
        // A process listed a moment ago may have ended since (other tests run beside this one).
        const QFileInfo proc(QStringLiteral("/proc/%1").arg(e.pid));
        if (proc.exists()) {
            EXPECT_EQ(proc.ownerId(), ::getuid());
        }
    }

    // An entry that no longer names the process listed is refused.
    platform::os::ProcessEntry stale = *a;
    stale.startTime += 1;
    EXPECT_EQ(platform::os::KillProcess(stale), -2);
    EXPECT_EQ(first.state(), QProcess::Running);

    TReminder r;
    r.ActionType = atCloseProgram;
    r.ActionFile = QStringLiteral("/elsewhere/") + kName.toLower() + QStringLiteral(".EXE");
    r.Scenario.RunAction = true;
    r.Run();
    EXPECT_TRUE(lowProc.waitForFinished(5000));
    EXPECT_EQ(highProc.state(), QProcess::Running);
    r.Run();
    EXPECT_TRUE(highProc.waitForFinished(5000));
    // Nothing left of the user's: the next run ends nothing and reports nothing.
    r.Run();
    if (asRoot) {
        EXPECT_FALSE(foreign.waitForFinished(300));
        EXPECT_EQ(foreign.state(), QProcess::Running);
        foreign.kill();
        foreign.waitForFinished(5000);
    }
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join("\n").toStdString();
}
