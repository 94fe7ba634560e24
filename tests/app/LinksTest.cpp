// Links between notes (Add Link with the Select Notes dialog, Delete in the links panel), the
// tray's Reopen menu of the notes opened last, and Ctrl+click on hyperlinks in the main window's
// editor. The desktop's opener is a fake: nothing is launched.
#include "app/SelectNotesDialog.h"
#include "scripting/NoteTreeView.h"
#include "widgets/NoteTreeModel.h"
#include "platform/os/ShellOpen.h"
#include "tests/app/WorkspaceFixture.h"
#include "tests/support/Controls.h"

#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTextTable>
#include <QXmlStreamReader>

using namespace workspace_fixture;
using widgets::Prompts;

namespace {

// Note ids made by the fixture's id() from one letter each; kRootId is the id the notebook's root
// carries in the index and in the trees.
const QString A = id('A');
const QString B = id('B');
const QString C = id('C');
const QString D = id('D');
const QString E = id('E');
const QString kRootId = QStringLiteral("0");

// The links of a note as the index file on disk holds them: (ChildId, Comment), in order.
QList<QPair<QString, QString>> linksOnDisk(const QString& indexFile, const QString& noteId)
{
    // An index that cannot be opened gives an empty list, the same as a note without links.
    QList<QPair<QString, QString>> result;
    QFile file(indexFile);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    // The file is streamed token by token; current holds the ID of the Note element that started
    // last, and each Link element counts for that note.
    QXmlStreamReader xml(&file);
    QString current;
    while (!xml.atEnd()) {
        // End tags, text and other tokens are skipped, so current is not reset when a Note element
        // closes.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("Note"))
            current = xml.attributes().value(QLatin1String("ID")).toString();
        else if (xml.name() == QLatin1String("Link") && current == noteId)
            result.append({xml.attributes().value(QLatin1String("ChildId")).toString(),
                           xml.attributes().value(QLatin1String("Comment")).toString()});
    }
    // A parse error fails the test, but the links read up to the error are still returned.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return result;
}

// Tests of links, the Reopen menu and hyperlinks on top of the workspace fixture, with the shell
// opener replaced for each test.
class Links : public WorkspaceTest {
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        // The fake opener records every URL it is handed and reports success, so tests can check
        // what would have been launched; the opener it replaces is kept for TearDown.
        m_previousOpener = os::setShellOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }
    void TearDown() override
    {
        // The previous opener is put back before the fixture's own teardown, undoing SetUp in
        // reverse order.
        os::setShellOpener(m_previousOpener);
        WorkspaceTest::TearDown();
    }
    void startWithNotes()
    {
        // A, B and D sit under the root and C under A; C has no text, and B's lower-case caption
        // is placed by the sorted dialog between Alpha and Delta.
        makeNotebook(userFolder(), QStringLiteral("Default"),
                     {{A, kRootId, QStringLiteral("Alpha"), "alpha text", {}, {}},
                      {B, kRootId, QStringLiteral("beta"), "beta text", {}, {}},
                      {C, A, QStringLiteral("Charlie"), {}, {}, {}},
                      {D, kRootId, QStringLiteral("Delta"), "delta text", {}, {}}});
        start();
    }
    // The index of the unpacked Default notebook in the user folder, read by linksOnDisk.
    QString indexFile() const { return userFolder() + QStringLiteral("/Default/Default.ntb"); }
    // Picks the notes in the Select Notes dialog with Ctrl+clicks, then presses the button.
    static Prompts::DialogAnswer pick(const QStringList& ids, bool ok = true)
    {
        // The ids and the button choice are copied into the answer, which runs later, when the
        // dialog opens.
        return [ids, ok](QDialog& d) {
            auto* dialog = qobject_cast<SelectNotesDialog*>(&d);
            // Any other kind of dialog fails the test and is rejected.
            EXPECT_NE(dialog, nullptr) << d.metaObject()->className();
            if (!dialog)
                return int(QDialog::Rejected);
            dialog->show(); // picked with the mouse, as the user picks
            auto* selTree = testing_support::control<QTreeView>(*dialog, "SelTree");
            const QAbstractItemModel* rows = selTree->model();
            for (const QString& noteId : ids) {
                // Each note is found in the dialog's model by its id role, searching the whole
                // tree for one exact hit.
                const QModelIndexList found = rows->match(rows->index(0, 0), widgets::NoteTreeModel::NoteIdRole, noteId, 1,
                                                          Qt::MatchExactly | Qt::MatchRecursive);
                EXPECT_EQ(found.size(), 1) << noteId.toStdString();
                for (const QModelIndex& row : found) {
                    // The row is scrolled into view first so its visual rectangle lies in the
                    // viewport; the Ctrl+click adds it to the selection made so far.
                    selTree->scrollTo(row);
                    QTest::mouseClick(selTree->viewport(), Qt::LeftButton, Qt::ControlModifier,
                                      selTree->visualRect(row).center());
                }
            }
            // Button1 confirms and Button2 cancels; the dialog's own result is handed back as the
            // answer.
            testing_support::click(*dialog, ok ? "Button1" : "Button2");
            return dialog->result();
        };
    }
    // Shows the tray menu's Reopen entries as they are made when the menu opens.
    QList<QAction*> reopenEntries()
    {
        // fillRecentNotesMenu rebuilds the entries as opening the menu does, so each call reflects
        // the current RecentNotes.
        frm->fillRecentNotesMenu();
        return testing_support::control<QMenu>(*frm, "mnuReopen")->actions();
    }
    void ctrlClickIntoLink(int position)
    {
        // A cursor at the position gives the caret rectangle there; clicking its centre with Ctrl
        // held lands on the character at that place.
        QTextCursor c(noteEditor()->document());
        c.setPosition(position);
        const QPoint at = noteEditor()->cursorRect(c).center();
        QTest::mouseClick(noteEditor()->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
        // settle lets the click's effects, such as opening a note, finish before the test checks
        // them.
        ASSERT_TRUE(testing_support::settle());
    }
    // Opens note A and puts a link "go" to the target at the start of its text.
    void linkInNoteA(const QString& target)
    {
        // Clicking A opens it; with the caret at position 0 the link "go" takes positions 0 and 1,
        // so position 1 lies inside it.
        click(A);
        QTextCursor c(noteEditor()->document());
        noteEditor()->setTextCursor(c);
        noteEditor()->setHyperlink(target, QStringLiteral("go"));
    }

    // Every URL handed to the fake opener, in order.
    QList<QUrl> opened;
    os::ShellOpener m_previousOpener;
};

TEST_F(Links, AddLinkAppendsThePickedNotesInTreeOrderAndWritesTheIndex)
{
    startWithNotes();
    // B is the note that receives the links.
    click(B);
    // A change only in memory (a tag handed down, say) survives filling the dialog.
    frm->NoteBook->NoteRef(D)->TagCollection.AddTag(QStringLiteral("Colour"), QStringLiteral("red"),
                                                        QStringLiteral("red"));
    // The notes are clicked out of tree order, D then C then A, and the links still follow the
    // dialog's order, not the clicks.
    Prompts::setNextDialog(pick({D, C, A}));
    // No message is shown along the way.
    EXPECT_EQ(answered([&] { frm->findChild<QAction*>(QStringLiteral("mnuAddLink"))->trigger(); }), QStringList());
    // The dialog's tree is sorted by caption: Alpha, Charlie (under Alpha), beta, Delta.
    const QList<QPair<QString, QString>> expected{
        {A, QStringLiteral("Alpha")}, {C, QStringLiteral("Charlie")}, {D, QStringLiteral("Delta")}};
    // Each link's comment is the target's caption at the time it was added.
    EXPECT_EQ(linksOnDisk(indexFile(), B), expected);
    // The index written for the links also carries the tag that was only in memory, so that change
    // was not lost.
    EXPECT_TRUE(testing_support::readFile(indexFile()).contains("TagName=\"Colour\""));
    // The tree selection stays on B, and its links panel shows the three links, Alpha first.
    EXPECT_EQ(frm->selectedNoteId(), B);
    ASSERT_EQ(linkList()->count(), 3);
    EXPECT_EQ(linkList()->item(0)->text(), QStringLiteral("Alpha"));
    // The main tree keeps its nodes and its selection.
    EXPECT_TRUE(node(C).isValid());
    EXPECT_EQ(selectedNote(), B);
}

TEST_F(Links, CancelAddsNothingAndNoSelectionOpensNoDialog)
{
    startWithNotes();
    click(B);
    // Cancel with A and D clicked: neither the index nor the note in memory gets a link.
    Prompts::setNextDialog(pick({A, D}, false));
    answered([&] { frm->addLinks(); });
    EXPECT_TRUE(linksOnDisk(indexFile(), B).isEmpty());
    EXPECT_EQ(frm->NoteBook->NoteRef(B)->LinkCollection.Count(), 0);

    // With no current note in the tree, addLinks shows no dialog and no message.
    tree()->setCurrentIndex(QModelIndex());
    EXPECT_EQ(answered([&] { frm->addLinks(); }), QStringList());
}

TEST_F(Links, SelectNotesDialogShowsTheTreeAsTheMainTreeDoes)
{
    // Out of caption order in the notebook.
    makeNotebook(userFolder(), QStringLiteral("Default"),
                 {{D, kRootId, QStringLiteral("Delta"), {}, {}, {}},
                  {B, kRootId, QStringLiteral("beta"), {}, {}, {}},
                  {A, kRootId, QStringLiteral("Alpha"), {}, {}, {}},
                  {C, A, QStringLiteral("Charlie"), {}, {}, {}}});
    start();
    // The dialog is filled directly from the open notebook and the main tree's images, without the
    // Add Link command.
    SelectNotesDialog dialog;
    dialog.showNotebook(frm->NoteBook.get(), frm->noteTreePane()->model()->images());
    auto* selTree = testing_support::control<QTreeView>(dialog, "SelTree");
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Notes"));
    EXPECT_EQ(selTree->selectionMode(), QAbstractItemView::ExtendedSelection);
    // The notebook keeps its children in the order they were made: D, B, A.
    const QStringList notebookOrder{D, B, A};
    ASSERT_EQ(frm->NoteBook->ChildrenOf(kRootId), notebookOrder);
    const QAbstractItemModel* rows = selTree->model();
    // The dialog has one top row, the notebook itself, captioned Default and carrying the root id.
    ASSERT_EQ(rows->rowCount(), 1);
    const QModelIndex root = rows->index(0, 0);
    EXPECT_EQ(root.data().toString(), QStringLiteral("Default"));
    EXPECT_EQ(widgets::NoteTreeModel::noteOf(root), kRootId);
    QStringList captions;
    for (int i = 0; i < rows->rowCount(root); ++i)
        captions << rows->index(i, 0, root).data().toString();
    // The children are sorted by caption without regard to case, so beta comes between Alpha and
    // Delta; Charlie stays under Alpha, which shows an icon and is expanded.
    EXPECT_EQ(captions, (QStringList{"Alpha", "beta", "Delta"}));
    const QModelIndex alpha = rows->index(0, 0, root);
    ASSERT_EQ(rows->rowCount(alpha), 1);
    EXPECT_EQ(widgets::NoteTreeModel::noteOf(rows->index(0, 0, alpha)), C);
    EXPECT_FALSE(qvariant_cast<QIcon>(alpha.data(Qt::DecorationRole)).isNull());
    EXPECT_TRUE(selTree->isExpanded(alpha));
    // The dialog's order is its own: the notebook and the main tree keep theirs.
    EXPECT_EQ(frm->NoteBook->ChildrenOf(kRootId), notebookOrder);
    const QModelIndex mainRoot = frm->noteTreePane()->model()->index(0, 0);
    // The main tree still shows D first, so the sorting happened only in the dialog's own model.
    EXPECT_EQ(widgets::NoteTreeModel::noteOf(frm->noteTreePane()->model()->index(0, 0, mainRoot)), D);
    // The notebook's tree view is still the main window's tree, not the dialog's.
    EXPECT_EQ(scripting::noteTreeView(*frm->NoteBook), tree());
}

TEST_F(Links, DeleteRemovesOneLinkPerCommandAndKeepsTheComment)
{
    // A already links to B with the comment "old beta".
    makeNotebook(userFolder(), QStringLiteral("Default"),
                 {{A, kRootId, QStringLiteral("Alpha"), {}, {}, {{B, QStringLiteral("old beta")}}},
                  {B, kRootId, QStringLiteral("Beta"), {}, {}, {}}});
    start();
    click(A);
    // A second Add Link to the same target: renamed since, the new link shows the new caption.
    frm->NoteBook->NoteRef(B)->Caption = QStringLiteral("New Beta");
    // The second link is added through the links panel's own Add Link command.
    Prompts::setNextDialog(pick({B}));
    answered([&] { frm->findChild<QAction*>(QStringLiteral("mnuAddLink2"))->trigger(); });
    // The old link keeps its comment, and the new one is appended after it with the caption as it
    // is now.
    EXPECT_EQ(linksOnDisk(indexFile(), A),
              (QList<QPair<QString, QString>>{{B, QStringLiteral("old beta")}, {B, QStringLiteral("New Beta")}}));

    ASSERT_EQ(linkList()->count(), 2);
    linkList()->setCurrentRow(1); // "old beta" sorts after "New Beta"
    // The panel's Delete command removes only the selected link, the one with the old comment.
    frm->findChild<QAction*>(QStringLiteral("mnuDelete2"))->trigger();
    EXPECT_EQ(linksOnDisk(indexFile(), A), (QList<QPair<QString, QString>>{{B, QStringLiteral("New Beta")}}));
    ASSERT_EQ(linkList()->count(), 1);
    linkList()->setCurrentRow(0);
    // Calling deleteSelectedLink directly removes the remaining one.
    frm->deleteSelectedLink();
    EXPECT_TRUE(linksOnDisk(indexFile(), A).isEmpty());
    EXPECT_EQ(linkList()->count(), 0);
    frm->deleteSelectedLink(); // nothing selected: nothing happens
}

TEST_F(Links, DeleteWithoutATreeSelectionDeletesNothingButWritesTheIndex)
{
    makeNotebook(userFolder(), QStringLiteral("Default"),
                 {{A, kRootId, QStringLiteral("Alpha"), {}, {}, {{B, QStringLiteral("to beta")}}},
                  {B, kRootId, QStringLiteral("Beta"), {}, {}, {}}});
    start();
    click(A);
    ASSERT_EQ(linkList()->count(), 1);
    linkList()->setCurrentRow(0);
    tree()->setCurrentIndex(QModelIndex()); // the panel keeps what it showed
    ASSERT_EQ(linkList()->count(), 1);
    // WriteCounter counts the files written in the unpacked notebook folder from here on.
    WriteCounter writes(userFolder() + QStringLiteral("/Default"));
    frm->deleteSelectedLink();
    // With no note current in the tree, the command still writes the index once but leaves the
    // link in it.
    EXPECT_EQ(writes.count(QStringLiteral("Default.ntb")), 1);
    EXPECT_EQ(linksOnDisk(indexFile(), A), (QList<QPair<QString, QString>>{{B, QStringLiteral("to beta")}}));
}

TEST_F(Links, LinksPanelMenuHoldsDeleteAndAddLink)
{
    startWithNotes();
    QStringList texts;
    // Each action is read as objectName=text, so the order, the names and the captions are checked
    // together.
    for (QAction* a : testing_support::control<QMenu>(*frm, "PopupMenu4")->actions())
        texts << a->objectName() + QLatin1Char('=') + a->text();
    EXPECT_EQ(texts, (QStringList{"mnuDelete2=Delete", "mnuAddLink2=Add Link"}));
    // CustomContextMenu makes the list emit a request for its menu instead of showing a default
    // one.
    EXPECT_EQ(linkList()->contextMenuPolicy(), Qt::CustomContextMenu);
}

// ----- recent notes

TEST(RecentNotes, PushRecentNoteSwapsAKnownNoteToTheTopAndShiftsANewOne)
{
    // A known note swaps places with the top entry rather than moving up: A,B,C,D with C opened
    // gives C,B,A,D.
    struct Case {
        QStringList before;
        QString opened;
        QStringList after;
    };
    // full(n) builds n one-letter names from A onward, so full(10) is A to J.
    auto full = [](int n) {
        QStringList l;
        for (int i = 0; i < n; ++i)
            l << QString(QChar(u'A' + i));
        return l;
    };
    // A new note goes on top and pushes the rest down, so with full(10) Z enters and J drops off;
    // opening J from full(10) swaps it with A; an empty name changes nothing.
    const Case cases[] = {
        {{"A", "B", "C", "D"}, "C", {"C", "B", "A", "D"}},
        {{"C", "B", "A", "D"}, "A", {"A", "B", "C", "D"}},
        {{"A", "B", "C", "D"}, "E", {"E", "A", "B", "C", "D"}},
        {{"A", "B", "C", "D"}, "A", {"A", "B", "C", "D"}},
        {{}, "A", {"A"}},
        {full(10), "Z", QStringList{"Z"} + full(9)},
        {full(10), "J", QStringList{"J", "B", "C", "D", "E", "F", "G", "H", "I", "A"}},
        {{"A"}, "", {"A"}},
    };
    // A bare MainWindow, without the fixture's start, is enough to drive PushRecentNote.
    MainWindow frm;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before.join(',').toStdString() + " + " + c.opened.toStdString());
        frm.RecentNotes = c.before;
        // Both lists are padded with empty names to kRecentCount, the length RecentNotes has
        // before and after the push.
        while (frm.RecentNotes.size() < MainWindow::kRecentCount)
            frm.RecentNotes << QString();
        frm.PushRecentNote(c.opened);
        QStringList expected = c.after;
        while (expected.size() < MainWindow::kRecentCount)
            expected << QString();
        EXPECT_EQ(frm.RecentNotes, expected);
    }
}

