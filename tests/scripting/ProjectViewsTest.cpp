// The task tree scripts fill, finding nodes in tree views, and the list views of a task or a project.
#include "tests/core/projects/ProjectsFixture.h"

#include "core/Helpers.h"
#include "core/projects/FileIcons.h"
#include "scripting/NoteTreeView.h"
#include "scripting/ProjectViews.h"
#include "tests/support/TempDir.h"
#include "widgets/ProjectTreeModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QDir>
#include <QAbstractItemModelTester>
#include <QListView>
#include <QListWidget>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTreeView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace projects_test;
using scripting::ImageIndexRole;
using scripting::RecordRole;
using scripting::taskNodeData;
using testing_support::TempDir;

namespace {

// "ID@depth" for every node in pre-order.
QStringList outline(QTreeWidget& tree)
{
    QStringList out;
    // The iterator walks the tree in pre-order. Depth is found by counting parents up to a
    // top-level item, which has depth 0.
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        int depth = 0;
        for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
            ++depth;
        out << QStringLiteral("%1@%2").arg(taskNodeData(*it).ID).arg(depth);
    }
    return out;
}

QTreeWidgetItem* find(QTreeWidget& tree, const QString& id)
{
    // This returns the first item in pre-order whose record ID matches, or nullptr if none does.
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        if (taskNodeData(*it).ID == id)
            return *it;
    return nullptr;
}

// "ID@depth" for every row of a view's model in pre-order.
QStringList outline(const QAbstractItemModel& model, const QModelIndex& parent = QModelIndex(), int depth = 0)
{
    QStringList out;
    // The recursion descends into each row's children before moving to the next sibling. That
    // gives the same pre-order as the widget outline, so both helpers produce comparable lists.
    for (int r = 0; r < model.rowCount(parent); ++r) {
        const QModelIndex row = model.index(r, 0, parent);
        out << QStringLiteral("%1@%2").arg(row.data(widgets::ProjectTreeModel::IdRole).toString()).arg(depth);
        out << outline(model, row, depth + 1);
    }
    return out;
}

// The first column's text for every row of a view's model in pre-order.
QStringList names(const QAbstractItemModel& model, const QModelIndex& parent = QModelIndex())
{
    QStringList out;
    // Like outline, but it collects the display text of column 0 instead of the identifier.
    for (int r = 0; r < model.rowCount(parent); ++r) {
        const QModelIndex row = model.index(r, 0, parent);
        out << row.data().toString() << names(model, row);
    }
    return out;
}

void goToItemIn(const TSFProjectManager&, const QString& id, QTreeWidget* tree)
{
    // The manager argument is not used. goToItem works from the identifier and the tree alone.
    scripting::goToItem(id, tree);
}

} // namespace

TEST(TaskTree, EachTaskStandsOnceUnderItsParentInCollectionOrder)
{
    TSFProjectManager pm;
    loadFixture(pm, "tree.xml");
    QTreeWidget tree;
    // This pre-existing item is absent from the outline, so loading the manager replaces what the
    // tree held.
    new QTreeWidgetItem(&tree, QStringList{"left over"});
    scripting::loadVTree(pm, &tree);
    // Orphans, cycles and a second task with a used identifier get no node.
    EXPECT_EQ(outline(tree),
              QStringList({"P@0", "A@1", "A1@2", "A1a@3", "A2@2", "B@1", "DUP@1", "Q@0", "C@1"}));
    // A task node's text is the task's name.
    EXPECT_EQ(find(tree, "A1")->text(0), "Dig");
}

