// The recycle bin: notes dropped on it move to the recycle notebook with their content, are viewed
// read-only, restored with their content, or deleted for good; a note that cannot move stays.
#include "tests/app/WorkspaceFixture.h"
#include "tests/support/Controls.h"

#include "app/RecycleImage.h"
#include "app/RecyclePanel.h"
#include "widgets/NoteTreeModel.h"
#include "widgets/Prompts.h"
#include "core/notebook/IndexFile.h"
#include "scripting/NoteTreeView.h"

#include <QDir>
#include <QMimeData>
#include <QToolButton>
#include <QTreeView>

using namespace workspace_fixture;
using testing_support::control;
using widgets::Prompts;

namespace {

const QString kRoot = QStringLiteral("0");
const QString A = id('A');
const QString B = id('B');
const QString K = id('C'); // has a child
const QString KC = id('D');
const QString L = id('E'); // locked
const QString kPassword = QStringLiteral("bin pass");
const QString kLockedWarning =
    QStringLiteral("You can't delete any locked record. You should unlock a record before deleting. ");

// The notes listed in an index file on disk: identifier -> (parent, caption).
QHash<QString, QPair<QString, QString>> indexNotes(const QString& path)
{
    TNoteCollection notes;
    const auto read = core::notebook::readIndex(testing_support::readFile(path), notes);
    EXPECT_TRUE(read.has_value()) << path.toStdString() << ": "
                                  << (read ? std::string() : read.error().detail.toStdString());
    QHash<QString, QPair<QString, QString>> out;
    for (int i = 0; i < notes.Count(); ++i)
        out.insert(notes.idAt(i), {notes.refAt(i)->ParentID, notes.refAt(i)->Caption});
    return out;
}

class RecycleBin : public WorkspaceTest {
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        // A question no test answers is noted, not shown.
        Prompts::setUnattended(true);
    }
    void TearDown() override
    {
        Prompts::reset();
        WorkspaceTest::TearDown();
    }
    RecyclePanel* panel() const { return frm->recyclePanel(); }
    QTreeView* recycleTree() const { return control<QTreeView>(*frm, "RecycleTree"); }
    // The recycle tree's row of the recycled note (invalid when it shows none).
    QModelIndex recycledRow(const QString& recycledId) const { return panel()->recycleModel()->indexOf(recycledId); }
    QToolButton* showButton() const { return control<QToolButton>(*frm, "SpeedButton1"); }
    RecycleImage* image() const { return control<RecycleImage>(*frm, "imgRecycle"); }
    // Runs a command of the recycle tree's menu.
    void menu(const char* name) { testing_support::click(*frm, name); }
    // Selects a node of the recycle tree, as a right click does before the menu opens.
    void selectRecycled(const QString& recycledId)
    {
        if (!panel()->recycledNotesShown())
            panel()->toggleRecycledNotes();
        recycleTree()->setCurrentIndex(recycledRow(recycledId));
    }
    void startWithNotes()
    {
        makeNotebook(userFolder(), QStringLiteral("Default"),
                     {{A, kRoot, QStringLiteral("Alpha"), "alpha text", {}, {}},
                      {B, kRoot, QStringLiteral("Beta"), "beta text", {}, {}},
                      {K, kRoot, QStringLiteral("Kin"), "kin text", {}, {}},
                      {KC, K, QStringLiteral("Kin child"), "kin child text", {}, {}},
                      {L, kRoot, QStringLiteral("Locked"), "locked text", kPassword, {}}});
        start();
    }
    QString recycleFolder() const { return userFolder() + QStringLiteral("/Recycle"); }
    QString recycleIndex() const { return recycleFolder() + QStringLiteral("/Recycle.ntb"); }
    QString recycledFile(const QString& noteId) const { return recycleFolder() + QLatin1Char('/') + noteId + ".note"; }
    QString openIndex() const { return userFolder() + QStringLiteral("/Default/Default.ntb"); }
    QByteArray bytes(const QString& path) const { return testing_support::readFile(path); }
    // The identifiers of the recycled notes, in tree order.
    QStringList recycled() const
    {
        QStringList ids;
        const QModelIndex root = recycledRow(kRoot);
        for (int i = 0; root.isValid() && i < recycleTree()->model()->rowCount(root); ++i)
            ids << widgets::NoteTreeModel::noteOf(recycleTree()->model()->index(i, 0, root));
        return ids;
    }
    // Selects the note and drops it on the recycle image; what it asked (answered by what the test
    // queued through Prompts).
    QStringList drop(const QString& noteId)
    {
        selectNode(noteId);
        QApplication::processEvents();
        panel()->noteDropped(tree());
        return Prompts::takeAsked();
    }
    void dropPlain(const QString& noteId)
    {
        EXPECT_TRUE(drop(noteId).isEmpty());
    }
    // Shows the recycled notes and clicks one of them, as the user would.
    void view(const QString& recycledId)
    {
        if (!panel()->recycledNotesShown())
            panel()->toggleRecycledNotes();
        const QModelIndex row = recycledRow(recycledId);
        ASSERT_TRUE(row.isValid());
        recycleTree()->scrollTo(row);
        QTest::mouseClick(recycleTree()->viewport(), Qt::LeftButton, {}, recycleTree()->visualRect(row).center());
        QApplication::processEvents();
    }
    // Every file of the open notebook's folder with its bytes.
    QHash<QString, QByteArray> notebookFiles() const
    {
        QHash<QString, QByteArray> files;
        const QDir dir(userFolder() + QStringLiteral("/Default"));
        for (const QString& name : dir.entryList(QDir::Files))
            if (name.endsWith(QLatin1String(".note")))
                files.insert(name, bytes(dir.filePath(name)));
        return files;
    }
};

