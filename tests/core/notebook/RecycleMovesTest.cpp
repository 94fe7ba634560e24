// Moving notes to the recycle notebook and back: what moves, what is refused, and a failure at each
// step leaving both notebooks, in memory and on disk, as they were.
#include "core/notebook/RecycleMoves.h"

#include "tests/core/notebook/NotebookFixture.h"
#include "tests/support/FullDisk.h"

#include "core/notebook/IndexFile.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

using namespace notebook_test;
using core::notebook::moveToRecycle;
using core::notebook::restoreFromRecycle;

namespace {

const QString kRoot = QStringLiteral("0");

// Every file of a folder (not its sub-folders) with its bytes.
QMap<QString, QByteArray> filesOf(const QString& folder)
{
    QMap<QString, QByteArray> files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        files.insert(name, testing_support::readFile(dir.filePath(name)));
    return files;
}

// The notes an index file on disk lists: identifier -> "parent/caption".
QMap<QString, QString> indexOnDisk(const QString& path)
{
    TNoteCollection notes;
    const auto read = core::notebook::readIndex(testing_support::readFile(path), notes);
    EXPECT_TRUE(read.has_value()) << path.toStdString();
    QMap<QString, QString> out;
    for (int i = 0; i < notes.Count(); ++i)
        out.insert(notes.idAt(i), notes.refAt(i)->ParentID + QLatin1Char('/') + notes.refAt(i)->Caption);
    return out;
}

// The notes a notebook holds in memory, in order: "id parent/caption [locked] tags".
QStringList inMemory(TNoteBook& nb)
{
    QStringList out;
    for (int i = 0; i < nb.NoteCollection()->Count(); ++i) {
        const core::ObjectRef<TNote> n = nb.NoteCollection()->refAt(i);
        QString line = n->ID + QLatin1Char(' ') + n->ParentID + QLatin1Char('/') + n->Caption;
        if (n->Locked)
            line += QStringLiteral(" locked:") + n->PasswordHash;
        for (int t = 0; t < n->TagCollection.Count(); ++t)
            line += QLatin1Char(' ') + n->TagCollection.at(t)->TagName + QLatin1Char('=') + n->TagCollection.at(t)->Value;
        line += QStringLiteral(" links:") + QString::number(n->LinkCollection.Count());
        if (nb.IsPlaced(n->ID))
            line += QStringLiteral(" under ") + nb.ParentOf(n->ID);
        out << line;
    }
    return out;
}

class RecycleMoves : public NotebookTest {
protected:
    // "Work": root, A (with a child B), B (tagged, linked to A), C (a leaf); and an empty bin.
    void SetUp() override
    {
        NotebookTest::SetUp();
        makeWork();
        c = nb->NoteRef(nb->Add(QStringLiteral("C"), kRoot));
        writeBody(c->ID, "{\\rtf1 C}");
        b->TagCollection.AddTag(QStringLiteral("Status"), QStringLiteral("open"), QString());
        b->LinkCollection.AddLink(b->ID, a->ID, QStringLiteral("to A"));
        ASSERT_TRUE(nb->Save(false).has_value());
        bin = std::make_unique<TNoteBook>();
        bin->NewNotebook(notes(QStringLiteral("Recycle/Recycle.ntb")));
        ASSERT_TRUE(bin->Save(false).has_value());
    }
    void TearDown() override
    {
        bin.reset();
        NotebookTest::TearDown();
    }
    QString workFolder() const { return notes(QStringLiteral("Work")); }
    QString binFolder() const { return notes(QStringLiteral("Recycle")); }
    // Both notebooks in memory and on disk.
    struct State {
        QStringList work, bin;
        QMap<QString, QByteArray> workFiles, binFiles;
        bool operator==(const State&) const = default;
    };
    State state() { return {inMemory(*nb), inMemory(*bin), filesOf(workFolder()), filesOf(binFolder())}; }
    // Both notebooks as before, told apart for the failure message.
    void expectUnchanged(const State& before)
    {
        const State now = state();
        EXPECT_EQ(now.work.join('\n').toStdString(), before.work.join('\n').toStdString());
        EXPECT_EQ(now.bin.join('\n').toStdString(), before.bin.join('\n').toStdString());
        EXPECT_EQ(QStringList(now.workFiles.keys()).join(' ').toStdString(),
                  QStringList(before.workFiles.keys()).join(' ').toStdString());
        EXPECT_EQ(QStringList(now.binFiles.keys()).join(' ').toStdString(),
                  QStringList(before.binFiles.keys()).join(' ').toStdString());
        EXPECT_TRUE(now == before);
    }

