// The single-instance lock: held while its owner lives, free again when the owner ends, even by a crash.
#include "platform/os/SingleInstance.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using testing_support::TempDir;

namespace {

// The lock file is made under XDG_RUNTIME_DIR, so each test points it at its own temporary folder
// and puts the old value back afterwards.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_old = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", m_dir.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", m_old); }
    TempDir m_dir;
    QByteArray m_old;
};

TEST_F(SingleInstanceTest, SecondHolderIsRefusedUntilTheFirstEnds)
{
    // Held through a unique_ptr so that reset can end the first holder in the middle of the test.
    auto first = std::make_unique<os::SingleInstance>(QStringLiteral("OmbrinMutex"));
    EXPECT_EQ(first->lockFile(), m_dir.file(QStringLiteral("OmbrinMutex.lock")));
    EXPECT_FALSE(first->isAlreadyRunning());
    EXPECT_FALSE(first->isAlreadyRunning()) << "asking again keeps the lock";
    os::SingleInstance second(QStringLiteral("OmbrinMutex"));
    EXPECT_TRUE(second.isAlreadyRunning());
    os::SingleInstance other(QStringLiteral("OtherName"));
    EXPECT_FALSE(other.isAlreadyRunning()) << "another name is another lock";
    // Destroying the holder lets the lock go, so the next holder of the same name gets it.
    first.reset();
    os::SingleInstance third(QStringLiteral("OmbrinMutex"));
    EXPECT_FALSE(third.isAlreadyRunning());
}

TEST_F(SingleInstanceTest, LockOfAKilledProcessIsFree)
{
    // The pipe lets the child say whether it got the lock; the parent's read blocks until then, so
    // the lock is surely held before the parent tries it.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        os::SingleInstance s(QStringLiteral("OmbrinMutex"));
        const char ok = s.isAlreadyRunning() ? 'n' : 'y';
        [[maybe_unused]] ssize_t n = ::write(fds[1], &ok, 1);
        // The child holds the lock until SIGKILL ends it, so its destructor never runs.
        for (;;)
            ::pause();
    }
    char got = 0;
    ASSERT_EQ(::read(fds[0], &got, 1), 1);
    EXPECT_EQ(got, 'y');
    {
        os::SingleInstance s(QStringLiteral("OmbrinMutex"));
        EXPECT_TRUE(s.isAlreadyRunning());
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // The file outlives the killed owner; only the hold on it ends with the process.
    EXPECT_TRUE(QFileInfo::exists(m_dir.file(QStringLiteral("OmbrinMutex.lock")))) << "the file stays behind";
    os::SingleInstance s(QStringLiteral("OmbrinMutex"));
    EXPECT_FALSE(s.isAlreadyRunning()) << "a crashed owner leaves nothing stuck";
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST_F(SingleInstanceTest, LockThatCannotBeMadeLetsTheProgramRunAndSaysWhy)
{
    // A folder in the lock file's place makes the lock impossible to make; isAlreadyRunning still
    // says false and errorString names the path.
    QDir(m_dir.path()).mkdir(QStringLiteral("OmbrinMutex.lock")); // a folder where the file should be
    os::SingleInstance s(QStringLiteral("OmbrinMutex"));
    EXPECT_FALSE(s.isAlreadyRunning());
    EXPECT_TRUE(s.errorString().contains(QStringLiteral("OmbrinMutex.lock")));
}

} // namespace
