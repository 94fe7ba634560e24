// Locking and unlocking a note with the notes below it, as one operation of the notebook: which
// notes changed, which failed and which keep another password, with files and index in step.
#include "tests/core/notebook/NotebookFixture.h"

#include "core/crypto/HCMngr.h"
#include "core/notebook/IndexFile.h"

using namespace notebook_test;
using testing_support::readFile;

namespace {

const QByteArray kMarker = "plain words 5KQ2";

class LockTree : public NotebookTest {
protected:
    void SetUp() override
    {
        NotebookTest::SetUp();
        nb->HashManager = &hashes;
        nb->CryptManager = &ciphers;
        hashes.SetStoredClassName(QStringLiteral("THash_RipeMD256"));
        ciphers.SetHashManager(&hashes);
        makeWork(); // root - A - B - C, each with a body file
        c = nb->Add(QStringLiteral("C"), b->ID);
        writeBody(c, "{\\rtf1 C}");
        writeBody(a->ID, "{\\rtf1 A " + kMarker + "}");
        writeBody(b->ID, "{\\rtf1 B " + kMarker + "}");
    }
    bool plainOnDisk(const QString& id) const { return readFile(nb->GetFilePath(id)).contains(kMarker); }
    // The lock flag of the note as the index file on disk records it.
    bool lockedInIndex(const QString& id) const
    {
        TNoteCollection onDisk;
        if (!core::notebook::readIndexFile(nb->FileName(), onDisk))
            return false;
        for (int i = 0; i < onDisk.Count(); ++i)
            if (onDisk.idAt(i) == id)
                return onDisk.refAt(i)->Locked;
        return false;
    }

    THashManager hashes;
    TCipherManager ciphers;
    QString c;
};

} // namespace

TEST_F(LockTree, RecursiveLockThenUnlockRoundTrips)
{
    const QByteArray bodyA = readFile(nb->GetFilePath(a->ID));
    TNoteBook::LockOutcome locked = nb->LockNotes(a->ID, QStringLiteral("pw"), true);
    EXPECT_EQ(locked.changed, (QStringList{a->ID, b->ID, c}));
    EXPECT_TRUE(locked.failed.isEmpty());
    for (const QString& id : {a->ID, b->ID, c}) {
        EXPECT_TRUE(nb->IsNodeLocked(id));
        EXPECT_TRUE(lockedInIndex(id));
    }
    EXPECT_FALSE(plainOnDisk(a->ID));
    EXPECT_FALSE(plainOnDisk(b->ID));
    EXPECT_FALSE(nb->IsNodeLocked(QStringLiteral("0")));

    TNoteBook::LockOutcome unlocked = nb->UnlockNotes(a->ID, QStringLiteral("pw"), true);
    EXPECT_EQ(unlocked.changed, (QStringList{a->ID, b->ID, c}));
    EXPECT_TRUE(unlocked.failed.isEmpty());
    EXPECT_TRUE(unlocked.otherPassword.isEmpty());
    EXPECT_EQ(readFile(nb->GetFilePath(a->ID)), bodyA);
    for (const QString& id : {a->ID, b->ID, c}) {
        EXPECT_FALSE(nb->IsNodeLocked(id));
        EXPECT_FALSE(lockedInIndex(id));
    }
}

