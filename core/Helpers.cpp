// Identifiers, paths and the shared globals of the core.
#include "core/Helpers.h"

#include "core/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

#include <sys/stat.h>
#include <unistd.h>

QString UserFolder;
bool CloseWithoutSaving = false;

namespace core {
namespace {

QString& programFolderStore()
{
    static QString folder;
    return folder;
}

FileRemover& remover()
{
    static FileRemover r;
    return r;
}

// Uses the remover set by setFileRemover when there is one, otherwise unlink on the locally
// encoded name; true only when the file is gone. unlink removes a symbolic link itself, never its
// target.
bool removeFile(const QString& path)
{
    if (remover())
        return remover()(path);
    return ::unlink(QFile::encodeName(path).constData()) == 0;
}

// canonicalFilePath resolves links but is empty for a path that does not exist; the cleaned
// absolute path then stands in, so comparisons still have a full path to work on.
QString canonical(const QString& path)
{
    QFileInfo fi(path);
    QString c = fi.canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : c;
}

// True when 'dir' is 'protectedDir' or one of its parents.
bool isSelfOrParent(const QString& dir, const QString& protectedDir)
{
    // An empty protected folder protects nothing.
    if (protectedDir.isEmpty())
        return false;
    const QString p = canonical(protectedDir);
    if (dir == p)
        return true;
    // The trailing separator keeps a sibling with a longer name from counting as a parent: "/a/b"
    // is a parent of "/a/b/c" but not of "/a/bc".
    const QString prefix = dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
    return p.startsWith(prefix);
}

bool deleteTree(const QString& dir)
{
    const QByteArray native = QFile::encodeName(dir);
    QDir d(dir);
    const QStringList entries =
        d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : entries) {
        const QString path = dir + QLatin1Char('/') + name;
        struct stat st {};
        // lstat does not follow links, so a link to a folder is removed like a file and never
        // entered. An entry that vanished meanwhile is skipped.
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
            deleteTree(path);
        else
            removeFile(path); // a file or link that stays is passed over silently
    }
    // rmdir succeeds only on an empty folder, so any entry or subfolder left below makes this fail
    // and be logged.
    if (::rmdir(native.constData()) != 0) {
        writeLog(QStringLiteral("Can't delete directory ") + dir);
        return false;
    }
    return true;
}

} // namespace

QString programFolder()
{
    QString& f = programFolderStore();
    // Filled lazily from the application's folder; before a QCoreApplication exists and with
    // nothing set, it stays empty and is tried again at the next call.
    if (f.isEmpty() && QCoreApplication::instance())
        f = QCoreApplication::applicationDirPath();
    return f;
}

void setProgramFolder(const QString& folder)
{
    // cleanPath drops a trailing separator and "." or ".." parts, so tempFolder can append "/Temp"
    // directly.
    QString f = QDir::cleanPath(folder);
    programFolderStore() = f;
}

QString tempFolder()
{
    return programFolder() + QStringLiteral("/Temp");
}

void setFileRemover(FileRemover r)
{
    remover() = std::move(r);
}

} // namespace core

QString GetGUID()
{
    // Id128 gives the 32 digits without braces or hyphens; toUpper makes them upper case.
    return QUuid::createUuid().toString(QUuid::Id128).toUpper();
}

QString GetTempFileName()
{
    return core::tempFolder() + QLatin1Char('/') + GetGUID() + QStringLiteral(".tmp");
}

QString TruncExt(const QString& path)
{
    // With no separator lastIndexOf gives -1, so the whole text is the name. "/a/b.tar.gz" gives
    // "b.tar"; ".bashrc" gives an empty text because its dot is at 0.
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString LevelUp(const QString& path)
{
    // Starting at size - 2 skips a trailing separator: "/a/b/" gives "/a", "/a" gives "" and "abc"
    // gives "".
    for (int i = path.size() - 2; i >= 0; --i) {
        if (path.at(i) == QLatin1Char('/')) {
            const QString parent = path.left(i);
            // The parent "/" (an empty text here) is the root: no level above.
            return parent;
        }
    }
    return QString();
}

core::Result<qint64> GetFileSize(const QString& path)
{
    QFileInfo fi(path);
    if (!fi.exists() || fi.isDir())
        return qint64(-1);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        const QString why = QStringLiteral("Cannot open file \"%1\". %2").arg(path, f.errorString());
        // The same text serves as message and detail, so writeLog(Failure) logs it once.
        return core::Failure{why, why};
    }
    return f.size();
}

void DeleteFolder(const QString& dir)
{
    if (dir.isEmpty()) {
        core::writeLog(QStringLiteral("Can't delete directory ") + dir);
        return;
    }
    struct stat st {};
    const QString cleaned = QDir::cleanPath(dir);
    // Tested on the cleaned path, so a trailing separator does not make a link look like the
    // folder it points to.
    if (::lstat(QFile::encodeName(cleaned).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        // Missing, a file, or a symbolic link: nothing is followed.
        core::writeLog(QStringLiteral("Can't delete directory ") + dir);
        return;
    }
    const QString target = core::canonical(cleaned);
    const QString dataFolder = UserFolder.isEmpty() ? core::programFolder() + QStringLiteral("/Notes") : UserFolder;
    // The canonical target is refused when it is the root or is, or contains, the data folder
    // (program folder + "/Notes" while UserFolder is empty), the program folder or the home
    // folder.
    if (target == QLatin1String("/") || core::isSelfOrParent(target, dataFolder)
        || core::isSelfOrParent(target, core::programFolder())
        || core::isSelfOrParent(target, QDir::homePath())) {
        core::writeLog(QStringLiteral("Can't delete directory ") + dir);
        return;
    }
    core::deleteTree(cleaned);
}

core::Result<QString> GetPersonalFolder()
{
    return core::desktopFolder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                               QStringLiteral("documents"));
}

namespace core {

Result<QString> desktopFolder(const QString& path, const QString& what)
{
    if (path.isEmpty())
        return Failure{QStringLiteral("SHGetPathFromIDList failed : invalid pidl"),
                       QStringLiteral("The desktop names no %1 folder.").arg(what)};
    return path;
}

} // namespace core
