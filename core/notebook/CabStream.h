// Walks a cabinet file's own structure block by block: header, folders, file records and data
// blocks with their checksums, and the uncompressed data of stored and MS-ZIP folders.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace core::cab {

class CabStream {
public:
    struct Folder {
        quint32 dataOffset = 0;
        quint16 blocks = 0;
        quint16 compression = 0; // the whole type word; the low four bits name the method
    };
    struct File {
        QByteArray name; // as stored: '\' between folders, not decoded
        quint32 size = 0;
        quint32 offset = 0; // in its folder's uncompressed data
        quint16 folder = 0;
        quint16 attributes = 0;
    };

    explicit CabStream(const QString& path);

    // Reads the header, the folders and the file records. False (see error()) when the file is
    // no cabinet, is cut short, or holds more file records than its header counts (the count is
    // 16 bits wide and wraps in archives written by tools that do not stop at the limit).
    bool open();
    // Reads every data block of every folder and checks each checksum that is not 0 (0 means
    // "no checksum"). Nothing is decompressed. False at the first wrong checksum.
    bool verifyChecksums();
    // Decompresses one folder (stored or MS-ZIP) and hands its data on in pieces, in order, after
    // checking the checksums. The sink returns false to stop (the result is then false too).
    bool readFolder(int index, const std::function<bool(const char* data, qsizetype size)>& sink);

    const std::vector<Folder>& folders() const { return m_folders; }
    const std::vector<File>& files() const { return m_files; }
    quint16 headerFileCount() const { return m_headerFileCount; }
    // True when some data block carries checksum 0.
    bool hasBlocksWithoutChecksum() const { return m_blocksWithoutChecksum; }
    const QString& error() const { return m_error; }

    // The cabinet checksum of a data block: its bytes, then its two sizes.
    static quint32 blockChecksum(const char* data, quint16 compressed, quint16 uncompressed);

private:
    bool fail(const QString& why);
    bool readExact(char* buffer, qint64 size);
    bool readBlock(QByteArray* data, quint16* uncompressed, int folder, int block);

    QFile m_file;
    std::vector<Folder> m_folders;
    std::vector<File> m_files;
    quint16 m_headerFileCount = 0;
    quint8 m_folderReserve = 0;
    quint8 m_dataReserve = 0;
    bool m_blocksWithoutChecksum = false;
    QString m_error;
};

} // namespace core::cab