    std::unique_ptr<TNoteBook> bin;
    core::ObjectRef<TNote> c;
};

TEST_F(RecycleMoves, ANoteMovesWithItsCaptionAndBodyAndComesBackUnderTheRoot)
{
    const QString id = b->ID;
    const QByteArray body = testing_support::readFile(nb->GetFilePath(id));
    const core::Result<QString> moved = moveToRecycle(*nb, id, *bin);
    ASSERT_TRUE(moved.has_value()) << moved.error().message.toStdString();
    const QString binId = moved.value();
    EXPECT_NE(binId, id);
    // In the bin, on disk: under its root, with the body byte for byte; tags and links stay behind.
    EXPECT_EQ(indexOnDisk(bin->FileName()).value(binId), QStringLiteral("0/B"));
    EXPECT_EQ(testing_support::readFile(bin->GetFilePath(binId)), body);
    EXPECT_EQ(bin->ParentOf(binId), kRoot);
    EXPECT_EQ(bin->NoteRef(binId)->TagCollection.Count(), 0);
    EXPECT_EQ(bin->NoteRef(binId)->LinkCollection.Count(), 0);
    // Gone from the notebook, in memory and on disk.
    EXPECT_EQ(nb->Find(id), -1);
    EXPECT_FALSE(nb->IsPlaced(id));
    EXPECT_FALSE(indexOnDisk(nb->FileName()).contains(id));
    EXPECT_FALSE(QFileInfo::exists(nb->GetFilePath(id)));

    const core::Result<QString> restored = restoreFromRecycle(*bin, binId, *nb);
    ASSERT_TRUE(restored.has_value()) << restored.error().message.toStdString();
    EXPECT_NE(restored.value(), binId);
    EXPECT_EQ(nb->ParentOf(restored.value()), kRoot); // under the root, not under A
    EXPECT_EQ(indexOnDisk(nb->FileName()).value(restored.value()), QStringLiteral("0/B"));
    EXPECT_EQ(testing_support::readFile(nb->GetFilePath(restored.value())), body);
    EXPECT_FALSE(bin->IsPlaced(binId));
    EXPECT_FALSE(indexOnDisk(bin->FileName()).contains(binId));
    EXPECT_FALSE(QFileInfo::exists(bin->GetFilePath(binId)));
}

TEST_F(RecycleMoves, ANoteWithoutABodyFileMovesWithoutOne)
{
    const QString id = nb->Add(QStringLiteral("Never written"), kRoot);
    const core::Result<QString> moved = moveToRecycle(*nb, id, *bin);
    ASSERT_TRUE(moved.has_value()) << moved.error().message.toStdString();
    EXPECT_EQ(indexOnDisk(bin->FileName()).value(moved.value()), QStringLiteral("0/Never written"));
    EXPECT_FALSE(QFileInfo::exists(bin->GetFilePath(moved.value())));
}

// A locked note put into the bin from outside the commands comes back locked, its body as it was.
TEST_F(RecycleMoves, ALockedRecycledNoteIsRestoredLocked)
{
    const QString binId = bin->Add(QStringLiteral("Secret"), kRoot);
    testing_support::writeFile(bin->GetFilePath(binId), "enciphered bytes");
    ASSERT_TRUE(bin->SetNoteLocked(binId, true, QStringLiteral("check value")));
    const core::Result<QString> restored = restoreFromRecycle(*bin, binId, *nb);
    ASSERT_TRUE(restored.has_value()) << restored.error().message.toStdString();
    const core::ObjectRef<TNote> note = nb->NoteRef(restored.value());
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->Locked);
    EXPECT_EQ(note->PasswordHash, QStringLiteral("check value"));
    EXPECT_TRUE(testing_support::readFile(nb->FileName()).contains("Locked=\"True\""));
    EXPECT_EQ(testing_support::readFile(nb->GetFilePath(restored.value())), QByteArray("enciphered bytes"));
}

