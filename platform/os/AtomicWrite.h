// Writing a file so that a crash or a full disk leaves the old file or the new one, never a mix.
#pragma once

#include <QByteArray>
#include <QString>

namespace os {

enum class Sync { ToDisk, NoWait };

// Writes the bytes to a new file beside 'path', flushes it to the disk (Sync::ToDisk) and
// renames it over 'path' (over the file a link at 'path' points to). Every step is checked:
// on failure (a full disk, a file-size limit, a read-only folder...) the old file is untouched,
// the new one is removed, 'error' names the file and says why, and the result is false.
// Without waiting for the disk (Sync::NoWait) a full disk or a crash of the program still
// leaves the old file or the new one, a power cut may not.
[[nodiscard]] bool writeFileAtomic(const QString& path, const QByteArray& data, QString* error = nullptr,
                                   Sync sync = Sync::ToDisk);

// The temporary file a write of 'path' goes through: "<path>.<32 hex digits>.tmp". A running
// write holds an exclusive flock() on it.
QString atomicTempName(const QString& path);

// Why a small file (a lock file, say) cannot be made beside 'path' now ("No space left on device",
// "File too large", "Permission denied"...): a trial file is written there and removed. Empty when
// one can be made. For messages about a failure whose own error says nothing of the reason.
QString whyNoFileFits(const QString& path);

// Makes a write past the process's file-size limit (RLIMIT_FSIZE) fail with EFBIG, as a full disk
// does, instead of ending the process by SIGXFSZ with everything still in memory lost. Call it first
// thing in main(); programs started later inherit it.
void failWritesPastFileSizeLimit();

} // namespace os
