// The Search page: what the Find button and the Find command search for, how the hits are listed,
// and how selecting a hit opens its note (through the tree, with the password of a locked note).
#include "tests/app/WorkspaceFixture.h"
#include "tests/support/Controls.h"

#include "app/SearchPage.h"
#include "core/notebook/TNode.h"
#include "widgets/Prompts.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QThread>
#include <QTreeWidget>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "core/notebook/TextSearch.h"

#include <atomic>
#include <functional>

using namespace workspace_fixture;
using testing_support::control;
using widgets::Prompts;

namespace {

const QString Z = id('A');
const QString P = id('B');
const QString L = id('C');
const QString N = id('D');
const QString T1 = id('E');
const QString T2 = id('F');
const QString kPassword = QStringLiteral("pw of the search");

class NoteSearch : public WorkspaceTest {
protected:
    void TearDown() override
    {
        Prompts::reset();
        WorkspaceTest::TearDown();
    }
    SearchPage* page() const { return frm->searchPage(); }
    QLineEdit* findEdit() const { return control<QLineEdit>(*frm, "edtFind"); }
    QPushButton* findButton() const { return control<QPushButton>(*frm, "btnFind"); }
    QTreeWidget* hitList() const { return control<QTreeWidget>(*frm, "lvFound"); }
    QProgressBar* progress() const { return control<QProgressBar>(*frm, "ProgressBar1"); }
    void startWithNotes()
    {
        makeNotebook(userFolder(), QStringLiteral("Default"),
                     {{Z, QStringLiteral("0"), QStringLiteral("Zeta"), "an apple pie", {}, {}},
                      {P, QStringLiteral("0"), QStringLiteral("Alpha"), "pear tart", {}, {}},
                      {L, QStringLiteral("0"), QStringLiteral("Locked apple"), "locked body qx9", kPassword, {}},
                      {N, QStringLiteral("0"), QStringLiteral("apple, never edited"), {}, {}, {}},
                      {T1, P, QStringLiteral("Twin"), "first twin, an apple", {}, {}},
                      {T2, P, QStringLiteral("Twin"), "second twin, an apple", {}, {}}});
        start();
    }
    // Types the text into the search box and presses Find.
    void find(const QString& text, bool wild = false)
    {
        control<QTabWidget>(*frm, "PageControl3")->setCurrentIndex(1);
        findEdit()->setText(text);
        control<QCheckBox>(*frm, "cbWild")->setChecked(wild);
        QTest::mouseClick(findButton(), Qt::LeftButton);
        waitForSearch();
    }
    // The search runs on a worker thread: waits until its hits are listed.
    void waitForSearch()
    {
        QElapsedTimer waited;
        waited.start();
        while (page()->isSearching() && waited.elapsed() < 60000) {
            QApplication::processEvents();
            QThread::msleep(2);
        }
        ASSERT_FALSE(page()->isSearching()) << "the search did not end";
        QApplication::processEvents();
    }
    // The listed hits, top to bottom, as "caption" lines.
    QStringList listed() const
    {
        QStringList out;
        for (int i = 0; i < hitList()->topLevelItemCount(); ++i)
            out << hitList()->topLevelItem(i)->text(0);
        return out;
    }
    TNode listedNode(int row) const { return hitList()->topLevelItem(row)->data(0, Qt::UserRole).value<TNode>(); }
    QString listedId(int row) const { return listedNode(row).ID; }
    // Clicks a listed hit with the mouse.
    void clickHit(int row)
    {
        QTreeWidgetItem* item = hitList()->topLevelItem(row);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(hitList()->viewport(), Qt::LeftButton, {}, hitList()->visualItemRect(item).center());
        QApplication::processEvents();
    }
};

TEST_F(NoteSearch, SearchPageHoldsItsControls)
{
    startWithNotes();
    EXPECT_EQ(control<QTabWidget>(*frm, "PageControl3")->tabText(1), QStringLiteral("Search"));
    EXPECT_EQ(control<QTabWidget>(*frm, "PageControl3")->widget(1), page());
    EXPECT_EQ(page()->objectName(), QStringLiteral("tsSearch"));
    EXPECT_EQ(control<QLabel>(*frm, "lbTextToFind")->text(), QStringLiteral("Text to Find:"));
    EXPECT_EQ(control<QLabel>(*frm, "lbTextToFind")->buddy(), findEdit());
    EXPECT_EQ(findButton()->text(), QStringLiteral("&Find"));
    EXPECT_EQ(control<QCheckBox>(*frm, "cbWild")->text(), QStringLiteral("Use Wildcard"));
    EXPECT_FALSE(control<QCheckBox>(*frm, "cbWild")->isChecked());
    EXPECT_TRUE(findEdit()->isVisibleTo(control<QWidget>(*frm, "Panel1")));
    EXPECT_EQ(hitList()->headerItem()->text(0), QStringLiteral("Caption"));
    EXPECT_TRUE(findEdit()->text().isEmpty());
    EXPECT_EQ(hitList()->topLevelItemCount(), 0);
}

TEST_F(NoteSearch, HitsAreListedByCaptionEachWithItsNote)
{
    startWithNotes();
    find(QStringLiteral("apple"));
    // Sorted by caption; the note without a body file is not found; the locked one by its caption.
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("Locked apple"), QStringLiteral("Twin"), QStringLiteral("Twin"),
                                     QStringLiteral("Zeta")}));
    EXPECT_EQ(listedId(0), L);
    EXPECT_EQ(QSet<QString>({listedId(1), listedId(2)}), QSet<QString>({T1, T2}));
    EXPECT_EQ(listedId(3), Z);
    const TNode data = listedNode(0);
    EXPECT_TRUE(data.ParentID.isEmpty());
    EXPECT_FALSE(hitList()->topLevelItem(0)->icon(0).isNull());
    // The hits are the notebook's own list of the last search.
    EXPECT_EQ(frm->NoteBook->FoundNotesCollection()->Count(), 4);
    // Searching moved the progress bar to the last note with a body file, T2.
    EXPECT_EQ(progress()->value(), frm->NoteBook->Find(T2));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Wildcards: the whole caption or body.
    find(QStringLiteral("*apple"), true);
    EXPECT_EQ(listed(), QStringList{QStringLiteral("Locked apple")});
    find(QStringLiteral("*twin*"), true);
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("Twin"), QStringLiteral("Twin")}));
}

