// The tags grid beside the editor and the Tag Editor: values edited in the grid reach the index,
// new tags and default values are handed down to the notes below.
#include "tests/app/TaggedNotebook.h"

#include "app/TagEditor.h"
#include "app/ValueListGrid.h"
#include "tests/support/Controls.h"
#include "scripting/ScriptHost.h"
#include "widgets/Prompts.h"

#include <QCheckBox>
#include <QDomDocument>
#include <QSplitter>

using namespace workspace_fixture;
using testing_support::control;
using widgets::Prompts;

namespace {

// P is the parent note, C1 and C2 are its two children, and L is the locked top-level note, as
// drawn in the tree above startWithNotes.
const QString P = id('A');
const QString C1 = id('B');
const QString C2 = id('C');
const QString L = id('D');
// This is L's password. No test supplies it at the prompt, so L stays closed in every test.
const QString kPassword = QStringLiteral("pw");

// The helpers read the index straight from disk with the XML library, so a check proves that a
// value was written and not just shown. They drive the grid with the keyboard as a user would, and
// they answer the Tag Editor through the Prompts dialog hook.
class TagsGrid : public WorkspaceTest {
protected:
    // root - P {Status: v1/open, Owner: ann/ann} - C1 {Status: c1/open}
    //                                            - C2 {}
    //      - L (locked) {Status: secret/open}
    void startWithNotes()
    {
        // Each tag is listed as name, value, default value; the later check "Status=v1/open" for P
        // bears this out. A parent of "0" puts the note at the top level, and an empty password
        // leaves the note unlocked.
        makeTaggedNotebook(userFolder(), QStringLiteral("Default"),
                           {{P, QStringLiteral("0"), QStringLiteral("Parent"),
                             {{QStringLiteral("Status"), QStringLiteral("v1"), QStringLiteral("open")},
                              {QStringLiteral("Owner"), QStringLiteral("ann"), QStringLiteral("ann")}}, {}},
                            {C1, P, QStringLiteral("Child one"),
                             {{QStringLiteral("Status"), QStringLiteral("c1"), QStringLiteral("open")}}, {}},
                            {C2, P, QStringLiteral("Child two"), {}, {}},
                            {L, QStringLiteral("0"), QStringLiteral("Locked"),
                             {{QStringLiteral("Status"), QStringLiteral("secret"), QStringLiteral("open")}}, kPassword}});
        // The notebook has to be on disk before start(), so the workspace finds it when it opens.
        start();
    }
    // The notebook "Default" lives in a folder of the same name, and its index is Default.ntb
    // inside that folder.
    QString indexFile() const { return userFolder() + QStringLiteral("/Default/Default.ntb"); }
    // "Name=Value/Default" of every tag of the note as the index file on disk has them.
    QString diskTags(const QString& noteId) const
    {
        // The marker strings "<unreadable>" and "<no note>" keep a failed comparison readable.
        // They also stay distinct from the empty string, which means a note with no tags, as C2
        // has.
        QDomDocument doc;
        if (!doc.setContent(testing_support::readFile(indexFile())))
            return QStringLiteral("<unreadable>");
        // elementsByTagName searches every descendant, so a note is found at any depth of the
        // tree.
        const QDomNodeList notes = doc.elementsByTagName(QStringLiteral("Note"));
        for (int i = 0; i < notes.size(); ++i) {
            const QDomElement note = notes.at(i).toElement();
            if (note.attribute(QStringLiteral("ID")) != noteId)
                continue;
            QStringList parts;
            const QDomNodeList tags = note.elementsByTagName(QStringLiteral("Tag"));
            for (int j = 0; j < tags.size(); ++j) {
                const QDomElement t = tags.at(j).toElement();
                // Each entry is written as TagName=TagValue/DefValue. For example, typing bob over
                // Owner leaves "Owner=bob/ann", because the default is untouched.
                parts << t.attribute(QStringLiteral("TagName")) + QLatin1Char('=') + t.attribute(QStringLiteral("TagValue"))
                             + QLatin1Char('/') + t.attribute(QStringLiteral("DefValue"));
            }
            return parts.join(QStringLiteral("; "));
        }
        // No Note element carries this ID.
        return QStringLiteral("<no note>");
    }
    // "Key=Value" of every row of a grid.
    static QString rows(const ValueListGrid* grid)
    {
        // The grid shows only the value column's text, never the defaults; the Tag Editor shows
        // those instead.
        QStringList parts;
        for (int r = 0; r < grid->rowCount(); ++r)
            parts << grid->key(r) + QLatin1Char('=') + grid->value(r);
        return parts.join(QStringLiteral("; "));
    }
    // The grid is looked up by its object name on the main form at each call, not kept in a
    // member.
    ValueListGrid* tagsGrid() const { return control<ValueListGrid>(*frm, "Tags"); }
    // Types a new value into a row of the tags grid, as the user does.
    void typeValue(int row, const QString& text)
    {
        // The grid needs focus and a current cell in the value column (1) before F2 opens the
        // in-place editor. processEvents lets the focus change land first.
        tagsGrid()->setFocus();
        tagsGrid()->setCurrentCell(row, 1);
        QApplication::processEvents();
        QTest::keyClick(tagsGrid(), Qt::Key_F2);
        // The open editor takes the focus. If the grid still had it, the keystrokes below would go
        // to the grid itself, so the assertion stops the test there. The edit is left open on
        // purpose: the tests check what leaving the grid does with it.
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, tagsGrid());
        // Select All makes the typed text replace the old value rather than add to it.
        QTest::keySequence(editor, QKeySequence::SelectAll);
        QTest::keyClicks(editor, text);
    }
    // Runs the Tag Editor for the selected note; 'edit' fills the dialog and closes it.
    void runTagEditor(const std::function<void(TagEditorDialog*)>& edit)
    {
        // The hook receives the dialog the command would show. 'edit' calls accept or reject on
        // it, so d.result() returns the outcome the command then acts on. A dialog of another type
        // fails the check, prints its class name and is returned unchanged.
        Prompts::setNextDialog([edit](QDialog& d) {
            auto* dialog = qobject_cast<TagEditorDialog*>(&d);
            EXPECT_NE(dialog, nullptr) << d.metaObject()->className();
            if (dialog)
                edit(dialog);
            return d.result();
        });
        frm->findChild<QAction*>(QStringLiteral("tbTagEditor"))->trigger();
        // Afterwards no queued answer may be left over and no message may have been asked. The
        // reset keeps this hook from reaching the next call.
        EXPECT_EQ(Prompts::pendingAnswers(), 0);
        EXPECT_EQ(Prompts::takeAsked(), QStringList());
        Prompts::reset();
    }
    static void setRow(TagEditorDialog* dialog, int row, const QString& key, const QString& value)
    {
        // The key and value are set straight on the table items, bypassing the editor. A duplicate
        // key set this way is refused, as AKeyAnotherRowHasIsRefused shows.
        control<ValueListGrid>(*dialog, "Tags")->item(row, 0)->setText(key);
        control<ValueListGrid>(*dialog, "Tags")->item(row, 1)->setText(value);
    }
};