TEST(TaskTree, NodeRecordsOfProjectsAndTasks)
{
    TSFProjectManager pm;
    loadFixture(pm, "tree.xml");
    QTreeWidget tree;
    scripting::loadVTree(pm, &tree);
    const TTaskNodeData p = taskNodeData(find(tree, "P"));
    EXPECT_TRUE(p.IsProject);
    EXPECT_FALSE(p.IsTask);
    EXPECT_EQ(p.ParentID, "0");
    EXPECT_EQ(p.Name, "Garden");
    EXPECT_EQ(p.Priority, -1);
    EXPECT_EQ(p.Progress, 0);
    EXPECT_TRUE(p.Description.isEmpty());
    EXPECT_EQ(p.StartDate, QDateTime(QDate(2025, 3, 1), QTime(0, 0)));
    EXPECT_EQ(p.EndDate, QDateTime(QDate(2025, 4, 1), QTime(18, 0)));
    EXPECT_EQ(taskNodeData(find(tree, "Q")).EndDate, QDateTime(QDate(2025, 5, 2), QTime(0, 0)));

    const TTaskNodeData t = taskNodeData(find(tree, "A1"));
    EXPECT_TRUE(t.IsTask);
    EXPECT_FALSE(t.IsProject);
    EXPECT_EQ(t.ParentID, "A");
    EXPECT_EQ(t.Progress, 5);
    EXPECT_EQ(t.Priority, 3);
    EXPECT_EQ(t.EndDate, QDateTime(QDate(2025, 3, 3), QTime(0, 0)));
    // A snapshot: later changes to the model do not reach it.
    pm.Projects().at(0)->Tasks().at(2)->setProgress(9);
    EXPECT_EQ(taskNodeData(find(tree, "A1")).Progress, 5);
}

// The records of a view's rows are the items' current values.
TEST(TaskTree, RowRecordsOfAViewFollowTheItems)
{
    TSFProjectManager pm;
    loadFixture(pm, "tree.xml");
    QTreeView view;
    scripting::loadVTree(pm, &view);
    // A QTreeView that is not a tree of items is given a widgets::ProjectTreeModel. Row records
    // are read from the items each time, unlike the stored records of a QTreeWidget.
    auto* model = qobject_cast<widgets::ProjectTreeModel*>(view.model());
    ASSERT_NE(model, nullptr);
    const TTaskNodeData p = taskNodeData(model->indexOf("P"));
    EXPECT_TRUE(p.IsProject);
    EXPECT_FALSE(p.IsTask);
    EXPECT_EQ(p.ID, "P");
    EXPECT_EQ(p.ParentID, "0");
    EXPECT_EQ(p.Name, "Garden");
    EXPECT_EQ(p.Priority, -1);
    EXPECT_EQ(p.Progress, 0);
    EXPECT_TRUE(p.Description.isEmpty());
    EXPECT_EQ(p.EndDate, QDateTime(QDate(2025, 4, 1), QTime(18, 0)));

    const TTaskNodeData t = taskNodeData(model->indexOf("A1"));
    EXPECT_TRUE(t.IsTask);
    EXPECT_EQ(t.ID, "A1");
    EXPECT_EQ(t.ParentID, "A");
    EXPECT_EQ(t.Name, "Dig");
    EXPECT_EQ(t.Progress, 5);
    EXPECT_EQ(t.Priority, 3);
    pm.Projects().at(0)->Tasks().at(2)->setProgress(9);
    // The same change that the stored record in NodeRecordsOfProjectsAndTasks ignored is seen
    // here.
    EXPECT_EQ(taskNodeData(model->indexOf("A1")).Progress, 9);
    // An invalid index yields an empty record instead of failing.
    EXPECT_TRUE(taskNodeData(QModelIndex()).ID.isEmpty());
}

TEST(TaskTree, NodesCarryTheItemsImageNumbers)
{
    TSFProjectManager pm;
    loadFixture(pm, "tree.xml");
    QTreeWidget tree;
    scripting::loadVTree(pm, &tree);
    // Each node carries the image number stored on its task or project, copied unchanged.
    EXPECT_EQ(find(tree, "A")->data(0, ImageIndexRole).toInt(), 10);
    EXPECT_EQ(find(tree, "P")->data(0, ImageIndexRole).toInt(), 0);
}

TEST(TaskTree, EmptyModelsAndProjectsWithoutTasks)
{
    TSFProjectManager pm;
    QTreeWidget tree;
    // An empty manager gives an empty tree. A project without tasks gives one node with no
    // children.
    scripting::loadVTree(pm, &tree);
    EXPECT_EQ(tree.topLevelItemCount(), 0);
    pm.AddProject("alone");
    scripting::loadVTree(pm, &tree);
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 0);
}

