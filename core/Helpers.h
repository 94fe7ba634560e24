// Identifiers, paths and the shared globals of the core.
#pragma once

#include "core/Result.h"

#include <QString>

#include <functional>

// The data folder: the program's folder + "/Notes"; empty until the main window sets it.
extern QString UserFolder;
// Once true, nothing more is written to disk (the program's drive is gone).
extern bool CloseWithoutSaving;

// A new identifier: a GUID as 32 upper-case hexadecimal digits.
QString GetGUID();
// The program's folder + "/Temp/" + a new identifier + ".tmp"; the file is not created.
QString GetTempFileName();
// The file's name without its folder and its last extension.
QString TruncExt(const QString& path);
// The parent of the folder the path names, without a trailing separator;
// empty when that parent is the file-system root or there is none.
QString LevelUp(const QString& path);
// The file's size in bytes, -1 when it does not exist or is a folder; fails when it exists but
// cannot be opened.
core::Result<qint64> GetFileSize(const QString& path);
// Deletes the folder with everything in it. Symbolic links are removed, never
// followed. Refuses the data folder, the program folder and their parents.
// Never throws; a folder that stays is logged.
void DeleteFolder(const QString& dir);
// The user's documents folder; fails when the desktop names none.
core::Result<QString> GetPersonalFolder();

namespace core {

// The folder the desktop named as the user's 'what' folder; when it named none, the failure
// GetPersonalFolder and GetAppFolderPath give ("SHGetPathFromIDList failed : invalid pidl").
Result<QString> desktopFolder(const QString& path, const QString& what);

// The folder of the running program (cached at the first call).
QString programFolder();
// Sets the program folder (tests, and programs started from elsewhere).
void setProgramFolder(const QString& folder);
// The temporary folder: the program folder + "/Temp".
QString tempFolder();

// Removes one file; tests replace it to make a file that cannot be deleted.
using FileRemover = std::function<bool(const QString& path)>;
void setFileRemover(FileRemover remover);

} // namespace core