TEST_F(Links, ReopenListsTheRecentNotesAndOpensTheOneClicked)
{
    startWithNotes();
    // The ampersand must show doubled in the entry's text, since a single one in a Qt action text
    // marks a shortcut letter.
    frm->NoteBook->NoteRef(A)->Caption = QStringLiteral("Alpha & Co");
    // D, an empty slot, E, which is not in the notebook, and A, padded to full length.
    frm->RecentNotes = QStringList{D, QString(), E, A};
    while (frm->RecentNotes.size() < MainWindow::kRecentCount)
        frm->RecentNotes << QString();
    const QList<QAction*> entries = reopenEntries();
    QStringList shown;
    // Each entry is read as text|tooltip, that is, the caption and the note id.
    for (QAction* a : entries)
        shown << a->text() + QLatin1Char('|') + a->toolTip();
    // E is not in the open notebook: an empty caption.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Delta|") + D, QStringLiteral("|") + E, QStringLiteral("Alpha && Co|") + A}));
    EXPECT_EQ(reopenEntries().size(), 3); // made anew each time, not added again

    // The Tasks page is shown and the window hidden, so the entry must bring back both the window
    // and the Notes page.
    control<QTabWidget>(*frm, "PageControl1")->setCurrentWidget(frm->findChild<QWidget*>(QStringLiteral("tsTasks")));
    frm->hide();
    // Entry 0 is D; events are processed so the opening completes before the checks.
    reopenEntries().at(0)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(frm->selectedNoteId(), D);
    EXPECT_EQ(editorText().trimmed(), QStringLiteral("delta text"));
    EXPECT_TRUE(frm->isVisible());
    EXPECT_EQ(control<QTabWidget>(*frm, "PageControl1")->currentWidget(), control<QWidget>(*frm, "tsNotes"));
    // Opening the note put it at the top of the list.
    EXPECT_EQ(frm->RecentNotes.first(), D);

    reopenEntries().at(1)->trigger(); // E: nothing opens
    QApplication::processEvents();
    // An entry for a note not in the notebook leaves the selection as it was.
    EXPECT_EQ(frm->selectedNoteId(), D);
}

