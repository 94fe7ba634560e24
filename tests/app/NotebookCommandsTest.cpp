// The notebook commands (list, open, new, save) and the note tree's commands (add, quick note,
// rename, delete, drag and drop, sorting), driven through the main window with its dialogs answered.
#include "core/Clock.h"
#include "app/TrayIcon.h"
#include "core/DateText.h"
#include "tests/app/WorkspaceFixture.h"
#include "app/RecyclePanel.h"
#include "tests/support/ProgramFolder.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QListWidget>
#include <QMenu>
#include <QSystemTrayIcon>

using namespace workspace_fixture;
using widgets::Prompts;

namespace {

// The ID of every notebook's root note. Notes given it as parent sit directly under the notebook's
// caption in the tree, and a reopened notebook selects it.
const QString kRoot = QStringLiteral("0");

class NotebookCommands : public WorkspaceTest {
protected:
    void TearDown() override
    {
        // Gives the clock an empty source after each test, so the fixed time a QuickNote case sets
        // is not left behind for later tests.
        core::Clock::setSource({});
        WorkspaceTest::TearDown();
    }
    // Selects the note with the caption (the first in the notebook's order).
    void select(const QString& caption)
    {
        // FindCaption gives a negative index when no note has the caption. The ASSERT then ends
        // only this helper, not the calling test, but the failure is recorded.
        const int i = frm->NoteBook->FindCaption(caption);
        ASSERT_GE(i, 0) << caption.toStdString();
        // The index found in the notebook's order picks the note's ID from the collection. The
        // click then selects it as the user would.
        click(frm->NoteBook->NoteCollection()->idAt(i));
    }
    QString idOf(const QString& caption) const
    {
        const int i = frm->NoteBook->FindCaption(caption);
        // An unknown caption gives an empty ID. The NoSuchNote drop case relies on this, since
        // moveNote must refuse an empty note.
        return i < 0 ? QString() : frm->NoteBook->NoteCollection()->idAt(i);
    }
    // Adds a note under the selected one, as the Add Note button does.
    void addNote(const QString& caption)
    {
        // The queued text answers the name prompt that addChildNote raises. answered runs the
        // command with the prompts answered from the queue.
        Prompts::setNextText(caption);
        answered([&] { frm->addChildNote(); });
        // The new note ends up selected, so the next typeInEditor writes into it and the next
        // addNote nests under it. For example, root, Parent, Child gives Default{Parent{Child}}.
        ASSERT_EQ(frm->NoteBook->GetNoteName(frm->selectedNoteId()), caption);
    }
    // The tree as text: caption{children...}.
    static QString shape(const QModelIndex& row)
    {
        QString s = row.data().toString();
        const QAbstractItemModel* model = row.model();
        // A leaf is only its caption. A note with children adds them in braces.
        if (model->rowCount(row) == 0)
            return s;
        QStringList kids;
        for (int i = 0; i < model->rowCount(row); ++i)
            kids << shape(model->index(i, 0, row));
        // Children are joined with commas in the model's row order. For example, root Default with
        // A holding B gives "Default{A{B}}".
        return s + QLatin1Char('{') + kids.join(QLatin1Char(',')) + QLatin1Char('}');
    }
    // Edits the note's caption in the tree as the user does (F2, type, Enter); false when the tree
    // offers no editor for it.
    bool renameInPlace(const QString& noteId, const QString& text)
    {
        selectNode(noteId);
        tree()->setFocus();
        // F2 asks the tree to edit the current row's caption.
        QTest::keyClick(tree(), Qt::Key_F2);
        auto* editor = tree()->viewport()->findChild<QLineEdit*>();
        // No visible line edit in the viewport means the tree offered no editor for this row, as
        // for the root.
        if (!editor || !editor->isVisible())
            return false;
        // Selecting all first makes the typed text replace the old caption rather than extend it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // Enter commits the edit. settle's result is the helper's result.
        return testing_support::settle();
    }
    // A note's file as cabextract takes it from the default notebook's archive.
    QByteArray fromArchive(const QString& noteId) const
    {
        QProcess p;
        // "-p" makes cabextract write the file to standard output, and "-F" limits it to the
        // note's own file in Default.vrk.
        p.start(QStringLiteral("cabextract"),
            {QStringLiteral("-p"), QStringLiteral("-F"), noteId + QStringLiteral(".note"),
                userFolder() + QStringLiteral("/Default.vrk")});
        // Waits up to 300000 ms. If the process cannot run, standard output stays empty and the
        // callers' contains checks fail.
        p.waitForFinished(300000);
        return p.readAllStandardOutput();
    }
    QString treeShape() const
    {
        const QAbstractItemModel* model = tree()->model();
        // An empty model, as after a damaged notebook, gives an empty shape. Otherwise the shape
        // starts at the first top-level row, the root.
        return model->rowCount() ? shape(model->index(0, 0)) : QString();
    }
    // The text of every note with a file, by caption.
    QMap<QString, QString> texts() const
    {
        QMap<QString, QString> m;
        for (int i = 0; i < frm->NoteBook->NoteCollection()->Count(); ++i) {
            const core::ObjectRef<TNote> note = frm->NoteBook->NoteCollection()->refAt(i);
            const QByteArray bytes = testing_support::readFile(frm->NoteBook->GetFilePath(note->ID));
            // Notes whose file reads as empty are left out. Captions are the keys, so a later note
            // with the same caption replaces an earlier one.
            if (!bytes.isEmpty())
                m[note->Caption] = textOf(bytes).trimmed();
        }
        return m;
    }
};

TEST_F(NotebookCommands, AddRenameMoveAndDeleteSurviveClosingAndReopening)
{
    start();
    ASSERT_EQ(treeShape(), QStringLiteral("Default"));
    click(kRoot);
    addNote(QStringLiteral("Parent"));
    typeInEditor(QStringLiteral("parent text"));
    addNote(QStringLiteral("Child"));
    typeInEditor(QStringLiteral("child text"));
    click(kRoot);
    addNote(QStringLiteral("Other"));
    typeInEditor(QStringLiteral("other text"));
    addNote(QStringLiteral("Doomed"));
    typeInEditor(QStringLiteral("doomed text"));
    addNote(QStringLiteral("Doomed kid"));
    typeInEditor(QStringLiteral("kid text"));
    select(QStringLiteral("Doomed"));
    // Taken while Doomed is selected. Its kid's ID is taken next so both files can be checked
    // after the delete.
    const QString doomed = frm->selectedNoteId();
    const QString kid = idOf(QStringLiteral("Doomed kid"));
    ASSERT_TRUE(QFileInfo::exists(noteFile(kid)));
    {
        // Yes answers the confirmation, and the delete takes the children with the note.
        Prompts::setNextAnswer(QMessageBox::Yes);
        answered([&] { frm->deleteSelectedNote(); });
    }
    // Doomed was added under Other, which was selected then, so the selection falls back to Other.
    EXPECT_EQ(frm->NoteBook->GetNoteName(frm->selectedNoteId()), QStringLiteral("Other")); // the parent
    // Gone from the files and the index on disk at once.
    EXPECT_FALSE(QFileInfo::exists(noteFile(doomed)));
    EXPECT_FALSE(QFileInfo::exists(noteFile(kid)));
    // The index file must no longer hold the deleted note's ID anywhere.
    EXPECT_FALSE(
        testing_support::readFile(userFolder() + QStringLiteral("/Default/Default.ntb")).contains(doomed.toLatin1()));

    select(QStringLiteral("Other"));
    {
        Prompts::setNextText(QStringLiteral("Renamed"));
        answered([&] { frm->renameSelectedNote(); });
    }
    const QString moved = idOf(QStringLiteral("Renamed"));
    ASSERT_FALSE(moved.isEmpty());
    // moveNote does what a drop does. Renamed becomes Parent's last child and stays selected.
    EXPECT_TRUE(frm->noteTreePane()->moveNote(moved, idOf(QStringLiteral("Parent"))));
    EXPECT_EQ(frm->selectedNoteId(), moved);
    // The tray hint names the program and, in parentheses, the open notebook.
    EXPECT_EQ(frm->tray()->hint(), QStringLiteral("Vardelle (Default)"));

    // Child comes before Renamed because a moved note is added as the target's last child. Renamed
    // keeps the text typed into Other.
    const QString expectedShape = QStringLiteral("Default{Parent{Child,Renamed}}");
    const QMap<QString, QString> expectedTexts{{QStringLiteral("Parent"), QStringLiteral("parent text")},
                                               {QStringLiteral("Child"), QStringLiteral("child text")},
                                               {QStringLiteral("Renamed"), QStringLiteral("other text")}};
    EXPECT_EQ(treeShape(), expectedShape);

    // Closing the notebook (a new one takes its place) packs it; opening it again unpacks it.
    {
        Prompts::setNextText(QStringLiteral("Second"));
        // Making Second closes Default. That packs it into Default.vrk and removes its unpacked
        // folder.
        answered([&] { frm->newNotebook(); });
    }
    EXPECT_EQ(treeShape(), QStringLiteral("Second"));
    EXPECT_TRUE(QFileInfo::exists(userFolder() + QStringLiteral("/Default.vrk")));
    EXPECT_FALSE(QFileInfo::exists(userFolder() + QStringLiteral("/Default")));
    // Reopening unpacks the archive. The tree and texts must match, and the root is selected.
    frm->openNotebook(QStringLiteral("Default"));
    EXPECT_EQ(treeShape(), expectedShape);
    EXPECT_EQ(texts(), expectedTexts);
    EXPECT_EQ(frm->selectedNoteId(), kRoot);

    // And after Exit and a new start.
    exitProgram();
    // Destroying the window makes start build a new one that reads everything from disk.
    frm.reset();
    start();
    EXPECT_EQ(treeShape(), expectedShape);
    EXPECT_EQ(texts(), expectedTexts);
}

struct QuickCase {
    const char* name;
    // Captions may hold "%d", replaced with today's date text before the note is added.
    QStringList before;  // captions added under the root before, "a>b" adds b under a
    int runs;            // quick notes made with the default caption
    const char* caption; // or a caption typed over the default
    const char* shape;   // after expanding sorted the children; "%d" is today's date, "%t" the quick caption
};

class QuickNote : public NotebookCommands, public ::testing::WithParamInterface<QuickCase> {};

TEST_P(QuickNote, IsFiledByDate)
{
    // A fixed time makes both today's date caption and the default quick-note caption known in
    // advance.
    const QDateTime now(QDate(2026, 12, 12), QTime(14, 5, 6));
    core::Clock::setSource([now] { return now; });
    start();
    const QString today = core::dateToText(now.date());
    const QString quick = QStringLiteral("Note at ") + core::timeToText(now.time());
    // Each path is copied so "%d" can be replaced in place. "X>%d" adds today's date note under
    // the first note captioned X.
    for (QString path : GetParam().before) {
        path.replace(QStringLiteral("%d"), today);
        const QStringList parts = path.split(QLatin1Char('>'));
        // Without ">" the note goes under the root. With it, the parent is the first note carrying
        // the caption before ">".
        const QString parent = parts.size() > 1 ? idOf(parts.first()) : kRoot;
        // Added straight to the notebook, with no prompt, to prepare the tree.
        frm->NoteBook->Add(parts.last(), parent);
    }

    for (int i = 0; i < GetParam().runs; ++i) {
        // An empty case caption means the default was accepted, so the prompt is answered with the
        // quick caption itself.
        Prompts::setNextText(*GetParam().caption ? QLatin1String(GetParam().caption) : quick);
        answered([&] { frm->addQuickNote(); });
    }
    QString expected = QLatin1String(GetParam().shape);
    expected.replace(QStringLiteral("%d"), today).replace(QStringLiteral("%t"), quick);
    // Compared as std::string so a failure prints both shapes.
    EXPECT_EQ(treeShape().toStdString(), expected.toStdString());
    const QString opened = frm->selectedNoteId();
    // The last quick note made is the one selected and bound to the editor. Page 0 of PageControl1
    // is shown.
    EXPECT_EQ(frm->NoteBook->GetNoteName(opened), *GetParam().caption ? QLatin1String(GetParam().caption) : quick);
    EXPECT_EQ(frm->editorBinding().noteId(), opened);
    EXPECT_EQ(control<QTabWidget>(*frm, "PageControl1")->currentIndex(), 0);
}

// NoDaily builds Daily, then today's date, then the note. SameDayTwice puts both notes under one
// date. DailyWithoutToday gives one of two Daily notes the date. TodayElsewhere reuses the date
// note under X. A typed caption files the note under the root, outside Daily.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuickNote,
    ::testing::Values(QuickCase{"NoDaily", {}, 1, "", "Default{Daily{%d{%t}}}"},
                      QuickCase{"SameDayTwice", {}, 2, "", "Default{Daily{%d{%t,%t}}}"},
                      QuickCase{"DailyWithoutToday", {"X", "Daily", "Daily"}, 1, "", "Default{Daily{%d{%t}},Daily,X}"},
                      QuickCase{"TodayElsewhere", {"Daily", "X", "X>%d"}, 1, "", "Default{Daily,X{%d{%t}}}"},
                      QuickCase{"CaptionChanged", {"Daily"}, 1, "Shopping", "Default{Daily,Shopping}"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(NotebookCommands, QuickNoteCancelledOrBlankChangesNothing)
{
    start();
    const QByteArray index = testing_support::readFile(userFolder() + QStringLiteral("/Default/Default.ntb"));
    // Two answers are queued, one per quick note: the first is cancelled, the second is blanks.
    Prompts::setNextText(std::nullopt);
    Prompts::setNextText(QStringLiteral("   "));
    answered([&] {
        frm->addQuickNote();
        frm->addQuickNote();
    });
    EXPECT_EQ(treeShape(), QStringLiteral("Default"));
    // The index bytes are unchanged, so neither run wrote the notebook.
    EXPECT_EQ(testing_support::readFile(userFolder() + QStringLiteral("/Default/Default.ntb")), index);
}

struct NewNotebookCase {
    const char* name;
    const char* typed;
    // The Blank case expects no message and queues no answer.
    const char* message; // shown instead of making a notebook; empty when none
};

class NewNotebook : public NotebookCommands, public ::testing::WithParamInterface<NewNotebookCase> {};

TEST_P(NewNotebook, ExistingOrUnsafeNamesAreRefused)
{
    makeNotebook(userFolder(), QStringLiteral("Old"), {});
    // RD is packed with one note so its archive bytes can be compared. R&D maps to the same name
    // RD, as the ampersand test below shows.
    makeNotebook(userFolder(), QStringLiteral("RD"), {{id('A'), kRoot, QStringLiteral("kept"), "kept text", {}, {}}});
    start();
    // A folder with no archive stands for a notebook found unpacked.
    QDir().mkpath(userFolder() + QStringLiteral("/Unpacked"));
    const QByteArray rd = testing_support::readFile(userFolder() + QStringLiteral("/RD.vrk"));
    Prompts::setNextText(QString::fromUtf8(GetParam().typed));
    // Ok is queued only when a message box is expected to close.
    if (*GetParam().message)
        Prompts::setNextAnswer(QMessageBox::Ok);
    const QStringList asked = answered([&] { frm->newNotebook(); });
    if (*GetParam().message) {
        // The refusal is the last prompt asked, after the name prompt.
        EXPECT_TRUE(asked.last().contains(QString::fromUtf8(GetParam().message))) << asked.join('\n').toStdString();
    }
    // Every case leaves Default open and its index in place.
    EXPECT_EQ(frm->noteBookName(), QStringLiteral("Default"));
    EXPECT_TRUE(QFileInfo::exists(userFolder() + QStringLiteral("/Default/Default.ntb")));
    EXPECT_EQ(testing_support::readFile(userFolder() + QStringLiteral("/RD.vrk")), rd);
    exitProgram();
    // RD's archive must also survive the packing done at Exit.
    EXPECT_EQ(testing_support::readFile(userFolder() + QStringLiteral("/RD.vrk")), rd);
    // The Separator case's "../x" must not have made a file x in the fixture's folder.
    EXPECT_FALSE(QFileInfo::exists(m_dir.file(QStringLiteral("x"))));
}

INSTANTIATE_TEST_SUITE_P(
    Names, NewNotebook,
    ::testing::Values(NewNotebookCase{"Packed", "Old", "This notebook already exists."},
                      NewNotebookCase{"Unpacked", "Unpacked", "This notebook already exists."},
                      NewNotebookCase{"Ampersand", "R&D", "This notebook already exists."},
                      NewNotebookCase{"Open", "Default", "This notebook already exists."},
                      NewNotebookCase{"DotDot", "..", "can't"},
                      NewNotebookCase{"Separator", "../x", "can't"},
                      NewNotebookCase{"Blank", "   ", ""}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(NotebookCommands, NewNotebookPacksTheOpenOneAndMakesItsRoot)
{
    start();
    click(kRoot);
    addNote(QStringLiteral("Kept"));
    typeInEditor(QStringLiteral("kept text"));
    Prompts::setNextText(QStringLiteral("Work"));
    answered([&] { frm->newNotebook(); });
    EXPECT_EQ(treeShape(), QStringLiteral("Work"));
    const QByteArray index = testing_support::readFile(userFolder() + QStringLiteral("/Work/Work.ntb"));
    // The new notebook's root caption in the index is the notebook's name.
    EXPECT_TRUE(index.contains("Caption=\"Work\"")) << index.toStdString();
    EXPECT_FALSE(QFileInfo::exists(userFolder() + QStringLiteral("/Default")));
    // The note typed before the switch is in the archive.
    frm->openNotebook(QStringLiteral("Default"));
    EXPECT_EQ(texts().value(QStringLiteral("Kept")), QStringLiteral("kept text"));
    // The lists show packed notebooks only, without the recycle bin and the help notebook.
    testing_support::writeFile(userFolder() + QStringLiteral("/Help.vrk"), "x");
    frm->fillOpenNotebookMenu();
    QStringList names;
    // Each Open menu action carries its notebook's name as data.
    for (QAction* a : control<QMenu>(*frm, "Open1")->actions())
        names << a->data().toString();
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Default"), QStringLiteral("Work")}));
    frm->fillNotebooksPopup();
    // The popup holds the same two notebooks.
    EXPECT_EQ(control<QMenu>(*frm, "NotebooksPopup")->actions().size(), 2);
}

TEST_F(NotebookCommands, NewNotebookNamedWithAnAmpersandKeepsItInTheRootsCaptionOnly)
{
    start();
    Prompts::setNextText(QStringLiteral("R&D"));
    answered([&] { frm->newNotebook(); });
    EXPECT_EQ(treeShape(), QStringLiteral("R&D"));
    // The file name drops the ampersand, while the index keeps it XML-escaped in the root's
    // caption.
    EXPECT_EQ(frm->noteBookName(), QStringLiteral("RD"));
    const QByteArray index = testing_support::readFile(userFolder() + QStringLiteral("/RD/RD.ntb"));
    EXPECT_TRUE(index.contains("Caption=\"R&amp;D\"")) << index.toStdString();
}

TEST_F(NotebookCommands, AtStartTheLastNoteShowsWithItsParentsOpen)
{
    QList<NoteSpec> notes;
    QString parent = kRoot;
    // Enough notes above the last one that it lies below the tree's visible rows unless scrolled to.
    for (int i = 0; i < 40; ++i)
        notes.append({QStringLiteral("F%1").arg(i, 31, 10, QLatin1Char('0')), kRoot,
                      QStringLiteral("Filler %1").arg(i, 2, 10, QLatin1Char('0')), {}, {}, {}});
    // A chain of three notes: P under the root, Q under P, R under Q. "Zeta" captions sort after
    // every "Filler".
    for (const char c : {'P', 'Q', 'R'}) {
        notes.append({id(c), parent, QStringLiteral("Zeta ") + QLatin1Char(c), {}, {}, {}});
        parent = id(c);
    }
    makeNotebook(userFolder(), QStringLiteral("Default"), notes);
    // The settings text names R as the last note, so start must select it.
    start(QStringLiteral("[Notebook]\nDefault=Default\nLastNote=%1\n").arg(id('R')).toUtf8());
    const QModelIndex last = node(id('R'));
    ASSERT_TRUE(last.isValid());
    ASSERT_EQ(selectedNote(), id('R'));
    // Waits until every ancestor of R is expanded and R's row lies inside the viewport, up to 5000
    // ms.
    EXPECT_TRUE(testing_support::waitUntil([&] {
        for (QModelIndex p = last.parent(); p.isValid(); p = p.parent())
            if (!tree()->isExpanded(p))
                return false;
        return tree()->viewport()->rect().contains(tree()->visualRect(last));
    }, 5000)) << "the last note is not in view";
}

// The tree may be out of sight while a notebook is opened (another page of the left pane, the recycled
// notes in its place): once it shows again, its root is open (it has no expander of its own).
TEST_F(NotebookCommands, ANotebookOpenedWhileTheTreeIsOutOfSightShowsOpenWhenTheTreeComesBack)
{
    makeNotebook(userFolder(), QStringLiteral("Other"),
                 {{id('A'), kRoot, QStringLiteral("Alpha"), "alpha", {}, {}},
                  {id('B'), id('A'), QStringLiteral("Beta"), "beta", {}, {}}});
    start();
    // Two ways to hide the tree, each with the step that shows it again.
    const struct {
        const char* how;
        std::function<void()> hide;
        std::function<void()> showAgain;
    } cases[] = {
        {"the Search page", [this] { control<QTabWidget>(*frm, "PageControl3")->setCurrentIndex(1); },
         [this] { control<QTabWidget>(*frm, "PageControl3")->setCurrentWidget(control<QWidget>(*frm, "tsTree")); }},
        {"the recycled notes", [this] { frm->recyclePanel()->toggleRecycledNotes(); },
         [this] { frm->recyclePanel()->toggleRecycledNotes(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        c.hide();
        // Checks that the tree really is hidden before the notebook opens.
        ASSERT_FALSE(tree()->isVisible());
        frm->openNotebook(QStringLiteral("Other"));
        c.showAgain();
        ASSERT_TRUE(tree()->isVisible());
        ASSERT_TRUE(node(kRoot).isValid());
        // The root has no expander, so it must already show expanded once the tree is visible.
        EXPECT_TRUE(testing_support::waitUntil([&] { return tree()->isExpanded(node(kRoot)); }, 5000))
            << "the root shows closed, without an expander";
        // Back to the first notebook for the next case.
        frm->openNotebook(QStringLiteral("Default"));
    }
}

TEST_F(NotebookCommands, NotebookFoundUnpackedAsksTheStartQuestion)
{
    makeNotebook(
        userFolder(), QStringLiteral("Other"), {{id('A'), kRoot, QStringLiteral("Packed"), "old text", {}, {}}});
    // A run that did not end cleanly left the folder, newer than the archive.
    TNoteBook nb;
    // Loads Other's unpacked folder into a separate notebook, only to find the path of note A's
    // file.
    nb.setFileName(userFolder() + QStringLiteral("/Other/Other.ntb"));
    ASSERT_TRUE(nb.Load(true));
    // Writing A's file makes the folder newer than the archive holds.
    testing_support::writeFile(nb.GetFilePath(id('A')), rtfOf("newer text"));
    start();
    // Yes answers the single question asked on finding the unpacked folder.
    widgets::Prompts::setNextAnswer(QMessageBox::Yes);
    frm->openNotebook(QStringLiteral("Other"));
    const QStringList asked = widgets::Prompts::takeAsked();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QLatin1String("Confirm: "))) << asked[0].toStdString();
    // The unpacked folder's newer text wins over the archive's old text.
    EXPECT_EQ(texts().value(QStringLiteral("Packed")), QStringLiteral("newer text"));
    EXPECT_FALSE(frm->isLoadingNotebook());
}

TEST_F(NotebookCommands, DamagedNotebookOpenedFromTheMenuIsLeftAsItIs)
{
    start();
    // The bytes start as a cabinet archive does but are no archive. Opening must fail without
    // touching the file.
    const QByteArray junk("MSCF but not really a cabinet archive");
    testing_support::writeFile(userFolder() + QStringLiteral("/Bad.vrk"), junk);
    {
        Prompts::setNextAnswer(QMessageBox::Ok);
        const QStringList asked = answered([&] { frm->openNotebook(QStringLiteral("Bad")); });
        EXPECT_TRUE(asked.last().contains(QStringLiteral("can't be opened"))) << asked.join('\n').toStdString();
    }
    // After the failure no notebook is shown and the editor is bound to nothing.
    EXPECT_EQ(tree()->model()->rowCount(), 0);
    EXPECT_FALSE(frm->isLoadingNotebook());
    EXPECT_FALSE(frm->editorBinding().isBound());
    Prompts::setNextAnswer(QMessageBox::Ok);
    // With an empty tree there is no parent to add under, so only the notice is shown.
    const QStringList asked = answered([&] { frm->addChildNote(); }); // nothing to add under
    EXPECT_EQ(asked, QStringList{QStringLiteral("Vardelle: You should select parent node before adding new note.")});
    exitProgram();
    // The damaged file stays byte for byte, while Default was packed on Exit.
    EXPECT_EQ(testing_support::readFile(userFolder() + QStringLiteral("/Bad.vrk")), junk);
    EXPECT_TRUE(QFileInfo::exists(userFolder() + QStringLiteral("/Default.vrk")));
}

struct DropCase {
    const char* name;
    // Captions. "root" stands for the root note, and an empty target means a drop on empty space.
    const char* dragged;
    const char* target;
};

class RefusedDrop : public NotebookCommands, public ::testing::WithParamInterface<DropCase> {};

TEST_P(RefusedDrop, ChangesNothing)
{
    makeNotebook(userFolder(), QStringLiteral("Default"),
                 {{id('A'), kRoot, QStringLiteral("A"), {}, {}, {}},
                  {id('B'), id('A'), QStringLiteral("B"), {}, {}, {}},
                  {id('C'), id('B'), QStringLiteral("C"), {}, {}, {}},
                  {id('D'), kRoot, QStringLiteral("D"), {}, {}, {}}});
    start();
    const QString indexPath = userFolder() + QStringLiteral("/Default/Default.ntb");
    const QByteArray before = testing_support::readFile(indexPath);
    const QString shapeBefore = treeShape();
    auto idFor
        = [&](const char* c) { return QLatin1String(c) == QLatin1String("root") ? kRoot : idOf(QLatin1String(c)); };
    // Each case must be refused. Then the index bytes and the tree shape are checked unchanged.
    EXPECT_FALSE(frm->noteTreePane()->moveNote(idFor(GetParam().dragged),
                                               *GetParam().target ? idFor(GetParam().target) : QString()));
    EXPECT_EQ(testing_support::readFile(indexPath), before);
    EXPECT_EQ(treeShape(), shapeBefore);
}

INSTANTIATE_TEST_SUITE_P(Drops, RefusedDrop,
                         ::testing::Values(DropCase{"OntoItself", "A", "A"},
                                           DropCase{"OntoGrandchild", "A", "C"},
                                           DropCase{"OntoChild", "B", "C"},
                                           DropCase{"Root", "root", "D"},
                                           DropCase{"EmptySpace", "D", ""},
                                           DropCase{"NoSuchNote", "X", "A"}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(NotebookCommands, DropFromOutsideTheProgramIsRefused)
{
    makeNotebook(userFolder(), QStringLiteral("Default"),
        {{id('A'), kRoot, QStringLiteral("A"), {}, {}, {}}, {id('D'), kRoot, QStringLiteral("D"), {}, {}, {}}});
    start();
    const QString indexPath = userFolder() + QStringLiteral("/Default/Default.ntb");
    const QByteArray before = testing_support::readFile(indexPath);
    // Selecting D makes it the note a drag from the tree would carry.
    click(id('D')); // the note a drag from the tree would take
    // Text, and even the tree's own kind of data, from another program.
    for (const char* format : {"text/plain", "application/x-vardelle-note-id"}) {
        QMimeData data;
        // Both formats carry D's ID, even the tree's own type. The data comes from no drag the
        // tree started.
        data.setData(QLatin1String(format), id('D').toLatin1());
        const QPoint at = tree()->visualRect(node(id('A'))).center();
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree()->viewport(), &enter);
        // The enter event must be refused.
        EXPECT_FALSE(enter.isAccepted());
        // The drop is sent anyway and must change neither the tree nor the index.
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree()->viewport(), &drop);
    }
    ASSERT_TRUE(testing_support::settle());
    EXPECT_EQ(treeShape(), QStringLiteral("Default{A,D}"));
    EXPECT_EQ(testing_support::readFile(indexPath), before);
}

TEST_F(NotebookCommands, DropMakesTheNoteTheTargetsLastChild)
{
    makeNotebook(userFolder(), QStringLiteral("Default"),
                 {{id('A'), kRoot, QStringLiteral("A"), {}, {}, {}},
                  {id('B'), id('A'), QStringLiteral("B"), {}, {}, {}},
                  {id('D'), kRoot, QStringLiteral("D"), "d text", {}, {}}});
    start();
    click(id('D'));
    // The typed text is not saved yet. The move must keep it in the editor and in the note.
    typeInEditor(QStringLiteral(" typed"));
    EXPECT_TRUE(frm->noteTreePane()->moveNote(id('D'), id('A')));
    EXPECT_EQ(treeShape(), QStringLiteral("Default{A{B,D}}"));
    EXPECT_EQ(frm->selectedNoteId(), id('D'));
    EXPECT_EQ(editorText().trimmed(), QStringLiteral("d text typed"));
    // The index records D's new parent as A.
    EXPECT_TRUE(testing_support::readFile(userFolder() + QStringLiteral("/Default/Default.ntb"))
                    .contains("ID=\"" + id('D').toLatin1() + "\" ParentID=\"" + id('A').toLatin1() + "\""));
}

TEST_F(NotebookCommands, DeleteRefusesLockedNotesAndKeepsTheRoot)
{
    makeNotebook(userFolder(), QStringLiteral("Default"),
                 {{id('A'), kRoot, QStringLiteral("A"), "a", QStringLiteral("pw"), {}},
                  {id('B'), kRoot, QStringLiteral("B"), "b", {}, {}}});
    start();
    const QByteArray locked = testing_support::readFile(noteFile(id('A')));
    {
        // The password dialog gets 0, QDialog::Rejected, so clicking A leaves it locked.
        Prompts::setNextDialog([](QDialog& d) { return d.objectName() == QLatin1String("PasswordDialog") ? 0 : -1; });
        Prompts::setNextAnswer(QMessageBox::Ok);
        const QStringList asked = answered([&] {
            click(id('A')); // the password is not given
            frm->deleteSelectedNote();
        });
        // Deleting a locked note only warns. The next check shows A's file untouched.
        EXPECT_EQ(asked, QStringList{QStringLiteral(
                             "Warning: You can't delete any locked record. You should unlock a record before deleting. ")});
    }
    EXPECT_EQ(testing_support::readFile(noteFile(id('A'))), locked);
    {
        Prompts::setNextAnswer(QMessageBox::Yes);
        const QStringList asked = answered([&] {
            // Yes confirms, but the root is kept, so the shape is unchanged.
            click(kRoot);
            frm->deleteSelectedNote();
        });
        EXPECT_EQ(asked, QStringList{QStringLiteral("Confirm: Do you wish to delete selected note and all the children notes?")});
    }
    EXPECT_EQ(treeShape(), QStringLiteral("Default{A,B}"));
    {
        // Del in the tree asks the same question, and No keeps B and its file.
        Prompts::setNextAnswer(QMessageBox::No);
        const QStringList asked = answered([&] {
            click(id('B'));
            QTest::keyClick(tree(), Qt::Key_Delete); // Del in the tree asks the same
        });
        EXPECT_EQ(asked, QStringList{QStringLiteral("Confirm: Do you wish to delete selected note and all the children notes?")});
    }
    EXPECT_EQ(treeShape(), QStringLiteral("Default{A,B}"));
    EXPECT_TRUE(QFileInfo::exists(noteFile(id('B'))));
}

TEST_F(NotebookCommands, RenamingToBlanksOrTheRootChangesNothing)
{
    makeNotebook(userFolder(), QStringLiteral("Default"), {{id('A'), kRoot, QStringLiteral("A"), {}, {}, {}}});
    start();
    const QString indexPath = userFolder() + QStringLiteral("/Default/Default.ntb");
    const QByteArray before = testing_support::readFile(indexPath);
    click(kRoot);
    // The root is neither asked about nor renamed.
    frm->renameSelectedNote(); // no dialog for the root
    click(id('A'));
    // A blank answer keeps the caption.
    Prompts::setNextText(QStringLiteral("  "));
    answered([&] { frm->renameSelectedNote(); });
    // In place: a blank text is undone, the root offers no editor, a new text renames.
    ASSERT_TRUE(renameInPlace(id('A'), QStringLiteral(" ")));
    EXPECT_EQ(node(id('A')).data().toString(), QStringLiteral("A"));
    EXPECT_FALSE(renameInPlace(kRoot, QStringLiteral("Root")));
    EXPECT_EQ(node(kRoot).data().toString(), QStringLiteral("Default"));
    // None of the refused renames wrote the index.
    EXPECT_EQ(testing_support::readFile(indexPath), before);
    // A real in-place rename reaches the tree, the notebook and the index.
    ASSERT_TRUE(renameInPlace(id('A'), QStringLiteral("In place")));
    EXPECT_EQ(node(id('A')).data().toString(), QStringLiteral("In place"));
    EXPECT_EQ(frm->NoteBook->GetNoteName(id('A')), QStringLiteral("In place"));
    EXPECT_TRUE(testing_support::readFile(indexPath).contains("Caption=\"In place\""));
}

TEST_F(NotebookCommands, ExpandingSortsTheDirectChildrenOnly)
{
    // P's children in notebook order are c, B, a. c holds z then y.
    makeNotebook(userFolder(), QStringLiteral("Default"),
                 {{id('A'), kRoot, QStringLiteral("P"), {}, {}, {}},
                  {id('B'), id('A'), QStringLiteral("c"), {}, {}, {}},
                  {id('C'), id('A'), QStringLiteral("B"), {}, {}, {}},
                  {id('D'), id('B'), QStringLiteral("z"), {}, {}, {}},
                  {id('E'), id('B'), QStringLiteral("y"), {}, {}, {}},
                  {id('F'), id('A'), QStringLiteral("a"), {}, {}, {}}});
    start();
    click(id('C'));
    // Collapsing then expanding P sorts its children case-insensitively to a, B, c. c's own z, y
    // keep their order.
    tree()->collapse(node(id('A')));
    tree()->expand(node(id('A')));
    ASSERT_TRUE(testing_support::settle());
    EXPECT_EQ(treeShape(), QStringLiteral("Default{P{a,B,c{z,y}}}"));
    // Sorting keeps the selection on the same note, C, captioned B.
    EXPECT_EQ(frm->selectedNoteId(), id('C'));
}

TEST_F(NotebookCommands, F7InTheEditorAsksForANoteName)
{
    start();
    click(kRoot);
    noteEditor()->setFocus();
    // Cancelling the prompt is enough. The test checks only which prompt F7 raised.
    Prompts::setNextText(std::nullopt);
    EXPECT_EQ(answered([&] { QTest::keyClick(noteEditor(), Qt::Key_F7); }),
              QStringList{QStringLiteral("New Note Creation: Input New Note Name")});
}

TEST_F(NotebookCommands, AddWithoutSelectionSaysSo)
{
    start();
    // Clearing the current index leaves nothing selected to add under.
    tree()->setCurrentIndex(QModelIndex());
    Prompts::setNextAnswer(QMessageBox::Ok);
    EXPECT_EQ(answered([&] { frm->addChildNote(); }),
              QStringList{QStringLiteral("Vardelle: You should select parent node before adding new note.")});
}

TEST_F(NotebookCommands, SaveWritesTheOpenNotePacksAndOpensAgain)
{
    makeNotebook(userFolder(), QStringLiteral("Default"), {{id('A'), kRoot, QStringLiteral("A"), "a text", {}, {}}});
    start();
    click(id('A'));
    typeInEditor(QStringLiteral(" typed"));
    frm->saveAndPackNotebook();
    EXPECT_EQ(frm->selectedNoteId(), id('A'));
    // After packing and unpacking again, the same note is selected with the typed text.
    EXPECT_EQ(editorText().trimmed(), QStringLiteral("a text typed"));
    EXPECT_TRUE(QFileInfo::exists(userFolder() + QStringLiteral("/Default/Default.ntb")));
    // The archive holds the typed text.
    EXPECT_TRUE(textOf(fromArchive(id('A'))).contains(QStringLiteral("a text typed")));
}

TEST_F(NotebookCommands, SaveThatCannotPackKeepsTheNewestNotes)
{
    start();
    click(kRoot);
    addNote(QStringLiteral("A"));
    typeInEditor(QStringLiteral("newest text"));
    // Something in the archive's place that the new archive cannot replace.
    const QString archive = userFolder() + QStringLiteral("/Default.vrk");
    // A folder holding a file now stands where the archive goes, so packing cannot write
    // Default.vrk.
    QFile::remove(archive);
    testing_support::writeFile(archive + QStringLiteral("/in the way"), "x");
    // The failed packing is told.
    Prompts::setNextAnswer(QMessageBox::Ok);
    const QStringList asked = answered([&] { frm->saveAndPackNotebook(); });
    ASSERT_EQ(asked.size(), 1);
    // The one message names the archive that could not be written.
    EXPECT_TRUE(asked.first().contains(QStringLiteral("Default.vrk"))) << asked.first().toStdString();
    EXPECT_EQ(treeShape(), QStringLiteral("Default{A}"));
    // The unpacked notes stay in use with the newest text, and loading is not left blocked.
    EXPECT_EQ(texts().value(QStringLiteral("A")), QStringLiteral("newest text"));
    EXPECT_FALSE(frm->NoteBook->IsLoadBlocked());
}

TEST_F(NotebookCommands, HelpNotebookOpensOnlyWhenItsArchiveExists)
{
    start();
    // With no Help.vrk the command does nothing and Default stays open.
    frm->openHelpNotebook();
    EXPECT_EQ(frm->noteBookName(), QStringLiteral("Default"));
    makeNotebook(
        userFolder(), QStringLiteral("Help"), {{id('A'), kRoot, QStringLiteral("How to"), "help text", {}, {}}});
    // Once the archive exists, Help opens without any prompt, and Default is packed away.
    EXPECT_EQ(answered([&] { frm->openHelpNotebook(); }), QStringList());
    EXPECT_EQ(frm->noteBookName(), QStringLiteral("Help"));
    EXPECT_EQ(treeShape(), QStringLiteral("Help{How to}"));
    EXPECT_TRUE(QFileInfo::exists(userFolder() + QStringLiteral("/Default.vrk")));
    EXPECT_FALSE(QFileInfo::exists(userFolder() + QStringLiteral("/Default")));
}

TEST_F(NotebookCommands, NewAndPasteMakesANoteWithTheClipboardText)
{
    start();
    // The clipboard text becomes the new note's body.
    QGuiApplication::clipboard()->setText(QStringLiteral("from the clipboard"));
    Prompts::setNextText(QStringLiteral("Pasted"));
    answered([&] { frm->addNoteAndPaste(); });
    const QString pasted = idOf(QStringLiteral("Pasted"));
    ASSERT_FALSE(pasted.isEmpty());
    EXPECT_EQ(frm->selectedNoteId(), pasted);
    EXPECT_EQ(editorText(), QStringLiteral("from the clipboard"));
    exitProgram();
    // After Exit the archive holds the pasted note's text.
    EXPECT_EQ(textOf(fromArchive(pasted)).trimmed(), QStringLiteral("from the clipboard"));
}

} // namespace

TEST_F(NotebookCommands, DamagedDefaultNotebookAtStartIsNamedAndKept)
{
    // A cut-off index that cannot be parsed.
    const QByteArray junk("<NoteBook><Note ID=\"1\" Caption=");
    const QString index = userFolder() + QStringLiteral("/Default/Default.ntb");
    testing_support::writeFile(index, junk);
    // An unpacked notebook at start: the program was not closed cleanly; the unpacked files are read.
    Prompts::setNextAnswer(QMessageBox::Yes);
    Prompts::setNextAnswer(QMessageBox::Ok);
    Prompts::setUnattended(true);
    start();
    // Start answers the prompts on its own, so the test waits until both queued answers are used.
    ASSERT_TRUE(testing_support::waitUntil([&] { return Prompts::pendingAnswers() == 0; }));
    exitProgram();
    const QStringList asked = Prompts::takeAsked();
    const QString seen = asked.join('\n');
    ASSERT_EQ(asked.size(), 2) << seen.toStdString();
    EXPECT_TRUE(asked.first().startsWith(QStringLiteral("Confirm: Probably, Vardelle was finished incorrectly."))) << seen.toStdString();
    EXPECT_TRUE(asked.last().startsWith(QStringLiteral("Vardelle: The notebook \"Default\" can't be opened: "))) << seen.toStdString();
    // The error must say that the files are kept.
    EXPECT_TRUE(asked.last().contains(QStringLiteral("kept"))) << seen.toStdString();
    EXPECT_EQ(tree()->model()->rowCount(), 0);
    EXPECT_EQ(testing_support::readFile(index), junk);
    // The damaged notebook is neither changed nor packed into an archive at Exit.
    EXPECT_FALSE(QFileInfo::exists(userFolder() + QStringLiteral("/Default.vrk")));
}
