// Packing a notebook folder into its cabinet archive and unpacking it again.
#include "core/notebook/TNoteBook.h"

#include "core/AtomicFile.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "core/UserPrompts.h"
#include "core/notebook/CabArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>

#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kPackError = QStringLiteral("Error on saving nootebook. Data was saved but not packed.");

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

bool isSymLink(const QString& path)
{
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool isRealDir(const QString& path)
{
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool syncPath(const QString& path, bool directory)
{
    const int fd = ::open(native(path).constData(), directory ? (O_RDONLY | O_DIRECTORY) : O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

QString canonical(const QString& path)
{
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : c;
}

// True when 'dir' is one of the folders a notebook must never pack or remove: the root,
// the data folder, the program folder, the home folder, or a parent of them.
bool isProtectedFolder(const QString& dir)
{
    const QString d = canonical(dir);
    if (d == QLatin1String("/"))
        return true;
    const QString prefix = d + QLatin1Char('/');
    for (const QString& p : {UserFolder, core::programFolder(), QDir::homePath()}) {
        if (p.isEmpty())
            continue;
        const QString c = canonical(p);
        if (c == d || c.startsWith(prefix))
            return true;
    }
    return false;
}

// Removes what earlier packs left behind when they were stopped: unfinished archives and
// folders set aside for deletion.
void removeLeftovers(const QString& parent, const QString& n)
{
    QDir dir(parent);
    const QStringList temps = dir.entryList({n + QStringLiteral(".vrk.*.tmp")}, QDir::Files | QDir::Hidden);
    for (const QString& t : temps)
        QFile::remove(parent + QLatin1Char('/') + t);
    const QStringList gone = dir.entryList({QLatin1Char('.') + n + QStringLiteral(".*.del")},
                                           QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& g : gone)
        DeleteFolder(parent + QLatin1Char('/') + g);
    const QStringList unpacks = dir.entryList({QLatin1Char('.') + n + QStringLiteral(".*.unpack")},
                                              QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& u : unpacks)
        DeleteFolder(parent + QLatin1Char('/') + u);
}

// The regular files of the folder and its subfolders (links are left out), as paths relative to
// it, sorted. Stops counting after 'limit' + 1 files when 'limit' is not negative.
QStringList folderFiles(const QString& folder, qsizetype limit = -1)
{
    QStringList names;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo fi = it.fileInfo();
        if (fi.isSymLink() || !fi.isFile() || core::isWriteTemporary(fi.fileName()))
            continue; // links, and the temporaries of writes that were cut short, are left out
        names.append(path.mid(folder.size() + 1));
        if (limit >= 0 && names.size() > limit)
            break;
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The entry's path split into folder names and a file name; empty when the name could land
// outside the folder it is unpacked into.
QStringList safeParts(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')))
        return {};
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':'))
        return {}; // a drive letter
    QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& p : parts) {
        if (p == QLatin1String(".") || p == QLatin1String(".."))
            return {};
        for (QChar c : p)
            if (c.unicode() < 0x20)
                return {};
    }
    return parts;
}

// A notebook with more files than an archive can hold stays unpacked in its folder, on purpose;
// the user hears of it once per run, and the next start opens the folder without asking.
core::Result<> keepAsFolder(const QString& folder, qsizetype files)
{
    static QSet<QString> told;
    const QString detail = QStringLiteral("Notebook folder %1 holds %2 files, more than an archive can hold (%3): it "
                                          "stays unpacked").arg(folder).arg(files).arg(core::cab::kMaxFiles);
    if (told.contains(folder)) {
        core::writeLog(detail);
        return {};
    }
    told.insert(folder);
    return core::Failure{QStringLiteral("The notebook \"%1\" has more files than one archive can hold (%2), so it "
                                        "is kept unpacked in its folder %3. It opens from there as it is.")
                             .arg(folder.mid(folder.lastIndexOf(QLatin1Char('/')) + 1))
                             .arg(core::cab::kMaxFiles)
                             .arg(QDir::toNativeSeparators(folder)),
                         detail};
}

// A failure to unpack, told to the user and to the log alike.
core::Failure unpackFailure(const QString& text)
{
    return core::Failure{text, text};
}

// Puts one unpacked file in its place: renamed over whatever has the name, so that a read-only
// file or a link there is replaced, never followed.
core::Result<> placeEntry(const QString& target, const core::cab::ExtractedFile& entry)
{
    const QByteArray staged = native(entry.stagedPath);
    if (entry.mtime >= 0) {
        const time_t secs = static_cast<time_t>(entry.mtime);
        struct timespec times[2] = {{secs, 0}, {secs, 0}};
        ::utimensat(AT_FDCWD, staged.constData(), times, 0);
    }
    if (::rename(staged.constData(), native(target).constData()) != 0)
        return unpackFailure(QStringLiteral("Can't unpack %1: %2").arg(target, QString::fromLocal8Bit(strerror(errno))));
    return {};
}

// Puts the staging folder, whose files have their own names, in the place of the empty notebook
// folder (with the notebook folder's permissions). False, and nothing changes but the staged
// files' dates, when the folder is not empty or cannot be replaced.
bool moveWholeFolder(const QString& staging, const QString& folder, const std::vector<core::cab::ExtractedFile>& files)
{
    const QByteArray target = native(folder);
    struct stat st {};
    if (::lstat(target.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    if (DIR* dir = ::opendir(target.constData())) {
        bool empty = true;
        while (const dirent* entry = ::readdir(dir))
            empty = empty && (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0);
        ::closedir(dir);
        if (!empty)
            return false;
    } else {
        return false;
    }
    for (const core::cab::ExtractedFile& entry : files) {
        if (entry.mtime >= 0) {
            const time_t secs = static_cast<time_t>(entry.mtime);
            struct timespec times[2] = {{secs, 0}, {secs, 0}};
            ::utimensat(AT_FDCWD, native(entry.stagedPath).constData(), times, 0);
        }
    }
    const QByteArray from = native(staging);
    return ::chmod(from.constData(), st.st_mode & 07777) == 0 && ::rename(from.constData(), target.constData()) == 0;
}

} // namespace

QString TNoteBook::FolderPath() const
{
    if (m_fileName.isEmpty())
        return QString();
    const QString n = TruncExt(m_fileName);
    if (!IsValidNotebookName(n))
        return QString();
    const QString folder = m_fileName.left(m_fileName.lastIndexOf(QLatin1Char('/')));
    if (folder.mid(folder.lastIndexOf(QLatin1Char('/')) + 1) != n)
        return QString();
    return folder;
}

QString TNoteBook::ArchivePath() const
{
    const QString folder = FolderPath();
    if (folder.isEmpty())
        return QString();
    return folder.left(folder.lastIndexOf(QLatin1Char('/'))) + QLatin1Char('/') + TruncExt(m_fileName)
        + QStringLiteral(".vrk");
}

core::Result<> TNoteBook::Compress()
{
    const QString n = TruncExt(m_fileName);
    if (n.isEmpty())
        return {};
    const QString folder = FolderPath();
    const QString archive = ArchivePath();
    // Never packed, on purpose: the notes stay where they are, in their folder, and are not lost.
    if (folder.isEmpty() || archive.isEmpty()) {
        core::writeLog(QStringLiteral("Notebook \"%1\" is not packed: not a valid notebook name").arg(n));
        return {};
    }
    if (!isRealDir(folder))
        return {};
    if (isProtectedFolder(folder)) {
        core::writeLog(QStringLiteral("Notebook folder %1 is not packed: it holds other data").arg(folder));
        return {};
    }
    const QString parent = folder.left(folder.lastIndexOf(QLatin1Char('/')));
    core::BusyScope busy;
    removeLeftovers(parent, n);

    // Every regular file of the folder and its subfolders; links are left out.
    const QStringList names = folderFiles(folder);
    if (names.size() > core::cab::kMaxFiles)
        return keepAsFolder(folder, names.size());
    std::vector<core::cab::SourceFile> files;
    files.reserve(static_cast<size_t>(names.size()));
    for (const QString& name : names) {
        const QString path = folder + QLatin1Char('/') + name;
        files.push_back({name, path, QFileInfo(path).lastModified()});
    }

    // Written beside the old archive, checked, and only then put in its place.
    const QString temp = archive + QLatin1Char('.') + GetGUID() + QStringLiteral(".tmp");
    auto failed = [](const QString& text) { return core::Failure{text, text}; };
    core::Result<> packed = core::cab::writeCabinetFromFiles(temp, files);
    if (packed)
        packed = core::cab::verifyCabinet(temp, files);
    if (packed && !syncPath(temp, false))
        packed = failed(temp + QStringLiteral(": cannot be flushed to disk"));
    if (packed && ::rename(native(temp).constData(), native(archive).constData()) != 0)
        packed = failed(archive + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(errno)));
    if (!packed) {
        const QString error = packed.error().detail;
        QFile::remove(temp);
        // The archive is named, so that the user knows which file was not written.
        return core::Failure{kPackError + QLatin1Char('\n') + QDir::toNativeSeparators(archive) + QStringLiteral(": ")
                                 + error.section(QStringLiteral(": "), -1),
                             error};
    }
    syncPath(parent, true);

    if (QFileInfo(archive).size() <= 0)
        return {};
    // Set the folder aside in one step, so that a stop half-way through the deletion never
    // leaves a folder that looks like an unpacked notebook.
    const QString aside = parent + QStringLiteral("/.") + n + QLatin1Char('.') + GetGUID() + QStringLiteral(".del");
    if (::rename(native(folder).constData(), native(aside).constData()) == 0) {
        DeleteFolder(aside);
    } else {
        QFile::remove(m_fileName);
        DeleteFolder(folder);
    }
    return {};
}

core::Result<> TNoteBook::Decompress()
{
    const QString n = TruncExt(m_fileName);
    if (n.isEmpty())
        return {};
    const QString folder = FolderPath();
    const QString archive = ArchivePath();
    if (folder.isEmpty() || archive.isEmpty())
        return unpackFailure(QStringLiteral("\"%1\" is not a valid notebook name").arg(n));
    if (!QFileInfo::exists(archive))
        return {};
    if (isSymLink(folder) || isProtectedFolder(folder))
        return unpackFailure(QStringLiteral("Notebook folder %1 is not unpacked into").arg(folder));
    const QString parent = folder.left(folder.lastIndexOf(QLatin1Char('/')));
    removeLeftovers(parent, n);
    if (!QDir().mkpath(folder))
        return unpackFailure(QStringLiteral("Can't create directory ") + folder);

    // Unpacked first into a folder of its own beside the notebook's: a full disk or a damaged
    // archive stops the unpacking before any file of the notebook folder has changed.
    const QString staging = parent + QStringLiteral("/.") + n + QLatin1Char('.') + GetGUID() + QStringLiteral(".unpack");
    if (::mkdir(native(staging).constData(), 0700) != 0)
        return unpackFailure(QStringLiteral("Can't create directory ") + staging);
    auto removeStaging = qScopeGuard([&] { DeleteFolder(staging); });
    core::Result<core::cab::Extracted> read = core::cab::extractCabinet(archive, staging, [&](const QString& name) {
        if (!safeParts(name).isEmpty())
            return true;
        core::writeLog(archive + QStringLiteral(": entry \"%1\" is not unpacked").arg(name));
        return false;
    });
    if (!read)
        return core::Failure{QStringLiteral("Can't unpack the notebook archive: ") + read.error().message,
                             archive + QStringLiteral(": ") + read.error().detail};
    core::cab::Extracted& unpacked = read.value();

    // Into an empty folder, the unpacked files go in one step, the folder whole at once.
    if (unpacked.ownNames && moveWholeFolder(staging, folder, unpacked.files)) {
        removeStaging.dismiss();
        return {};
    }
    // The index goes last: a folder is only taken for an unpacked notebook once it is whole.
    const QString indexName = n + QStringLiteral(".ntb");
    std::stable_partition(unpacked.files.begin(), unpacked.files.end(),
                          [&](const core::cab::ExtractedFile& e) { return e.name != indexName; });
    for (const core::cab::ExtractedFile& entry : unpacked.files) {
        const QStringList parts = safeParts(entry.name);
        QString dir = folder;
        bool usable = true;
        for (int i = 0; i + 1 < parts.size(); ++i) {
            dir += QLatin1Char('/') + parts.at(i);
            if (isSymLink(dir) || (QFileInfo::exists(dir) && !isRealDir(dir))) {
                usable = false;
                break;
            }
            if (!isRealDir(dir) && ::mkdir(native(dir).constData(), 0777) != 0)
                return unpackFailure(QStringLiteral("Can't create directory ") + dir);
        }
        if (!usable) {
            core::writeLog(archive + QStringLiteral(": entry \"%1\" is not unpacked").arg(entry.name));
            continue;
        }
        const core::Result<> placed = placeEntry(dir + QLatin1Char('/') + parts.last(), entry);
        if (!placed)
            return placed;
    }
    return {};
}

bool TNoteBook::IsKeptAsFolder(const QString& folder)
{
    return folderFiles(folder, core::cab::kMaxFiles).size() > core::cab::kMaxFiles;
}
