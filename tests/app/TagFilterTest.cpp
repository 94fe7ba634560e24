// The Tag Filter page: the tag names offered, adding rows, listing the notes whose tags hold the
// rows and opening them, and saving and loading filter files.
#include "tests/app/TaggedNotebook.h"

#include "app/ValueListGrid.h"

#include <QComboBox>
#include <QFileDialog>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace workspace_fixture;

namespace {

const QString N1 = id('A');
const QString N2 = id('B');
const QString N3 = id('C');
const QString N4 = id('D');

class TagFilterPage : public WorkspaceTest {
protected:
    // N1 {Status: "Open item", Owner: "ann"}, N2 {status: "closed"}, N3 {}, N4 (locked) {Status: "open too"}
    void startWithNotes()
    {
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
        frm->PageControl3->setCurrentIndex(0);
        frm->PageControl3->setCurrentIndex(2);
        QApplication::processEvents();
    }
    void addTag(const QString& name)
    {
        frm->cbTags->setCurrentIndex(frm->cbTags->findText(name));
        frm->tbAddTag->click();
    }
    static QString rows(const ValueListGrid* grid)
    {
        QStringList parts;
        for (int r = 0; r < grid->rowCount(); ++r)
            parts << grid->key(r) + QLatin1Char('=') + grid->value(r);
        return parts.join(QStringLiteral("; "));
    }
    QStringList listed() const
    {
        QStringList captions;
        for (int i = 0; i < frm->lvFilter->topLevelItemCount(); ++i)
            captions << frm->lvFilter->topLevelItem(i)->text(0);
        return captions;
    }
    QStringList tagBox() const
    {
        QStringList items;
        for (int i = 0; i < frm->cbTags->count(); ++i)
            items << frm->cbTags->itemText(i);
        return items;
    }
    QStringList menuItems()
    {
        frm->mnuFiltersPopup();
        QStringList texts;
        for (QAction* a : frm->mnuFilters->actions())
            texts << a->text();
        return texts;
    }
};

TEST_F(TagFilterPage, TheTagBoxOffersEachNameOnceAsItWasWhenThePageWasShown)
{
    startWithNotes();
    // Status and status are one name: the first note's spelling stays.
    EXPECT_EQ(tagBox(), (QStringList{QStringLiteral("Owner"), QStringLiteral("Status")}));
    EXPECT_EQ(frm->cbTags->currentIndex(), 0);
    frm->NoteBook->GetNoteByID(N3)->TagCollection.AddTag(QStringLiteral("Area"), QString(), QString());
    EXPECT_EQ(tagBox().size(), 2); // not yet
    showPage();
    EXPECT_EQ(tagBox(), (QStringList{QStringLiteral("Area"), QStringLiteral("Owner"), QStringLiteral("Status")}));
}

TEST_F(TagFilterPage, TheSameTagIsAddedTwiceOnlyWhenTheRowsCombineWithOr)
{
    startWithNotes();
    EXPECT_TRUE(frm->Filter->isEmptyList());
    addTag(QStringLiteral("Owner"));
    addTag(QStringLiteral("Owner"));
    EXPECT_EQ(rows(frm->Filter), QStringLiteral("Owner="));
    frm->cbCond->setCurrentIndex(2); // TAG EXISTS
    addTag(QStringLiteral("Owner"));
    EXPECT_EQ(rows(frm->Filter), QStringLiteral("Owner="));
    frm->cbCond->setCurrentIndex(1); // OR
    addTag(QStringLiteral("Owner"));
    addTag(QStringLiteral("Status"));
    EXPECT_EQ(rows(frm->Filter), QStringLiteral("Owner=; Owner=; Status="));
    EXPECT_FALSE(frm->Filter->item(0, 0)->flags() & Qt::ItemIsEditable);

    // The grid's Delete key removes a row; the last one leaves the empty row.
    frm->Filter->setFocus();
    frm->Filter->setCurrentCell(1, 0);
    QTest::keyClick(frm->Filter, Qt::Key_Delete);
    EXPECT_EQ(rows(frm->Filter), QStringLiteral("Owner=; Status="));
    frm->tbClearFilter->click();
    EXPECT_TRUE(frm->Filter->isEmptyList());
    QTest::keyClick(frm->Filter, Qt::Key_Delete);
    EXPECT_EQ(frm->Filter->rowCount(), 1);
}

TEST_F(TagFilterPage, ListsTheNotesWhoseTagsHoldAndAClickOpensTheNote)
{
    startWithNotes();
    addTag(QStringLiteral("Status"));
    frm->Filter->item(0, 1)->setText(QStringLiteral("OPEN"));
    frm->btnFilter2->click();
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("One"), QStringLiteral("Four")})); // locked notes too
    EXPECT_EQ(frm->ProgressBar2->value(), frm->ProgressBar2->maximum());
    EXPECT_EQ(frm->ProgressBar2->maximum(), 4);

    frm->cbCond->setCurrentIndex(1); // OR
    addTag(QStringLiteral("Status"));
    frm->Filter->item(1, 1)->setText(QStringLiteral("clo"));
    frm->btnFilter2->click();
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Four")}));

    frm->cbCond->setCurrentIndex(0); // AND: no note holds both rows
    frm->btnFilter2->click();
    EXPECT_TRUE(listed().isEmpty());
    frm->tbClearFilter->click();
    frm->cbCond->setCurrentIndex(2);
    frm->btnFilter2->click();
    EXPECT_TRUE(listed().isEmpty()); // an empty filter lists nothing

    addTag(QStringLiteral("Owner"));
    frm->btnFilter2->click();
    ASSERT_EQ(listed(), QStringList{QStringLiteral("One")});
    QTreeWidgetItem* item = frm->lvFilter->topLevelItem(0);
    QTest::mouseClick(frm->lvFilter->viewport(), Qt::LeftButton, {}, frm->lvFilter->visualItemRect(item).center());
    QApplication::processEvents();
    EXPECT_EQ(frm->selectedNoteId(), N1);
    EXPECT_EQ(editorText().trimmed(), QStringLiteral("One"));
}