// The test's notebooks, for the cases of the tables below.
class RecycleCase : public RecycleMoves {
public:
    TNote* noteA() const { return a.get(); }
    TNote* noteB() const { return b.get(); }
    TNote* noteC() const { return c.get(); }
    TNoteBook& work() { return *nb; }
    TNoteBook& recycle() { return *bin; }
};

// A restore is refused, changing nothing, when the notebook cannot take the note or the recycled
// note has notes below it (a script may have put them there): those would be deleted with it.
TEST_F(RecycleMoves, ARestoreIsRefusedWhereItWouldLoseANote)
{
    const QString binId = bin->Add(QStringLiteral("Parent"), kRoot);
    const QString childId = bin->Add(QStringLiteral("Child"), binId);
    ASSERT_TRUE(bin->Save(false).has_value());
    State before = state();
    core::Result<QString> restored = restoreFromRecycle(*bin, binId, *nb);
    ASSERT_FALSE(restored.has_value());
    EXPECT_EQ(restored.error().message,
              QStringLiteral("The note has notes below it in the recycle bin; restore those first."));
    expectUnchanged(before);

    nb->Clear(); // as after an index that could not be read
    before = state();
    restored = restoreFromRecycle(*bin, childId, *nb);
    ASSERT_FALSE(restored.has_value());
    EXPECT_EQ(restored.error().message, QStringLiteral("There is no open notebook to restore the note into."));
    EXPECT_FALSE(core::notebook::checkRestore(*bin, childId, *nb).has_value());
    expectUnchanged(before);
}

struct Refusal {
    const char* name;
    std::function<QString(RecycleCase&)> note; // sets up the case, gives the note to move
    const char* message;
};

class RefusedMove : public RecycleCase, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedMove, ChangesNothing)
{
    const QString id = GetParam().note(*this);
    const State before = state();
    const core::Result<QString> moved = moveToRecycle(*nb, id, *bin);
    ASSERT_FALSE(moved.has_value());
    EXPECT_EQ(moved.error().message, QString::fromUtf8(GetParam().message));
    expectUnchanged(before);
}

INSTANTIATE_TEST_SUITE_P(
    Notes, RefusedMove,
    ::testing::Values(
        Refusal{"Root", [](RecycleCase&) { return QStringLiteral("0"); }, "There is no such note to move."},
        Refusal{"Unknown", [](RecycleCase&) { return QStringLiteral("no such id"); }, "There is no such note to move."},
        Refusal{"WithChildren", [](RecycleCase& test) { return test.noteA()->ID; },
                "You can't move this note to recycle bin, because it has child notes."},
        Refusal{"Locked",
                [](RecycleCase& test) {
                    test.work().SetNoteLocked(test.noteC()->ID, true, QStringLiteral("check"));
                    return test.noteC()->ID;
                },
                "You can't delete any locked record. You should unlock a record before deleting. "},
        Refusal{"BinNotRead",
                [](RecycleCase& test) {
                    test.recycle().Clear(); // as after an index that could not be read: no root
                    return test.noteC()->ID;
                },
                "The recycle bin can't be used now; the note stays where it is."}),
    [](const auto& test) { return std::string(test.param.name); });

// A folder in place of a file: it exists but can be neither read nor written over as a file, even by root.
void folderInPlaceOf(const QString& path)
{
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/x")));
}

