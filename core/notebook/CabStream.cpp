// Walks a cabinet file's own structure block by block.
#include "core/notebook/CabStream.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace core::cab {
namespace {

// Header flag bits for whether the previous cabinet's names, the next cabinet's names and the
// reserve fields are present; open() uses each bit to decide what to skip before the folder
// records.
constexpr quint16 kFlagPrevious = 0x0001;
constexpr quint16 kFlagNext = 0x0002;
constexpr quint16 kFlagReserve = 0x0004;
// Fixed header bytes; open() takes the file-records offset from byte 16, the folder count from 26,
// the file count from 28 and the flags from 30.
constexpr int kHeaderSize = 36;
// Size sits at byte 0, offset at 4, folder at 8 and attributes at 14; bytes 10 to 13 are not read
// here.
constexpr int kFileRecordSize = 16; // before the name
// Largest uncompressed block: readBlock refuses anything larger, and readFolder's output buffer
// has this size, so inflate can never write past it.
constexpr int kMaxBlock = 32768;
// A compressed block may be somewhat larger than its data; a stored size beyond this is taken as
// damage.
constexpr int kMaxCompressedBlock = kMaxBlock + 6144;

// Assembles little-endian values byte by byte, whatever the host's byte order; the caller must
// make sure two (or four) bytes are readable.
quint16 le16(const char* p)
{
    return static_cast<quint16>(static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8));
}

quint32 le32(const char* p)
{
    return static_cast<quint32>(le16(p)) | (static_cast<quint32>(le16(p + 2)) << 16);
}

// Reads one file record at 'pos' of 'area'; the position after it, or -1 when none fits.
qsizetype readFileRecord(const QByteArray& area, qsizetype pos, CabStream::File* file)
{
    // The 16-byte record plus at least the name's closing zero must fit: a record at pos 20 of a
    // 37-byte area just fits with an empty name.
    if (pos + kFileRecordSize + 1 > area.size())
        return -1;
    const char* p = area.constData() + pos;
    const char* nameStart = p + kFileRecordSize;
    // The search stops at the area's end, so a name whose zero lies outside the area counts as not
    // fitting.
    const void* end = std::memchr(nameStart, 0, static_cast<size_t>(area.size() - pos - kFileRecordSize));
    if (!end)
        return -1;
    file->size = le32(p);
    file->offset = le32(p + 4);
    file->folder = le16(p + 8);
    file->attributes = le16(p + 14);
    file->name = QByteArray(nameStart, static_cast<const char*>(end) - nameStart);
    // The next record starts just past the zero, counted from the area's start.
    return static_cast<const char*>(end) - area.constData() + 1;
}

} // namespace

CabStream::CabStream(const QString& path) : m_file(path) {}

// Always false, so callers can end with return fail(...); the message is prefixed with the file's
// name.
bool CabStream::fail(const QString& why)
{
    m_error = m_file.fileName() + QStringLiteral(": ") + why;
    return false;
}

bool CabStream::readExact(char* buffer, qint64 size)
{
    // A short read, at the end of the file or on error, gives false; a size of 0 never touches the
    // file.
    return size == 0 || m_file.read(buffer, size) == size;
}

quint32 CabStream::blockChecksum(const char* data, quint16 compressed, quint16 uncompressed)
{
    // XORs the bytes as little-endian 32-bit words; 1 to 3 leftover bytes are packed in reverse,
    // the first one highest: leftovers a, b, c give a<<16 | b<<8 | c.
    auto fold = [](const unsigned char* in, int count, quint32 seed) {
        quint32 sum = seed;
        int words = count / 4;
        while (words-- > 0) {
            sum ^= static_cast<quint32>(in[0]) | (static_cast<quint32>(in[1]) << 8)
                | (static_cast<quint32>(in[2]) << 16) | (static_cast<quint32>(in[3]) << 24);
            in += 4;
        }
        quint32 rest = 0;
        switch (count % 4) {
        case 3:
            rest |= static_cast<quint32>(*in++) << 16;
            [[fallthrough]];
        case 2:
            rest |= static_cast<quint32>(*in++) << 8;
            [[fallthrough]];
        case 1:
            rest |= static_cast<quint32>(*in++);
            [[fallthrough]];
        default:
            break;
        }
        return sum ^ rest;
    };
    const quint32 dataSum = fold(reinterpret_cast<const unsigned char*>(data), compressed, 0);
    // The two sizes are folded as one more word, seeded with the data's sum: compressed low,
    // compressed high, uncompressed low, uncompressed high.
    const unsigned char sizes[4] = {static_cast<unsigned char>(compressed & 0xff),
                                    static_cast<unsigned char>(compressed >> 8),
                                    static_cast<unsigned char>(uncompressed & 0xff),
                                    static_cast<unsigned char>(uncompressed >> 8)};
    return fold(sizes, 4, dataSum);
}

