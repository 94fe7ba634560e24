// Notes' bodies: a plain note's file holds its RTF, a locked note's only its enciphered bytes and only
// its own password reads them; a write that fails keeps the edit, which every reading then gives and the
// next save writes.
#include "tests/core/notebook/NotebookFixture.h"

#include "core/notebook/NoteBodies.h"
#include "tests/support/FullDisk.h"

#include <QDir>

#include <functional>
#include <memory>

using core::notebook::NoteBodies;
using notebook_test::NotebookTest;

namespace {

// The password that locks note A. The wrong-password test also tries it with a trailing space
// added.
const QString kPassword = QStringLiteral("secret");

class NoteBodiesTest : public NotebookTest {
protected:
    void SetUp() override
    {
        NotebookTest::SetUp();
        // The tests below work on notes a and b, which are there once this has run.
        makeWork();
    }

    // Locks note A with kPassword: its file holds "{\rtf1 A}" enciphered.
    void lockA()
    {
        // Locking must succeed, and afterwards the file must no longer hold the plain RTF, so
        // later reads really go through the cipher.
        ASSERT_TRUE(nb->EncryptNote(a->ID, kPassword).has_value());
        ASSERT_NE(testing_support::readFile(path(a)), QByteArray("{\\rtf1 A}"));
    }
    // The body path comes from the notebook by the note's ID, so it follows wherever the
    // notebook's folder is.
    QString path(const core::ObjectRef<TNote>& note) const { return nb->GetFilePath(note->ID); }

    // One NoteBodies per test. It holds the edits that failed writes kept, and isUnsaved, kept and
    // writeKept see only what this object kept.
    NoteBodies bodies;
};

TEST_F(NoteBodiesTest, APlainNoteIsWrittenAndReadAsItsRtf)
{
    // write returns a Result<bool>: an error when the write fails, false when there was nowhere to
    // write (see ABodyWithoutAPlaceIsNotWritten), and true when the file was written.
    const core::Result<bool> written = bodies.write(*nb, a->ID, path(a), "{\\rtf1 edited}");
    ASSERT_TRUE(written.has_value()) << written.error().message.toStdString();
    EXPECT_TRUE(written.value());
    EXPECT_EQ(testing_support::readFile(path(a)), QByteArray("{\\rtf1 edited}"));
    const core::Result<QByteArray> read = NoteBodies::readFile(path(a));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read.value(), QByteArray("{\\rtf1 edited}"));
    // A successful write keeps nothing behind.
    EXPECT_FALSE(bodies.isUnsaved(path(a)));
}

TEST_F(NoteBodiesTest, ALockedNoteIsWrittenEncipheredAndReadWithItsPassword)
{
    lockA();
    // opens takes the notebook and the note's ID, not the body path.
    EXPECT_TRUE(NoteBodies::opens(*nb, a->ID, kPassword));
    const core::Result<bool> written = bodies.writeLocked(*nb, a->ID, path(a), "{\\rtf1 locked edit}", kPassword);
    ASSERT_TRUE(written.has_value()) << written.error().message.toStdString();
    EXPECT_TRUE(written.value());
    EXPECT_FALSE(testing_support::readFile(path(a)).contains("locked edit")) << "only enciphered bytes on the disk";

    const core::Result<QByteArray> read = bodies.readLocked(*nb, path(a), kPassword);
    ASSERT_TRUE(read.has_value()) << read.error().detail.toStdString();
    EXPECT_EQ(read.value(), QByteArray("{\\rtf1 locked edit}"));
    // The reading made for another thread gives the same, with a cipher of its own.
    const core::Result<QByteArray> inThread = bodies.lockedReader(*nb, path(a), kPassword)();
    ASSERT_TRUE(inThread.has_value()) << inThread.error().detail.toStdString();
    EXPECT_EQ(inThread.value(), QByteArray("{\\rtf1 locked edit}"));
}

