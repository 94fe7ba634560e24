// Atomic writes of data files, and what interrupted writes leave behind.
#include "core/AtomicFile.h"

#include "core/Log.h"
#include "platform/os/AtomicWrite.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace core {

namespace {

// A temporary older than this, and not held by a running write, is a leftover.
constexpr qint64 kStaleSeconds = 120;

Result<> written(const QString& path, const QByteArray& data, os::Sync sync)
{
    QString error;
    if (!os::writeFileAtomic(path, data, &error, sync))
        return Failure{error, error};
    return {};
}

} // namespace

QString atomicTempName(const QString& path)
{
    return os::atomicTempName(path);
}

Result<> writeFileAtomic(const QString& path, const QByteArray& data)
{
    return written(path, data, os::Sync::ToDisk);
}

Result<> writeFileAtomicUnsynced(const QString& path, const QByteArray& data)
{
    return written(path, data, os::Sync::NoWait);
}

QString writeFailureReason(const QString& error, const QString& path)
{
    const QString prefix = QStringLiteral("Cannot write %1: ").arg(QDir::toNativeSeparators(path));
    return error.startsWith(prefix) ? error.mid(prefix.size()) : error;
}

bool isWriteTemporary(const QString& fileName)
{
    // Most names of a folder are neither: only a name ending in ".tmp", or with a dot before its
    // last six characters, can be one, and a notebook folder holds tens of thousands of names.
    const qsizetype n = fileName.size();
    if (!fileName.endsWith(QLatin1String(".tmp")) && (n < 8 || fileName.at(n - 7) != QLatin1Char('.')))
        return false;
    static const QRegularExpression ours(QStringLiteral("^.+\\.[0-9A-F]{32}\\.tmp$"));
    // QSaveFile's names, "<file>.XXXXXX", for the data files earlier versions wrote through it.
    static const QRegularExpression earlier(
        QStringLiteral("^.+\\.(xml|ntb|note|ini|filter)\\.[A-Za-z0-9]{6}$"), QRegularExpression::CaseInsensitiveOption);
    return ours.match(fileName).hasMatch() || earlier.match(fileName).hasMatch();
}

int removeStaleTemporaries(const QString& folder)
{
    if (folder.isEmpty())
        return 0;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    int removed = 0;
    // The names are sifted before anything is asked of the file system about them: a notebook
    // folder holds a file per note.
    QStringList candidates;
    const QDir dir(folder);
    if (DIR* stream = ::opendir(QFile::encodeName(folder).constData())) {
        while (const dirent* entry = ::readdir(stream)) {
            const QString name = QFile::decodeName(entry->d_name);
            if (isWriteTemporary(name))
                candidates.append(dir.filePath(name));
        }
        ::closedir(stream);
    }
    candidates.sort(Qt::CaseInsensitive);
    for (const QString& path : std::as_const(candidates)) {
        const QFileInfo info(path);
        if (info.isSymLink() || info.isDir())
            continue;
        if (qAbs(info.lastModified().toUTC().secsTo(now)) < kStaleSeconds)
            continue;
        const QByteArray name = QFile::encodeName(info.filePath());
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // A write that still runs holds the lock.
        const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (free && ::unlink(name.constData()) == 0) {
            ++removed;
            core::writeLog(QStringLiteral("Removed %1, left by an interrupted write")
                               .arg(QDir::toNativeSeparators(info.filePath())));
        }
        ::close(fd);
    }
    return removed;
}

Result<QString> copyAside(const QString& path)
{
    if (!QFile::exists(path))
        return QString();
    auto failed = [&](const QString& why) {
        const QString text = QStringLiteral("Cannot copy %1 aside: %2").arg(QDir::toNativeSeparators(path), why);
        return Failure{text, text};
    };
    const QString bad = path + QStringLiteral(".bad");
    if (QFile::exists(bad)) {
        int n = 1;
        while (QFile::exists(bad + QLatin1Char('.') + QString::number(n)))
            ++n;
        QFile earlier(bad);
        if (!earlier.rename(bad + QLatin1Char('.') + QString::number(n)))
            return failed(earlier.errorString());
    }
    // Read and written like any data file, so that a full disk never leaves a cut-off copy.
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return failed(source.errorString());
    const QByteArray data = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return failed(source.errorString());
    const Result<> written = writeFileAtomic(bad, data);
    if (!written)
        return failed(written.error().detail);
    return bad;
}

} // namespace core