bool CabStream::open()
{
    if (!m_file.open(QIODevice::ReadOnly))
        return fail(m_file.errorString());
    char header[kHeaderSize];
    if (!readExact(header, kHeaderSize) || std::memcmp(header, "MSCF", 4) != 0)
        return fail(QStringLiteral("not a cabinet archive"));
    const quint32 filesOffset = le32(header + 16);
    const quint16 folderCount = le16(header + 26);
    m_headerFileCount = le16(header + 28);
    const quint16 flags = le16(header + 30);
    // Reserve field: a 16-bit header reserve size, then one byte each for the per-folder and
    // per-block reserves; the header reserve is skipped, and the other two are kept so later reads
    // skip them.
    if (flags & kFlagReserve) {
        char reserve[4];
        if (!readExact(reserve, 4))
            return fail(QStringLiteral("the archive is cut short"));
        m_folderReserve = static_cast<quint8>(reserve[2]);
        m_dataReserve = static_cast<quint8>(reserve[3]);
        if (!m_file.seek(m_file.pos() + le16(reserve)))
            return fail(QStringLiteral("the archive is cut short"));
    }
    // The names of the cabinets before and after this one in a set.
    for (int names = ((flags & kFlagPrevious) ? 2 : 0) + ((flags & kFlagNext) ? 2 : 0); names > 0; --names) {
        char c = 1;
        while (c != 0)
            if (!m_file.getChar(&c))
                return fail(QStringLiteral("the archive is cut short"));
    }
    // Each folder record is 8 bytes (data offset, block count, compression word), followed by the
    // per-folder reserve.
    for (int i = 0; i < folderCount; ++i) {
        char record[8];
        if (!readExact(record, 8) || !m_file.seek(m_file.pos() + m_folderReserve))
            return fail(QStringLiteral("the archive is cut short"));
        m_folders.push_back({le32(record), le16(record + 4), le16(record + 6)});
    }

    // The file records lie between their offset and the first data block.
    quint32 dataStart = static_cast<quint32>(std::min<qint64>(m_file.size(), UINT32_MAX));
    for (const Folder& f : m_folders)
        if (f.blocks > 0)
            dataStart = std::min(dataStart, f.dataOffset);
    if (filesOffset > dataStart || !m_file.seek(filesOffset))
        return fail(QStringLiteral("the archive is damaged"));
    // A short read just yields a smaller area, which the record parser then reports as cut short.
    const QByteArray area = m_file.read(dataStart - filesOffset);
    qsizetype pos = 0;
    m_files.reserve(m_headerFileCount);
    for (int i = 0; i < m_headerFileCount; ++i) {
        File file;
        pos = readFileRecord(area, pos, &file);
        if (pos < 0)
            return fail(QStringLiteral("the archive is cut short"));
        m_files.push_back(std::move(file));
    }
    // More records than counted: the 16-bit count wrapped when the archive was written.
    qint64 records = m_headerFileCount;
    File extra;
    while ((pos = readFileRecord(area, pos, &extra)) >= 0 && extra.folder < m_folders.size())
        ++records;
    if (records > m_headerFileCount && records % 65536 == m_headerFileCount)
        return fail(QStringLiteral("the archive holds %1 files but its header counts only %2: it was written by a "
                                   "program that does not stop at the format's limit of 65,535 files, and cannot "
                                   "be read whole")
                        .arg(records)
                        .arg(m_headerFileCount));
    return true;
}

bool CabStream::readBlock(QByteArray* data, quint16* uncompressed, int folder, int block)
{
    char head[8];
    // Block header: checksum, compressed size and uncompressed size, then the per-block reserve.
    // Reading moves the file position, so a folder's blocks must be read in order from its data
    // offset.
    if (!readExact(head, 8) || !m_file.seek(m_file.pos() + m_dataReserve))
        return fail(QStringLiteral("the archive is cut short"));
    const quint32 checksum = le32(head);
    const quint16 compressed = le16(head + 4);
    *uncompressed = le16(head + 6);
    if (compressed > kMaxCompressedBlock || *uncompressed > kMaxBlock)
        return fail(QStringLiteral("the archive is damaged"));
    data->resize(compressed);
    if (!readExact(data->data(), compressed))
        return fail(QStringLiteral("the archive is cut short"));
    if (checksum == 0) {
        // A 0 checksum is accepted and only remembered for hasBlocksWithoutChecksum().
        m_blocksWithoutChecksum = true;
    } else if (checksum != blockChecksum(data->constData(), compressed, *uncompressed)) {
        return fail(QStringLiteral("data block %1 of folder %2 has a wrong checksum: the archive is damaged")
                        .arg(block + 1)
                        .arg(folder + 1));
    }
    return true;
}

