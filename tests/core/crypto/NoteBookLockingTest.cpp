// Locked notes on a real notebook: lock, unlock, open and save round trips against Crypto++, refusals
// that change nothing, old check values, and no plain text left in any file.
#include "tests/core/notebook/NotebookFixture.h"

#include "CryptoOracle.h"
#include "core/crypto/HCMngr.h"
#include "core/crypto/StringFormat.h"

#include <QDirIterator>

#include <unistd.h>

using namespace notebook_test;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

// The note body holds kMarker, so any file containing the marker holds note text in clear.
const QByteArray kRtf = "{\\rtf1\\ansi secret marker 7Q4Z of the note}";
const QByteArray kMarker = "secret marker 7Q4Z";

QString base64(const QByteArray& b)
{
    return QString::fromLatin1(b.toBase64());
}

// The current check value of a password, computed with Crypto++: Base64 of the digest of the key.
QString checkValue(const QByteArray& passwordBytes)
{
    // The password bytes are digested twice with RIPEMD-256; a 32-byte digest gives 44 Base64
    // characters, the length checked after locking.
    return base64(oracle::ripemd256(oracle::ripemd256(passwordBytes)));
}

// The old check value: Base64 of the key itself.
// The message of a failed result, empty for one that succeeded.
template <class T>
QString failureOf(const core::Result<T>& result)
{
    return result ? QString() : result.error().message;
}

QString legacyValue(const QByteArray& passwordBytes)
{
    // Only one digest here, unlike checkValue, so old and new check values for the same password
    // differ.
    return base64(oracle::ripemd256(passwordBytes));
}

class Locking : public NotebookTest {
protected:
    void SetUp() override
    {
        NotebookTest::SetUp();
        // The notebook borrows both managers from the fixture, which must outlive every call made
        // through nb.
        nb->HashManager = &hashes;
        nb->CryptManager = &ciphers;
        hashes.SetStoredClassName(QStringLiteral("THash_RipeMD256"));
        ciphers.SetHashManager(&hashes);
        makeWork();
        writeBody(a->ID, kRtf);
        path = nb->GetFilePath(a->ID);
    }

    // Every file under the test folder that holds the marker in clear.
    QStringList filesWithPlainText() const
    {
        QStringList hits;
        // Hidden files and subfolders are searched too, so a leftover temporary copy of the note
        // would also be found.
        QDirIterator it(m_dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            if (readFile(f).contains(kMarker))
                hits << f;
        }
        return hits;
    }
    QStringList tempFiles() const
    {
        return QDir(core::tempFolder()).entryList(QDir::Files | QDir::Hidden);
    }
    QStringList filesInNotebookFolder() const
    {
        // Comparing this listing before and after an operation shows that no extra file was left
        // beside the index.
        return QDir(QFileInfo(nb->FileName()).absolutePath()).entryList(QDir::Files | QDir::Hidden);
    }

    THashManager hashes;
    TCipherManager ciphers;
    QString path;
};

TEST_F(Locking, LockThenUnlockRoundTripsByteForByte)
{
    const QStringList before = filesInNotebookFolder();
    nb->EncryptNote(a->ID, QStringLiteral("password"));
    EXPECT_TRUE(a->Locked);
    // The stored check value is the double digest of the password, never the password or the key.
    EXPECT_EQ(a->PasswordHash, checkValue("password"));
    EXPECT_EQ(a->PasswordHash.size(), 44);
    EXPECT_EQ(readFile(path), oracle::SystemCipher("password").encipher(kRtf));
    // The index is written at once.
    EXPECT_TRUE(readFile(nb->FileName()).contains(checkValue("password").toLatin1()));
    EXPECT_TRUE(filesWithPlainText().isEmpty()) << filesWithPlainText().join(QLatin1Char(' ')).toStdString();
    // Locking leaves no plain copy anywhere under the test folder and no new file in the notebook
    // folder.
    EXPECT_EQ(filesInNotebookFolder(), before);

    nb->DecryptNote(a->ID, QStringLiteral("password"));
    EXPECT_FALSE(a->Locked);
    EXPECT_TRUE(a->PasswordHash.isEmpty());
    EXPECT_EQ(readFile(path), kRtf);
    // Unlocking removes the check value from the index written on disk, not only from the note in
    // memory.
    EXPECT_FALSE(readFile(nb->FileName()).contains("PasswordHash=\""));
    EXPECT_TRUE(tempFiles().isEmpty());
    EXPECT_EQ(filesInNotebookFolder(), before);
}

