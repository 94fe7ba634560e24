// Locked notes: password checks, locking and unlocking, and reading and writing a locked note's
// content. Content is enciphered and deciphered in memory only; no plain text of a locked note is
// written anywhere, and a note file is always replaced whole.
#include "core/notebook/TNoteBook.h"

#include "core/Log.h"
#include "core/crypto/HCMngr.h"
#include "core/crypto/LockedContent.h"
#include "core/crypto/SecureWipe.h"

#include <QDir>
#include <QFileInfo>

namespace {

using core::crypto::CheckMatch;

THashClass hashClassOf(THashManager* manager)
{
    return manager ? manager->HashClass() : DefaultHashClass();
}

QString samePathKey(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

QString wrongPassword()
{
    return QStringLiteral("Wrong password for the note \"%1\".");
}

// A failure told to the user and to the log alike.
core::Failure failure(const QString& text)
{
    return core::Failure{text, text};
}

// The locked note of this notebook whose body file the path names, or null.
TNote* lockedNoteOfFile(TNoteBook& nb, const QString& FileName)
{
    const QString key = samePathKey(FileName);
    const QString id = QFileInfo(FileName).completeBaseName();
    TNote* note = nb.NoteRef(id).get();
    if (note && note->Locked && samePathKey(nb.GetFilePath(id)) == key)
        return note;
    return nullptr;
}

} // namespace

QString TNoteBook::HashPassword(const QString& Password)
{
    return core::crypto::passwordCheckValue(Password, hashClassOf(HashManager));
}

// A check value of the old form (the key itself) is replaced by the current form as soon as the
// password proves right, and the index is written at once.
bool TNoteBook::IsPasswordCorrect(const QString& NoteID, const QString& Password)
{
    TNote* note = noteByID(NoteID);
    if (!note)
        return false;
    switch (core::crypto::matchCheckValue(Password, note->PasswordHash, hashClassOf(HashManager))) {
    case CheckMatch::Current:
        return true;
    case CheckMatch::Legacy: {
        note->PasswordHash = HashPassword(Password);
        // The old form on disk still matches: a failed write loses nothing, the next one takes it.
        const core::Result<> written = Save(false);
        if (!written)
            core::writeLog(written.error().detail);
        return true;
    }
    case CheckMatch::None:
        break;
    }
    return false;
}

core::Result<> TNoteBook::EncryptNote(const QString& NoteID, const QString& Password)
{
    TNote* note = noteByID(NoteID);
    if (!note)
        return failure(QStringLiteral("There is no note with the ID \"%1\".").arg(NoteID));
    if (note->Locked)
        return failure(QStringLiteral("The note \"%1\" is already locked.").arg(note->Caption));
    // An empty password could never be given back: the password check refuses it.
    if (Password.isEmpty())
        return failure(QStringLiteral("A note can't be locked with an empty password."));
    const core::Result<> enciphered = EncryptFile(GetFilePath(NoteID), Password);
    if (!enciphered)
        return enciphered;
    note->Locked = true;
    note->PasswordHash = HashPassword(Password);
    emit TreeEvents()->changed(NoteID);
    return Save(false);
}

core::Result<> TNoteBook::DecryptNote(const QString& NoteID, const QString& Password)
{
    TNote* note = noteByID(NoteID);
    if (!note)
        return failure(QStringLiteral("There is no note with the ID \"%1\".").arg(NoteID));
    if (!note->Locked)
        return failure(QStringLiteral("The note \"%1\" is not locked.").arg(note->Caption));
    if (!IsPasswordCorrect(NoteID, Password))
        return failure(wrongPassword().arg(note->Caption));
    const core::Result<> deciphered = DecryptFile(GetFilePath(NoteID), Password);
    if (!deciphered)
        return deciphered;
    note->Locked = false;
    note->PasswordHash.clear();
    emit TreeEvents()->changed(NoteID);
    return Save(false);
}

core::Result<> TNoteBook::EncryptFile(const QString& FileName, const QString& Password)
{
    if (FileName.isEmpty())
        return failure(QStringLiteral("No file to encipher."));
    core::Result<QByteArray> plain = core::crypto::readWholeFile(FileName);
    if (!plain)
        return plain.error();
    const core::Result<QByteArray> cipher = core::crypto::encipherContent(plain.value(), Password, CryptManager);
    core::crypto::secureZero(plain.value());
    if (!cipher)
        return cipher.error();
    return core::crypto::replaceFileContent(FileName, cipher.value(), 5);
}

// A file has no check value of its own: a wrong password gives bytes that are not the content.
// The body file of a locked note is therefore only deciphered with that note's password.
core::Result<> TNoteBook::DecryptFile(const QString& FileName, const QString& Password)
{
    if (FileName.isEmpty())
        return failure(QStringLiteral("No file to decipher."));
    if (TNote* note = lockedNoteOfFile(*this, FileName))
        if (!IsPasswordCorrect(note->ID, Password))
            return failure(wrongPassword().arg(note->Caption));
    const core::Result<QByteArray> cipher = core::crypto::readWholeFile(FileName);
    if (!cipher)
        return cipher.error();
    core::Result<QByteArray> plain = core::crypto::decipherContent(cipher.value(), Password, CryptManager);
    if (!plain)
        return plain.error();
    const core::Result<> replaced = core::crypto::replaceFileContent(FileName, plain.value(), 5);
    core::crypto::secureZero(plain.value());
    return replaced;
}

core::Result<> TNoteBook::WipeFile(const QString& FileName, int Passes)
{
    return core::crypto::wipeFile(FileName, Passes);
}

core::Result<QByteArray> TNoteBook::LoadDecrypted(const QString& FileName, const QString& Password)
{
    if (TNote* note = lockedNoteOfFile(*this, FileName))
        if (!IsPasswordCorrect(note->ID, Password))
            return failure(wrongPassword().arg(note->Caption));
    const core::Result<QByteArray> cipher = core::crypto::readWholeFile(FileName);
    if (!cipher)
        return cipher.error();
    return core::crypto::decipherContent(cipher.value(), Password, CryptManager);
}

core::Result<QByteArray> TNoteBook::DecryptContent(const QString& FileName, const QString& Password,
                                                   const QByteArray& Cipher)
{
    if (TNote* note = lockedNoteOfFile(*this, FileName))
        if (!IsPasswordCorrect(note->ID, Password))
            return failure(wrongPassword().arg(note->Caption));
    return core::crypto::decipherContent(Cipher, Password, CryptManager);
}

core::Result<QByteArray> TNoteBook::EncryptContent(const QString& FileName, const QString& Password,
                                                   const QByteArray& Rtf)
{
    if (TNote* note = lockedNoteOfFile(*this, FileName))
        if (!IsPasswordCorrect(note->ID, Password))
            return failure(wrongPassword().arg(note->Caption));
    return core::crypto::encipherContent(Rtf, Password, CryptManager);
}

// Only ciphertext reaches the disk; on any failure the file keeps its previous content and the
// error goes to the caller.
core::Result<> TNoteBook::SaveEncrypted(const QString& FileName, const QString& Password, const QByteArray& Rtf)
{
    if (!QFileInfo(QFileInfo(FileName).absolutePath()).isDir())
        return failure(QStringLiteral("The locked note can't be saved: the folder of \"%1\" is missing.").arg(FileName));
    if (TNote* note = lockedNoteOfFile(*this, FileName))
        if (!IsPasswordCorrect(note->ID, Password))
            return failure(wrongPassword().arg(note->Caption));
    const core::Result<QByteArray> cipher = core::crypto::encipherContent(Rtf, Password, CryptManager);
    if (!cipher)
        return cipher.error();
    return core::crypto::replaceFileContent(FileName, cipher.value(), 0);
}