TEST(TaskTree, AProjectAddedToAFilledTreePassesOverIdentifiersAlreadyThere)
{
    TSFProjectManager pm;
    loadFixture(pm, "tree.xml");
    QTreeWidget tree;
    // Loading projects one at a time adds to the tree. Q's DUP is passed over because P's DUP is
    // already there, so the result matches loading the whole manager.
    scripting::loadVTree(*pm.Projects().at(0), &tree);
    scripting::loadVTree(*pm.Projects().at(1), &tree);
    EXPECT_EQ(outline(tree),
              QStringList({"P@0", "A@1", "A1@2", "A1a@3", "A2@2", "B@1", "DUP@1", "Q@0", "C@1"}));
}

TEST(TaskTree, AVeryDeepChainOfTasks)
{
    TSFProjectManager pm;
    pm.AddProject("deep");
    TSFProject* p = pm.Projects().at(0);
    QString parent;
    // Each task becomes the parent of the next, making a chain 2000 levels deep. The outline
    // counts 2001 nodes: the project plus every task.
    for (int i = 0; i < 2000; ++i)
        parent = p->AddTask(QString::number(i), parent);
    QTreeWidget tree;
    scripting::loadVTree(pm, &tree);
    EXPECT_EQ(outline(tree).size(), 2001);
    goToItemIn(pm, parent, &tree);
    EXPECT_EQ(taskNodeData(tree.currentItem()).ID, parent);
    // Deleting the first task of the chain removes all of its descendants, leaving the project
    // with no tasks.
    p->Tasks().DeleteChildTasks(p->Tasks().at(0)->ID());
    EXPECT_EQ(p->Tasks().Count(), 0);
}

TEST(TaskTree, GoToItemOpensTheWayToADeepTaskAndSelectsIt)
{
    TSFProjectManager pm;
    loadFixture(pm, "tree.xml");
    QTreeWidget tree;
    scripting::loadVTree(pm, &tree);
    tree.collapseAll();
    tree.setCurrentItem(find(tree, "Q"));

    // An unknown identifier changes neither the current item nor any expansion.
    goToItemIn(pm, "nothing", &tree);
    EXPECT_EQ(tree.currentItem(), find(tree, "Q"));
    EXPECT_FALSE(find(tree, "P")->isExpanded());

    // Only the ancestors of the target are expanded. Q, which is not on the path, stays collapsed.
    goToItemIn(pm, "A1a", &tree);
    EXPECT_EQ(tree.currentItem(), find(tree, "A1a"));
    EXPECT_TRUE(find(tree, "A1a")->isSelected());
    for (const char* id : {"P", "A", "A1"})
        EXPECT_TRUE(find(tree, id)->isExpanded()) << id;
    EXPECT_FALSE(find(tree, "Q")->isExpanded());
}

TEST(TaskTree, GoToByIdSearchesEveryTopLevelNode)
{
    TSFProjectManager pm;
    loadFixture(pm, "tree.xml");
    QTreeWidget tree;
    // An empty tree has nothing to find.
    EXPECT_FALSE(GoToByID("C", &tree));
    scripting::loadVTree(pm, &tree);
    tree.collapseAll();
    // C lies under the second top-level node, Q, so the search does not stop at the first
    // top-level node.
    EXPECT_TRUE(GoToByID("C", &tree));
    EXPECT_EQ(tree.currentItem(), find(tree, "C"));
    EXPECT_TRUE(GoToByID("A1", &tree));
    EXPECT_EQ(tree.currentItem(), find(tree, "A1"));
    EXPECT_FALSE(GoToByID("none", &tree));
    // B is not on the path to A1, so it stays collapsed.
    EXPECT_FALSE(find(tree, "B")->isExpanded());

    // Plain identifiers as item data work too; a node without data ends its branch.
    QTreeWidget plain;
    // The top item has no data, so the X1 below it is never reached. blank, under second, also has
    // no data, but its sibling X3 is still found.
    auto* top = new QTreeWidgetItem(&plain, QStringList{"no data"});
    auto* under = new QTreeWidgetItem(top);
    under->setData(0, RecordRole, QStringLiteral("X1"));
    auto* second = new QTreeWidgetItem(&plain);
    second->setData(0, RecordRole, QStringLiteral("X2"));
    auto* blank = new QTreeWidgetItem(second);
    auto* deep = new QTreeWidgetItem(second);
    deep->setData(0, RecordRole, QStringLiteral("X3"));
    (void)blank;
    // A null tree gives false.
    EXPECT_FALSE(GoToNode("X1", nullptr));
    EXPECT_FALSE(GoToByID("X1", &plain));
    EXPECT_TRUE(GoToByID("X3", &plain));
    EXPECT_EQ(plain.currentItem(), deep);
}

