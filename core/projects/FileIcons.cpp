// File and folder icons, numbered in the order their kinds were first asked for.
#include "core/projects/FileIcons.h"

#include "core/Helpers.h"

#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMimeDatabase>
#include <QStandardPaths>

namespace core::projects {
namespace {

// paths[n] is the path that number n was given for, and byKind maps each kind text to its n, so
// both grow together.
struct IconList {
    QHash<QString, int> byKind;
    // The path each number was first given for.
    QStringList paths;
};

IconList& iconList()
{
    // A function-local static, built on first use and shared by every caller for the life of the
    // program.
    static IconList list;
    return list;
}

QString kindOf(const QFileInfo& info)
{
    // Every non-root folder shares the "folder" kind, so all folders get one number.
    if (info.isDir())
        return info.isRoot() ? QStringLiteral("drive") : QStringLiteral("folder");
    // Executables are grouped by lower-cased suffix, so "a.EXE" and "b.exe" share a number.
    if (info.isExecutable())
        return QStringLiteral("program:") + info.suffix().toLower();
    static const QMimeDatabase mime;
    // Other files are grouped by MIME type name, so every "text/plain" file gets one number.
    return QStringLiteral("file:") + mime.mimeTypeForFile(info).name();
}

} // namespace

QString imagePath(int index)
{
    const IconList& list = iconList();
    // Out-of-range numbers, including the -1 GetImageIndex gives for nothing, return an empty
    // string.
    if (index < 0 || index >= list.paths.size())
        return QString();
    return list.paths.at(index);
}

} // namespace core::projects

int GetImageIndex(const QString& fileName)
{
    using namespace core::projects;
    if (fileName.isEmpty())
        return -1;
    const QFileInfo info(fileName);
    // A path to nothing returns -1 before any kind is recorded.
    if (!info.exists())
        return -1;
    IconList& list = iconList();
    const QString kind = kindOf(info);
    auto it = list.byKind.constFind(kind);
    if (it != list.byKind.constEnd())
        return it.value();
    list.paths.append(info.absoluteFilePath());
    // Numbers count up from 0 by first appearance: a folder gets 0, then a text file 1, and a
    // later folder 0 again.
    const int index = static_cast<int>(list.paths.size()) - 1;
    list.byKind.insert(kind, index);
    return index;
}

core::Result<QString> GetAppFolderPath()
{
    return core::desktopFolder(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                               QStringLiteral("application-data"));
}