TEST_F(NoteBodiesTest, AWrongPasswordOpensNothingAndWritesNothing)
{
    lockA();
    const QByteArray before = testing_support::readFile(path(a));
    // Besides a wrong word, the list includes an empty password, spaces only, and the right
    // password with a trailing space, so the check is exact and trims nothing.
    for (const QString& wrong : {QStringLiteral("wrong"), QString(), QStringLiteral("   "), kPassword + ' '}) {
        SCOPED_TRACE(wrong.toStdString());
        EXPECT_FALSE(NoteBodies::opens(*nb, a->ID, wrong));
    }
    const core::Result<QByteArray> read = bodies.readLocked(*nb, path(a), QStringLiteral("wrong"));
    ASSERT_FALSE(read.has_value());
    // Only the detail is checked here; it must carry a reason.
    EXPECT_FALSE(read.error().detail.isEmpty());

    const core::Result<bool> written = bodies.writeLocked(*nb, a->ID, path(a), "{\\rtf1 x}", QStringLiteral("wrong"));
    ASSERT_FALSE(written.has_value());
    EXPECT_TRUE(written.error().message.startsWith(QStringLiteral("The note \"A\" could not be saved. ")))
        << written.error().message.toStdString();
    // The failed write left the file byte for byte as it was.
    EXPECT_EQ(testing_support::readFile(path(a)), before);
    EXPECT_FALSE(bodies.isUnsaved(path(a))) << "nothing to keep: no enciphered bytes were made";
}

TEST_F(NoteBodiesTest, AMissingBodyFileIsAnEmptyNoteThatTheFirstWriteMakes)
{
    ASSERT_TRUE(QFile::remove(path(a)));
    const core::Result<QByteArray> plain = NoteBodies::readFile(path(a));
    ASSERT_FALSE(plain.has_value());
    // A missing file is a failure for readFile, with a message and a detail that names the path.
    // size gives 0 for it.
    EXPECT_FALSE(plain.error().message.isEmpty());
    EXPECT_TRUE(plain.error().detail.contains(path(a)));
    EXPECT_EQ(bodies.size(path(a)), 0);

    // A locked note without a file yet (locked before it was ever written) is empty, not an error.
    ASSERT_TRUE(QFile::remove(path(b)));
    // B is marked locked by hand with the hash of kPassword. This gives a locked note whose body
    // file was never made.
    b->Locked = true;
    b->PasswordHash = nb->HashPassword(kPassword);
    const core::Result<QByteArray> locked = bodies.readLocked(*nb, path(b), kPassword);
    ASSERT_TRUE(locked.has_value()) << locked.error().detail.toStdString();
    EXPECT_TRUE(locked.value().isEmpty());

    // Writing A again creates the file that was removed.
    ASSERT_TRUE(bodies.write(*nb, a->ID, path(a), "{\\rtf1 new}").has_value());
    EXPECT_EQ(testing_support::readFile(path(a)), QByteArray("{\\rtf1 new}"));
}

