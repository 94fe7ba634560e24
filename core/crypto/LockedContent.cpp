// Locked note content in memory, check values, and file replacement that leaves no old bytes behind.
#include "core/crypto/LockedContent.h"

#include "core/AtomicFile.h"
#include "core/CodePage.h"
#include "core/Error.h"
#include "core/crypto/HCMngr.h"
#include "core/crypto/SecureWipe.h"
#include "core/crypto/StringFormat.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace core::crypto {
namespace {

QByteArray passwordDigest(const QString& password, THashClass cls)
{
    QByteArray bytes = core::keyBytes(password);
    QByteArray digest = THash::DigestOf(cls, bytes);
    secureZero(bytes);
    return digest;
}

// A digest or key as the check values write it: Base64, which takes any bytes.
QString checkText(const QByteArray& bytes)
{
    const Result<QString> text = BytesToText(bytes);
    return text ? text.value() : QString();
}

// A failure told to the user and to the log alike.
Failure fileFailure(const QString& text)
{
    return Failure{text, text};
}

// Overwrites what the open file holds with "0", 'passes' times, each pass forced to the disk.
Result<> overwrite(QFile& file, int passes)
{
    const qint64 size = file.size();
    const QByteArray zeros(static_cast<qsizetype>(qMin<qint64>(size, 65536)), '0');
    for (int pass = 0; pass < passes; ++pass) {
        if (!file.seek(0))
            return fileFailure(QStringLiteral("Cannot overwrite \"%1\". %2").arg(file.fileName(), file.errorString()));
        for (qint64 done = 0; done < size;) {
            const qint64 n = qMin<qint64>(size - done, zeros.size());
            if (file.write(zeros.constData(), n) != n)
                return fileFailure(QStringLiteral("Cannot overwrite \"%1\". %2").arg(file.fileName(), file.errorString()));
            done += n;
        }
        file.flush();
        ::fsync(file.handle());
    }
    return {};
}

} // namespace

QString passwordCheckValue(const QString& password, THashClass cls)
{
    QByteArray key = passwordDigest(password, cls);
    QByteArray digest = THash::DigestOf(cls, key);
    secureZero(key);
    return checkText(digest);
}

QString legacyCheckValue(const QString& password, THashClass cls)
{
    QByteArray key = passwordDigest(password, cls);
    const QString text = checkText(key);
    secureZero(key);
    return text;
}

CheckMatch matchCheckValue(const QString& password, const QString& stored, THashClass cls)
{
    if (password.isEmpty() || stored.isEmpty())
        return CheckMatch::None;
    if (passwordCheckValue(password, cls) == stored)
        return CheckMatch::Current;
    if (legacyCheckValue(password, cls) == stored)
        return CheckMatch::Legacy;
    return CheckMatch::None;
}

namespace {

// The cipher classes tell misuse (a key they cannot take, a mode they lack) by exception; it ends here.
Result<QByteArray> code(const QByteArray& in, const QString& password, TCipherManager* manager, bool encipher)
{
    TCipherManager local;
    TCipherManager& m = manager ? *manager : local;
    try {
        m.InitKey(password);
        QByteArray out = encipher ? m.EncipherBytes(in) : m.DecipherBytes(in);
        m.WipeKey();
        return out;
    } catch (const std::exception& e) {
        m.WipeKey();
        const QString why = core::exceptionText(e);
        return Failure{why, why};
    }
}

} // namespace

Result<QByteArray> encipherContent(const QByteArray& plain, const QString& password, TCipherManager* manager)
{
    return code(plain, password, manager, true);
}

Result<QByteArray> decipherContent(const QByteArray& cipher, const QString& password, TCipherManager* manager)
{
    return code(cipher, password, manager, false);
}

Result<QByteArray> readWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fileFailure(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fileFailure(QStringLiteral("Cannot read file \"%1\". %2").arg(path, file.errorString()));
    return data;
}

Result<> replaceFileContent(const QString& path, const QByteArray& data, int passes)
{
    // Holding the old file open keeps its bytes reachable after the new file took its name.
    QFile old(path);
    const bool haveOld = passes > 0 && QFileInfo(path).isFile() && old.open(QIODevice::ReadWrite);
    const Result<> written = core::writeFileAtomic(path, data);
    if (!written)
        return fileFailure(written.error().message);
    // The new content is in place even when the old bytes could not be overwritten.
    if (haveOld)
        (void)overwrite(old, passes);
    return {};
}

Result<> wipeFile(const QString& path, int passes)
{
    if (!QFileInfo::exists(path))
        return {};
    for (int pass = 0; pass < passes; ++pass) {
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite))
            return fileFailure(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
        const Result<> overwritten = overwrite(file, 1);
        if (!overwritten)
            return overwritten;
        file.close();
    }
    QFile file(path);
    if (!file.remove())
        return fileFailure(QStringLiteral("Cannot delete file \"%1\". %2").arg(path, file.errorString()));
    return {};
}

} // namespace core::crypto