TEST_F(TagsGrid, ShowsTheNotesTagsAndAnEditedValueReachesTheIndexWhenTheGridIsLeft)
{
    startWithNotes();
    click(P);
    EXPECT_EQ(rows(tagsGrid()), QStringLiteral("Status=v1; Owner=ann"));
    // Only values are typed in this grid; new tags and names come from the Tag Editor.
    EXPECT_FALSE(tagsGrid()->item(0, 0)->flags() & Qt::ItemIsEditable); // names are not edited here
    typeValue(1, QStringLiteral("bob"));
    click(C1); // the focus goes to the tree, then the selection moves
    // The typed value reached P's entry on disk while its default "ann" stayed as it was. The
    // commit happened when focus left the grid, before the selection moved to C1.
    EXPECT_EQ(diskTags(P), QStringLiteral("Status=v1/open; Owner=bob/ann"));
    // The grid now shows C1's single tag, so it was reloaded for the new selection.
    EXPECT_EQ(rows(tagsGrid()), QStringLiteral("Status=c1"));
    EXPECT_EQ(diskTags(C1), QStringLiteral("Status=c1/open"));
}

TEST_F(TagsGrid, TheColumnsFillTheGridAtTheDefaultSizeAndFollowItsWidth)
{
    startWithNotes();
    click(P);
    QApplication::processEvents();
    // The two columns must fill the viewport to within 2 pixels without overflowing, and the value
    // column must take at least a third. For a viewport 300 wide, the key and value widths must
    // sum to 298..300, with the value at least 100.
    auto columnsFit = [this] {
        const int width = tagsGrid()->viewport()->width();
        const int key = tagsGrid()->columnWidth(0);
        const int value = tagsGrid()->columnWidth(1);
        return width > 0 && key > 0 && value > 0 && key + value <= width && key + value >= width - 2
               && value >= width / 3;
    };
    EXPECT_TRUE(columnsFit()) << tagsGrid()->columnWidth(0) << " + " << tagsGrid()->columnWidth(1) << " in "
                              << tagsGrid()->viewport()->width();
    const int before = tagsGrid()->columnWidth(1);
    auto* split = frm->findChild<QSplitter*>(QStringLiteral("EditorSplitter"));
    ASSERT_NE(split, nullptr);
    const QList<int> sizes = split->sizes();
    // 100 pixels move from the splitter's first pane to its second. The test expects the grid's
    // pane to widen, so the value column grows as well.
    split->setSizes({sizes[0] - 100, sizes[1] + 100});
    QApplication::processEvents();
    EXPECT_TRUE(columnsFit());
    EXPECT_GT(tagsGrid()->columnWidth(1), before);
}

