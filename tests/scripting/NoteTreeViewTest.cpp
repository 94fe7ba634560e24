// What scripts see of a notebook shown by a tree view over its item model, as the program's own notes tree
// shows it: NoteBook.Tree, GetNode, GetNote, GoToByID, and nodes of notes that went.
#include "ScriptFixture.h"

#include "scripting/NoteTreeView.h"
#include "widgets/NoteTreeModel.h"

#include <QAbstractItemModelTester>
#include <QStringList>
#include <QTreeView>

using namespace script_fixture;

namespace {

// The fixture notebook is shown through a NoteTreeModel in a plain QTreeView, which is registered
// as the notebook's tree, so scripts reach the notes through the model rather than through the
// program's own tree.
class ModelTreeScripts : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        view = std::make_unique<QTreeView>();
        // The model is parented to the view and so goes away with it.
        view->setModel(new widgets::NoteTreeModel(nb.get(), view.get()));
        scripting::setNoteTreeView(*nb, view.get());
    }
    void TearDown() override
    {
        // The view and its model are freed before the base fixture tears down.
        view.reset();
        ScriptTest::TearDown();
    }
    // The ID of the note in the view's current row, which GoToByID and GoToNode set when they
    // succeed.
    QString selected() const { return widgets::NoteTreeModel::noteOf(view->currentIndex()); }
    std::unique_ptr<QTreeView> view;
};

TEST_F(ModelTreeScripts, TreeNodesAndGoToByIDWorkOverTheView)
{
    // GetNode('%1') gives B's node, and GetNote gives back B's ID from that node; assigning the
    // tree to itself must be accepted, as the check on noteTreeView below confirms.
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
    // Selecting B expands its parent row, A, so that B is visible.
    EXPECT_TRUE(view->isExpanded(view->currentIndex().parent()));
    EXPECT_EQ(scripting::noteTreeView(*nb), view.get()) << "the view it shows was given back";

    // A node follows its note's caption; a node whose note went is freed.
    nb->RenameNote(a->ID, QStringLiteral("A2"));
    ASSERT_TRUE(run(QStringLiteral("paxJavaScript"), QStringLiteral("Log.WriteLog(NoteBook.GetNode(\"%1\").Text);").arg(a->ID)));
    EXPECT_EQ(logged().last(), QStringLiteral("A2"));
    // A node fetched before its note was deleted refers to a freed object, so reading its Text
    // fails the run.
    EXPECT_FALSE(run(QStringLiteral("paxPascal"),
                     QStringLiteral("var N: TTreeNode;\nbegin\n  N := NoteBook.GetNode('%1');\n  NoteBook.DeleteNote('%1');\n"
                                    "  Log.WriteLog(N.Text);\nend.").arg(b->ID)));
    EXPECT_TRUE(lastError().contains(QLatin1String("freed object"))) << lastError().toStdString();
}

TEST_F(ModelTreeScripts, GoToNodeSearchesTheRowAndTheRowsUnderIt)
{
    // B lies under A's node, so the first search succeeds; A does not lie under B's node, so the
    // second fails and leaves B selected.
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
    // The script's notebook loads the same file as the fixture's notebook and is shown by a tree
    // the script made; Fresh is added only to the script's notebook, so GoToByID finds it through
    // V and N.Tree but not through the program's Tree. Freeing V leaves N with no tree, and its
    // nodes become nil.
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
    // Nothing the script did to its own notebook and tree changes the tree of the program's
    // notebook.
    EXPECT_EQ(scripting::noteTreeView(*nb), tree.get()) << "the program's notebook keeps its tree";
}

// Which trees a notebook takes: its own view, a script's tree for a script's notebook, nil; the program's
// trees keep what they show.
TEST_F(ScriptTest, ANotebookTakesOnlyATreeThatMayShowIt)
{
    struct Give {
        const char* script;
        // An empty error means the assignment is taken; otherwise the run must fail with an error
        // containing that text.
        const char* error; // empty: taken
    } const cases[] = {
        {"begin NoteBook.Tree := NoteBook.Tree; end.", ""},
        {"var N: TNoteBook; begin N := TNoteBook.Create; N.Tree := Tree; N.Free; end.", "only show the notebook it shows"},
        {"begin NoteBook.Tree := TTreeView.Create(nil); end.", "notebook made by a script"},
        {"var N: TNoteBook; V: TTreeView; begin N := TNoteBook.Create; V := TTreeView.Create(nil); N.Tree := V; "
         "NoteBook.Tree := V; end.",
         "notebook made by a script"},
    };
    // Each case starts with no errors and must leave the program's notebook on its own tree, still
    // showing one top-level row.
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
    // Setting the tree to nil is accepted and makes GetNode return nil, yet the program's view
    // keeps showing the notebook.
    ASSERT_TRUE(run(QStringLiteral("paxPascal"),
                    QStringLiteral("begin NoteBook.Tree := nil; if NoteBook.GetNode('%1') = nil then Log.WriteLog('none'); end.")
                        .arg(a->ID)))
        << lastError().toStdString();
    EXPECT_EQ(logged(), QStringList{QStringLiteral("none")});
    EXPECT_EQ(tree->model()->rowCount(), 1) << "the program's view still shows the notebook";
}