TEST_F(Links, OpeningNotesFillsTheReopenMenuMostRecentFirst)
{
    // Opening A, B, D and then B again: A gives [A], B gives [B,A], D gives [D,B,A], and B,
    // already known, swaps with D to give [B,D,A].
    startWithNotes();
    click(A);
    click(B);
    click(D);
    click(B);
    QStringList ids;
    for (QAction* a : reopenEntries())
        ids << a->toolTip();
    EXPECT_EQ(ids, (QStringList{B, D, A}));
}

TEST_F(Links, RecentNotesAndLinksOutliveExitAndStart)
{
    // D, A and B opened in turn give the list B, A, D; then B gets a link to D.
    startWithNotes();
    click(D);
    click(A);
    click(B);
    Prompts::setNextDialog(pick({D}));
    answered([&] { frm->addLinks(); });
    // After a full exit the window is destroyed and a new one started on the same folders, so
    // everything checked below came back from disk.
    exitProgram();
    frm.reset();
    start();
    QStringList ids;
    QStringList captions;
    for (QAction* a : reopenEntries()) {
        ids << a->toolTip();
        captions << a->text();
    }
    EXPECT_EQ(ids, (QStringList{B, A, D}));
    // The captions come from the reloaded notebook.
    EXPECT_EQ(captions, (QStringList{"beta", "Alpha", "Delta"}));
    // Reopening B shows its link to D, saved with the notebook.
    frm->openRecentNote(B);
    EXPECT_EQ(frm->selectedNoteId(), B);
    ASSERT_EQ(linkList()->count(), 1);
    EXPECT_EQ(linkList()->item(0)->text(), QStringLiteral("Delta"));
}