TEST_F(TagsGrid, ANoteWithoutTagsShowsOneEmptyRowAndLeavingTheGridStillWritesTheIndex)
{
    startWithNotes();
    click(C2);
    // A note without tags still shows one placeholder row, which isEmptyList reports as empty.
    EXPECT_TRUE(tagsGrid()->isEmptyList());
    EXPECT_EQ(tagsGrid()->rowCount(), 1);
    const QByteArray before = testing_support::readFile(indexFile());
    // The counter starts after the first read, so it sees only writes caused by focusing and
    // leaving the grid.
    WriteCounter writes(userFolder() + QStringLiteral("/Default"));
    tagsGrid()->setFocus();
    QApplication::processEvents();
    tree()->setFocus();
    QApplication::processEvents();
    // Leaving the grid writes the index exactly once. The bytes are unchanged, so the placeholder
    // row added no tag.
    EXPECT_EQ(writes.count(QStringLiteral("Default.ntb")), 1);
    EXPECT_EQ(testing_support::readFile(indexFile()), before);
}

TEST_F(TagsGrid, ALockedNoteNotOpenShowsNoTagsAndTakesNoneFromTheGrid)
{
    startWithNotes();
    click(P);
    // This edit of P's Status value stays open while the selection moves to L.
    typeValue(0, QStringLiteral("typed for P"));
    // The next password prompt is cancelled, so L stays locked.
    answerPassword(std::nullopt);
    EXPECT_EQ(answered([&] { click(L); }), QStringList());
    // A locked note that is not open shows nothing in the grid.
    EXPECT_TRUE(tagsGrid()->isEmptyList());
    tagsGrid()->setFocus();
    QApplication::processEvents();
    tree()->setFocus();
    QApplication::processEvents();
    // Going in and out of the grid again must not put anything into L. Meanwhile the edit left
    // open for P went to P and not to L.
    EXPECT_EQ(diskTags(L), QStringLiteral("Status=secret/open"));
    EXPECT_EQ(diskTags(P), QStringLiteral("Status=typed for P/open; Owner=ann/ann"));
}

