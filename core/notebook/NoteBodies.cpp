// Notes' bodies: plain and enciphered reading and writing, and the bytes kept after a failed write.
#include "core/notebook/NoteBodies.h"

#include "core/AtomicFile.h"
#include "core/Helpers.h"
#include "core/crypto/HCMngr.h"
#include "core/crypto/LockedContent.h"
#include "core/crypto/SecureWipe.h"
#include "core/notebook/TNoteBook.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <optional>

namespace core::notebook {

namespace {

QString notSaved(const QString& caption, const QString& reason)
{
    return QStringLiteral("The note \"%1\" could not be saved. %2").arg(caption, reason);
}

} // namespace

qint64 NoteBodies::size(const QString& path) const
{
    const auto kept = m_kept.constFind(path);
    return kept != m_kept.cend() ? kept->size() : QFileInfo(path).size();
}

Result<QByteArray> NoteBodies::readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failure{file.errorString(), path + QStringLiteral(": ") + file.errorString()};
    return file.readAll();
}

bool NoteBodies::opens(TNoteBook& notebook, const QString& noteId, const QString& password)
{
    return !password.trimmed().isEmpty() && notebook.IsPasswordCorrect(noteId, password);
}

Result<QByteArray> NoteBodies::readLocked(TNoteBook& notebook, const QString& path, const QString& password) const
{
    const bool unsaved = isUnsaved(path);
    if (!unsaved && !QFileInfo(path).isFile())
        return QByteArray(); // a note without a file yet: it starts empty
    return unsaved ? notebook.DecryptContent(path, password, m_kept.value(path))
                   : notebook.LoadDecrypted(path, password);
}

std::function<Result<QByteArray>()> NoteBodies::lockedReader(const TNoteBook& notebook, const QString& path,
                                                            const QString& password) const
{
    struct Parts {
        QString cipherClass;
        TCipherMode mode = cmCTS;
        QString hashClass;
        QString path;
        std::optional<QByteArray> kept;
        QString password;
        ~Parts() { std::fill(password.begin(), password.end(), QChar(u'\0')); }
    };
    auto parts = std::make_shared<Parts>();
    if (TCipherManager* settings = notebook.CryptManager) {
        parts->cipherClass = settings->StoredClassName();
        parts->mode = settings->Mode();
        if (settings->HashManager())
            parts->hashClass = settings->HashManager()->StoredClassName();
    }
    parts->path = path;
    if (isUnsaved(path))
        parts->kept = m_kept.value(path);
    parts->password = QString(password.constData(), password.size()); // a copy of its own, wiped at the end
    return [parts]() -> Result<QByteArray> {
        THashManager hash;
        if (!parts->hashClass.isEmpty())
            hash.SetStoredClassName(parts->hashClass);
        TCipherManager cipher;
        if (!parts->cipherClass.isEmpty())
            cipher.SetStoredClassName(parts->cipherClass);
        cipher.SetMode(parts->mode);
        cipher.SetHashManager(&hash);
        const Result<QByteArray> bytes =
            parts->kept ? Result<QByteArray>(*parts->kept) : crypto::readWholeFile(parts->path);
        if (!bytes)
            return bytes;
        return crypto::decipherContent(bytes.value(), parts->password, &cipher);
    };
}

Result<bool> NoteBodies::write(TNoteBook& notebook, const QString& noteId, const QString& path, const QByteArray& rtf)
{
    return writeContent(notebook, noteId, path, [&] { return Result<QByteArray>(rtf); }, false);
}

Result<bool> NoteBodies::writeLocked(TNoteBook& notebook, const QString& noteId, const QString& path, QByteArray rtf,
                                     const QString& password)
{
    // Only enciphered bytes reach the disk or are kept; nothing is written when there are none.
    const Result<bool> written = writeContent(
        notebook, noteId, path, [&] { return notebook.EncryptContent(path, password, rtf); }, true);
    crypto::secureZero(rtf);
    return written;
}

Result<bool> NoteBodies::writeContent(TNoteBook& notebook, const QString& noteId, const QString& path,
                                      const std::function<Result<QByteArray>()>& content, bool noneWhenEmpty)
{
    // The note must still be in the notebook: a note just deleted never gets its file back.
    if (notebook.Find(noteId) < 0 || notebook.GetFilePath(noteId) != path)
        return false;
    // With the program's drive or the notebook's folder gone nothing is written.
    if (!QFileInfo(programFolder()).isDir() || !QFileInfo(QFileInfo(path).absolutePath()).isDir())
        return false;
    const QString caption = notebook.GetNoteName(noteId);
    const Result<QByteArray> made = content();
    if (!made)
        return Failure{notSaved(caption, made.error().message), path + QStringLiteral(": ") + made.error().detail};
    const QByteArray& bytes = made.value();
    if (noneWhenEmpty && bytes.isEmpty())
        return false;
    const Result<> written = writeFileAtomic(path, bytes);
    if (!written) {
        // Kept for the next write; every reading of the note takes these bytes meanwhile.
        m_kept.insert(path, bytes);
        return Failure{notSaved(caption, written.error().message), written.error().detail};
    }
    m_kept.remove(path);
    return true;
}

QList<Failure> NoteBodies::writeKept(TNoteBook* notebook, bool drop)
{
    QList<Failure> failures;
    for (auto it = m_kept.begin(); it != m_kept.end();) {
        const QString path = it.key();
        const QString id = QFileInfo(path).completeBaseName();
        // A note deleted meanwhile, or one of a notebook no longer open, never gets its file back.
        if (drop || !notebook || notebook->Find(id) < 0 || notebook->GetFilePath(id) != path) {
            it = m_kept.erase(it);
            continue;
        }
        const Result<> written = writeFileAtomic(path, it.value());
        if (written) {
            it = m_kept.erase(it);
        } else {
            failures.append({notSaved(notebook->GetNoteName(id), written.error().message), written.error().detail});
            ++it;
        }
    }
    return failures;
}

} // namespace core::notebook