TEST(TaskLists, ATaskListsItsFoldersThenItsFiles)
{
    TempDir dir;
    QDir().mkpath(dir.file("Docs"));
    dir.write("a.txt", "x");
    // The file a.txt exists, the folder Docs exists, and gone.txt does not, so each kind of row is
    // covered.
    auto task = TSFTask::CreateParented("P");
    task->AddFile(dir.file("a.txt"), "");
    task->AddFolder(dir.file("Docs"), "My docs");
    task->AddFile(dir.file("gone.txt"), "");

    QListView list;
    // The view starts with a one-row model. After browse it must hold exactly the task's three
    // rows.
    list.setModel(new QStandardItemModel(1, 1, &list));
    scripting::browse(*task, &list);
    const QAbstractItemModel& rows = *list.model();
    ASSERT_EQ(rows.rowCount(), 3);
    // Folders come before files, each group in the order added. A folder shows its description; a
    // file with an empty description shows its file name.
    EXPECT_EQ(rows.index(0, 0).data().toString(), "My docs");
    EXPECT_EQ(rows.index(1, 0).data().toString(), "a.txt");
    EXPECT_EQ(rows.index(2, 0).data().toString(), "gone.txt");
    const auto folder = rows.index(0, 0).data(RecordRole).value<TFolderRecord>();
    EXPECT_TRUE(folder.IsFolder);
    EXPECT_FALSE(folder.IsFile);
    EXPECT_EQ(folder.ID, task->Folders().at(0)->ID());
    EXPECT_EQ(folder.Path, dir.file("Docs"));
    EXPECT_EQ(folder.Name, "My docs");
    const auto file = rows.index(1, 0).data(RecordRole).value<TFolderRecord>();
    EXPECT_TRUE(file.IsFile);
    // File rows carry "-1" as their ID, while a folder row carries the folder's own ID.
    EXPECT_EQ(file.ID, "-1");
    EXPECT_EQ(file.Path, dir.file("a.txt"));
    EXPECT_EQ(file.Name, "a.txt");
    EXPECT_EQ(rows.index(0, 0).data(ImageIndexRole).toInt(), GetImageIndex(dir.file("Docs")));
    EXPECT_GE(rows.index(1, 0).data(ImageIndexRole).toInt(), 0);
    // A file that exists gets a valid image number, and one that is missing gets -1.
    EXPECT_EQ(rows.index(2, 0).data(ImageIndexRole).toInt(), -1);

    auto empty = TSFTask::CreateParented("P");
    // Browsing an empty task leaves the view with no rows.
    scripting::browse(*empty, &list);
    EXPECT_EQ(list.model()->rowCount(), 0);
}