TEST_F(TagsGrid, ANewTagIsHandedDownAndWrittenAtOnce)
{
    startWithNotes();
    click(P);
    runTagEditor([](TagEditorDialog* dialog) {
        // The dialog lists default values, not the note's values: Status shows "open", where the
        // grid shows "v1".
        EXPECT_EQ(rows(control<ValueListGrid>(*dialog, "Tags")), QStringLiteral("Status=open; Owner=ann")); // default values
        // Unchecked, the box lets the change reach the notes below P.
        // AKeyInAnotherCaseUpdatesTheTagAndARenamedKeyAddsOne checks it to mean the note alone.
        EXPECT_FALSE(control<QCheckBox>(*dialog, "CheckBox1")->isChecked());
        // Adding a row gives index 2 after Status and Owner.
        control<QAction>(*dialog, "ToolButton1")->trigger();
        setRow(dialog, 2, QStringLiteral("Level"), QStringLiteral("high"));
        control<QAction>(*dialog, "ToolButton1")->trigger(); // a row left blank creates nothing
        dialog->accept();
    });
    // The note itself starts with an empty value; the notes below get the default value.
    EXPECT_EQ(rows(tagsGrid()), QStringLiteral("Status=v1; Owner=ann; Level="));
    // The new tag is stored with an empty value and the default "high".
    EXPECT_EQ(diskTags(P), QStringLiteral("Status=v1/open; Owner=ann/ann; Level=/high"));
    // C1 keeps its own Status and gains Owner and Level, each with its value set to the default.
    EXPECT_EQ(diskTags(C1), QStringLiteral("Status=c1/open; Owner=ann/ann; Level=high/high"));
    // C2 had no tags. It receives all three, each with the default as its value, including
    // Status=open/open.
    EXPECT_EQ(diskTags(C2), QStringLiteral("Status=open/open; Owner=ann/ann; Level=high/high"));
    // L is not below P, so it is left alone.
    EXPECT_EQ(diskTags(L), QStringLiteral("Status=secret/open"));
}

TEST_F(TagsGrid, AKeyInAnotherCaseUpdatesTheTagAndARenamedKeyAddsOne)
{
    startWithNotes();
    click(P);
    runTagEditor([](TagEditorDialog* dialog) {
        // "STATUS" matches the existing Status tag regardless of case. Only its default changes to
        // "closed", and the stored name stays "Status".
        setRow(dialog, 0, QStringLiteral("STATUS"), QStringLiteral("closed"));
        // Renaming row 1 from Owner to Boss keeps Owner and adds Boss, with an empty value and the
        // default "cy".
        setRow(dialog, 1, QStringLiteral("Boss"), QStringLiteral("cy"));
        control<QCheckBox>(*dialog, "CheckBox1")->setChecked(true); // the note alone
        dialog->accept();
    });
    EXPECT_EQ(diskTags(P), QStringLiteral("Status=v1/closed; Owner=ann/ann; Boss=/cy"));
    EXPECT_EQ(rows(tagsGrid()), QStringLiteral("Status=v1; Owner=ann; Boss="));
    // With the box checked, neither child changes, and C2 still has no tags.
    EXPECT_EQ(diskTags(C1), QStringLiteral("Status=c1/open"));
    EXPECT_EQ(diskTags(C2), QString());
}

TEST_F(TagsGrid, AKeyAnotherRowHasIsRefused)
{
    startWithNotes();
    click(C1);
    Prompts::setNextDialog([](QDialog& d) {
        // A new row is added at index 1, below C1's Status tag.
        control<QAction>(d, "ToolButton1")->trigger();
        auto* grid = control<ValueListGrid>(d, "Tags");
        grid->item(1, 1)->setText(QStringLiteral("x"));
        // "status" matches row 0's Status regardless of case. The key is refused, and the message
        // is answered with the Ok queued below.
        grid->item(1, 0)->setText(QStringLiteral("status")); // refused with a message
        EXPECT_EQ(grid->key(1), QString());
        return int(QDialog::Accepted);
    });
    Prompts::setNextAnswer(QMessageBox::Ok);
    // The hook returns Accepted, yet the row without a key creates nothing, so C1's tags on disk
    // are unchanged.
    frm->findChild<QAction*>(QStringLiteral("tbTagEditor"))->trigger();
    const QStringList asked = Prompts::takeAsked();
    Prompts::reset();
    ASSERT_EQ(asked.size(), 1);
    // The refusal message names the key exactly as it was typed.
    EXPECT_EQ(asked.at(0), QStringLiteral("Tag Editor: A tag named \"status\" is in the list already."));
    EXPECT_EQ(diskTags(C1), QStringLiteral("Status=c1/open"));
}