struct RefusedDrop {
    const char* name;
    QString note;
    const char* message; // empty: nothing is said
};

class RefusedDrops : public RecycleBin, public ::testing::WithParamInterface<RefusedDrop> {};

TEST_P(RefusedDrops, ChangeNoFile)
{
    startWithNotes();
    const auto files = notebookFiles();
    const QByteArray index = bytes(openIndex());
    const QByteArray recycleIndexBefore = bytes(recycleIndex());
    const QString message = QString::fromUtf8(GetParam().message);
    // Selecting the locked note asks for its password first: cancelled.
    if (GetParam().note == L)
        answerPassword(std::nullopt);
    if (!message.isEmpty())
        Prompts::setNextAnswer(QMessageBox::Ok);
    const QStringList seen = drop(GetParam().note);
    if (message.isEmpty())
        EXPECT_TRUE(seen.isEmpty()) << seen.join('\n').toStdString();
    else
        EXPECT_EQ(seen, QStringList{QStringLiteral("Warning: ") + message});
    EXPECT_EQ(notebookFiles(), files);
    EXPECT_EQ(bytes(openIndex()), index);
    EXPECT_EQ(bytes(recycleIndex()), recycleIndexBefore);
    EXPECT_TRUE(recycled().isEmpty());
    EXPECT_TRUE(node(GetParam().note).isValid());
}