TEST_F(NoteBodiesTest, ABodyWithoutAPlaceIsNotWritten)
{
    struct Case {
        const char* name;
        std::function<void(const QString& id)> takeThePlace;
    };
    // Each case takes away the place the body would go, in a different way, after the path has
    // already been taken.
    const Case cases[] = {
        {"the note deleted", [this](const QString& id) { nb->DeleteNote(id); }},
        {"the notebook's folder gone",
         [this](const QString&) { ASSERT_TRUE(QDir(notes(QStringLiteral("Work"))).removeRecursively()); }},
        {"the program's folder gone",
         [this](const QString&) { core::setProgramFolder(m_dir.file(QStringLiteral("gone"))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The notebook is rebuilt for every case, and the Work folder is removed between TearDown
        // and SetUp so no case sees the previous one's leftovers.
        TearDown();
        QDir(notes(QStringLiteral("Work"))).removeRecursively();
        SetUp();
        // The ID and path are read before takeThePlace runs, so the write aims at the place the
        // note had.
        const QString id = a->ID;
        const QString file = path(a);
        c.takeThePlace(id);
        const core::Result<bool> written = bodies.write(*nb, id, file, "{\\rtf1 late}");
        // A missing place is not an error: write returns false and keeps nothing. This differs
        // from a failed write, which keeps the edit.
        ASSERT_TRUE(written.has_value());
        EXPECT_FALSE(written.value());
        EXPECT_FALSE(testing_support::readFile(file).contains("late"));
        EXPECT_FALSE(bodies.isUnsaved(file));
    }
}

// How a write runs out of room.
enum class Room { FullDisk, SizeLimit };

struct FailedWrite {
    const char* name;
    Room room;
    bool locked;
};

class KeptEdit : public NoteBodiesTest, public ::testing::WithParamInterface<FailedWrite> {};

TEST_P(KeptEdit, AFailedWriteKeepsTheEditForEveryReadingAndTheNextSave)
{
    const FailedWrite& c = GetParam();
    // The notebook lives on a disk of its own that can be filled.
    testing_support::SmallFileSystem disk(4 << 20);
    // Only the full-disk cases need the small file system. If it cannot be mounted, those cases
    // are skipped with the reason, while the size-limit cases still run.
    if (c.room == Room::FullDisk) {
        if (!disk.mounted())
            GTEST_SKIP() << disk.reason().toStdString();
        // The notebook is moved onto the small disk. a is replaced by a note of the new notebook,
        // which is given its body and saved there before the disk is filled.
        nb->Close();
        UserFolder = disk.path();
        nb->NewNotebook(disk.file(QStringLiteral("Disk/Disk.ntb")));
        a = nb->NoteRef(nb->Add(QStringLiteral("A"), QStringLiteral("0")));
        writeBody(a->ID, "{\\rtf1 A}");
        ASSERT_TRUE(nb->Save(false).has_value());
    }
    if (c.locked)
        lockA();
    const QString file = path(a);
    const QByteArray before = testing_support::readFile(file);
    // The edit is 64 KiB of 'e' wrapped in RTF. That is more than the 16 KiB limit, so the write
    // cannot succeed in either way of running out of room.
    const QByteArray edit = "{\\rtf1 " + QByteArray(64 * 1024, 'e') + "}";

    // Given a starting value so it can be assigned inside the block below.
    core::Result<bool> written = false;
    {
        // The size limit lives only inside this block, so it is lifted before the checks and the
        // saves that follow. A filled disk stays full until release.
        std::unique_ptr<testing_support::FileSizeLimit> limit;
        if (c.room == Room::FullDisk)
            ASSERT_TRUE(disk.fill());
        else
            limit = std::make_unique<testing_support::FileSizeLimit>(16 * 1024);
        written = c.locked ? bodies.writeLocked(*nb, a->ID, file, edit, kPassword) : bodies.write(*nb, a->ID, file, edit);
    }
    ASSERT_FALSE(written.has_value());
    EXPECT_TRUE(written.error().message.startsWith(QStringLiteral("The note \"A\" could not be saved. ")))
        << written.error().message.toStdString();
    EXPECT_EQ(testing_support::readFile(file), before) << "the old file stays whole";
    ASSERT_TRUE(bodies.isUnsaved(file));
    // While an edit is kept, size reports the kept bytes, not the file on disk.
    EXPECT_EQ(bodies.size(file), bodies.kept(file).size());
    if (c.locked) {
        // A locked edit is kept enciphered. readLocked and the thread reader must still return the
        // edit, so readings use the kept bytes rather than the old file.
        EXPECT_FALSE(bodies.kept(file).contains("eeee")) << "kept enciphered, as the file would hold it";
        const core::Result<QByteArray> read = bodies.readLocked(*nb, file, kPassword);
        ASSERT_TRUE(read.has_value()) << read.error().detail.toStdString();
        EXPECT_EQ(read.value(), edit);
        const core::Result<QByteArray> inThread = bodies.lockedReader(*nb, file, kPassword)();
        ASSERT_TRUE(inThread.has_value());
        EXPECT_EQ(inThread.value(), edit);
    } else {
        // A plain edit is kept as the RTF itself.
        EXPECT_EQ(bodies.kept(file), edit);
    }

    // Still no room: the save fails again and keeps the edit.
    if (c.room == Room::FullDisk) {
        // writeKept returns one Failure per body it could not write; with the disk still full that
        // is exactly one, for A.
        const QList<core::Failure> again = bodies.writeKept(nb.get(), false);
        ASSERT_EQ(again.size(), 1);
        EXPECT_TRUE(again.first().message.startsWith(QStringLiteral("The note \"A\" could not be saved. ")));
        EXPECT_TRUE(bodies.isUnsaved(file));
        disk.release();
    }
    // With room the next save writes it.
    EXPECT_TRUE(bodies.writeKept(nb.get(), false).isEmpty());
    EXPECT_FALSE(bodies.isUnsaved(file));
    if (c.locked) {
        const core::Result<QByteArray> read = bodies.readLocked(*nb, file, kPassword);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read.value(), edit);
    } else {
        EXPECT_EQ(testing_support::readFile(file), edit);
    }
    // The notebook is closed while the small disk is still there; the disk's destructor comes
    // after.
    nb->Close(); // before its disk goes
}

// The four cases cross the two ways of running out of room with plain and locked notes. The name
// field becomes the test's name.
INSTANTIATE_TEST_SUITE_P(Table, KeptEdit,
                         ::testing::Values(FailedWrite{"PlainOnAFullDisk", Room::FullDisk, false},
                                           FailedWrite{"LockedOnAFullDisk", Room::FullDisk, true},
                                           FailedWrite{"PlainOverASizeLimit", Room::SizeLimit, false},
                                           FailedWrite{"LockedOverASizeLimit", Room::SizeLimit, true}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(NoteBodiesTest, KeptBodiesOfNotesGoneOrDroppedAreNeverWritten)
{
    const QByteArray edit = "{\\rtf1 kept}";
    {
        // A 4-byte limit makes both writes fail, so both edits are kept.
        testing_support::FileSizeLimit limit(4);
        ASSERT_FALSE(bodies.write(*nb, a->ID, path(a), edit).has_value());
        ASSERT_FALSE(bodies.write(*nb, b->ID, path(b), edit).has_value());
    }
    const QString aFile = path(a);
    const QString bFile = path(b);
    nb->DeleteNote(b->ID);
    b = nullptr;
    // Only A's kept edit is written. B's was dropped together with the note, and writeKept still
    // reports no failure for it.
    EXPECT_TRUE(bodies.writeKept(nb.get(), false).isEmpty());
    EXPECT_EQ(testing_support::readFile(aFile), edit);
    EXPECT_FALSE(bodies.isUnsaved(bFile));
    EXPECT_NE(testing_support::readFile(bFile), edit) << "a deleted note never gets its file back";

    // Closing without saving drops what is kept.
    {
        testing_support::FileSizeLimit limit(4);
        ASSERT_FALSE(bodies.write(*nb, a->ID, aFile, "{\\rtf1 dropped}").has_value());
    }
    // Passing true drops the kept edit without writing it, so A's file keeps the earlier edit.
    EXPECT_TRUE(bodies.writeKept(nb.get(), true).isEmpty());
    EXPECT_FALSE(bodies.isUnsaved(aFile));
    EXPECT_EQ(testing_support::readFile(aFile), edit);
    // Without a notebook as well.
    {
        testing_support::FileSizeLimit limit(4);
        ASSERT_FALSE(bodies.write(*nb, a->ID, aFile, "{\\rtf1 no notebook}").has_value());
    }
    // With a null notebook there is nothing to write into, and the kept edit is dropped as well.
    EXPECT_TRUE(bodies.writeKept(nullptr, false).isEmpty());
    EXPECT_FALSE(bodies.isUnsaved(aFile));
}

} // namespace
