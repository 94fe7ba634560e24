// Cabinet archives (the Microsoft cabinet format) through libgcab: one folder, MS-ZIP when written.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

namespace core::cab {

struct Entry {
    QString name;       // path relative to the archived folder, '/' between folders
    QByteArray data;
    QDateTime modified; // written as the entry's date (local time); invalid: now
    qint64 mtime = -1;  // read: the entry's date in seconds since 1970 (-1 when it has none)
};

enum class Compression { None = 0, MsZip = 1, Quantum = 2, Lzx = 3 };

// Writes the entries as one cabinet with one folder of the given compression to 'path'. Names are stored with '\' between folders, in UTF-8 flagged as such when not ASCII.
[[nodiscard]] bool writeCabinet(const QString& path, const std::vector<Entry>& entries, QString* error,
                                Compression compression = Compression::MsZip);

struct ReadResult {
    bool ok = false;
    QString error;
    std::vector<Entry> entries;        // in archive order; names decoded, '/' between folders
    std::vector<int> folderCompressions;
};

// Tests put a failure in the writer's place: a hook that gives false makes writeCabinet fail.
using WriteHook = std::function<bool(const QString& path)>;
void setWriteHook(WriteHook hook);

// Reads and unpacks every entry of a cabinet (uncompressed, MS-ZIP and LZX folders) into
// memory. A name without the UTF-8 flag is decoded with the legacy code page.
ReadResult readCabinet(const QString& path);

} // namespace core::cab
