// A small file system to fill and a file-size limit, for the tests of writes that run out of room.
#include "tests/support/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace testing_support {

namespace {

const char kFiller[] = "filler.bin";

// The file systems a test mounts stay in a mount namespace of the test's own, so that programs
// running beside it (other tests among them) see no change in their mount table.
int enterPrivateMounts()
{
    if (::unshare(CLONE_NEWNS) != 0)
        return errno;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return errno;
    return 0;
}

// Made before main(), while the process has a single thread.
const int kPrivateMountsError = enterPrivateMounts();

} // namespace

SmallFileSystem::SmallFileSystem(qint64 bytes)
{
    QTemporaryDir dir;
    dir.setAutoRemove(false);
    m_path = dir.path();
    if (kPrivateMountsError != 0) {
        m_reason = QStringLiteral("a mount namespace of the test's own cannot be made here (%1); it needs root")
                       .arg(QString::fromLocal8Bit(std::strerror(kPrivateMountsError)));
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    if (::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData())
        == 0) {
        m_mounted = true;
    } else {
        m_reason = QStringLiteral("a small tmpfs cannot be mounted here (%1); mounting needs root")
                       .arg(QString::fromLocal8Bit(std::strerror(errno)));
    }
}

SmallFileSystem::~SmallFileSystem()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    QDir(m_path).removeRecursively();
}

bool SmallFileSystem::fill()
{
    const QByteArray name = QFile::encodeName(file(QString::fromLatin1(kFiller)));
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    static const char block[4096] = {};
    for (;;) {
        const ssize_t n = ::write(fd, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < static_cast<ssize_t>(sizeof block))
            break;
    }
    // What is left is smaller than a block: take it byte by byte.
    while (::write(fd, block, 1) == 1) {
    }
    ::close(fd);
    struct statvfs st {};
    return ::statvfs(QFile::encodeName(m_path).constData(), &st) == 0 && st.f_bavail == 0;
}

void SmallFileSystem::release()
{
    QFile::remove(file(QString::fromLatin1(kFiller)));
}

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &m_old);
    rlimit small = m_old;
    small.rlim_cur = static_cast<rlim_t>(bytes);
    ::setrlimit(RLIMIT_FSIZE, &small);
}

FileSizeLimit::~FileSizeLimit()
{
    ::setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldHandler);
}

} // namespace testing_support