TEST(TaskLists, AProjectListsItsTasksWithTheProgramFolderIcon)
{
    TSFProjectManager pm;
    loadFixture(pm, "tree.xml");
    QListView list;
    // Q lists its two tasks. Each row's Path and Name are both the task's name.
    scripting::browse(*pm.Projects().at(1), &list);
    const QAbstractItemModel& rows = *list.model();
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.index(1, 0).data().toString(), "Paint");
    const auto record = rows.index(1, 0).data(RecordRole).value<TFolderRecord>();
    EXPECT_TRUE(record.IsTask);
    EXPECT_EQ(record.ID, "C");
    EXPECT_EQ(record.Path, "Paint");
    EXPECT_EQ(record.Name, "Paint");
    // Every task row uses the image of the program folder.
    const int image = GetImageIndex(core::programFolder());
    EXPECT_GE(image, 0);
    EXPECT_EQ(rows.index(0, 0).data(ImageIndexRole).toInt(), image);
    EXPECT_EQ(rows.index(1, 0).data(ImageIndexRole).toInt(), image);
}

// A tree view other than a tree of items shows the projects through their item model, which follows
// them from then on.
TEST(TaskTree, AViewOfTheModelFollowsTheProjectsAndGoesToAnItem)
{
    TSFProjectManager pm;
    loadFixture(pm, "tree.xml");
    QTreeView view;
    scripting::loadVTree(pm, &view);
    auto* model = qobject_cast<widgets::ProjectTreeModel*>(view.model());
    ASSERT_NE(model, nullptr);
    // The two top-level rows are the fixture's two projects.
    EXPECT_EQ(model->rowCount(), 2);
    // Filled again, the view keeps its one model.
    scripting::loadVTree(*pm.Projects().at(1), &view);
    EXPECT_EQ(view.model(), model);

    const QString id = pm.Projects().at(1)->AddTask("Tiles", "C");
    view.collapseAll();
    // The model follows the new task, so goToItem can reach it. Only C and Q, the ancestors of the
    // new task, are expanded; P stays collapsed.
    scripting::goToItem(id, &view);
    ASSERT_TRUE(view.currentIndex().isValid());
    EXPECT_EQ(model->idOf(view.currentIndex()), id);
    EXPECT_TRUE(view.isExpanded(model->indexOf("C")));
    EXPECT_TRUE(view.isExpanded(model->indexOf("Q")));
    EXPECT_FALSE(view.isExpanded(model->indexOf("P")));
    // An unknown identifier leaves the current row where it was.
    scripting::goToItem("nothing", &view);
    EXPECT_EQ(model->idOf(view.currentIndex()), id);
}

// GoToByID finds the rows of a view of the projects by their identifiers, under any top-level row.
TEST(TaskTree, GoToByIdFindsARowInAViewOfTheProjects)
{
    TSFProjectManager pm;
    loadFixture(pm, "tree.xml");
    QTreeView view;
    scripting::loadVTree(pm, &view);
    auto* model = qobject_cast<widgets::ProjectTreeModel*>(view.model());
    ASSERT_NE(model, nullptr);
    view.collapseAll();
    // goToRow searches past the first top-level row, expands the way down (A1 for A1a), and keeps
    // the current row when nothing is found.
    EXPECT_TRUE(scripting::goToRow("C", &view));
    EXPECT_EQ(model->idOf(view.currentIndex()), "C");
    EXPECT_TRUE(scripting::goToRow("A1a", &view));
    EXPECT_EQ(model->idOf(view.currentIndex()), "A1a");
    EXPECT_TRUE(view.isExpanded(model->indexOf("A1")));
    EXPECT_FALSE(scripting::goToRow("none", &view));
    EXPECT_EQ(model->idOf(view.currentIndex()), "A1a");
}

