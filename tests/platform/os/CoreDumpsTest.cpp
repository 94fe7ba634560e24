// Core dumps are off: the limit and the dumpable flag are set, and a crash leaves no core file.
#include "platform/os/CoreDumps.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>

#include <csignal>
#include <cstdlib>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(CoreDumps, ACrashAfterwardsLeavesNoCore)
{
    testing_support::TempDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only async-signal-safe calls from here on; the answer is the exit code or the signal.
        if (::chdir(folder.constData()) != 0)
            _exit(10);
        // Dumps would be allowed and large before the call.
        rlimit big {RLIM_INFINITY, RLIM_INFINITY};
        ::setrlimit(RLIMIT_CORE, &big);
        if (!os::disableCoreDumps())
            _exit(11);
        rlimit now {};
        ::getrlimit(RLIMIT_CORE, &now);
        if (now.rlim_cur != 0 || now.rlim_max != 0)
            _exit(12);
        if (::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) != 0)
            _exit(13);
        std::abort();
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    EXPECT_FALSE(WCOREDUMP(status));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty()) << "a core file was written";
}
