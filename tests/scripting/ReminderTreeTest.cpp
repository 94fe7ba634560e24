// The reminder collection's category tree as scripts use it: Tree, UpdateTree and a load fill any
// tree view with the categories, a tree set by a script is filled at once, and a freed tree is let go.
// What a script changes in a reminder is told to the collection's views.
#include "scripting/ReminderTree.h"
#include "tests/scripting/ScriptFixture.h"
#include "widgets/ReminderCategoryModel.h"

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTreeView>
#include <QTreeWidget>

#include <functional>

using script_fixture::ScriptTest;

namespace {

// The tree's nodes as "Top" and "Top/Child" lines.
QStringList nodes(const QAbstractItemModel& m, const QModelIndex& parent = QModelIndex(), const QString& prefix = {})
{
    QStringList out;
    for (int i = 0; i < m.rowCount(parent); ++i) {
        const QModelIndex index = m.index(i, 0, parent);
        out << prefix + index.data().toString();
        out << nodes(m, index, prefix + index.data().toString() + QLatin1Char('/'));
    }
    return out;
}

const QStringList kCategories = {"Today",          "Periodical", "Periodical/Daily", "Periodical/Weekly",
                                 "Periodical/Monthly", "Periodical/Yearly", "Once", "Holidays",
                                 "Birthdays",      "Start in"};

struct TreeKind {
    const char* name;
    std::function<QTreeView*()> make;
};

class ReminderTreeKinds : public ::testing::TestWithParam<TreeKind> {};

// Whatever was in the tree goes; the categories come in order, each once, however often it is filled.
TEST_P(ReminderTreeKinds, FillingPutsTheCategoriesAndNothingElse)
{
    std::unique_ptr<QTreeView> tree(GetParam().make());
    scripting::fillReminderCategories(*tree);
    scripting::fillReminderCategories(*tree);
    ASSERT_NE(tree->model(), nullptr);
    EXPECT_EQ(nodes(*tree->model()), kCategories);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReminderTreeKinds,
                         ::testing::Values(TreeKind{"TreeWidgetWithItems",
                                                    [] {
                                                        auto* view = new QTreeWidget;
                                                        auto* old = new QTreeWidgetItem(QStringList{"old"});
                                                        old->addChild(new QTreeWidgetItem(QStringList{"child"}));
                                                        view->addTopLevelItem(old);
                                                        return view;
                                                    }},
                                           TreeKind{"ViewOverAnItemModel",
                                                    [] {
                                                        auto* view = new QTreeView;
                                                        auto* m = new QStandardItemModel(view);
                                                        m->appendRow(new QStandardItem("old"));
                                                        view->setModel(m);
                                                        return view;
                                                    }},
                                           TreeKind{"ViewWithoutAModel", [] { return new QTreeView; }},
                                           TreeKind{"ViewOfTheCategories",
                                                    [] {
                                                        auto* view = new QTreeView;
                                                        view->setModel(new widgets::ReminderCategoryModel(view));
                                                        return view;
                                                    }}),
                         [](const auto& test) { return std::string(test.param.name); });

// A view over a model it does not own (one of the program's, as the note tree) keeps its model.
TEST(ReminderTree, AViewOverAnothersModelKeepsIt)
{
    QStandardItemModel notes;
    notes.appendRow(new QStandardItem("note"));
    QTreeView view;
    view.setModel(&notes);
    scripting::fillReminderCategories(view);
    EXPECT_EQ(view.model(), &notes);
    EXPECT_EQ(nodes(notes), QStringList{"note"});
}

} // namespace

// The program's category tree is a view of the categories' model: given to the collection, it
// keeps its model, which is built anew (a reset) by each load of the file and each UpdateTree,
// and by nothing else.
TEST_F(ScriptTest, TheProgramsCategoryViewFollowsLoadsAndUpdateTree)
{
    QTreeView view;
    auto* categories = new widgets::ReminderCategoryModel(&view);
    view.setModel(categories);
    QSignalSpy resets(categories, &QAbstractItemModel::modelReset);
    scripting::setReminderTree(*reminders, &view);
    EXPECT_EQ(resets.count(), 1);
    ASSERT_TRUE(reminders->Save());

    struct Step {
        const char* what;
        std::function<void()> apply;
        int resets;
    };
    const Step steps[] = {
        {"a load", [&] { ASSERT_TRUE(reminders->Load()); }, 1},
        {"UpdateTree", [&] {
             ASSERT_TRUE(run(QStringLiteral("paxJavaScript"), QStringLiteral("ReminderCollection.UpdateTree();")))
                 << lastError().toStdString();
         }, 1},
        {"a reminder added", [&] { reminders->CreateReminder()->ID = QStringLiteral("A"); }, 0},
        {"a missing file", [&] {
             QFile::remove(reminders->FileName());
             ASSERT_TRUE(reminders->Load());
         }, 0},
    };
    for (const Step& step : steps) {
        resets.clear();
        view.setCurrentIndex(categories->indexOf("Weekly", "Periodical"));
        step.apply();
        EXPECT_EQ(resets.count(), step.resets) << step.what;
        EXPECT_EQ(view.model(), categories) << step.what;
        EXPECT_EQ(nodes(*categories), kCategories) << step.what;
        // A rebuild leaves no category current.
        EXPECT_EQ(view.currentIndex().isValid(), step.resets == 0) << step.what;
    }
    EXPECT_EQ(scripting::reminderTree(*reminders), &view);
}