bool CabStream::verifyChecksums()
{
    QByteArray data;
    for (size_t f = 0; f < m_folders.size(); ++f) {
        // Each folder is read from its own data offset; its blocks follow back to back from there.
        if (!m_file.seek(m_folders[f].dataOffset))
            return fail(QStringLiteral("the archive is cut short"));
        for (int b = 0; b < m_folders[f].blocks; ++b) {
            quint16 uncompressed = 0;
            if (!readBlock(&data, &uncompressed, static_cast<int>(f), b))
                return false;
        }
    }
    return true;
}

bool CabStream::readFolder(int index, const std::function<bool(const char*, qsizetype)>& sink)
{
    const Folder& folder = m_folders.at(static_cast<size_t>(index));
    // Only method 0 (stored) and method 1 (MS-ZIP) are read; any other value in the low four bits
    // is refused.
    const int method = folder.compression & 0xf;
    if (method != 0 && method != 1)
        return fail(QStringLiteral("folder %1 uses a compression this check does not read").arg(index + 1));
    if (!m_file.seek(folder.dataOffset))
        return fail(QStringLiteral("the archive is cut short"));

    z_stream z {};
    // Raw deflate with negative window bits: each block's "CK" signature is skipped by hand, so no
    // zlib header is expected.
    if (method == 1 && inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return fail(QStringLiteral("cannot start decompressing"));
    // Frees the inflate state on every way out, including a sink that stops or a failed block, but
    // only when inflateInit2 ran.
    struct End {
        z_stream* z;
        bool active;
        ~End()
        {
            if (active)
                inflateEnd(z);
        }
    } end {&z, method == 1};

    QByteArray data;
    std::vector<unsigned char> out(kMaxBlock);
    for (int b = 0; b < folder.blocks; ++b) {
        quint16 uncompressed = 0;
        if (!readBlock(&data, &uncompressed, index, b))
            return false;
        if (method == 0) {
            if (data.size() != uncompressed)
                return fail(QStringLiteral("the archive is damaged"));
            if (!sink(data.constData(), data.size()))
                return false;
            continue;
        }
        // Every MS-ZIP block must begin with the two signature bytes "CK".
        if (data.size() < 2 || data.at(0) != 'C' || data.at(1) != 'K')
            return fail(QStringLiteral("the archive is damaged"));
        z.next_in = reinterpret_cast<Bytef*>(data.data() + 2);
        z.avail_in = static_cast<uInt>(data.size() - 2);
        z.next_out = out.data();
        // Output is limited to the declared size, so inflate cannot produce more than the block
        // claims.
        z.avail_out = uncompressed;
        int ret = Z_OK;
        // Z_BLOCK returns at each deflate block boundary, so the loop goes on until the output is
        // full.
        while (ret == Z_OK && z.avail_out > 0)
            ret = inflate(&z, Z_BLOCK);
        while (ret == Z_OK && z.avail_in > 0)
            ret = inflate(&z, Z_BLOCK); // the end-of-stream marker after the last byte
        // Success needs exactly 'uncompressed' bytes; a stream that ends early leaves avail_out
        // above 0.
        if ((ret != Z_OK && ret != Z_STREAM_END) || z.avail_out != 0)
            return fail(QStringLiteral("data block %1 of folder %2 does not decompress").arg(b + 1).arg(index + 1));
        // The next pass overwrites 'out', so it is handed to the sink now and then set as the next
        // block's dictionary before that happens.
        if (!sink(reinterpret_cast<const char*>(out.data()), uncompressed))
            return false;
        // Each block is a deflate stream of its own that may refer back into the block before.
        if (inflateReset(&z) != Z_OK || inflateSetDictionary(&z, out.data(), uncompressed) != Z_OK)
            return fail(QStringLiteral("cannot go on decompressing"));
    }
    return true;
}

} // namespace core::cab
