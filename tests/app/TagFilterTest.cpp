// The Tag Filter page: the tag names offered, adding rows, listing the notes whose tags hold the
// rows and opening them, and saving and loading filter files.
#include "tests/app/TaggedNotebook.h"
#include "tests/support/Controls.h"

#include "app/TagFilterPage.h"
#include "widgets/Prompts.h"

#include "app/ValueListGrid.h"

#include <QComboBox>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

using namespace workspace_fixture;
using testing_support::control;
using widgets::Prompts;

namespace {

const QString N1 = id('A');
const QString N2 = id('B');
const QString N3 = id('C');
const QString N4 = id('D');

class TagFilter : public WorkspaceTest {
protected:
    // Prompts is reset before the base teardown so that a file name queued with setNextFileName,
    // or prompts recorded and not taken, cannot leak into the next test.
    void TearDown() override
    {
        Prompts::reset();
        WorkspaceTest::TearDown();
    }
    TagFilterPage* page() const { return frm->tagFilterPage(); }
    // Each helper looks its control up on the window by object name at every call, so it still
    // finds the control after the page is shown again.
    QComboBox* tagBox() const { return control<QComboBox>(*frm, "cbTags"); }
    QComboBox* conditionBox() const { return control<QComboBox>(*frm, "cbCond"); }
    ValueListGrid* grid() const { return control<ValueListGrid>(*frm, "Filter"); }
    QTreeWidget* noteList() const { return control<QTreeWidget>(*frm, "lvFilter"); }
    QMenu* filtersMenu() const { return control<QMenu>(*frm, "mnuFilters"); }
    void press(const char* name) { testing_support::click(*frm, name); }
    // N1 {Status: "Open item", Owner: "ann"}, N2 {status: "closed"}, N3 {}, N4 (locked) {Status: "open too"}
    void startWithNotes()
    {
        // The notebook is written before start() so that the window loads these four notes; N3
        // takes N2 in the second field where the others take "0", and only the fourth note gets
        // "pw" in its last field.
        makeTaggedNotebook(userFolder(), QStringLiteral("Default"),
                           {{N1, QStringLiteral("0"), QStringLiteral("One"),
                             {{QStringLiteral("Status"), QStringLiteral("Open item"), QString()},
                              {QStringLiteral("Owner"), QStringLiteral("ann"), QString()}}, {}},
                            {N2, QStringLiteral("0"), QStringLiteral("Two"),
                             {{QStringLiteral("Status"), QStringLiteral("closed"), QString()}}, {}},
                            {N3, N2, QStringLiteral("Three"), {}, {}},
                            {N4, QStringLiteral("0"), QStringLiteral("Four"),
                             {{QStringLiteral("Status"), QStringLiteral("open too"), QString()}}, QStringLiteral("pw")}});
        start();
        showPage();
    }
    void showPage()
    {
        // Moving to tab 0 and then to tab 2 makes the page's tab change even when it is already
        // current; the tag box is filled again only on that change, which the first test relies
        // on.
        control<QTabWidget>(*frm, "PageControl3")->setCurrentIndex(0);
        control<QTabWidget>(*frm, "PageControl3")->setCurrentIndex(2);
        QApplication::processEvents();
    }
    void addTag(const QString& name)
    {
        // findText gives -1 for a name the box does not offer, which leaves the box with no
        // current item.
        tagBox()->setCurrentIndex(tagBox()->findText(name));
        press("tbAddTag");
    }
    static QString rows(const ValueListGrid* grid)
    {
        // Each row becomes "key=value", joined with "; ", so a single Owner row with no value
        // reads "Owner=".
        QStringList parts;
        for (int r = 0; r < grid->rowCount(); ++r)
            parts << grid->key(r) + QLatin1Char('=') + grid->value(r);
        return parts.join(QStringLiteral("; "));
    }
    QStringList listed() const
    {
        QStringList captions;
        for (int i = 0; i < noteList()->topLevelItemCount(); ++i)
            captions << noteList()->topLevelItem(i)->text(0);
        return captions;
    }
    QStringList tagNames() const
    {
        QStringList items;
        for (int i = 0; i < tagBox()->count(); ++i)
            items << tagBox()->itemText(i);
        return items;
    }
    QStringList menuItems()
    {
        // Emitting aboutToShow directly makes the menu rebuild its actions from the filters
        // folder, as it would when opened, without showing a popup.
        QMetaObject::invokeMethod(filtersMenu(), "aboutToShow", Qt::DirectConnection);
        QStringList texts;
        for (QAction* a : filtersMenu()->actions())
            texts << a->text();
        return texts;
    }
};

// The box is filled from the notes' tags when the page is shown, and is not updated while the tags
// change.
TEST_F(TagFilter, TheTagBoxOffersEachNameOnceAsItWasWhenThePageWasShown)
{
    startWithNotes();
    // Status and status are one name: the first note's spelling stays.
    EXPECT_EQ(tagNames(), (QStringList{QStringLiteral("Owner"), QStringLiteral("Status")}));
    EXPECT_EQ(tagBox()->currentIndex(), 0);
    // The tag is added to N3 through the notebook, not through the page, so the box keeps its old
    // list until showPage runs again.
    frm->NoteBook->NoteRef(N3)->TagCollection.AddTag(QStringLiteral("Area"), QString(), QString());
    EXPECT_EQ(tagNames().size(), 2); // not yet
    showPage();
    EXPECT_EQ(tagNames(), (QStringList{QStringLiteral("Area"), QStringLiteral("Owner"), QStringLiteral("Status")}));
}

// The condition box indexes, as used here, are 0 for AND, 1 for OR and 2 for TAG EXISTS. A second
// row with the same name is refused under AND and TAG EXISTS, and accepted under OR.
TEST_F(TagFilter, TheSameTagIsAddedTwiceOnlyWhenTheRowsCombineWithOr)
{
    startWithNotes();
    EXPECT_TRUE(grid()->isEmptyList());
    addTag(QStringLiteral("Owner"));
    addTag(QStringLiteral("Owner"));
    EXPECT_EQ(rows(grid()), QStringLiteral("Owner="));
    conditionBox()->setCurrentIndex(2); // TAG EXISTS
    addTag(QStringLiteral("Owner"));
    EXPECT_EQ(rows(grid()), QStringLiteral("Owner="));
    conditionBox()->setCurrentIndex(1); // OR
    addTag(QStringLiteral("Owner"));
    addTag(QStringLiteral("Status"));
    EXPECT_EQ(rows(grid()), QStringLiteral("Owner=; Owner=; Status="));
    // The key column cannot be edited, so a row's tag can only come from the tag box.
    EXPECT_FALSE(grid()->item(0, 0)->flags() & Qt::ItemIsEditable);

    // The grid's Delete key removes a row; the last one leaves the empty row.
    grid()->setFocus();
    // Row 1 is the second Owner row, so deleting it leaves "Owner=; Status=".
    grid()->setCurrentCell(1, 0);
    QTest::keyClick(grid(), Qt::Key_Delete);
    EXPECT_EQ(rows(grid()), QStringLiteral("Owner=; Status="));
    press("tbClearFilter");
    EXPECT_TRUE(grid()->isEmptyList());
    // After a clear the grid holds its single empty row, and Delete on that row keeps the count at
    // 1.
    QTest::keyClick(grid(), Qt::Key_Delete);
    EXPECT_EQ(grid()->rowCount(), 1);
}

TEST_F(TagFilter, ListsTheNotesWhoseTagsHoldAndAClickOpensTheNote)
{
    startWithNotes();
    addTag(QStringLiteral("Status"));
    // "OPEN" matches "Open item" and "open too", so a value matches regardless of case and
    // anywhere inside the tag's value.
    grid()->item(0, 1)->setText(QStringLiteral("OPEN"));
    press("btnFilter2");
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("One"), QStringLiteral("Four")})); // locked notes too
    // The bar's maximum is the notebook's note count, 4, and the bar ends full after a run.
    EXPECT_EQ(control<QProgressBar>(*frm, "ProgressBar2")->value(), control<QProgressBar>(*frm, "ProgressBar2")->maximum());
    EXPECT_EQ(control<QProgressBar>(*frm, "ProgressBar2")->maximum(), 4);

    conditionBox()->setCurrentIndex(1); // OR
    addTag(QStringLiteral("Status"));
    // Under OR, the second row "clo" adds Two, whose status tag is spelled in lower case.
    grid()->item(1, 1)->setText(QStringLiteral("clo"));
    press("btnFilter2");
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Four")}));

    conditionBox()->setCurrentIndex(0); // AND: no note holds both rows
    press("btnFilter2");
    EXPECT_TRUE(listed().isEmpty());
    press("tbClearFilter");
    conditionBox()->setCurrentIndex(2);
    press("btnFilter2");
    EXPECT_TRUE(listed().isEmpty()); // an empty filter lists nothing

    // With TAG EXISTS, only One carries an Owner tag.
    addTag(QStringLiteral("Owner"));
    press("btnFilter2");
    ASSERT_EQ(listed(), QStringList{QStringLiteral("One")});
    QTreeWidgetItem* item = noteList()->topLevelItem(0);
    // The click lands at the centre of the item's own rect, so it hits the row that is listed for
    // N1.
    QTest::mouseClick(noteList()->viewport(), Qt::LeftButton, {}, noteList()->visualItemRect(item).center());
    QApplication::processEvents();
    EXPECT_EQ(frm->selectedNoteId(), N1);
    EXPECT_EQ(editorText().trimmed(), QStringLiteral("One"));
}