// The program's tree: given to the collection, filled at once, filled again by a load of the file
// and by a script's UpdateTree, and handed to scripts as the collection's Tree.
TEST_F(ScriptTest, ReminderCollectionTreeIsFilledOnLoadAndUpdateTree)
{
    QTreeWidget mine;
    scripting::setReminderTree(*reminders, &mine);
    EXPECT_EQ(nodes(*mine.model()), kCategories);
    ASSERT_TRUE(reminders->Save());

    mine.clear();
    ASSERT_TRUE(run(QStringLiteral("paxPascal"), QStringLiteral("begin ReminderCollection.Load; end.")))
        << lastError().toStdString();
    EXPECT_EQ(nodes(*mine.model()), kCategories);

    mine.clear();
    ASSERT_TRUE(run(QStringLiteral("paxJavaScript"), QStringLiteral("ReminderCollection.UpdateTree();")))
        << lastError().toStdString();
    EXPECT_EQ(nodes(*mine.model()), kCategories);

    // A missing file empties the reminders but builds no tree.
    QFile::remove(reminders->FileName());
    mine.clear();
    ASSERT_TRUE(reminders->Load());
    EXPECT_EQ(mine.topLevelItemCount(), 0);

    // Scripts see the tree the program gave and may take it away.
    ASSERT_TRUE(run(QStringLiteral("paxPascal"),
                    QStringLiteral("begin if ReminderCollection.Tree <> nil then Log.WriteLog('tree'); "
                                   "ReminderCollection.Tree := nil; ReminderCollection.UpdateTree; end.")))
        << lastError().toStdString();
    EXPECT_TRUE(logged().contains("tree")) << logged().join('\n').toStdString();
    EXPECT_EQ(scripting::reminderTree(*reminders), nullptr);
    EXPECT_EQ(mine.topLevelItemCount(), 0);
}

// A tree the script made is filled when it is set and let go when the script frees it.
TEST_F(ScriptTest, AScriptsTreeIsFilledWhenSetAndLetGoWhenFreed)
{
    ASSERT_TRUE(run(QStringLiteral("paxPascal"),
                    QStringLiteral("var V: TTreeView;\nbegin\n  V := TTreeView.Create(nil);\n"
                                   "  ReminderCollection.Tree := V;\n"
                                   "  if ReminderCollection.Tree <> nil then Log.WriteLog('set');\n"
                                   "  V.Free;\n  ReminderCollection.UpdateTree;\n"
                                   "  if ReminderCollection.Tree = nil then Log.WriteLog('gone');\nend.")))
        << lastError().toStdString();
    EXPECT_EQ(logged(), (QStringList{"set", "gone"}));
    EXPECT_EQ(scripting::reminderTree(*reminders), nullptr);
    // Only trees can be given.
    EXPECT_FALSE(run(QStringLiteral("paxJavaScript"), QStringLiteral("ReminderCollection.Tree = TButton.Create(null);")));
}

// Each change a script makes to a reminder of the collection (a field, a run, a new reminder, a
// freed one) reaches the collection's views; a reminder of no collection tells nobody.
TEST_F(ScriptTest, AScriptsChangesOfRemindersAreTold)
{
    reminders->CreateReminder()->ID = QStringLiteral("A");
    QStringList told;
    QObject context;
    QObject::connect(reminders.get(), &TReminderCollection::reminderChanged, &context,
                     [&](int i) { told << "changed " + reminders->at(i)->ID; });
    QObject::connect(reminders.get(), &TReminderCollection::reminderAdded, &context,
                     [&](int i) { told << QStringLiteral("added %1").arg(i); });
    QObject::connect(reminders.get(), &TReminderCollection::reminderRemoved, &context,
                     [&](int i) { told << QStringLiteral("removed %1").arg(i); });
    ASSERT_TRUE(run(QStringLiteral("paxPascal"),
                    QStringLiteral("var R, N: TReminder;\nbegin\n  R := ReminderCollection.GetById('A');\n"
                                   "  R.Caption := 'renamed';\n  R.Completed := True;\n  R.NextTime := Now;\n"
                                   "  R.Run;\n  N := TReminder.Create(ReminderCollection);\n  N.Free;\nend.")))
        << lastError().toStdString();
    EXPECT_EQ(told, (QStringList{"changed A", "changed A", "changed A", "changed A", "added 1", "removed 1"}));
    EXPECT_EQ(reminders->GetById("A")->Caption, "renamed");
}

// A tree of the program's over a categories' model it does not own (the reminders page owns it)
// keeps its categories when a script gives it to the projects, and is still built anew by UpdateTree.
TEST_F(ScriptTest, TheProgramsCategoryViewKeepsItsModelWhenGivenToTheProjects)
{
    widgets::ReminderCategoryModel categories;
    QTreeView view;
    view.setModel(&categories);
    scripting::setReminderTree(*reminders, &view);
    pm->AddProject("Garden");
    QSignalSpy resets(&categories, &QAbstractItemModel::modelReset);
    ASSERT_TRUE(run(QStringLiteral("paxPascal"),
                    QStringLiteral("begin PM.LoadVTree(ReminderCollection.Tree); "
                                   "PM.Projects.Items[0].LoadVTree(ReminderCollection.Tree); "
                                   "ReminderCollection.UpdateTree; end.")))
        << lastError().toStdString();
    EXPECT_EQ(view.model(), &categories);
    EXPECT_EQ(nodes(categories), kCategories);
    EXPECT_EQ(resets.count(), 1);
}
