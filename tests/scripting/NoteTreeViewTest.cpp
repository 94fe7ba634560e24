// What scripts see of a notebook shown by a tree view over its item model, as the program's own notes tree
// shows it: NoteBook.Tree, GetNode, GetNote, GoToByID, and nodes of notes that went.
#include "ScriptFixture.h"

#include "scripting/NoteTreeView.h"
#include "widgets/NoteTreeModel.h"

#include <QTreeView>

using namespace script_fixture;

namespace {

class ModelTreeScripts : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        widgets::NoteTreeBinder::bind(nb.get(), nullptr);
        view = std::make_unique<QTreeView>();
        view->setModel(new widgets::NoteTreeModel(nb.get(), view.get()));
        scripting::setNoteTreeView(*nb, view.get());
    }
    void TearDown() override
    {
        view.reset();
        ScriptTest::TearDown();
    }
    QString selected() const { return widgets::NoteTreeModel::noteOf(view->currentIndex()); }
    std::unique_ptr<QTreeView> view;
};

TEST_F(ModelTreeScripts, TreeNodesAndGoToByIDWorkOverTheView)
{
    ASSERT_TRUE(run(QStringLiteral("paxPascal"),
                    QStringLiteral("var N: TTreeNode;\nbegin\n  N := NoteBook.GetNode('%1');\n"
                                   "  Log.WriteLog(NoteBook.Tree.ClassName + ' ' + N.Text + ' ' + NoteBook.GetNote(N));\n"
                                   "  Log.WriteLog(BoolToStr(GoToByID('%1', NoteBook.Tree)) + ' ' + BoolToStr(GoToByID('nope', NoteBook.Tree)));\n"
                                   "  NoteBook.Tree := NoteBook.Tree;\nend.")
                        .arg(b->ID)))
        << lastError().toStdString();
    EXPECT_EQ(logged(), (QStringList{QStringLiteral("TTreeView B %1").arg(b->ID), QStringLiteral("True False")}));
    // B hangs under A: found, selected and shown.
    EXPECT_EQ(selected(), b->ID);
    EXPECT_TRUE(view->isExpanded(view->currentIndex().parent()));
    EXPECT_EQ(scripting::noteTreeView(*nb), view.get()) << "the view it shows was given back";

    // A node follows its note's caption; a node whose note went is freed.
    nb->RenameNote(a->ID, QStringLiteral("A2"));
    ASSERT_TRUE(run(QStringLiteral("paxJavaScript"), QStringLiteral("Log.WriteLog(NoteBook.GetNode(\"%1\").Text);").arg(a->ID)));
    EXPECT_EQ(logged().last(), QStringLiteral("A2"));
    EXPECT_FALSE(run(QStringLiteral("paxPascal"),
                     QStringLiteral("var N: TTreeNode;\nbegin\n  N := NoteBook.GetNode('%1');\n  NoteBook.DeleteNote('%1');\n"
                                    "  Log.WriteLog(N.Text);\nend.").arg(b->ID)));
    EXPECT_TRUE(lastError().contains(QLatin1String("freed object"))) << lastError().toStdString();
}

TEST_F(ModelTreeScripts, GoToNodeSearchesTheRowAndTheRowsUnderIt)
{
    ASSERT_TRUE(run(QStringLiteral("paxPascal"),
                    QStringLiteral("begin\n  Log.WriteLog(BoolToStr(GoToNode('%1', NoteBook.GetNode('%2'))));\n"
                                   "  Log.WriteLog(BoolToStr(GoToNode('%2', NoteBook.GetNode('%1'))));\nend.")
                        .arg(b->ID, a->ID)))
        << lastError().toStdString();
    EXPECT_EQ(logged(), (QStringList{QStringLiteral("True"), QStringLiteral("False")}));
    EXPECT_EQ(selected(), b->ID);
}

} // namespace