// A view shows the projects loaded into it, in the order loaded, each identifier once; the
// manager's LoadVTree shows them all.
TEST(TaskTree, AViewShowsTheProjectsLoadedIntoIt)
{
    TSFProjectManager pm;
    loadFixture(pm, "tree.xml");
    const TSFProject& p = *pm.Projects().at(0);
    const TSFProject& q = *pm.Projects().at(1);
    // The whole fixture in manager order, with DUP only under P.
    const QStringList all = {"P@0", "A@1", "A1@2", "A1a@3", "A2@2", "B@1", "DUP@1", "Q@0", "C@1"};
    struct Case {
        const char* what;
        std::function<void(QTreeView*)> load;
        QStringList outline;
    };
    // Projects are shown in the order loaded, and a project already shown is not added again.
    // Loading the manager shows every project in the manager's order, whether a project was loaded
    // before it or after it.
    const Case cases[] = {
        {"one project", [&](QTreeView* v) { scripting::loadVTree(q, v); }, {"Q@0", "DUP@1", "C@1"}},
        {"two projects", [&](QTreeView* v) {
             scripting::loadVTree(p, v);
             scripting::loadVTree(q, v);
         }, all},
        {"two projects the other way", [&](QTreeView* v) {
             scripting::loadVTree(q, v);
             scripting::loadVTree(p, v);
         }, {"Q@0", "DUP@1", "C@1", "P@0", "A@1", "A1@2", "A1a@3", "A2@2", "B@1"}},
        {"a project twice", [&](QTreeView* v) {
             scripting::loadVTree(q, v);
             scripting::loadVTree(q, v);
         }, {"Q@0", "DUP@1", "C@1"}},
        {"the manager after a project", [&](QTreeView* v) {
             scripting::loadVTree(q, v);
             scripting::loadVTree(pm, v);
         }, all},
        {"a project after the manager", [&](QTreeView* v) {
             scripting::loadVTree(pm, v);
             scripting::loadVTree(q, v);
         }, all},
    };
    for (const Case& c : cases) {
        QTreeView view;
        c.load(&view);
        ASSERT_NE(view.model(), nullptr) << c.what;
        EXPECT_EQ(outline(*view.model()), c.outline) << c.what;
    }

    // A project of no manager's has nothing to follow: the view stays empty.
    auto alone = std::make_unique<TSFProject>();
    QTreeView view;
    scripting::loadVTree(*alone, &view);
    // A project that belongs to no manager leaves the view without any model.
    EXPECT_EQ(view.model(), nullptr);
}

// A view of one project follows it change by change and passes over the other projects' changes;
// a view over another's model keeps it.
TEST(TaskTree, AViewOfAProjectFollowsItChangeByChange)
{
    TSFProjectManager pm;
    loadFixture(pm, "tree.xml");
    QTreeView view;
    scripting::loadVTree(*pm.Projects().at(1), &view);
    QAbstractItemModel* model = view.model();
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    struct Step {
        const char* what;
        std::function<void()> change;
        int inserted, removed, changed, resets;
        QStringList names;
    };
    TSFProject* q = pm.Projects().at(1);
    // Adding Tiles under C inserts one row. A rename sends two dataChanged signals. Changes to
    // another project, and a new project, send nothing. Deleting C removes it and Tiles in a
    // single removal. Deleting the project removes its last row.
    const Step steps[] = {
        {"a task of the project", [&] { q->AddTask("Tiles", "C"); }, 1, 0, 0, 0, {"House", "Shared id, second", "Paint", "Tiles"}},
        {"a renamed task", [&] { q->Tasks().at(1)->setTaskName("Walls"); }, 0, 0, 2, 0, {"House", "Shared id, second", "Walls", "Tiles"}},
        {"another project's task", [&] { pm.Projects().at(0)->AddTask("Hedge"); }, 0, 0, 0, 0, {"House", "Shared id, second", "Walls", "Tiles"}},
        {"a new project", [&] { pm.AddProject("Car"); }, 0, 0, 0, 0, {"House", "Shared id, second", "Walls", "Tiles"}},
        {"a deleted task with its sub-task", [&] { q->Tasks().DeleteChildTasks("C"); }, 0, 1, 0, 0, {"House", "Shared id, second"}},
        // Another project holds a task of this identifier, which may have a place now: the rows
        // are placed anew.
        {"a task sharing its identifier", [&] { q->DeleteTask("DUP"); }, 0, 1, 0, 1, {"House"}},
        {"the project deleted", [&] { pm.DeleteProject("Q"); }, 0, 1, 0, 0, {}},
    };
    for (const Step& step : steps) {
        inserted.clear();
        removed.clear();
        changed.clear();
        resets.clear();
        // The spies are cleared before each change, so each count belongs to that step alone.
        step.change();
        EXPECT_EQ(inserted.count(), step.inserted) << step.what;
        EXPECT_EQ(removed.count(), step.removed) << step.what;
        EXPECT_EQ(changed.count(), step.changed) << step.what;
        EXPECT_EQ(resets.count(), step.resets) << step.what;
        EXPECT_EQ(names(*model), step.names) << step.what;
        // The view keeps the same model through every step.
        EXPECT_EQ(view.model(), model) << step.what;
    }

    QStandardItemModel notes;
    QTreeView noteTree;
    noteTree.setModel(&notes);
    // A view over a model it did not get from loadVTree keeps that model, whether the manager or a
    // single project is loaded.
    scripting::loadVTree(pm, &noteTree);
    scripting::loadVTree(*pm.Projects().at(0), &noteTree);
    EXPECT_EQ(noteTree.model(), &notes);
}

