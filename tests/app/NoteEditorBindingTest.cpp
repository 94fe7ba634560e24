// Opening notes in the editor and writing them back to the note the editor holds: plain notes as
// RTF, locked notes enciphered, nothing written for a locked note that is not open.
#include "tests/app/WorkspaceFixture.h"

#include <QFontComboBox>
#include <QListWidget>

using namespace workspace_fixture;

namespace {

// Ids of the notes that startWithNotes builds; L, made from 'C', is the locked one.
const QString A = id('A');
const QString B = id('B');
const QString L = id('C');
const QString D = id('D');
// A password with a non-ASCII letter and a blank, so enciphering and deciphering are tried beyond
// plain ASCII.
const QString kPassword = QStringLiteral("s3cret p\u00e4ss");
// What the editor shows, read-only, for a locked note that has not been opened with its password.
const QString kProtected =
    QStringLiteral("This record protected by password. You should enter password to access record.");

// startWithNotes builds the Default notebook with four notes. A has no text and so no file; B has
// text; L is locked with kPassword. D has B where the others have "0", so deleting B takes D
// along.
class NoteEditorBinding : public WorkspaceTest {
protected:
    void startWithNotes(const QByteArray& ini = QByteArray())
    {
        makeNotebook(userFolder(), QStringLiteral("Default"),
                     {{A, QStringLiteral("0"), QStringLiteral("Alpha"), {}, {}, {}},
                      {B, QStringLiteral("0"), QStringLiteral("Beta"), "beta text", {}, {}},
                      {L, QStringLiteral("0"), QStringLiteral("Locked"), "locked marker zq7", kPassword, {}},
                      {D, B, QStringLiteral("Delta"), "delta text", {}, {}}});
        start(ini);
    }
};

// The two orders in which the tree's change and the editor's exit can come.
struct LeaveCase {
    const char* name;
    bool focusFirst; // the click moves the focus before the selection (a mouse click)
};

// Runs the test below once for each LeaveCase order.
class LeavingANote : public NoteEditorBinding, public ::testing::WithParamInterface<LeaveCase> {};

// Leaving A after typing must write A.note exactly once, as RTF. Later focus changes and
// storeOpenNote must neither write A again nor write B, which was opened but not changed.
TEST_P(LeavingANote, WritesTheNoteOnceAsRtfAndTheEditorExitWritesNothingMore)
{
    startWithNotes();
    WriteCounter writes(userFolder() + QStringLiteral("/Default"));
    click(A);
    EXPECT_TRUE(editorText().isEmpty()); // no file yet: an empty note
    EXPECT_FALSE(noteEditor()->isReadOnly());
    typeInEditor(QStringLiteral("Hello xyz"));
    // A mouse click moves the focus, then the selection. The other branch moves the selection
    // first and takes the focus from the editor afterwards, so both store triggers fire, in both
    // orders.
    if (GetParam().focusFirst) {
        click(B);
    } else {
        selectNode(B); // the selection moves while the editor keeps the focus
        tree()->setFocus();
        QApplication::processEvents();
    }
    // One write, although both the selection change and the editor's loss of focus came; the
    // second must find nothing left to store.
    EXPECT_EQ(writes.count(A + QStringLiteral(".note")), 1);
    EXPECT_EQ(editorText().trimmed(), QStringLiteral("beta text"));
    EXPECT_EQ(frm->editorBinding().noteId(), B);

    // Later exits of the editor write neither note.
    noteEditor()->setFocus();
    QApplication::processEvents();
    tree()->setFocus();
    QApplication::processEvents();
    frm->storeOpenNote();
    EXPECT_EQ(writes.count(A + QStringLiteral(".note")), 1);
    EXPECT_EQ(writes.count(B + QStringLiteral(".note")), 0);

    const QString path = noteFile(A);
    const QByteArray bytes = testing_support::readFile(path);
    // The RTF header is checked first, then the text as read by two different readers, textOf and
    // unrtfText.
    EXPECT_TRUE(bytes.startsWith("{\\rtf1")) << bytes.toStdString();
    EXPECT_TRUE(textOf(bytes).contains(QStringLiteral("Hello xyz"))) << textOf(bytes).toStdString();
    EXPECT_TRUE(unrtfText(path).contains(QStringLiteral("Hello xyz"))) << unrtfText(path).toStdString();

    // Opened again, the note shows what was typed.
    click(A);
    EXPECT_EQ(editorText().trimmed(), QStringLiteral("Hello xyz"));
    // Opening A again puts it first in RecentNotes.
    EXPECT_EQ(frm->RecentNotes.first(), A);
}

INSTANTIATE_TEST_SUITE_P(Orders, LeavingANote,
                         ::testing::Values(LeaveCase{"MouseClick", true}, LeaveCase{"SelectionFirst", false}),
                         [](const auto& test) { return std::string(test.param.name); });

// Losing the focus alone, with no other note chosen, is enough to write B's typed text to its
// file.
TEST_F(NoteEditorBinding, EditorExitWritesTheOpenNote)
{
    startWithNotes();
    click(B);
    typeInEditor(QStringLiteral(" more"));
    tree()->setFocus(); // the editor loses the focus
    QApplication::processEvents();
    EXPECT_TRUE(textOf(testing_support::readFile(noteFile(B))).contains(QStringLiteral("beta text more")));
}

// answerPassword queues the password for the prompt, and an empty list from answered means no
// message was shown while opening. After typing and leaving, L's file must differ from before and
// still not start as RTF. No file under the folder may hold the note's plain text.
TEST_F(NoteEditorBinding, LockedNoteOpenedWithItsPasswordIsWrittenBackEnciphered)
{
    startWithNotes();
    const QByteArray before = testing_support::readFile(noteFile(L));
    ASSERT_FALSE(before.isEmpty());
    EXPECT_FALSE(before.startsWith("{\\rtf"));

    answerPassword(kPassword);
    EXPECT_EQ(answered([&] { click(L); }), QStringList());
    EXPECT_TRUE(editorText().contains(QStringLiteral("locked marker zq7")));
    EXPECT_FALSE(noteEditor()->isReadOnly());
    EXPECT_EQ(frm->editorBinding().kind(), EditorBinding::Kind::LockedOpen);

    typeInEditor(QStringLiteral(" q"));
    click(B);
    const QByteArray after = testing_support::readFile(noteFile(L));
    EXPECT_NE(after, before);
    EXPECT_FALSE(after.startsWith("{\\rtf"));
    EXPECT_FALSE(anyFileHolds(m_dir.path(), "locked marker")) << "plain text of a locked note on disk";

    // The core deciphers it with the password into RTF holding the new text.
    const QByteArray rtf = frm->NoteBook->LoadDecrypted(noteFile(L), kPassword).value();
    EXPECT_TRUE(textOf(rtf).contains(QStringLiteral("locked marker zq7 q"))) << textOf(rtf).toStdString();
    EXPECT_EQ(noteEditor()->isReadOnly(), false); // B is plain and editable
}

// One way of refusing the password prompt; invalidMessage tells whether an "Invalid password!"
// message is expected.
struct RefusedCase {
    const char* name;
    std::optional<QString> password; // none: the prompt is cancelled
    bool invalidMessage;
};

class RefusedPassword : public NoteEditorBinding, public ::testing::WithParamInterface<RefusedCase> {};

// Every refused answer must leave L closed: the protected text in a read-only editor, kind
// LockedClosed, an empty link list, and L's file unchanged byte for byte.
TEST_P(RefusedPassword, LeavesTheNoteClosedAndWritesNothing)
{
    startWithNotes();
    const QByteArray before = testing_support::readFile(noteFile(L));
    click(B); // the tags and links of B are shown before
    answerPassword(GetParam().password);
    // An Ok is queued only when the message is expected, that is for a wrong, blank or empty
    // password.
    if (GetParam().invalidMessage)
        widgets::Prompts::setNextAnswer(QMessageBox::Ok);
    const QStringList told = GetParam().invalidMessage ? QStringList{QStringLiteral("Vardelle: Invalid password!")}
                                                       : QStringList();
    EXPECT_EQ(answered([&] { click(L); }), told);
    EXPECT_EQ(editorText(), kProtected);
    EXPECT_TRUE(noteEditor()->isReadOnly());
    EXPECT_EQ(frm->editorBinding().kind(), EditorBinding::Kind::LockedClosed);
    EXPECT_EQ(linkList()->count(), 0);

    // Whatever happens to the editor now, nothing reaches the note's file.
    noteEditor()->setFocus();
    // Text goes in through the cursor, which a read-only editor does not stop, so the editor
    // really holds changes that must not be stored.
    noteEditor()->textCursor().insertText(QStringLiteral("typed over"));
    frm->storeOpenNote();
    click(A);
    frm->storeOpenNote();
    EXPECT_EQ(testing_support::readFile(noteFile(L)), before);
    EXPECT_FALSE(anyFileHolds(m_dir.path(), "locked marker"));
    EXPECT_FALSE(anyFileHolds(m_dir.path(), "typed over"));
}

// Blanks and an empty string count as a wrong password and get the message; only Cancel ends the
// prompt with no message.
INSTANTIATE_TEST_SUITE_P(
    Answers, RefusedPassword,
    ::testing::Values(RefusedCase{"Wrong", QStringLiteral("wrong"), true}, RefusedCase{"Cancel", std::nullopt, false},
                      RefusedCase{"Blanks", QStringLiteral("   "), true}, RefusedCase{"Empty", QString(), true}),
    [](const auto& test) { return std::string(test.param.name); });

// With prompts noted instead of shown, starting with L as LastNote must select L and show the
// protected text. answered must report no prompt, and L's file must stay unchanged through leaving
// L and exiting.
TEST_F(NoteEditorBinding, LockedLastNoteAtStartAsksNothingAndStaysUnchanged)
{
    widgets::Prompts::setUnattended(true); // a prompt would be noted, not shown
    startWithNotes("[Notebook]\r\nDefault=Default\r\nLastNote=" + L.toLatin1() + "\r\n");
    EXPECT_EQ(answered([] {}), QStringList());
    EXPECT_EQ(frm->selectedNoteId(), L);
    EXPECT_EQ(editorText(), kProtected);
    const QByteArray before = testing_support::readFile(noteFile(L));
    click(B);
    exitProgram();
    // Packed at Exit: the archive's copy of the note is the same bytes.
    ASSERT_TRUE(QFileInfo::exists(userFolder() + QStringLiteral("/Default.vrk")));
    TNoteBook nb;
    nb.setFileName(userFolder() + QStringLiteral("/Default/Default.ntb"));
    // The notebook left in the folder must still load after the exit.
    ASSERT_TRUE(nb.Load(true));
    EXPECT_EQ(testing_support::readFile(noteFile(L)), before);
}

// Deleting B with unsaved typing must remove the files of B and its child D and move the selection
// to "0". The focus changes, storeOpenNote and applicationDeactivated that follow must bring
// neither file back, and the notebook no longer finds B.
TEST_F(NoteEditorBinding, DeletedNoteNeverGetsItsFileBack)
{
    startWithNotes();
    click(B);
    typeInEditor(QStringLiteral(" unsaved"));
    // Yes is queued for the confirmation, whose exact text answered returns.
    widgets::Prompts::setNextAnswer(QMessageBox::Yes);
    EXPECT_EQ(answered([&] { frm->deleteSelectedNote(); }),
              QStringList{QStringLiteral("Confirm: Do you wish to delete selected note and all the children notes?")});
    EXPECT_FALSE(QFileInfo::exists(noteFile(B)));
    EXPECT_FALSE(QFileInfo::exists(noteFile(D)));
    EXPECT_EQ(frm->selectedNoteId(), QStringLiteral("0"));
    noteEditor()->setFocus();
    QApplication::processEvents();
    tree()->setFocus();
    QApplication::processEvents();
    frm->storeOpenNote();
    frm->applicationDeactivated();
    EXPECT_FALSE(QFileInfo::exists(noteFile(B)));
    EXPECT_FALSE(QFileInfo::exists(noteFile(D)));
    EXPECT_EQ(frm->NoteBook->Find(B), -1);
}

// A note file that is not RTF must open read-only and keep its bytes through typing, storeOpenNote
// and leaveOpenNote.
TEST_F(NoteEditorBinding, NoteFileThatIsNotRtfIsShownReadOnlyAndKept)
{
    makeNotebook(
        userFolder(), QStringLiteral("Default"), {{A, QStringLiteral("0"), QStringLiteral("Alpha"), {}, {}, {}}});
    start();
    const QByteArray junk("\x01\x02 not rtf at all \xff", 20);
    // The junk is written after start, where A had no file, so it is what click(A) reads.
    testing_support::writeFile(noteFile(A), junk);
    click(A);
    EXPECT_TRUE(noteEditor()->isReadOnly());
    noteEditor()->textCursor().insertText(QStringLiteral("x"));
    frm->storeOpenNote();
    frm->leaveOpenNote();
    EXPECT_EQ(testing_support::readFile(noteFile(A)), junk);
}

// A's links point to B, to D and to E, which is not in the notebook. The panel sorts them by
// comment (alpha, gone, zeta), so row 2 leads to B.
TEST_F(NoteEditorBinding, LinksPanelListsCommentsInOrderAndJumps)
{
    makeNotebook(userFolder(), QStringLiteral("Default"),
        {{A, QStringLiteral("0"), QStringLiteral("Alpha"), {}, {},
             {{B, QStringLiteral("zeta link")}, {D, QStringLiteral("alpha link")}, {id('E'), QStringLiteral("gone")}}},
            {B, QStringLiteral("0"), QStringLiteral("Beta"), "beta text", {}, {}},
            {D, QStringLiteral("0"), QStringLiteral("Delta"), {}, {}, {}}});
    start();
    click(A);
    ASSERT_EQ(linkList()->count(), 3);
    EXPECT_EQ(linkList()->item(0)->text(), QStringLiteral("alpha link"));
    EXPECT_EQ(linkList()->item(1)->text(), QStringLiteral("gone"));
    EXPECT_EQ(linkList()->item(2)->text(), QStringLiteral("zeta link"));
    linkList()->setCurrentRow(2);
    frm->editorPanel()->followSelectedLink();
    EXPECT_EQ(frm->selectedNoteId(), B);
    EXPECT_EQ(editorText().trimmed(), QStringLiteral("beta text"));
    click(A);
    linkList()->setCurrentRow(1); // a link to a note that is gone selects nothing
    frm->editorPanel()->followSelectedLink();
    EXPECT_EQ(frm->selectedNoteId(), A);
}

// Bad input in either box must leave the format alone. A size of 17 changes only the size, and a
// listed family changes only the family, each keeping the other.
TEST_F(NoteEditorBinding, FontBoxesChangeOnlyTheirOwnPartOfTheFormat)
{
    startWithNotes();
    click(B);
    noteEditor()->selectAll();
    const QTextCharFormat before = noteEditor()->currentCharFormat();

    auto* fontBox = control<QFontComboBox>(*frm, "cmbFont");
    auto* sizeBox = control<QComboBox>(*frm, "cmbFontSize");
    EditorPanel* panel = frm->editorPanel();
    sizeBox->setEditText(QStringLiteral("abc"));
    panel->applyFontSize();
    EXPECT_EQ(noteEditor()->currentCharFormat(), before);

    fontBox->setEditText(QStringLiteral("No Such Font Family 123"));
    panel->applyFontFamily();
    EXPECT_EQ(noteEditor()->currentCharFormat(), before);

    sizeBox->setEditText(QStringLiteral("17"));
    panel->applyFontSize();
    QTextCharFormat f = noteEditor()->currentCharFormat();
    EXPECT_EQ(f.fontPointSize(), 17);
    EXPECT_EQ(f.fontFamilies(), before.fontFamilies());

    // At least two families are needed so that the last one can be picked.
    ASSERT_GT(fontBox->count(), 1);
    const QString other = fontBox->itemText(fontBox->count() - 1);
    fontBox->setCurrentIndex(fontBox->count() - 1);
    panel->applyFontFamily();
    f = noteEditor()->currentCharFormat();
    EXPECT_EQ(f.fontFamilies().toStringList(), QStringList{other});
    EXPECT_EQ(f.fontPointSize(), 17);

    // Moving the caret updates the boxes without changing the text.
    noteEditor()->moveCursor(QTextCursor::Start);
    panel->showCaretFont();
    EXPECT_EQ(sizeBox->currentText(), QStringLiteral("17"));
    // The earlier format changes left the document modified, and showCaretFont must not clear
    // that.
    EXPECT_TRUE(noteEditor()->document()->isModified());
}

} // namespace