TEST_F(TagsGrid, CancelStoresNothingButShowsTheNotesValuesAgain)
{
    startWithNotes();
    click(C1);
    typeValue(0, QStringLiteral("kept"));
    // The typed value is still in the open editor at this point, so this snapshot is from before
    // it is stored.
    const QByteArray beforeDialog = testing_support::readFile(indexFile());
    runTagEditor([](TagEditorDialog* dialog) {
        control<QAction>(*dialog, "ToolButton1")->trigger();
        setRow(dialog, 1, QStringLiteral("New"), QStringLiteral("n"));
        // The dialog is rejected after a row was added, so the "New" tag must not be stored
        // anywhere.
        dialog->reject();
    });
    // The value typed before is kept: stored before the dialog opened.
    EXPECT_EQ(rows(tagsGrid()), QStringLiteral("Status=kept"));
    EXPECT_EQ(diskTags(C1), QStringLiteral("Status=kept/open"));
    const QByteArray afterDialog = testing_support::readFile(indexFile());
    // A second cancel with nothing typed must leave the index byte for byte as it was.
    runTagEditor([](TagEditorDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(testing_support::readFile(indexFile()), afterDialog);
    // The file differs from the first snapshot, which proves that opening the dialog wrote the
    // typed value.
    EXPECT_NE(afterDialog, beforeDialog);
}

TEST_F(TagsGrid, TheTagEditorOnAnEmptyNoteCreatesNoTagWithoutTyping)
{
    startWithNotes();
    click(C2);
    runTagEditor([](TagEditorDialog* dialog) {
        // Accepting a list that holds only the placeholder row must not create a tag with an empty
        // name.
        EXPECT_TRUE(control<ValueListGrid>(*dialog, "Tags")->isEmptyList());
        dialog->accept();
    });
    EXPECT_EQ(diskTags(C2), QString());
    EXPECT_TRUE(tagsGrid()->isEmptyList());
}

// Tags a script writes show in the grid at once, and leaving the grid afterwards does not put the
// values it showed before back over them.
TEST_F(TagsGrid, TagsAScriptWritesShowAtOnceAndLeavingTheGridKeepsThem)
{
    startWithNotes();
    click(P);
    // The grid holds focus before the script runs. If the grid kept its stale rows, leaving it
    // later would write Status=v1 and Owner=ann back.
    tagsGrid()->setFocus();
    QApplication::processEvents();
    // "owner" in lower case still finds the Owner tag, and Delete(0) removes Status, the first
    // tag.
    const QString script = QStringLiteral("var T = NoteBook.GetNoteByID(\"%1\").TagCollection;\n"
                                          "T.GetTag(\"owner\").Value = \"carl\";\n"
                                          "T.Delete(0);\n").arg(P);
    ASSERT_TRUE(frm->PaxScripter->runText(QStringLiteral("Tags"), QStringLiteral("paxJavaScript"), script));
    // The grid shows the script's changes at once, with no need to leave it.
    EXPECT_EQ(rows(tagsGrid()), QStringLiteral("Owner=carl"));
    tagsGrid()->setFocus();
    QApplication::processEvents();
    click(C1); // the grid is left
    // Only the value changed to carl; the default ann is kept, and Status stays deleted.
    EXPECT_EQ(diskTags(P), QStringLiteral("Owner=carl/ann"));
    EXPECT_EQ(rows(tagsGrid()), QStringLiteral("Status=c1"));
}

// A script writes a tag of the shown note while the user types another tag's value: the user's value
// is kept, the script's one too, and the grid shows both once it is left.
TEST_F(TagsGrid, AScriptsWriteWhileAValueIsTypedKeepsBoth)
{
    startWithNotes();
    click(P);
    typeValue(1, QStringLiteral("bob"));
    // This Pascal script changes Status while the editor for Owner is still open.
    const QString script = QStringLiteral("begin\n  NoteBook.GetNoteByID('%1').TagCollection.GetTag('Status').Value := 'v2';\nend.")
                               .arg(P);
    ASSERT_TRUE(frm->PaxScripter->runText(QStringLiteral("Tags"), QStringLiteral("paxPascal"), script));
    click(C1); // the grid is left
    // Both writes reach the file: the script's Status value and the typed Owner value.
    EXPECT_EQ(diskTags(P), QStringLiteral("Status=v2/open; Owner=bob/ann"));
    click(P);
    // Showing P again reloads both values from the note.
    EXPECT_EQ(rows(tagsGrid()), QStringLiteral("Status=v2; Owner=bob"));
}

} // namespace