INSTANTIATE_TEST_SUITE_P(
    Notes, RefusedDrops,
    ::testing::Values(
        RefusedDrop{"Root", kRoot, ""},
        RefusedDrop{"WithChildren", K, "You can't move this note to recycle bin, because it has child notes."},
        RefusedDrop{"Locked", L, "You can't delete any locked record. You should unlock a record before deleting. "}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(RecycleBin, DroppedNoteMovesWithWhatWasTypedAndLeavesTheNotebook)
{
    startWithNotes();
    click(A);
    typeInEditor(QStringLiteral(" typed before the drop"));
    dropPlain(A);

    ASSERT_EQ(recycled().size(), 1);
    const QString newId = recycled().first();
    EXPECT_NE(newId, A);
    // The bin's tree selects the note it took; scripts see that tree as Recycle.Tree.
    EXPECT_EQ(panel()->selectedRecycledId(), newId);
    EXPECT_EQ(scripting::noteTreeView(*frm->Recycle), recycleTree());
    const auto bin = indexNotes(recycleIndex());
    ASSERT_TRUE(bin.contains(newId));
    EXPECT_EQ(bin.value(newId), qMakePair(kRoot, QStringLiteral("Alpha")));
    EXPECT_TRUE(unrtfText(recycledFile(newId)).contains(QStringLiteral("alpha text typed before the drop")));
    EXPECT_FALSE(QFileInfo::exists(noteFile(A)));
    EXPECT_FALSE(indexNotes(openIndex()).contains(A));
    EXPECT_FALSE(node(A).isValid());
    // The parent is selected and shown.
    EXPECT_EQ(frm->selectedNoteId(), kRoot);
    EXPECT_EQ(frm->editorBinding().noteId(), kRoot);
}

TEST_F(RecycleBin, DropsFromAnythingButTheNoteTreeAreRefused)
{
    startWithNotes();
    selectNode(B);
    panel()->noteDropped(nullptr);
    panel()->noteDropped(recycleTree());
    panel()->noteDropped(image());
    EXPECT_TRUE(recycled().isEmpty());

    // A drop from outside the program (no source in this process) is not accepted by the image.
    QMimeData mime;
    mime.setText(QStringLiteral("text from elsewhere"));
    const QPointF at(image()->rect().center());
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(image(), &enter);
    EXPECT_FALSE(enter.isAccepted());
    QDropEvent dropEvent(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(image(), &dropEvent);
    ASSERT_TRUE(testing_support::settle());
    EXPECT_FALSE(dropEvent.isAccepted());
    EXPECT_TRUE(recycled().isEmpty());
    EXPECT_TRUE(node(B).isValid());
}

TEST_F(RecycleBin, NoteNeverSavedIsListedAndViewedEmpty)
{
    startWithNotes();
    click(B);
    Prompts::setNextText(QStringLiteral("Unsaved"));
    EXPECT_EQ(answered([&] { frm->addChildNote(); }), QStringList{QStringLiteral("New Note Creation: Input New Note Name")});
    const QString fresh = frm->selectedNoteId();
    ASSERT_FALSE(QFileInfo::exists(noteFile(fresh)));
    dropPlain(fresh);
    ASSERT_EQ(recycled().size(), 1);
    EXPECT_EQ(recycledRow(recycled().first()).data().toString(), QStringLiteral("Unsaved"));
    view(recycled().first());
    EXPECT_TRUE(editorText().isEmpty());
    EXPECT_TRUE(noteEditor()->isReadOnly());
}

// The viewed recycled text never reaches a note of the open notebook, whatever writes come after.
TEST_F(RecycleBin, ViewedNoteIsReadOnlyAndNeverWrittenIntoTheTreeNote)
{
    startWithNotes();
    dropPlain(A);
    click(B);
    const auto files = notebookFiles();
    view(recycled().first());
    EXPECT_EQ(editorText().trimmed(), QStringLiteral("alpha text"));
    EXPECT_TRUE(noteEditor()->isReadOnly());
    EXPECT_EQ(frm->editorBinding().kind(), EditorBinding::Kind::RecycleView);
    EXPECT_EQ(frm->selectedNoteId(), B); // the tree keeps its note

    noteEditor()->textCursor().insertText(QStringLiteral("sneaked in"));
    noteEditor()->setFocus();
    QApplication::processEvents();
    frm->storeOpenNote();
    frm->applicationDeactivated();
    panel()->toggleRecycledNotes(); // hidden: the tree's note is shown again
    EXPECT_EQ(editorText().trimmed(), QStringLiteral("beta text"));
    click(K);
    EXPECT_EQ(notebookFiles(), files);
    EXPECT_FALSE(anyFileHolds(userFolder(), "sneaked in"));
    EXPECT_FALSE(textOf(bytes(noteFile(B))).contains(QStringLiteral("alpha")));
}

TEST_F(RecycleBin, RestoredNoteKeepsItsContentUnderTheRootWithANewIdentifier)
{
    startWithNotes();
    dropPlain(B);
    const QString binId = recycled().first();
    const QByteArray content = bytes(recycledFile(binId));
    ASSERT_FALSE(content.isEmpty());
    view(binId);
    menu("mnuRestore");

    EXPECT_FALSE(panel()->recycledNotesShown());
    EXPECT_FALSE(frm->noteTreePane()->isHidden());
    EXPECT_EQ(showButton()->text(), QStringLiteral("Deleted Notes"));
    EXPECT_TRUE(recycled().isEmpty());
    EXPECT_FALSE(indexNotes(recycleIndex()).contains(binId));
    EXPECT_FALSE(QFileInfo::exists(recycledFile(binId)));

    const QString restored = frm->selectedNoteId();
    EXPECT_NE(restored, B);
    EXPECT_NE(restored, binId);
    EXPECT_EQ(indexNotes(openIndex()).value(restored), qMakePair(kRoot, QStringLiteral("Beta")));
    EXPECT_EQ(editorText().trimmed(), QStringLiteral("beta text"));
    EXPECT_EQ(frm->editorBinding().kind(), EditorBinding::Kind::Plain);
    // Leaving the restored note keeps the copied content.
    click(A);
    EXPECT_EQ(bytes(noteFile(restored)), content);
    EXPECT_TRUE(frm->NoteBook->NoteRef(restored)->TagCollection.Count() == 0);
}

TEST_F(RecycleBin, ShowAndHideAlternateFromTheButtonAndTheImage)
{
    startWithNotes();
    EXPECT_FALSE(panel()->recycledNotesShown());
    EXPECT_EQ(showButton()->text(), QStringLiteral("Deleted Notes"));
    EXPECT_EQ(image()->toolTip(), QStringLiteral("Drag deleting notes here"));
    EXPECT_EQ(control<QWidget>(*frm, "Panel8")->height(), 41);
    const int treeHeight = tree()->height();
    QTest::mouseClick(showButton(), Qt::LeftButton);
    EXPECT_TRUE(panel()->recycledNotesShown());
    EXPECT_TRUE(frm->noteTreePane()->isHidden());
    EXPECT_EQ(showButton()->text(), QStringLiteral("Hide Recycled Notes"));
    // The recycled notes take the note tree's place.
    EXPECT_TRUE(QTest::qWaitFor([&] { return recycleTree()->height() >= treeHeight - 2; }, 5000))
        << recycleTree()->height() << " < " << treeHeight;
    QTest::mouseClick(image(), Qt::LeftButton);
    EXPECT_FALSE(panel()->recycledNotesShown());
    EXPECT_FALSE(frm->noteTreePane()->isHidden());
    EXPECT_EQ(showButton()->text(), QStringLiteral("Deleted Notes"));
    QTest::mouseClick(image(), Qt::LeftButton);
    EXPECT_TRUE(panel()->recycledNotesShown());
}

TEST_F(RecycleBin, HidingTheBinShowsTheTreesSelectedNoteEditableAgain)
{
    startWithNotes();
    dropPlain(B);
    click(A);
    // The bin's root leaves the editor empty and read-only while the bin shows.
    view(kRoot);
    EXPECT_TRUE(noteEditor()->isReadOnly());
    EXPECT_TRUE(editorText().isEmpty());
    panel()->toggleRecycledNotes();
    EXPECT_EQ(editorText().trimmed(), QStringLiteral("alpha text"));
    EXPECT_FALSE(noteEditor()->isReadOnly());
    EXPECT_EQ(frm->editorBinding().kind(), EditorBinding::Kind::Plain);
    EXPECT_EQ(frm->editorBinding().noteId(), frm->selectedNoteId());
}

TEST_F(RecycleBin, CommandsOnTheRecycleRootAndAnEmptyBinDoNothing)
{
    startWithNotes();
    selectRecycled(kRoot);
    const QByteArray index = bytes(openIndex());
    menu("mnuDelete5");
    menu("mnuRestore");
    menu("mnuDeleteAll");
    const QStringList seen = Prompts::takeAsked();
    EXPECT_TRUE(seen.isEmpty()) << seen.join('\n').toStdString();
    EXPECT_EQ(bytes(openIndex()), index);
    EXPECT_TRUE(recycledRow(kRoot).isValid());
}

TEST_F(RecycleBin, DeleteAndDeleteAllAreWrittenAtOnce)
{
    startWithNotes();
    dropPlain(A);
    dropPlain(B);
    dropPlain(KC);
    ASSERT_EQ(recycled().size(), 3);
    const QStringList ids = recycled();
    view(ids.at(0));

    Prompts::setNextAnswer(QMessageBox::No);
    menu("mnuDelete5");
    EXPECT_EQ(recycled().size(), 3);
    EXPECT_EQ(editorText().trimmed(), QStringLiteral("alpha text")) << "the view stays while nothing is deleted";

    Prompts::takeAsked();
    Prompts::setNextAnswer(QMessageBox::Yes);
    menu("mnuDelete5");
    EXPECT_EQ(Prompts::takeAsked(),
              QStringList{QStringLiteral("Confirm: Do you wish to delete selected note irretrievably?")});
    EXPECT_FALSE(recycled().contains(ids.at(0)));
    EXPECT_FALSE(QFileInfo::exists(recycledFile(ids.at(0))));
    EXPECT_FALSE(indexNotes(recycleIndex()).contains(ids.at(0)));
    EXPECT_TRUE(editorText().isEmpty()) << "the deleted note's view is gone";

    Prompts::setNextAnswer(QMessageBox::No);
    menu("mnuDeleteAll");
    EXPECT_EQ(recycled().size(), 2);
    Prompts::setNextAnswer(QMessageBox::Yes);
    menu("mnuDeleteAll");
    EXPECT_EQ(Prompts::takeAsked(),
              QStringList(2, QStringLiteral("Confirm: Do you wish to delete all the notes from recycled bin?")));
    EXPECT_TRUE(recycled().isEmpty());
    const auto left = indexNotes(recycleIndex());
    EXPECT_EQ(left.size(), 1);
    EXPECT_TRUE(left.contains(kRoot));
    for (const QString& id : ids)
        EXPECT_FALSE(QFileInfo::exists(recycledFile(id)));
}

// A body file that cannot be read keeps the note where it is, on both ways.
TEST_F(RecycleBin, NoteWhoseFileCannotBeCopiedStaysWhereItWas)
{
    startWithNotes();
    // A folder in place of the note's file: it exists but cannot be read as a file.
    ASSERT_TRUE(QFile::remove(noteFile(A)));
    ASSERT_TRUE(QDir().mkpath(noteFile(A)));
    Prompts::setNextAnswer(QMessageBox::Ok);
    const QStringList seen = drop(A);
    EXPECT_TRUE(seen.value(0).startsWith(QStringLiteral("Warning: The note \"Alpha\" could not be moved")));
    EXPECT_TRUE(seen.value(0).contains(QStringLiteral("stays where it is"))) << seen.join('\n').toStdString();
    EXPECT_TRUE(node(A).isValid());
    EXPECT_TRUE(indexNotes(openIndex()).contains(A));
    EXPECT_TRUE(recycled().isEmpty());
    EXPECT_EQ(indexNotes(recycleIndex()).size(), 1);

    dropPlain(B);
    const QString binId = recycled().first();
    ASSERT_TRUE(QFile::remove(recycledFile(binId)));
    ASSERT_TRUE(QDir().mkpath(recycledFile(binId)));
    const auto before = indexNotes(openIndex());
    selectRecycled(binId);
    Prompts::setNextAnswer(QMessageBox::Ok);
    menu("mnuRestore");
    const QStringList restore = Prompts::takeAsked();
    EXPECT_TRUE(restore.value(0).contains(QStringLiteral("stays in the recycle bin"))) << restore.join('\n').toStdString();
    EXPECT_EQ(recycled(), QStringList{binId});
    EXPECT_TRUE(indexNotes(recycleIndex()).contains(binId));
    EXPECT_EQ(indexNotes(openIndex()), before);
}

// A recycle bin whose archive could not be read takes nothing: a dropped note stays, and the
// archive is kept as it was.
TEST_F(RecycleBin, UnreadableBinTakesNoNote)
{
    const QByteArray junk("not a cabinet archive at all");
    testing_support::writeFile(userFolder() + QStringLiteral("/Recycle.vrk"), junk);
    startWithNotes();
    Prompts::setNextAnswer(QMessageBox::Ok);
    const QStringList seen = drop(A);
    EXPECT_TRUE(seen.value(0).contains(QStringLiteral("stays where it is"))) << seen.join('\n').toStdString();
    EXPECT_TRUE(node(A).isValid());
    EXPECT_TRUE(QFileInfo::exists(noteFile(A)));
    EXPECT_TRUE(indexNotes(openIndex()).contains(A));
    exitProgram();
    EXPECT_EQ(bytes(userFolder() + QStringLiteral("/Recycle.vrk")), junk);
}

// A locked note put in the bin from outside the commands asks for its password to be viewed and
// stays locked when restored.
TEST_F(RecycleBin, LockedRecycledNoteAsksItsPasswordAndStaysLockedWhenRestored)
{
    startWithNotes();
    // As a script would: a note of the bin locked with a password.
    const QString binId = frm->Recycle->Add(QStringLiteral("Secret"), kRoot);
    testing_support::writeFile(recycledFile(binId), rtfOf("secret words"));
    frm->Recycle->EncryptNote(binId, kPassword);
    const QByteArray cipher = bytes(recycledFile(binId));

    for (const QString& wrong : {QStringLiteral("   "), QStringLiteral("wrong")}) {
        answerPassword(wrong);
        Prompts::setNextAnswer(QMessageBox::Ok);
        view(binId);
        EXPECT_EQ(Prompts::takeAsked(), QStringList{QStringLiteral("Vardelle: Invalid password!")});
        EXPECT_EQ(editorText(), QStringLiteral("This record protected by password. You should enter password to "
                                               "access record."));
    }
    answerPassword(kPassword);
    view(binId);
    EXPECT_EQ(editorText().trimmed(), QStringLiteral("secret words"));
    EXPECT_TRUE(noteEditor()->isReadOnly());
    EXPECT_EQ(bytes(recycledFile(binId)), cipher);

    // The restored note opens as a locked note does: it asks for its password.
    answerPassword(std::nullopt);
    menu("mnuRestore");
    EXPECT_EQ(Prompts::pendingAnswers(), 0);
    const QString restored = frm->selectedNoteId();
    EXPECT_TRUE(frm->NoteBook->NoteRef(restored)->Locked);
    EXPECT_EQ(node(restored).data(widgets::NoteTreeModel::ImageRole).toInt(), niLocked);
    EXPECT_EQ(bytes(noteFile(restored)), cipher);
    EXPECT_TRUE(
        textOf(frm->NoteBook->LoadDecrypted(noteFile(restored), kPassword).value()).contains(QStringLiteral("secret")));
    EXPECT_FALSE(anyFileHolds(m_dir.path(), "secret words"));
}

TEST_F(RecycleBin, RecycledNotesAreKeptFromOneRunToTheNext)
{
    startWithNotes();
    dropPlain(A);
    const QString binId = recycled().first();
    exitProgram();
    frm.reset();
    EXPECT_TRUE(QFileInfo::exists(userFolder() + QStringLiteral("/Recycle.vrk")));
    start();
    EXPECT_EQ(recycled(), QStringList{binId});
    view(binId);
    EXPECT_EQ(editorText().trimmed(), QStringLiteral("alpha text"));
}

} // namespace