TEST_F(Locking, EqualContentAndPasswordGiveEqualFiles)
{
    writeBody(b->ID, kRtf);
    nb->EncryptNote(a->ID, QStringLiteral("same"));
    nb->EncryptNote(b->ID, QStringLiteral("same"));
    // Equal bytes show that the locked file depends only on the content and the password.
    EXPECT_EQ(readFile(path), readFile(nb->GetFilePath(b->ID)));
}

// The plain bytes the locked file replaced are overwritten, not just unlinked.
TEST_F(Locking, TheOldPlainContentIsOverwritten)
{
    const QString link = m_dir.file(QStringLiteral("hardlink"));
    // The hard link shares the file's data, so it shows what happened to the old bytes after the
    // path gets its locked contents.
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()), 0);
    nb->EncryptNote(a->ID, QStringLiteral("password"));
    // The link now reads as many '0' characters as the old body had, so the plain bytes were
    // overwritten before the locked file took the path.
    EXPECT_EQ(readFile(link), QByteArray(kRtf.size(), '0'));
}

TEST_F(Locking, PasswordChecks)
{
    // A note that is not locked accepts no password, as does an unknown id.
    EXPECT_FALSE(nb->IsPasswordCorrect(a->ID, QStringLiteral("anything"))) << "an unlocked note";
    nb->EncryptNote(a->ID, QStringLiteral("password"));
    EXPECT_TRUE(nb->IsPasswordCorrect(a->ID, QStringLiteral("password")));
    EXPECT_FALSE(nb->IsPasswordCorrect(a->ID, QStringLiteral("Password")));
    EXPECT_FALSE(nb->IsPasswordCorrect(a->ID, QString()));
    EXPECT_FALSE(nb->IsPasswordCorrect(QStringLiteral("no such id"), QStringLiteral("password")));
    EXPECT_EQ(nb->HashPassword(QStringLiteral("password")), checkValue("password"));
}

TEST_F(Locking, AnEmptyPasswordIsNeverCorrect)
{
    // The stored value is set to exactly the value an empty password would give, in both the old
    // and the new form, and an empty password is still rejected.
    b->Locked = true;
    b->PasswordHash = legacyValue("");
    EXPECT_FALSE(nb->IsPasswordCorrect(b->ID, QString()));
    b->PasswordHash = checkValue("");
    EXPECT_FALSE(nb->IsPasswordCorrect(b->ID, QString()));
    // Locking with an empty password is refused before the note or its file changes.
    EXPECT_EQ(failureOf(nb->EncryptNote(a->ID, QString())), "A note can't be locked with an empty password.");
    EXPECT_FALSE(a->Locked);
    EXPECT_EQ(readFile(path), kRtf);
}

TEST_F(Locking, UnlockingWithAWrongPasswordRefusesAndChangesNothing)
{
    nb->EncryptNote(a->ID, QStringLiteral("password"));
    const QByteArray locked = readFile(path);
    const QByteArray index = readFile(nb->FileName());
    // A wrong password leaves the flag, the check value, the locked file and the index byte for
    // byte as they were.
    EXPECT_EQ(failureOf(nb->DecryptNote(a->ID, QStringLiteral("wrong"))), "Wrong password for the note \"A\".");
    EXPECT_TRUE(a->Locked);
    EXPECT_EQ(a->PasswordHash, checkValue("password"));
    EXPECT_EQ(readFile(path), locked);
    EXPECT_EQ(readFile(nb->FileName()), index);
}

TEST_F(Locking, LockingALockedNoteRefusesAndChangesNothing)
{
    nb->EncryptNote(a->ID, QStringLiteral("first"));
    const QByteArray locked = readFile(path);
    // A second lock is refused, so the first password's check value and ciphertext stay.
    EXPECT_EQ(failureOf(nb->EncryptNote(a->ID, QStringLiteral("second"))), "The note \"A\" is already locked.");
    EXPECT_EQ(readFile(path), locked);
    EXPECT_EQ(a->PasswordHash, checkValue("first"));
}

TEST_F(Locking, UnlockingAnUnlockedNoteRefuses)
{
    EXPECT_EQ(failureOf(nb->DecryptNote(a->ID, QStringLiteral("password"))), "The note \"A\" is not locked.");
    EXPECT_EQ(readFile(path), kRtf);
}

