// Writing data files so that a crash or a full disk leaves the old file or the new one, never a mix.
#pragma once

#include <QByteArray>
#include <QString>

namespace core {

// Writes the bytes to a new file beside 'path' and renames it over 'path'.
// On failure the old file is untouched, 'error' says why and the result is false.
[[nodiscard]] bool writeFileAtomic(const QString& path, const QByteArray& data, QString* error = nullptr);

// Keeps a copy of a file that failed to load: 'path' + ".bad"; an earlier copy
// is kept under a numbered name ('path' + ".bad.1", ".bad.2"...). Returns the copy's path,
// or empty when nothing was copied.
QString copyAside(const QString& path);

} // namespace core