namespace {

// The captions of a list view's rows.
QStringList captions(const QAbstractItemModel& model)
{
    QStringList out;
    // Only top-level rows are read, which is all a list model has.
    for (int r = 0; r < model.rowCount(); ++r)
        out << model.index(r, 0).data().toString();
    return out;
}

} // namespace

// A list view given to Browse shows the task's folders and files, or the project's tasks, with
// their records, and follows every change: single rows come and go, a changed row is told so.
TEST(TaskLists, AListViewFollowsTheTaskOrProjectChangeByChange)
{
    TempDir dir;
    QDir().mkpath(dir.file("Docs"));
    QDir().mkpath(dir.file("More"));
    dir.write("a.txt", "x");
    TSFProjectManager pm;
    loadFixture(pm, "tree.xml");
    TSFProject* garden = pm.Projects().at(0);
    // The first task of the first project, with one existing file, is the target for the file-list
    // steps.
    TSFTask* task = garden->Tasks().at(0);
    task->AddFile(dir.file("a.txt"), "");

    QListView files;
    QListView tasks;
    scripting::browse(*task, &files);
    scripting::browse(*pm.Projects().at(1), &tasks);
    ASSERT_NE(files.model(), nullptr);
    // Fatal mode makes any inconsistent model signal during the steps end the test at once.
    QAbstractItemModelTester fileTester(files.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester taskTester(tasks.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(captions(*files.model()), QStringList{"a.txt"});
    EXPECT_EQ(captions(*tasks.model()), (QStringList{"Shared id, second", "Paint"}));
    const auto record = tasks.model()->index(1, 0).data(RecordRole).value<TFolderRecord>();
    EXPECT_TRUE(record.IsTask);
    EXPECT_EQ(record.ID, "C");
    EXPECT_EQ(tasks.model()->index(1, 0).data(ImageIndexRole).toInt(), GetImageIndex(core::programFolder()));

    struct Counts {
        int inserted = 0, removed = 0, changed = 0, resets = 0;
        bool operator==(const Counts&) const = default;
    };
    // The counters are captured by reference and reset before each step. Each Counts value
    // therefore holds only that step's signals.
    auto count = [](QAbstractItemModel* model, Counts& c) {
        QObject::connect(model, &QAbstractItemModel::rowsInserted, [&c] { ++c.inserted; });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, [&c] { ++c.removed; });
        QObject::connect(model, &QAbstractItemModel::dataChanged, [&c] { ++c.changed; });
        QObject::connect(model, &QAbstractItemModel::modelReset, [&c] { ++c.resets; });
    };
    Counts fileCounts, taskCounts;
    count(files.model(), fileCounts);
    count(tasks.model(), taskCounts);
    QString tiles;
    struct Step {
        const char* what;
        std::function<void()> change;
        Counts files;
        QStringList fileCaptions;
        Counts tasks;
        QStringList taskCaptions;
    };
    // AddFile with a path to a folder lists "More" among the folders, after "My docs". setFiles(0)
    // renames a.txt in place with one dataChanged. RemoveFolder(0) removes "My docs". Another
    // task's file and the project list's task changes leave the other view silent. Deleting the
    // task empties its file list with one removal.
    const Step steps[] = {
        {"a folder", [&] { task->AddFolder(dir.file("Docs"), "My docs"); }, {1, 0, 0, 0},
         {"My docs", "a.txt"}, {}, {"Shared id, second", "Paint"}},
        {"a second folder", [&] { task->AddFile(dir.file("More"), "More"); }, {1, 0, 0, 0},
         {"My docs", "More", "a.txt"}, {}, {"Shared id, second", "Paint"}},
        {"a file", [&] { task->AddFile(dir.file("b.txt"), ""); }, {1, 0, 0, 0},
         {"My docs", "More", "a.txt", "b.txt"}, {}, {"Shared id, second", "Paint"}},
        {"a file renamed", [&] { task->setFiles(0, dir.file("c.txt")); }, {0, 0, 1, 0},
         {"My docs", "More", "c.txt", "b.txt"}, {}, {"Shared id, second", "Paint"}},
        {"a folder removed", [&] { task->RemoveFolder(0); }, {0, 1, 0, 0},
         {"More", "c.txt", "b.txt"}, {}, {"Shared id, second", "Paint"}},
        {"another task's file", [&] { garden->Tasks().at(1)->AddFile(dir.file("d.txt"), ""); }, {},
         {"More", "c.txt", "b.txt"}, {}, {"Shared id, second", "Paint"}},
        {"a task of the project", [&] { tiles = pm.Projects().at(1)->AddTask("Tiles", "C"); }, {},
         {"More", "c.txt", "b.txt"}, {1, 0, 0, 0}, {"Shared id, second", "Paint", "Tiles"}},
        {"a task renamed", [&] { pm.Projects().at(1)->Tasks().at(1)->setTaskName("Walls"); }, {},
         {"More", "c.txt", "b.txt"}, {0, 0, 1, 0}, {"Shared id, second", "Walls", "Tiles"}},
        {"a task deleted", [&] { pm.Projects().at(1)->DeleteTask(tiles); }, {},
         {"More", "c.txt", "b.txt"}, {0, 1, 0, 0}, {"Shared id, second", "Walls"}},
        {"the task deleted", [&] { garden->Tasks().DeleteChildTasks(task->ID()); }, {0, 1, 0, 0},
         {}, {}, {"Shared id, second", "Walls"}},
        // Its tasks go one by one, then the project.
        {"the project deleted", [&] { pm.DeleteProject("Q"); }, {}, {}, {0, 2, 0, 0}, {}},
    };
    for (const Step& step : steps) {
        fileCounts = {};
        taskCounts = {};
        step.change();
        // Counts is compared field by field. On failure, the four actual numbers are printed after
        // the step's name.
        EXPECT_TRUE(fileCounts == step.files) << step.what << ": " << fileCounts.inserted << fileCounts.removed
                                              << fileCounts.changed << fileCounts.resets;
        EXPECT_TRUE(taskCounts == step.tasks) << step.what << ": " << taskCounts.inserted << taskCounts.removed
                                              << taskCounts.changed << taskCounts.resets;
        EXPECT_EQ(captions(*files.model()), step.fileCaptions) << step.what;
        EXPECT_EQ(captions(*tasks.model()), step.taskCaptions) << step.what;
    }

    // Browsed again, a view gets a model of its own in place of the one it had; a view over
    // another's model keeps it.
    QPointer<QAbstractItemModel> old = files.model();
    scripting::browse(*pm.Projects().at(0), &files);
    // Browsing again gives the view a new model and deletes the one it had, so the guarded pointer
    // becomes null.
    EXPECT_TRUE(old.isNull());
    QStandardItemModel notes;
    QListView noteList;
    noteList.setModel(&notes);
    scripting::browse(*pm.Projects().at(0), &noteList);
    EXPECT_EQ(noteList.model(), &notes);
    QListWidget items;
    items.addItem("mine");
    // A QListWidget keeps its own items: the browse adds no rows to it.
    scripting::browse(*pm.Projects().at(0), &items);
    EXPECT_EQ(items.count(), 1);
}