// A new search cancels the one still running: only its own hits are listed.
TEST_F(NoteSearch, ANewSearchReplacesTheRunningOne)
{
    startWithNotes();
    control<QTabWidget>(*frm, "PageControl3")->setCurrentIndex(1);
    findEdit()->setText(QStringLiteral("pear"));
    page()->find();
    EXPECT_TRUE(page()->isSearching());
    findEdit()->setText(QStringLiteral("twin"));
    page()->find();
    waitForSearch();
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("Twin"), QStringLiteral("Twin")}));
    // Opening another notebook cancels a search of this one: nothing is listed.
    findEdit()->setText(QStringLiteral("apple"));
    page()->find();
    page()->cancel(true);
    QApplication::processEvents();
    EXPECT_FALSE(page()->isSearching());
    EXPECT_TRUE(listed().isEmpty());
}

// While a search is held at a note (as by a slow disk or a huge notebook) the window's event loop
// answers; a new search cancels the held one, which reads no further note, and lists its own hits.
TEST_F(NoteSearch, ALongSearchLeavesTheWindowAnsweringAndANewSearchCancelsIt)
{
    startWithNotes();
    std::atomic<const core::notebook::SearchControl*> held {nullptr};
    std::atomic<int> heldNotes {0};
    std::atomic<bool> heldLeft {false};
    std::atomic<QThread*> heldThread {nullptr};
    core::notebook::setSearchNoteHook([&](const core::notebook::SearchControl& control, int) {
        const core::notebook::SearchControl* none = nullptr;
        if (!held.load())
            heldThread = QThread::currentThread(); // told before the search is seen held
        held.compare_exchange_strong(none, &control);
        if (held.load() != &control)
            return; // a later search runs freely
        ++heldNotes;
        QElapsedTimer waited;
        waited.start();
        while (!control.cancelled.load() && waited.elapsed() < 120000)
            QThread::msleep(1);
        heldLeft = true;
    });
    const auto unhook = qScopeGuard([] { core::notebook::setSearchNoteHook({}); });
    auto waitFor = [](const std::function<bool()>& done) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 60000) {
            QApplication::processEvents();
            QThread::msleep(1);
        }
        return done();
    };

    control<QTabWidget>(*frm, "PageControl3")->setCurrentIndex(1);
    findEdit()->setText(QStringLiteral("pear"));
    QTest::mouseClick(findButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return held.load() != nullptr; })) << "the search did not reach its first note";
    // Its thread stays until the search is let go.
    const QPointer<QThread> heldSearch(heldThread.load());
    ASSERT_FALSE(heldSearch.isNull());
    // The search is held: a zero timer still fires, typed keys still reach the box.
    bool fired = false;
    QTimer::singleShot(0, frm.get(), [&] { fired = true; });
    EXPECT_TRUE(waitFor([&] { return fired; }));
    findEdit()->clear();
    QTest::keyClicks(findEdit(), QStringLiteral("twin"));
    EXPECT_EQ(findEdit()->text(), QStringLiteral("twin"));
    EXPECT_TRUE(page()->isSearching());
    EXPECT_FALSE(heldLeft.load());

    // The new search cancels the held one.
    QTest::mouseClick(findButton(), Qt::LeftButton);
    waitForSearch();
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("Twin"), QStringLiteral("Twin")}));
    ASSERT_TRUE(waitFor([&] { return heldLeft.load(); }));
    // The cancelled search's thread has ended: whatever it read, it has read.
    ASSERT_TRUE(waitFor([&] { return heldSearch.isNull() || heldSearch->isFinished(); }))
        << "the cancelled search did not end";
    EXPECT_EQ(heldNotes.load(), 1) << "the cancelled search read further notes";
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("Twin"), QStringLiteral("Twin")}));
}