// The step before each note may change the notebook: here it reads the index again, which frees
// every note object. The unlock goes on with the notes as they are now, none read after it is freed.
TEST_F(LockTree, UnlockGoesOnWhenTheStepBeforeANoteReloadsTheNotebook)
{
    const QString idA = a->ID;
    const QString idB = b->ID;
    ASSERT_EQ(nb->LockNotes(idA, QStringLiteral("pw"), true).changed, (QStringList{idA, idB, c}));
    const core::ObjectRef<TNote> before = nb->NoteRef(idB);
    int reloads = 0;
    const TNoteBook::LockOutcome unlocked =
        nb->UnlockNotes(idA, QStringLiteral("pw"), true, [this, &reloads](const QString&) {
            ++reloads;
            return nb->Load(false);
        });
    EXPECT_EQ(reloads, 3);
    EXPECT_FALSE(before);
    EXPECT_EQ(unlocked.changed, (QStringList{idA, idB, c}));
    EXPECT_TRUE(unlocked.failed.isEmpty());
    for (const QString& id : {idA, idB, c}) {
        EXPECT_FALSE(nb->IsNodeLocked(id));
        EXPECT_FALSE(lockedInIndex(id));
    }
    EXPECT_TRUE(plainOnDisk(idA));
    EXPECT_TRUE(plainOnDisk(idB));
}

TEST_F(LockTree, WithoutRecursionOnlyTheNoteChanges)
{
    EXPECT_EQ(nb->LockNotes(a->ID, QStringLiteral("pw"), false).changed, QStringList{a->ID});
    EXPECT_TRUE(plainOnDisk(b->ID));
    EXPECT_FALSE(nb->IsNodeLocked(b->ID));
    EXPECT_TRUE(nb->LockNotes(QStringLiteral("none"), QStringLiteral("pw"), true).changed.isEmpty());
}

// A note already locked keeps its own password, and unlocking with another one leaves it locked.
TEST_F(LockTree, ANoteLockedWithAnotherPasswordKeepsIt)
{
    ASSERT_EQ(nb->LockNotes(b->ID, QStringLiteral("own"), false).changed, QStringList{b->ID});
    const QByteArray cipherB = readFile(nb->GetFilePath(b->ID));
    const QString hashB = nb->NoteRef(b->ID)->PasswordHash;

    TNoteBook::LockOutcome locked = nb->LockNotes(a->ID, QStringLiteral("pw"), true);
    EXPECT_EQ(locked.changed, (QStringList{a->ID, c})) << "the walk goes on below a locked note";
    EXPECT_EQ(readFile(nb->GetFilePath(b->ID)), cipherB);
    EXPECT_EQ(nb->NoteRef(b->ID)->PasswordHash, hashB);

    TNoteBook::LockOutcome unlocked = nb->UnlockNotes(a->ID, QStringLiteral("pw"), true);
    EXPECT_EQ(unlocked.changed, (QStringList{a->ID, c}));
    EXPECT_EQ(unlocked.otherPassword, QStringList{b->ID});
    EXPECT_TRUE(nb->IsNodeLocked(b->ID));
    EXPECT_EQ(readFile(nb->GetFilePath(b->ID)), cipherB);
}

// The caller may refuse a note (its latest changes are not written yet): it stays as it is and is
// named as failed; the others change.
TEST_F(LockTree, ARefusedNoteFailsAndStaysAsItIs)
{
    const QString refused = b->ID;
    const auto refuseB = [&](const QString& id) -> core::Result<> {
        if (id == refused)
            return core::Failure{QStringLiteral("not saved yet"), QStringLiteral("not saved yet")};
        return {};
    };
    TNoteBook::LockOutcome locked = nb->LockNotes(a->ID, QStringLiteral("pw"), true, refuseB);
    EXPECT_EQ(locked.changed, (QStringList{a->ID, c}));
    EXPECT_EQ(locked.failed, QStringList{refused});
    EXPECT_TRUE(plainOnDisk(refused));
    EXPECT_FALSE(lockedInIndex(refused));
    EXPECT_TRUE(logContains(QStringLiteral("Lock note \"B\": not saved yet")));

    nb->LockNotes(refused, QStringLiteral("pw"), false);
    TNoteBook::LockOutcome unlocked = nb->UnlockNotes(a->ID, QStringLiteral("pw"), true, refuseB);
    EXPECT_EQ(unlocked.failed, QStringList{refused});
    EXPECT_TRUE(nb->IsNodeLocked(refused));
    EXPECT_FALSE(plainOnDisk(refused));
}
