// The notebook tree model: rows follow the notebook's hierarchy through every change, checked by
// Qt's model tester, and renames and drops reach the notebook.
#include "tests/core/notebook/NotebookFixture.h"

#include "widgets/NoteTreeModel.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QMimeData>

using namespace notebook_test;
using widgets::NoteTreeModel;

namespace {

// Identifier of the notebook's root note, which is the top row "Work"; a note added under it shows
// one level down, as "  C" does in the first test.
const QString kRoot = QStringLiteral("0");

// The model's rows, depth first, as "caption" with two spaces per level.
QStringList rowsOf(const QAbstractItemModel& m, const QModelIndex& parent = QModelIndex(), int depth = 0)
{
    QStringList out;
    // Each row is followed by its whole subtree before its next sibling, so the list reads depth
    // first with the indent growing two spaces a level: {"Work", "  A", "    B"} for the fixture.
    for (int r = 0; r < m.rowCount(parent); ++r) {
        const QModelIndex i = m.index(r, 0, parent);
        out << QString(depth * 2, QLatin1Char(' ')) + i.data().toString();
        out << rowsOf(m, i, depth + 1);
    }
    return out;
}

} // namespace

// Each test starts from a fresh notebook holding the fixture's notes, a model built over that
// notebook, and a tester that ends the test at the first broken model rule.
class NoteTreeModelTest : public NotebookTest {
protected:
    void SetUp() override
    {
        NotebookTest::SetUp();
        makeWork(); // root "Work" - A - B
        model = std::make_unique<NoteTreeModel>(nb.get());
        // From here on, the tester checks every signal the model sends, so each later notebook
        // edit in a test is checked as it happens.
        tester = std::make_unique<QAbstractItemModelTester>(model.get(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    void TearDown() override
    {
        // The objects are released in reverse order of construction: the tester watches the model
        // and the model was built on the notebook, so none is left pointing at something already
        // gone.
        tester.reset();
        model.reset();
        NotebookTest::TearDown();
    }
    std::unique_ptr<NoteTreeModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(NoteTreeModelTest, RowsFollowEveryChangeOfTheHierarchy)
{
    EXPECT_EQ(rowsOf(*model), (QStringList{"Work", "  A", "    B"}));
    const QString c = nb->Add(QStringLiteral("C"), kRoot);
    const QString d = nb->Add(QStringLiteral("D"), c);
    // C is added under the root after A, so it comes after A's subtree, and D sits one level below
    // C.
    EXPECT_EQ(rowsOf(*model), (QStringList{"Work", "  A", "    B", "  C", "    D"}));
    ASSERT_TRUE(nb->MoveNote(c, b->ID));
    // Moving C under B carries D along, so both move two levels deeper.
    EXPECT_EQ(rowsOf(*model), (QStringList{"Work", "  A", "    B", "      C", "        D"}));
    nb->RenameNote(d, QStringLiteral("D2"));
    EXPECT_EQ(model->indexOf(d).data().toString(), QStringLiteral("D2"));
    // Deleting A takes its whole subtree, which now holds B, C and D, so only the root row is
    // left.
    nb->DeleteNote(a->ID);
    EXPECT_EQ(rowsOf(*model), (QStringList{"Work"}));
    // The index on disk holds the added notes, not the move and the deletion (their callers save).
    ASSERT_TRUE(nb->Load(false));
    EXPECT_EQ(rowsOf(*model), (QStringList{"Work", "  A", "    B", "  C", "    D"}));
    // Closing the notebook also removes the root row, leaving the model with no rows at all.
    nb->Close();
    EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(NoteTreeModelTest, IconsAndNoteIdentifiers)
{
    QList<QIcon> images;
    // Five solid icons with hues 0, 60, 120, 180 and 240, so each image index can be told apart by
    // the colour of one pixel.
    for (int i = 0; i < 5; ++i) {
        QPixmap p(16, 16);
        p.fill(QColor::fromHsv(i * 60, 255, 255));
        images << QIcon(p);
    }
    model->setImages(images);
    const QModelIndex idxA = model->indexOf(a->ID);
    EXPECT_EQ(NoteTreeModel::noteOf(idxA), a->ID);
    EXPECT_EQ(model->parent(idxA), model->indexOf(kRoot));
    // Compares only the top-left pixel of a row's decoration, which is enough because every icon
    // is a single solid colour.
    const auto colour = [](const QModelIndex& i) {
        return qvariant_cast<QIcon>(i.data(Qt::DecorationRole)).pixmap(16, 16).toImage().pixelColor(0, 0);
    };
    // A has B as a child, so it gets the niParent image.
    EXPECT_EQ(colour(idxA), images[niParent].pixmap(16, 16).toImage().pixelColor(0, 0));
    EXPECT_EQ(colour(model->indexOf(kRoot)), images[niRoot].pixmap(16, 16).toImage().pixelColor(0, 0));
    // Locking B switches its icon to niLocked.
    nb->SetNoteLocked(b->ID, true, QStringLiteral("h"));
    EXPECT_EQ(colour(model->indexOf(b->ID)), images[niLocked].pixmap(16, 16).toImage().pixelColor(0, 0));
}

TEST_F(NoteTreeModelTest, EditingRenamesAndDroppingMoves)
{
    // A rename through setData reaches the notebook and is written to the index file at once.
    EXPECT_TRUE(model->setData(model->indexOf(b->ID), QStringLiteral("Renamed")));
    EXPECT_EQ(nb->NodeCaption(b->ID), QStringLiteral("Renamed"));
    EXPECT_TRUE(testing_support::readFile(nb->FileName()).contains("Renamed"));
    // A caption of only blanks is refused, and the root row can be neither renamed nor dragged.
    EXPECT_FALSE(model->setData(model->indexOf(b->ID), QStringLiteral("  ")));
    EXPECT_FALSE(model->setData(model->indexOf(kRoot), QStringLiteral("Root")));
    EXPECT_FALSE(model->flags(model->indexOf(kRoot)).testFlag(Qt::ItemIsDragEnabled));

    // A note dropped inside its own subtree would be lost: refused.
    std::unique_ptr<QMimeData> dragA(model->mimeData({model->indexOf(a->ID)}));
    // Dropping A onto B, its own child, is refused before any move is made.
    EXPECT_FALSE(model->canDropMimeData(dragA.get(), Qt::MoveAction, -1, 0, model->indexOf(b->ID)));
    std::unique_ptr<QMimeData> dragB(model->mimeData({model->indexOf(b->ID)}));
    // Dropping B on the root row reparents it in the notebook; the index file then records the new
    // parent.
    model->dropMimeData(dragB.get(), Qt::MoveAction, -1, 0, model->indexOf(kRoot));
    EXPECT_EQ(nb->ParentOf(b->ID), kRoot);
    EXPECT_EQ(rowsOf(*model), (QStringList{"Work", "  A", "  Renamed"}));
    EXPECT_TRUE(testing_support::readFile(nb->FileName()).contains("ParentID=\"0\" Locked=\"False\" Caption=\"Renamed\""));
}

TEST_F(NoteTreeModelTest, SortingChildrenOrdersTheRowsOnlyAndLaterChangesStillLand)
{
    // z and c go under the root after A, so the notebook's order is A, z, c.
    const QString z = nb->Add(QStringLiteral("z"), kRoot);
    const QString c = nb->Add(QStringLiteral("c"), kRoot);
    const QPersistentModelIndex held(model->indexOf(c));
    // sortChildren returns true when it changed the row order and false when the rows were already
    // sorted.
    EXPECT_TRUE(model->sortChildren(model->indexOf(kRoot)));
    EXPECT_EQ(rowsOf(*model), (QStringList{"Work", "  A", "    B", "  c", "  z"}));
    // The persistent index moves with the row it held, so it still names c after sorting.
    EXPECT_EQ(NoteTreeModel::noteOf(held), c) << "a held row follows its note";
    EXPECT_FALSE(model->sortChildren(model->indexOf(kRoot))) << "in order already";
    EXPECT_EQ(nb->ChildrenOf(kRoot), (QStringList{a->ID, z, c})) << "the notebook keeps its own order";
    // A renamed row of sorted rows takes its place among them at once; case is ignored.
    nb->RenameNote(z, QStringLiteral("B2"));
    EXPECT_EQ(rowsOf(*model), (QStringList{"Work", "  A", "    B", "  B2", "  c"}));
    EXPECT_EQ(NoteTreeModel::noteOf(held), c);
    EXPECT_FALSE(model->sortChildren(model->indexOf(kRoot))) << "in order already";
    // Rows never sorted keep the notebook's order when renamed.
    const QString e = nb->Add(QStringLiteral("e"), c);
    const QString f = nb->Add(QStringLiteral("f"), c);
    nb->RenameNote(e, QStringLiteral("g"));
    // e and f were never sorted, so renaming e to g leaves it at row 0 and f at row 1.
    EXPECT_EQ(model->indexOf(e).row(), 0);
    EXPECT_EQ(model->indexOf(f).row(), 1);
    nb->DeleteNote(e);
    nb->DeleteNote(f);
    // Rows added, moved and removed after sorting go where the notebook puts them.
    const QString d = nb->Add(QStringLiteral("d"), c);
    EXPECT_EQ(model->indexOf(d).parent(), model->indexOf(c));
    ASSERT_TRUE(nb->MoveNote(c, a->ID));
    nb->DeleteNote(z);
    EXPECT_EQ(rowsOf(*model), (QStringList{"Work", "  A", "    B", "    c", "      d"}));
}

TEST_F(NoteTreeModelTest, RenameAndDropTellWhetherTheIndexWasWritten)
{
    QList<bool> reports;
    // Each rename or drop reports through this callback whether the index was written; the list
    // records true for a write that succeeded and false for one that failed.
    model->setSaveReport([&](const core::Result<>& saved) { reports << saved.has_value(); });
    EXPECT_TRUE(model->setData(model->indexOf(b->ID), QStringLiteral("Renamed")));
    // The index cannot be written: the rename stays in memory and the failure is told.
    const QString index = nb->FileName();
    ASSERT_TRUE(QFile::remove(index));
    // A folder at the index's path makes every later write of the index fail.
    ASSERT_TRUE(QDir().mkpath(index + QStringLiteral("/in the way")));
    EXPECT_TRUE(model->setData(model->indexOf(b->ID), QStringLiteral("Again")));
    std::unique_ptr<QMimeData> dragB(model->mimeData({model->indexOf(b->ID)}));
    model->dropMimeData(dragB.get(), Qt::MoveAction, -1, 0, model->indexOf(kRoot));
    // The first rename succeeded; the second rename and the drop both failed, yet the caption
    // change stays in memory.
    EXPECT_EQ(reports, (QList<bool>{true, false, false}));
    EXPECT_EQ(nb->NodeCaption(b->ID), QStringLiteral("Again"));
}