TEST_F(NoteSearch, EmptyTextKeepsTheOldHitsAndNoHitsEmptiesTheList)
{
    startWithNotes();
    find(QStringLiteral("pear"));
    ASSERT_EQ(listed(), QStringList{QStringLiteral("Alpha")});
    find(QString());
    EXPECT_EQ(listed(), QStringList{QStringLiteral("Alpha")});
    const int position = progress()->value();
    find(QStringLiteral("no such words"));
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(progress()->value(), position);
}

// The tool button, the Note menu's item and the tray menu's item all run the Find command.
class FindCommand : public NoteSearch, public ::testing::WithParamInterface<const char*> {};

TEST_P(FindCommand, SearchesTheTextAsTypedAndShowsTheSearchPage)
{
    startWithNotes();
    QAction* command = frm->findChild<QAction*>(QLatin1String(GetParam()));
    ASSERT_NE(command, nullptr);
    control<QTabWidget>(*frm, "PageControl1")->setCurrentIndex(2);
    control<QTabWidget>(*frm, "PageControl3")->setCurrentIndex(0);
    frm->hide();
    Prompts::setNextText(QStringLiteral(" apple "));
    command->trigger();
    waitForSearch();
    EXPECT_EQ(Prompts::takeAsked(), QStringList{QStringLiteral("Find text: Text to find:")});
    EXPECT_EQ(findEdit()->text(), QStringLiteral(" apple "));
    // With its blanks: "an apple pie" and the twins' "an apple" at the end of a line do not hold " apple ".
    EXPECT_EQ(listed(), QStringList{QStringLiteral("Zeta")});
    EXPECT_EQ(control<QTabWidget>(*frm, "PageControl3")->currentIndex(), 1);
    EXPECT_EQ(control<QTabWidget>(*frm, "PageControl1")->currentIndex(), 0);
    EXPECT_TRUE(frm->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Commands, FindCommand, ::testing::Values("tbFindNote", "Find1", "mnuFind"));

struct NothingCase {
    const char* name;
    std::optional<QString> answer; // nothing: the box was cancelled
};

class FindCommandDoesNothing : public NoteSearch, public ::testing::WithParamInterface<NothingCase> {};

TEST_P(FindCommandDoesNothing, KeepsTheBoxAndTheHits)
{
    startWithNotes();
    find(QStringLiteral("pear"));
    control<QTabWidget>(*frm, "PageControl3")->setCurrentIndex(0);
    Prompts::setNextText(GetParam().answer);
    frm->findNotes();
    EXPECT_EQ(Prompts::takeAsked(), QStringList{QStringLiteral("Find text: Text to find:")});
    EXPECT_FALSE(page()->isSearching());
    EXPECT_EQ(findEdit()->text(), QStringLiteral("pear"));
    EXPECT_EQ(listed(), QStringList{QStringLiteral("Alpha")});
    EXPECT_EQ(control<QTabWidget>(*frm, "PageControl3")->currentIndex(), 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, FindCommandDoesNothing,
    ::testing::Values(NothingCase{"Cancelled", std::nullopt}, NothingCase{"Blanks", QStringLiteral("   ")},
                      NothingCase{"Empty", QString()}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(NoteSearch, SelectingAHitOpensItsOwnNote)
{
    startWithNotes();
    find(QStringLiteral("twin"));
    ASSERT_EQ(listed().size(), 2);
    // Two hits with one caption: each opens the note it was found in.
    for (int row : {0, 1}) {
        clickHit(row);
        const QString noteId = listedId(row);
        EXPECT_EQ(frm->selectedNoteId(), noteId);
        EXPECT_EQ(frm->editorBinding().noteId(), noteId);
        EXPECT_TRUE(editorText().contains(noteId == T1 ? QStringLiteral("first twin") : QStringLiteral("second twin")))
            << editorText().toStdString();
    }
    // Moving through the list with the keys opens each hit as it is reached.
    hitList()->setFocus();
    QTest::keyClick(hitList(), Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_EQ(frm->selectedNoteId(), listedId(0));
    EXPECT_EQ(frm->editorBinding().noteId(), listedId(0));
    // Searching again opens nothing by itself.
    click(Z);
    find(QStringLiteral("twin"));
    EXPECT_EQ(frm->selectedNoteId(), Z);
}

TEST_F(NoteSearch, TypedTextIsWrittenBeforeAHitOpens)
{
    startWithNotes();
    click(Z);
    typeInEditor(QStringLiteral(" and cream"));
    find(QStringLiteral("pear"));
    clickHit(0);
    EXPECT_EQ(frm->editorBinding().noteId(), P);
    EXPECT_TRUE(textOf(testing_support::readFile(noteFile(Z))).contains(QStringLiteral("and cream")));
    // What was typed is found by the next search.
    find(QStringLiteral("cream"));
    EXPECT_EQ(listed(), QStringList{QStringLiteral("Zeta")});
}

TEST_F(NoteSearch, LockedHitAsksForThePassword)
{
    startWithNotes();
    find(QStringLiteral("locked"));
    ASSERT_EQ(listed(), QStringList{QStringLiteral("Locked apple")});
    answerPassword(kPassword);
    EXPECT_EQ(answered([&] { clickHit(0); }), QStringList()) << "only the password is asked";
    EXPECT_EQ(frm->editorBinding().kind(), EditorBinding::Kind::LockedOpen);
    EXPECT_TRUE(editorText().contains(QStringLiteral("locked body qx9")));
}

TEST_F(NoteSearch, HitWhoseNoteHasGoneOpensNothing)
{
    startWithNotes();
    find(QStringLiteral("pie"));
    ASSERT_EQ(listed(), QStringList{QStringLiteral("Zeta")});
    click(P);
    frm->NoteBook->DeleteNote(Z);
    QApplication::processEvents();
    const QString selected = frm->selectedNoteId();
    const QString bound = frm->editorBinding().noteId();
    clickHit(0);
    EXPECT_EQ(frm->selectedNoteId(), selected);
    EXPECT_EQ(frm->editorBinding().noteId(), bound);
}

} // namespace