TEST_F(Locking, ANoteWithoutABodyFileCannotBeLocked)
{
    // The new note under the root has no body file, so locking fails on opening it and creates
    // neither the file nor a temporary one.
    const core::ObjectRef<TNote> c = nb->NoteRef(nb->Add(QStringLiteral("C"), QStringLiteral("0")));
    EXPECT_TRUE(failureOf(nb->EncryptNote(c->ID, QStringLiteral("password")))
                    .startsWith(QStringLiteral("Cannot open file \"") + nb->GetFilePath(c->ID) + QStringLiteral("\".")));
    EXPECT_FALSE(c->Locked);
    EXPECT_TRUE(c->PasswordHash.isEmpty());
    EXPECT_FALSE(QFile::exists(nb->GetFilePath(c->ID)));
    EXPECT_TRUE(tempFiles().isEmpty());
}

TEST_F(Locking, OpenAndSaveKeepTheNoteLockedAndWriteOnlyCiphertext)
{
    nb->EncryptNote(a->ID, QStringLiteral("password"));
    // Opening decrypts in memory only; the file on disk stays the same ciphertext.
    EXPECT_EQ(nb->LoadDecrypted(path, QStringLiteral("password")).value(), kRtf);
    EXPECT_EQ(readFile(path), oracle::SystemCipher("password").encipher(kRtf));

    const QByteArray edited = kRtf + " and more text " + kMarker;
    const QStringList before = filesInNotebookFolder();
    // Saving writes the edited text straight as ciphertext, with no plain copy and no temporary
    // file left behind.
    ASSERT_TRUE(nb->SaveEncrypted(path, QStringLiteral("password"), edited).has_value());
    EXPECT_EQ(readFile(path), oracle::SystemCipher("password").encipher(edited));
    EXPECT_EQ(nb->LoadDecrypted(path, QStringLiteral("password")).value(), edited);
    EXPECT_TRUE(a->Locked);
    EXPECT_TRUE(filesWithPlainText().isEmpty());
    EXPECT_TRUE(tempFiles().isEmpty());
    EXPECT_EQ(filesInNotebookFolder(), before);
}

TEST_F(Locking, OpenSaveAndDecipherRefuseAWrongPassword)
{
    nb->EncryptNote(a->ID, QStringLiteral("password"));
    const QByteArray locked = readFile(path);
    // Each entry point checks the password against the note that owns the path before touching the
    // file, and gives the same message.
    EXPECT_EQ(failureOf(nb->LoadDecrypted(path, QStringLiteral("wrong"))), "Wrong password for the note \"A\".");
    EXPECT_EQ(failureOf(nb->DecryptContent(path, QStringLiteral("wrong"), locked)),
              "Wrong password for the note \"A\".");
    EXPECT_EQ(failureOf(nb->EncryptContent(path, QStringLiteral("wrong"), "{\\rtf1 x}")),
              "Wrong password for the note \"A\".");
    EXPECT_EQ(failureOf(nb->SaveEncrypted(path, QStringLiteral("wrong"), "{\\rtf1 x}")),
              "Wrong password for the note \"A\".");
    EXPECT_EQ(failureOf(nb->DecryptFile(path, QStringLiteral("wrong"))), "Wrong password for the note \"A\".");
    EXPECT_EQ(readFile(path), locked);
}

TEST_F(Locking, SavingIntoAMissingFolderFailsAndWritesNothing)
{
    const QString elsewhere = m_dir.file(QStringLiteral("gone/x.note"));
    // A missing target folder is reported by name and nothing is written; the only file with plain
    // text is A's own unlocked body.
    EXPECT_EQ(failureOf(nb->SaveEncrypted(elsewhere, QStringLiteral("password"), kRtf)),
              QStringLiteral("The locked note can't be saved: the folder of \"%1\" is missing.").arg(elsewhere));
    EXPECT_FALSE(QFile::exists(elsewhere));
    EXPECT_TRUE(filesWithPlainText().size() == 1) << "only the unlocked note itself";
}

// A note locked on Windows: the password's windows-1252 bytes, the old check value, the known file.
TEST_F(Locking, ANoteLockedOnWindowsOpensAndItsCheckValueIsReplaced)
{
    const QString password = QStringLiteral("p\u00E4ssword");
    // In windows-1252, ä is the single byte E4, which is the form the password takes for the key.
    const QByteArray cp1252 = "p\xE4ssword";
    // Pins the old check value the reference computation gives for these bytes.
    ASSERT_EQ(legacyValue(cp1252), QStringLiteral("O0aWG+slmgqVH02cM7+ZG/05bAzpGp884m+JiTeXnPE="));
    writeFile(path, oracle::SystemCipher(cp1252).encipher(kRtf));
    a->Locked = true;
    a->PasswordHash = legacyValue(cp1252);
    nb->Save(false);

    // The uppercase Ä gives other bytes and is rejected.
    EXPECT_FALSE(nb->IsPasswordCorrect(a->ID, QStringLiteral("p\u00C4ssword")));
    EXPECT_TRUE(nb->IsPasswordCorrect(a->ID, password));
    // A correct password on an old check value replaces it with the new form, and the index on
    // disk keeps only the new one.
    EXPECT_EQ(a->PasswordHash, checkValue(cp1252));
    EXPECT_TRUE(readFile(nb->FileName()).contains(checkValue(cp1252).toLatin1()));
    EXPECT_FALSE(readFile(nb->FileName()).contains(legacyValue(cp1252).toLatin1()));
    EXPECT_EQ(nb->LoadDecrypted(path, password).value(), kRtf);

    nb->DecryptNote(a->ID, password);
    EXPECT_EQ(readFile(path), kRtf);
}