// ----- hyperlinks in the text

TEST_F(Links, CtrlClickOnAWebLinkOpensItWithoutAQuestion)
{
    startWithNotes();
    // A web link in note A, with position 1 inside "go".
    linkInNoteA(QStringLiteral("https://e.x/page"));
    Prompts::setUnattended(true); // a question would be noted, not shown
    EXPECT_EQ(answered([&] { ctrlClickIntoLink(1); }), QStringList());
    // The web link goes straight to the opener without a question.
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://e.x/page"))});
    // A plain click only places the caret.
    QTextCursor c(noteEditor()->document());
    c.setPosition(1);
    // The same spot clicked without Ctrl must not call the opener a second time.
    QTest::mouseClick(noteEditor()->viewport(), Qt::LeftButton, {}, noteEditor()->cursorRect(c).center());
    ASSERT_TRUE(testing_support::settle());
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(Links, CtrlClickOnAProgramAsksAndNoLaunchesNothing)
{
    startWithNotes();
    // A file URL to a program must ask before anything is launched.
    linkInNoteA(QStringLiteral("file:///bin/sh"));
    bool plainText = false;
    bool noByDefault = false;
    QString text;
    // The question is answered No, while its format, default button and text are kept for the
    // checks.
    Prompts::setNextDialog([&](QDialog& d) {
        auto* box = qobject_cast<QMessageBox*>(&d);
        EXPECT_NE(box, nullptr) << d.metaObject()->className();
        if (!box)
            return int(QDialog::Rejected);
        plainText = box->textFormat() == Qt::PlainText;
        noByDefault = box->defaultButton() == box->button(QMessageBox::No);
        text = box->text();
        return int(QMessageBox::No);
    });
    EXPECT_EQ(answered([&] { ctrlClickIntoLink(1); }), QStringList());
    // The program's path stands on a line of its own, and the box uses plain text, so the path is
    // not read as rich text.
    EXPECT_TRUE(text.contains(QStringLiteral("\n/bin/sh\n"))) << text.toStdString();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(plainText);
    EXPECT_TRUE(noByDefault);

    // Answering Yes hands the same URL to the opener.
    Prompts::setNextDialog([](QDialog&) { return int(QMessageBox::Yes); });
    answered([&] { ctrlClickIntoLink(1); });
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("file:///bin/sh"))});
}

