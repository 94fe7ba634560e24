// The coding run of the cipher and the hash over buffers, streams, files and strings.
#include "core/crypto/Protection.h"

#include "core/CodePage.h"
#include "core/crypto/SecureWipe.h"
#include "core/crypto/StringFormat.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <vector>

// Read at every report by reportProgress, so each coding object reports to whatever handler is set
// at that moment.
TProgressEvent ProgressHook;

namespace {

// One buffer of this size is reused for every step; a count of 10000 is read as 4096, 4096 and
// 1808 bytes.
constexpr qint64 kChunk = 4096;

// The same file for both names: the paths of existing files are compared after
// resolving links; names of missing files are compared exactly (names are case-sensitive here).
bool sameFile(const QString& a, const QString& b)
{
    const QFileInfo fa(a), fb(b);
    // canonicalFilePath is empty for a missing file, so resolved paths are compared only when both
    // files exist.
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}

// A failure told to the user and to the log alike.
core::Failure ioFailure(const QString& text)
{
    return core::Failure{text, text};
}

} // namespace

// BeginCoding, EndCoding and ProcessBuffer of this base only pass the call on to next, and do
// nothing at the end of the chain.
TProtection::TProtection(std::shared_ptr<TProtection> next) : m_next(std::move(next)) {}

TProtection::~TProtection() = default;

void TProtection::BeginCoding(TPAction action)
{
    if (m_next)
        m_next->BeginCoding(action);
}

void TProtection::EndCoding(TPAction action)
{
    if (m_next)
        m_next->EndCoding(action);
}

void TProtection::ProcessBuffer(uint8_t* buffer, qint64 size, TPAction action)
{
    if (m_next)
        m_next->ProcessBuffer(buffer, size, action);
}

void TProtection::reportProgress(qint64 current, qint64 maximal)
{
    if (!ProgressHook)
        return;
    // A handler whose owner has been destroyed is skipped, so no report reaches a finished object.
    if (ProgressHook.hasOwner && ProgressHook.owner.expired())
        return;
    ProgressHook.handler(this, current, maximal);
}

core::Result<> TProtection::ProcessStream(QIODevice* source, QIODevice* dest, qint64 count, TPAction action)
{
    // No source: success, nothing coded, and neither BeginCoding nor EndCoding is called.
    if (!source)
        return {};
    if (!dest)
        dest = source;
    // A negative count takes the source's size and rewinds the source to position 0.
    if (count < 0) {
        count = source->size();
        source->seek(0);
    }
    BeginCoding(action);
    reportProgress(0, count);
    std::vector<uint8_t> buffer(kChunk);
    const qint64 total = count;
    qint64 done = 0;
    // Also when a cipher without a key refuses the buffer (its own exception passes on).
    const auto end = qScopeGuard([&] {
        core::crypto::secureZero(buffer.data(), buffer.size());
        reportProgress(0, 0);
        EndCoding(action);
    });
    // Source and destination may be one device, so each step first seeks to its own read or write
    // position.
    qint64 readPos = source->pos();
    qint64 writePos = dest->pos();
    while (count > 0) {
        if (!source->seek(readPos))
            return ioFailure(QStringLiteral("Stream read error: %1").arg(source->errorString()));
        const qint64 n = source->read(reinterpret_cast<char*>(buffer.data()), qMin(count, kChunk));
        if (n < 0)
            return ioFailure(QStringLiteral("Stream read error: %1").arg(source->errorString()));
        // A source that ends before count bytes stops the run with success, with only what was
        // read coded.
        if (n == 0)
            break;
        readPos += n;
        ProcessBuffer(buffer.data(), n, action);
        if (!dest->seek(writePos) || dest->write(reinterpret_cast<const char*>(buffer.data()), n) != n)
            return ioFailure(QStringLiteral("Stream write error: %1").arg(dest->errorString()));
        writePos += n;
        done += n;
        reportProgress(done, total);
        count -= n;
    }
    return {};
}

core::Result<> TProtection::ProcessFile(const QString& source, const QString& dest, TPAction action)
{
    const bool separate = !dest.trimmed().isEmpty() && !sameFile(source, dest);
    QFile src(source);
    if (separate) {
        if (!src.open(QIODevice::ReadOnly))
            return ioFailure(QStringLiteral("Cannot open file \"%1\". %2").arg(source, src.errorString()));
        // Declared before the cut guard below, so the guard runs while dst is still open.
        QFile dst(dest);
        if (!dst.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return ioFailure(QStringLiteral("Cannot create file \"%1\". %2").arg(dest, dst.errorString()));
        // The destination ends where the coding stopped, whatever stopped it.
        const auto cut = qScopeGuard([&] { dst.resize(dst.pos()); });
        return ProcessStream(&src, &dst, src.size(), action);
    }
    if (!src.open(QIODevice::ReadWrite))
        return ioFailure(QStringLiteral("Cannot open file \"%1\". %2").arg(source, src.errorString()));
    return ProcessStream(&src, &src, src.size(), action);
}

core::Result<QString> TProtection::ProcessString(const QString& text, TPAction action, int formatId)
{
    // An empty text returns before any coding, so no BeginCoding or EndCoding happens.
    if (text.isEmpty())
        return QString();
    QByteArray bytes;
    // Decoding parses the formatted text and rebuilds text from key bytes; encoding goes from key
    // bytes to the format.
    if (action == paDecode) {
        core::Result<QByteArray> decoded = TextToBytes(text, formatId);
        if (!decoded)
            return decoded.error();
        bytes = std::move(decoded.value());
    } else {
        bytes = core::keyBytes(text);
    }
    QByteArray coded = ProcessBytes(bytes, action);
    core::crypto::secureZero(bytes);
    core::Result<QString> result = action == paDecode ? core::Result<QString>(core::crypto::textFromKeyBytes(coded))
                                                      : BytesToText(coded, formatId);
    // The coded bytes are wiped only after the result text has been made from them.
    core::crypto::secureZero(coded);
    return result;
}

qint64 TProtection::ProcessBufferOnce(uint8_t* buffer, qint64 size, TPAction action)
{
    BeginCoding(action);
    // EndCoding also runs when ProcessBuffer throws, and then the exception goes on; otherwise the
    // size passed in is returned.
    try {
        ProcessBuffer(buffer, size, action);
    } catch (...) {
        EndCoding(action);
        throw;
    }
    EndCoding(action);
    return size;
}

QByteArray TProtection::ProcessBytes(const QByteArray& data, TPAction action)
{
    // A deep copy, so the caller's bytes are never coded; empty data skips BeginCoding and
    // EndCoding.
    QByteArray out(data.constData(), data.size());
    if (out.isEmpty())
        return out;
    ProcessBufferOnce(reinterpret_cast<uint8_t*>(out.data()), out.size(), action);
    return out;
}