// A caption or lock a script writes, through whichever way it reached the note, shows in the tree at
// once, and a sorted folder keeps its order.
TEST_F(ScriptTest, CaptionsAndLocksScriptsWriteShowInTheTreeAtOnce)
{
    auto* model = qobject_cast<widgets::NoteTreeModel*>(tree->model());
    ASSERT_TRUE(model);
    // The tester checks the model's consistency on every change signal and aborts the test on the
    // first breach.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The scripts are indexed like kLanguages (Pascal, Basic, C, JavaScript), and %1 is the ID of
    // the note added for that round. The JavaScript script also adds a note "scripted", gives the
    // target the caption "0 scripted" and renames the new note to "scripted js".
    const char* const scripts[] = {
        "var N: TNote;\nbegin\n  N := NoteBook.GetNoteByID('%1');\n  N.Caption := '0 ' + N.Caption;\n  N.Locked := True;\nend.",
        "Dim N\nSet N = NoteBook.NoteCollection.Items(NoteBook.Find(\"%1\"))\nN.Caption = \"0 \" & N.Caption\nN.Locked = True",
        "int I;\nfor (I = 0; I < NoteBook.NoteCollection.Count; I++) {\n  TNote N = NoteBook.NoteCollection.Items(I);\n"
        "  if (N.ID == \"%1\") { N.Caption = \"0 \" + N.Caption; N.Locked = true; }\n}",
        "var N = NoteBook.Add(\"scripted\", \"0\");\nNoteBook.GetNoteByID(\"%1\").Caption = \"0 \" + N.Caption;\n"
        "N.Caption = N.Caption + \" js\";\nNoteBook.GetNoteByID(\"%1\").Locked = true;",
    };
    // The rows a view is told to paint again.
    QStringList repainted;
    // Each dataChanged range is turned into the IDs of its rows, so a note listed twice was
    // repainted twice.
    QObject::connect(model, &QAbstractItemModel::dataChanged, [&](const QModelIndex& from, const QModelIndex& to) {
        for (int r = from.row(); r <= to.row(); ++r)
            repainted << widgets::NoteTreeModel::noteOf(from.siblingAtRow(r));
    });
    for (int language = 0; language < 4; ++language) {
        // A fresh note under folder "0" for each language, with the caption "x 0", "x 1" and so
        // on.
        const QString id = nb->Add(QStringLiteral("x %1").arg(language), QStringLiteral("0"));
        repainted.clear();
        const QModelIndex root = model->indexOf(QStringLiteral("0"));
        // The folder is sorted before the script runs, so the check below tests that a script's
        // edits keep it sorted.
        model->sortChildren(root);
        const QString before = model->indexOf(id).data().toString();
        ASSERT_TRUE(run(QLatin1String(kLanguages[language]), QString::fromLatin1(scripts[language]).arg(id)))
            << kLanguages[language] << ": " << lastError().toStdString();
        const QModelIndex row = model->indexOf(id);
        // For example, "x 1" becomes "0 x 1" under Basic, while the JavaScript script sets the
        // caption to "0 scripted".
        const QString expected = language == 3 ? QStringLiteral("0 scripted") : QStringLiteral("0 ") + before;
        EXPECT_EQ(row.data().toString(), expected) << kLanguages[language];
        // At least two repaints are expected, one for the new caption and one for the lock.
        EXPECT_GE(repainted.count(id), 2) << kLanguages[language] << ": caption and lock told";
        EXPECT_EQ(row.data(widgets::NoteTreeModel::ImageRole).toInt(), niLocked) << kLanguages[language];
        // The folder stays sorted ("0 ..." before the letters).
        QStringList captions;
        for (int r = 0; r < model->rowCount(root); ++r)
            captions << model->index(r, 0, root).data().toString();
        QStringList sorted = captions;
        // A case-insensitive sort of the shown captions must give back the same order, so "0 ..."
        // comes before the captions that start with letters.
        sorted.sort(Qt::CaseInsensitive);
        EXPECT_EQ(captions, sorted) << kLanguages[language];
        // The edited note's row must match where its new caption falls in that sorted order.
        EXPECT_EQ(row.row(), captions.indexOf(expected)) << kLanguages[language];
        if (language == 3) {
            EXPECT_TRUE(captions.contains(QStringLiteral("scripted js"))) << captions.join(QLatin1Char('|')).toStdString();
        }
        // The notebook saves what the tree shows.
        ASSERT_TRUE(nb->Save(false));
        EXPECT_TRUE(testing_support::readFile(nb->FileName()).contains(expected.toUtf8())) << kLanguages[language];
    }
}