TEST_F(TagFilter, AFilterIsSavedAsLinesAndLoadedBackFromTheMenu)
{
    startWithNotes();
    addTag(QStringLiteral("Status"));
    addTag(QStringLiteral("Owner"));
    grid()->item(0, 1)->setText(QStringLiteral("a,b"));
    const QString saved = TagFilterPage::filtersFolder() + QStringLiteral("/mine.filter");
    // The queued name answers the save chooser, so no dialog is opened.
    Prompts::setNextFileName(saved);
    press("tbSaveFilter");
    // The chooser starts in the filters folder, which is made for it.
    EXPECT_EQ(Prompts::takeAsked(),
              QStringList{QStringLiteral("Save Filter: ") + TagFilterPage::filtersFolder()
                          + QStringLiteral(" [Filter files (*.filter)]")});
    // Each row is written as key, a comma and the raw value, ended by CRLF, so a value that holds
    // commas ("a,b") is not quoted.
    EXPECT_EQ(testing_support::readFile(saved), QByteArray("Status,a,b\r\nOwner,\r\n"));

    // The file's "junk" line has no comma; loading it below yields only the Owner row.
    testing_support::writeFile(TagFilterPage::filtersFolder() + QStringLiteral("/R&D.filter"), "junk\r\nOwner,an\r\n");
    testing_support::writeFile(TagFilterPage::filtersFolder() + QStringLiteral("/notes.txt"), "Owner,x\r\n");
    // Only *.filter files are listed, and the & in a name is doubled so the menu shows it
    // literally instead of taking it as a shortcut marker.
    EXPECT_EQ(menuItems(), (QStringList{QStringLiteral("mine.filter"), QStringLiteral("R&&D.filter")}));

    conditionBox()->setCurrentIndex(1);
    // Loading replaces all the rows and leaves the condition box at the index it already had.
    filtersMenu()->actions().at(1)->trigger();
    EXPECT_EQ(rows(grid()), QStringLiteral("Owner=an"));
    EXPECT_EQ(conditionBox()->currentIndex(), 1); // the mode is not in the file
    // Reading "Status,a,b" back gives the value "a,b", so a line is split at its first comma only.
    filtersMenu()->actions().at(0)->trigger();
    EXPECT_EQ(rows(grid()), QStringLiteral("Status=a,b; Owner="));

    // A file gone since the menu was made loads nothing.
    menuItems();
    QFile::remove(saved);
    filtersMenu()->actions().at(0)->trigger();
    EXPECT_EQ(rows(grid()), QStringLiteral("Status=a,b; Owner="));
}