TEST_F(Links, CtrlClickOnALinkToANoteOpensTheNote)
{
    startWithNotes();
    // A note can be named by its bare id, by a file URL of its note file or by that file's plain
    // path; each must open D in the program and never reach the opener.
    for (const QString& target : {D, QUrl::fromLocalFile(noteFile(D)).toString(), noteFile(D)}) {
        SCOPED_TRACE(target.toStdString());
        // Each pass opens A again and puts a new link at its start, so the click at position 1
        // always hits the newest link.
        linkInNoteA(target);
        ctrlClickIntoLink(1);
        EXPECT_EQ(frm->selectedNoteId(), D);
        EXPECT_EQ(editorText().trimmed(), QStringLiteral("delta text"));
        EXPECT_TRUE(opened.isEmpty());
    }
    // What was typed into A went back to A's file before D opened.
    EXPECT_TRUE(textOf(testing_support::readFile(noteFile(A))).contains(QStringLiteral("go")));
}

TEST_F(Links, CtrlClickOnALinkToANoteSelectsThatNoteAlone)
{
    startWithNotes();
    linkInNoteA(D);
    // Ctrl went down while the tree had the focus (the tree shows several selected nodes while it is held).
    tree()->setFocus();
    // Ctrl is pressed while the tree has the focus and released only after the click in the
    // editor, so the modifier is still down when D gets selected.
    QTest::keyPress(tree(), Qt::Key_Control, Qt::ControlModifier);
    noteEditor()->setFocus();
    ctrlClickIntoLink(1);
    QTest::keyRelease(noteEditor(), Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(frm->selectedNoteId(), D);
    // Only one row is selected, and it is the current one, D.
    ASSERT_EQ(tree()->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(tree()->selectionModel()->selectedRows().first(), tree()->currentIndex());
}

TEST_F(Links, TypingAfterALinkInTheMainEditorEndsIt)
{
    startWithNotes();
    linkInNoteA(QStringLiteral("https://e.x"));
    QTextCursor c(noteEditor()->document());
    c.setPosition(2); // the end of "go"
    noteEditor()->setTextCursor(c);
    ASSERT_TRUE(noteEditor()->currentCharFormat().isAnchor()); // typing would go on in the link
    noteEditor()->setFocus();
    // After a space and abc the text reads "go abc"; position 5 takes the format of the character
    // before it, b, which must not be a link, while position 2 gives o, still linked.
    QTest::keyClick(noteEditor(), Qt::Key_Space);
    QTest::keyClicks(noteEditor(), QStringLiteral("abc"));
    QTextCursor probe(noteEditor()->document());
    probe.setPosition(5);
    EXPECT_FALSE(probe.charFormat().isAnchor());
    probe.setPosition(2);
    EXPECT_EQ(probe.charFormat().anchorHref(), QStringLiteral("https://e.x"));
}

TEST_F(Links, TypingAfterALinkInATableCellEndsIt)
{
    startWithNotes();
    click(A);
    // A one-row, two-column table is added at the end of A, and the first table among the root
    // frame's children is taken.
    noteEditor()->moveCursor(QTextCursor::End);
    noteEditor()->insertTable(1, 2);
    QTextTable* table = nullptr;
    for (QTextFrame* frame : noteEditor()->document()->rootFrame()->childFrames())
        if ((table = qobject_cast<QTextTable*>(frame)))
            break;
    ASSERT_NE(table, nullptr);
    noteEditor()->setTextCursor(table->cellAt(0, 0).firstCursorPosition());
    // The link "cell" goes into the first cell, and the caret then sits right after it.
    noteEditor()->setHyperlink(QStringLiteral("https://cell.x"), QStringLiteral("cell"));
    const int end = noteEditor()->textCursor().position();
    QTextCursor c(noteEditor()->document());
    c.setPosition(end); // the caret at the link's end, taking the link's format
    // The position must still be inside the table, so the typing below happens within a cell.
    ASSERT_NE(c.currentTable(), nullptr);
    noteEditor()->setTextCursor(c);
    ASSERT_TRUE(noteEditor()->currentCharFormat().isAnchor()); // typing would go on in the link
    noteEditor()->setFocus();
    QTest::keyClick(noteEditor(), Qt::Key_Space);
    QTest::keyClicks(noteEditor(), QStringLiteral("z"));
    QTextCursor probe = noteEditor()->textCursor();
    // Selecting one character back from the caret takes the z just typed; its format must not be a
    // link.
    probe.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
    EXPECT_EQ(probe.selectedText(), QStringLiteral("z"));
    EXPECT_FALSE(probe.charFormat().isAnchor());
    // With "cell " before z, two places back from z's start is the position after cell's third
    // letter, whose format is the link's.
    probe.setPosition(probe.selectionStart() - 2); // inside "cell"
    EXPECT_EQ(probe.charFormat().anchorHref(), QStringLiteral("https://cell.x"));
}

TEST_F(Links, LinksWrittenWithTheNoteAreFollowedWhenItIsOpenedAgain)
{
    startWithNotes();
    // A gets "go" to one.x, then "to" to two.x before it, so its text starts "togo".
    linkInNoteA(QStringLiteral("https://one.x"));
    QTextCursor c(noteEditor()->document());
    noteEditor()->setTextCursor(c);
    noteEditor()->setHyperlink(QStringLiteral("https://two.x"), QStringLiteral("to"));
    click(B); // A is written
    const QByteArray rtf = testing_support::readFile(noteFile(A));
    // The written RTF holds the links as HYPERLINK fields.
    EXPECT_TRUE(rtf.contains("HYPERLINK")) << rtf.toStdString();
    // Both links share one blue in the colour table.
    EXPECT_EQ(rtf.count("\\red0\\green0\\blue255;"), 1) << rtf.toStdString();
    click(A);
    // Read back from the file, the two links and the note's text run together as "togoalpha text".
    EXPECT_TRUE(editorText().startsWith(QStringLiteral("togoalpha text"))) << editorText().toStdString();
    // Position 3 lies inside "go" and position 1 inside "to", so one.x reaches the opener before
    // two.x.
    ctrlClickIntoLink(3);
    ctrlClickIntoLink(1);
    EXPECT_EQ(opened, (QList<QUrl>{QUrl(QStringLiteral("https://one.x")), QUrl(QStringLiteral("https://two.x"))}));
}

} // namespace
