// Atomic writes: a temporary file beside the target, each step checked, then a rename.
#include "platform/os/AtomicWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os {

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// The file a write of 'path' replaces: a link is followed to the file it points to, as
// a user who linked a data file elsewhere expects.
QString finalPath(const QString& path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}

bool writeAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        // Large blocks in one call; the kernel may take less and say so.
        const ssize_t n = ::write(fd, data, static_cast<size_t>(std::min<qsizetype>(size, 1 << 30)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// Errors of a folder's fsync that only say the file system cannot do it.
bool folderSyncUnsupported(int code)
{
    return code == EINVAL || code == ENOTSUP || code == EBADF || code == EROFS;
}

} // namespace

QString atomicTempName(const QString& path)
{
    const quint64 a = QRandomGenerator::global()->generate64();
    const quint64 b = QRandomGenerator::global()->generate64();
    const QString digits =
        QStringLiteral("%1%2").arg(a, 16, 16, QLatin1Char('0')).arg(b, 16, 16, QLatin1Char('0')).toUpper();
    return path + QLatin1Char('.') + digits + QStringLiteral(".tmp");
}

QString whyNoFileFits(const QString& path)
{
    const QByteArray name = QFile::encodeName(atomicTempName(finalPath(path)));
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return systemError(errno);
    ::flock(fd, LOCK_EX | LOCK_NB);
    const QByteArray trial(256, '\n'); // about what a lock file holds
    const bool written = writeAll(fd, trial.constData(), trial.size());
    const int code = errno;
    ::close(fd);
    ::unlink(name.constData());
    return written ? QString() : systemError(code);
}

void failWritesPastFileSizeLimit()
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

bool writeFileAtomic(const QString& path, const QByteArray& data, QString* error, Sync sync)
{
    const QString target = finalPath(path);
    const QString shown = QDir::toNativeSeparators(path);
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("Cannot write %1: %2").arg(shown, why);
        return false;
    };
    const QByteArray targetName = QFile::encodeName(target);
    struct stat old {};
    const bool exists = ::stat(targetName.constData(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return fail(QStringLiteral("it is not a file"));
    if (exists && ::access(targetName.constData(), W_OK) != 0)
        return fail(QStringLiteral("the file is read-only"));

    QByteArray tempName;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        tempName = QFile::encodeName(atomicTempName(target));
        fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return fail(systemError(errno));
    // Held while the write runs, so that a start-up cleaning never takes the file for a leftover.
    ::flock(fd, LOCK_EX | LOCK_NB);

    auto abandon = [&](const QString& step, int code) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(tempName.constData());
        return fail(step.isEmpty() ? systemError(code) : step + QStringLiteral(": ") + systemError(code));
    };
    if (exists && ::fchmod(fd, old.st_mode & 07777) != 0 && errno != EPERM)
        return abandon(QString(), errno);
    if (!writeAll(fd, data.constData(), data.size()))
        return abandon(QString(), errno);
    if (sync == Sync::ToDisk && ::fsync(fd) != 0)
        return abandon(QStringLiteral("flushing to the disk failed"), errno);
    const int closing = ::close(fd);
    fd = -1;
    if (closing != 0)
        return abandon(QString(), errno);
    if (::rename(tempName.constData(), targetName.constData()) != 0)
        return abandon(QString(), errno);

    if (sync == Sync::NoWait)
        return true;
    // The new name reaches the disk with the folder.
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        const bool synced = ::fsync(dirFd) == 0 || folderSyncUnsupported(errno);
        const int code = errno;
        ::close(dirFd);
        if (!synced)
            return fail(QStringLiteral("flushing its folder to the disk failed: ") + systemError(code));
    }
    return true;
}

} // namespace os