// A step that fails part way: what breaks it, and what the message says after the note's name.
struct Breakage {
    const char* name;
    // Breaks the step for the note; what it gives is held until the move is over.
    std::function<std::shared_ptr<void>(RecycleCase&, const QString& id)> breakIt;
    const char* why;
};

class FailedMove : public RecycleCase, public ::testing::WithParamInterface<Breakage> {};

// B sits in the middle of the notebook's notes, under A, with a tag and a link: all of it must come back.
TEST_P(FailedMove, LeavesBothNotebooksAsTheyWereAndLosesNoNote)
{
    const QString id = b->ID;
    const int position = nb->Find(id);
    ASSERT_LT(position, nb->NoteCollection()->Count() - 1);
    std::shared_ptr<void> held = GetParam().breakIt(*this, id);
    const QByteArray body = testing_support::readFile(nb->GetFilePath(id));
    const State before = state();
    core::Result<QString> moved = moveToRecycle(*nb, id, *bin);
    held.reset();
    ASSERT_FALSE(moved.has_value());
    EXPECT_TRUE(moved.error().message.startsWith(
        QStringLiteral("The note \"B\" could not be moved to the recycle bin and stays where it is: ")
        + QString::fromUtf8(GetParam().why)))
        << moved.error().message.toStdString();
    EXPECT_TRUE(logContains(QStringLiteral("Move note \"B\" to the recycle bin: "))) << logLines().join('\n').toStdString();

    // The note is where it was, with its tag, link and body; the bin has nothing new; both indexes
    // on disk are as they were.
    expectUnchanged(before);
    EXPECT_EQ(nb->Find(id), position);
    EXPECT_EQ(nb->ParentOf(id), a->ID);
    EXPECT_EQ(bin->ChildCount(kRoot), 0);

    // Mended, the same move goes through: nothing half done is in its way.
    for (const QString& path : {nb->FileName(), bin->FileName(), nb->GetFilePath(id)}) {
        if (QFileInfo(path).isDir()) {
            ASSERT_TRUE(QDir(path).removeRecursively());
        }
    }
    if (!QFileInfo::exists(nb->GetFilePath(id)))
        writeBody(id, "{\\rtf1 B mended}");
    ASSERT_TRUE(nb->Save(false).has_value());
    ASSERT_TRUE(bin->Save(false).has_value());
    moved = moveToRecycle(*nb, id, *bin);
    ASSERT_TRUE(moved.has_value()) << moved.error().message.toStdString();
    EXPECT_EQ(indexOnDisk(bin->FileName()).keys(), (QList<QString>{kRoot, moved.value()}));
    EXPECT_FALSE(indexOnDisk(nb->FileName()).contains(id));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FailedMove,
    ::testing::Values(
        Breakage{"BodyUnreadable",
                 [](RecycleCase& test, const QString& id) {
                     folderInPlaceOf(test.work().GetFilePath(id));
                     return std::shared_ptr<void>();
                 },
                 ""},
        Breakage{"BinIndexUnwritable",
                 [](RecycleCase& test, const QString&) {
                     folderInPlaceOf(test.recycle().FileName());
                     return std::shared_ptr<void>();
                 },
                 "the recycle bin's index could not be written"},
        Breakage{"BodyNotWrittenInTheBin",
                 [](RecycleCase& test, const QString& id) {
                     // A body larger than a write may be now, the indexes smaller.
                     testing_support::writeFile(test.work().GetFilePath(id), "{\\rtf1 " + QByteArray(64 * 1024, 'b') + "}");
                     return std::static_pointer_cast<void>(std::make_shared<testing_support::FileSizeLimit>(16 * 1024));
                 },
                 ""},
        Breakage{"NotebookIndexUnwritable",
                 [](RecycleCase& test, const QString&) {
                     folderInPlaceOf(test.work().FileName());
                     return std::shared_ptr<void>();
                 },
                 "the notebook's index could not be written"}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
