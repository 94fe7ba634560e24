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

// A tree a script makes and gives to a notebook it made shows that notebook, follows it and finds its
// notes; once freed, the notebook has no tree and nodes are nil.
TEST_F(ScriptTest, AScriptsOwnTreeShowsItsNotebook)
{
    ASSERT_TRUE(run(QStringLiteral("paxPascal"),
                    QStringLiteral("var N: TNoteBook; V: TTreeView; Id: string;\nbegin\n"
                                   "  N := TNoteBook.Create;\n  V := TTreeView.Create(nil);\n  N.Tree := V;\n"
                                   "  N.FileName := '%1';\n  N.Load(False);\n"
                                   "  Log.WriteLog(N.GetNode('%2').Text + ' ' + N.GetNote(N.GetNode('%3')));\n"
                                   "  Id := N.Add('Fresh', '%2').ID;\n"
                                   "  Log.WriteLog(N.GetNode(Id).Text + ' ' + BoolToStr(GoToByID(Id, V)) + ' ' + BoolToStr(GoToByID(Id, N.Tree)));\n"
                                   "  Log.WriteLog(BoolToStr(GoToNode('%3', N.GetNode('%2'))) + ' ' + BoolToStr(GoToByID(Id, Tree)));\n"
                                   "  V.Free;\n"
                                   "  if (N.Tree = nil) and (N.GetNode('%2') = nil) then Log.WriteLog('gone');\n"
                                   "  N.Free;\nend.")
                        .arg(nb->FileName(), a->ID, b->ID)))
        << lastError().toStdString();
    EXPECT_EQ(logged(), (QStringList{QStringLiteral("A %1").arg(b->ID), QStringLiteral("Fresh True True"),
                                     QStringLiteral("True False"), QStringLiteral("gone")}));
    EXPECT_EQ(scripting::noteTreeView(*nb), tree.get()) << "the program's notebook keeps its tree";
}

// Which trees a notebook takes: its own view, a script's tree for a script's notebook, nil; the program's
// trees keep what they show.
TEST_F(ScriptTest, ANotebookTakesOnlyATreeThatMayShowIt)
{
    struct Give {
        const char* script;
        const char* error; // empty: taken
    } const cases[] = {
        {"begin NoteBook.Tree := NoteBook.Tree; end.", ""},
        {"var N: TNoteBook; begin N := TNoteBook.Create; N.Tree := Tree; N.Free; end.", "only show the notebook it shows"},
        {"begin NoteBook.Tree := TTreeView.Create(nil); end.", "notebook made by a script"},
        {"var N: TNoteBook; V: TTreeView; begin N := TNoteBook.Create; V := TTreeView.Create(nil); N.Tree := V; "
         "NoteBook.Tree := V; end.",
         "notebook made by a script"},
    };
    for (const Give& c : cases) {
        errors.clear();
        const bool ran = run(QStringLiteral("paxPascal"), QLatin1String(c.script));
        EXPECT_EQ(ran, !*c.error) << c.script;
        if (*c.error) {
            EXPECT_TRUE(lastError().contains(QLatin1String(c.error))) << c.script << ": " << lastError().toStdString();
        }
        EXPECT_EQ(scripting::noteTreeView(*nb), tree.get()) << c.script;
        EXPECT_EQ(tree->model()->rowCount(), 1) << c.script;
    }
    ASSERT_TRUE(run(QStringLiteral("paxPascal"),
                    QStringLiteral("begin NoteBook.Tree := nil; if NoteBook.GetNode('%1') = nil then Log.WriteLog('none'); end.")
                        .arg(a->ID)))
        << lastError().toStdString();
    EXPECT_EQ(logged(), QStringList{QStringLiteral("none")});
    EXPECT_EQ(tree->model()->rowCount(), 1) << "the program's view still shows the notebook";
}