// The known locked file of "{\rtf1 hello}" under "password", with the old check value.
TEST_F(Locking, TheKnownLockedFileUnlocksByteForByte)
{
    writeFile(path, QByteArray::fromHex("307f00f272fadbf2d880462d9b"));
    a->Locked = true;
    a->PasswordHash = QStringLiteral("+Uc5xPrNMVeI7V6anKAw35E2uiATrAAmds5jPtaZ4fh=");
    EXPECT_EQ(nb->LoadDecrypted(path, QStringLiteral("password")).value(), QByteArray("{\\rtf1 hello}"));
    // Opening with the right password upgrades the old check value in the same way.
    EXPECT_EQ(a->PasswordHash, checkValue("password")) << "replaced when opened with its password";
    nb->DecryptNote(a->ID, QStringLiteral("password"));
    EXPECT_EQ(readFile(path), QByteArray("{\\rtf1 hello}"));
}

TEST_F(Locking, TheKeyIsWipedAfterEachOperation)
{
    nb->EncryptNote(a->ID, QStringLiteral("password"));
    // The cipher object holds no key after locking or opening, so each operation keys and wipes on
    // its own.
    EXPECT_FALSE(ciphers.CipherObject()->Initialized());
    nb->LoadDecrypted(path, QStringLiteral("password"));
    EXPECT_FALSE(ciphers.CipherObject()->Initialized());
}

TEST_F(Locking, FilesInPlaceWithoutANote)
{
    const QString loose = m_dir.file(QStringLiteral("loose.bin"));
    // 19 bytes are two whole 8-byte Blowfish blocks and three bytes over, so a part-block tail is
    // coded in place too.
    writeFile(loose, "0123456789abcdefXYZ");
    EXPECT_TRUE(nb->EncryptFile(loose, QStringLiteral("k")).has_value());
    EXPECT_EQ(readFile(loose), oracle::SystemCipher("k").encipher("0123456789abcdefXYZ"));
    EXPECT_TRUE(nb->DecryptFile(loose, QStringLiteral("k")).has_value());
    EXPECT_EQ(readFile(loose), QByteArray("0123456789abcdefXYZ"));
    // A missing file fails with Cannot open file and is not created.
    EXPECT_TRUE(failureOf(nb->EncryptFile(m_dir.file(QStringLiteral("none")), QStringLiteral("k")))
                    .startsWith(QStringLiteral("Cannot open file \"") + m_dir.file(QStringLiteral("none"))));
    EXPECT_FALSE(QFile::exists(m_dir.file(QStringLiteral("none"))));
}

TEST_F(Locking, WipeFileOverwritesThenDeletes)
{
    const QString f = m_dir.file(QStringLiteral("w.bin"));
    const QString link = m_dir.file(QStringLiteral("w.link"));
    writeFile(f, "plain bytes");
    ASSERT_EQ(::link(QFile::encodeName(f).constData(), QFile::encodeName(link).constData()), 0);
    // The file is gone, and through the hard link its 11 bytes read as '0'; a missing file counts
    // as success.
    ASSERT_TRUE(nb->WipeFile(f, 5).has_value());
    EXPECT_FALSE(QFile::exists(f));
    EXPECT_EQ(readFile(link), QByteArray(11, '0'));
    EXPECT_TRUE(nb->WipeFile(m_dir.file(QStringLiteral("missing")), 5).has_value());
}

TEST_F(Locking, WorksWithoutLentManagers)
{
    nb->HashManager = nullptr;
    nb->CryptManager = nullptr;
    // Without lent managers the notebook codes with its own, giving the same ciphertext as the
    // reference.
    nb->EncryptNote(a->ID, QStringLiteral("password"));
    EXPECT_EQ(readFile(path), oracle::SystemCipher("password").encipher(kRtf));
    EXPECT_TRUE(nb->IsPasswordCorrect(a->ID, QStringLiteral("password")));
}

} // namespace
