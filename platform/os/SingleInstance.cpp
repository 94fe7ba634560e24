// Keeps one running instance per user.
#include "platform/os/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace os {

// The path is fixed at construction, so a later change of the runtime folder does not move the
// lock.
SingleInstance::SingleInstance(const QString& name)
    : m_path(lockFolder() + QLatin1Char('/') + name + QStringLiteral(".lock"))
{
}

SingleInstance::~SingleInstance()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing frees the lock; the file itself stays for the next run
}

QString SingleInstance::lockFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // XDG_RUNTIME_DIR is used only when it names an existing folder.
    if (!runtime.isEmpty() && QFileInfo(QFile::decodeName(runtime)).isDir())
        return QFile::decodeName(runtime);
    const QString qtRuntime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Qt's runtime location is created when it is missing. If that fails, the temporary folder is
    // used.
    if (!qtRuntime.isEmpty() && QDir().mkpath(qtRuntime))
        return qtRuntime;
    return QDir::tempPath();
}

bool SingleInstance::isAlreadyRunning()
{
    // A second call on an object that already holds the lock returns false without opening the
    // file again.
    if (m_fd >= 0)
        return false;
    // Close-on-exec, so that programs we start never inherit the lock.
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_error = QStringLiteral("Cannot open the lock file %1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    int rc;
    // A signal interrupting flock (EINTR) is retried.
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int err = errno;
        ::close(fd);
        // EWOULDBLOCK means another holder has the lock. Any other failure lets the program run,
        // with the reason recorded in m_error.
        if (err == EWOULDBLOCK)
            return true;
        m_error = QStringLiteral("Cannot lock %1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(err)));
        return false;
    }
    m_fd = fd;
    return false;
}

} // namespace os
