// Writing data files so that a crash or a full disk leaves the old file or the new one, never a mix.
#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QString>

namespace core {

// Writes the bytes to a new file beside 'path', flushes it to the disk and renames it over
// 'path' (over the file a link at 'path' points to). Every step is checked: on failure (a full
// disk, a file-size limit, a read-only folder...) the old file is untouched, the new one is
// removed, and the failure's message and detail both read "Cannot write <path>: <why>". The work
// is done by os::writeFileAtomic, which the editor's own saves share.
[[nodiscard]] Result<> writeFileAtomic(const QString& path, const QByteArray& data);

// The same without waiting for the disk (no fsync): a full disk or a crash of the program
// still leaves the old file or the new one, a power cut may not. For files written often
// whose loss costs little, such as the log.
[[nodiscard]] Result<> writeFileAtomicUnsynced(const QString& path, const QByteArray& data);

// The reason alone of a failure text the writes above gave for 'path' ("No space left on device"),
// for messages that name the file in their own words; a text of another form is returned whole.
QString writeFailureReason(const QString& error, const QString& path);

// The temporary file a write of 'path' goes through: "<path>.<32 hex digits>.tmp".
QString atomicTempName(const QString& path);

// True when the file name (without folder) is one our writes go through while they run:
// "<name>.<32 hex digits>.tmp", and "<data file>.XXXXXX" of earlier versions.
bool isWriteTemporary(const QString& fileName);

// Removes what interrupted writes left in 'folder' (not in its subfolders): only files
// isWriteTemporary accepts, and only when no running write holds them and they were not
// changed for two minutes. Each removal goes to the log. Returns how many were removed.
int removeStaleTemporaries(const QString& folder);

// Keeps a copy of a file that failed to load: 'path' + ".bad"; an earlier copy is kept under a
// numbered name ('path' + ".bad.1", ".bad.2"...). Gives the copy's path, empty when there is no file
// to copy; a failure ("Cannot copy <path> aside: <why>") when the copy could not be made.
Result<QString> copyAside(const QString& path);

} // namespace core
