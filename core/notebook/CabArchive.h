// Cabinet archives (the Microsoft cabinet format) through libgcab: one folder, MS-ZIP when written.
#pragma once

#include "core/Result.h"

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
// A failure reads "<path>: <why>".
[[nodiscard]] Result<> writeCabinet(const QString& path, const std::vector<Entry>& entries,
                                    Compression compression = Compression::MsZip);

struct Contents {
    std::vector<Entry> entries;        // in archive order; names decoded, '/' between folders
    std::vector<int> folderCompressions;
};

// Tests put a failure in the writer's place: a hook that gives false makes writeCabinet fail.
using WriteHook = std::function<bool(const QString& path)>;
void setWriteHook(WriteHook hook);

// Reads and unpacks every entry of a cabinet (uncompressed, MS-ZIP and LZX folders) into
// memory. A name without the UTF-8 flag is decoded with the legacy code page. Meant for small
// archives (tests, checks); notebooks are unpacked with extractCabinet. A failure reads
// "<path>: <why>".
Result<Contents> readCabinet(const QString& path);

// The most files one cabinet can hold (its header counts them in 16 bits).
constexpr int kMaxFiles = 65534;

// A file on disk to be packed under a name.
struct SourceFile {
    QString name;       // path relative to the archived folder, '/' between folders
    QString path;       // where the bytes are read from while the archive is written
    QDateTime modified; // written as the entry's date (local time); invalid: now
};

// Writes the files as one cabinet with one MS-ZIP folder to 'path', reading each file while it is
// compressed: memory stays small whatever the size of a file. Refuses more than kMaxFiles files.
[[nodiscard]] Result<> writeCabinetFromFiles(const QString& path, const std::vector<SourceFile>& files);

// Reads the cabinet back block by block and compares its entries (names, order, sizes and bytes)
// with the files. Done when they are the same; a failure names the first difference.
[[nodiscard]] Result<> verifyCabinet(const QString& path, const std::vector<SourceFile>& files);

struct ExtractedFile {
    QString name;       // as in readCabinet
    QString stagedPath; // where the entry was written
    qint64 mtime = -1;  // as in Entry
};

struct Extracted {
    std::vector<ExtractedFile> files; // in archive order, without the entries the filter refused
    bool ownNames = false;            // each written under its own name (see extractCabinet)
};

// Unpacks every entry of the cabinet into the empty folder 'staging': under its own name when
// every entry's name is a plain file name given once, else under a name of its own (its position).
// Streaming: memory stays small whatever the size of an entry. Before anything is
// written, every data block whose checksum is not 0 is checked (0 means "no checksum"), and an
// archive whose file count wrapped is refused. 'accept' (may be empty) sees each decoded name and
// returns false for an entry that must not be unpacked. A failure reads "<path>: <why>".
Result<Extracted> extractCabinet(const QString& path, const QString& staging,
                             const std::function<bool(const QString& name)>& accept);

} // namespace core::cab