TEST_F(TagFilterPage, AFilterIsSavedAsLinesAndLoadedBackFromTheMenu)
{
    startWithNotes();
    addTag(QStringLiteral("Status"));
    addTag(QStringLiteral("Owner"));
    frm->Filter->item(0, 1)->setText(QStringLiteral("a,b"));
    DialogDriver driver;
    driver.then([](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr) << w->metaObject()->className();
        EXPECT_EQ(QDir(dialog->directory()).absolutePath(), QDir(MainWindow::filtersFolder()).absolutePath());
        dialog->selectFile(QStringLiteral("mine"));
        static_cast<QDialog*>(dialog)->accept();
    });
    run(driver, [this] { frm->tbSaveFilter->click(); });
    const QString saved = MainWindow::filtersFolder() + QStringLiteral("/mine.filter");
    EXPECT_EQ(testing_support::readFile(saved), QByteArray("Status,a,b\r\nOwner,\r\n"));

    testing_support::writeFile(MainWindow::filtersFolder() + QStringLiteral("/R&D.filter"), "junk\r\nOwner,an\r\n");
    testing_support::writeFile(MainWindow::filtersFolder() + QStringLiteral("/notes.txt"), "Owner,x\r\n");
    EXPECT_EQ(menuItems(), (QStringList{QStringLiteral("mine.filter"), QStringLiteral("R&&D.filter")}));

    frm->cbCond->setCurrentIndex(1);
    frm->mnuFilters->actions().at(1)->trigger();
    EXPECT_EQ(rows(frm->Filter), QStringLiteral("Owner=an"));
    EXPECT_EQ(frm->cbCond->currentIndex(), 1); // the mode is not in the file
    frm->mnuFilters->actions().at(0)->trigger();
    EXPECT_EQ(rows(frm->Filter), QStringLiteral("Status=a,b; Owner="));

    // A file gone since the menu was made loads nothing.
    menuItems();
    QFile::remove(saved);
    frm->mnuFilters->actions().at(0)->trigger();
    EXPECT_EQ(rows(frm->Filter), QStringLiteral("Status=a,b; Owner="));
}

} // namespace