// A cancelled chooser writes nothing; a file that cannot be written is reported, the rows kept.
TEST_F(TagFilter, AFilterNotSavedIsReportedAndKeepsItsRows)
{
    startWithNotes();
    addTag(QStringLiteral("Owner"));
    // An empty file name stands for a cancelled chooser.
    Prompts::setNextFileName(QString());
    press("tbSaveFilter");
    EXPECT_TRUE(QDir(TagFilterPage::filtersFolder()).entryList(QDir::Files).isEmpty());

    // What the window makes of the report is not tested here: only the page's report.
    QObject::disconnect(page(), &TagFilterPage::notSaved, frm.get(), nullptr);
    QSignalSpy notSaved(page(), &TagFilterPage::notSaved);
    // The "folder" is a file: nothing can be written below it.
    testing_support::writeFile(TagFilterPage::filtersFolder() + QStringLiteral("/plain"), "x");
    Prompts::setNextFileName(TagFilterPage::filtersFolder() + QStringLiteral("/plain/mine.filter"));
    press("tbSaveFilter");
    // There is exactly one report, its text opens with the fixed sentence, and the grid keeps the
    // row it had before the save.
    ASSERT_EQ(notSaved.size(), 1);
    EXPECT_TRUE(notSaved.at(0).at(0).toString().startsWith(QStringLiteral("The filter could not be saved.")))
        << notSaved.at(0).at(0).toString().toStdString();
    EXPECT_EQ(rows(grid()), QStringLiteral("Owner="));
}

} // namespace
