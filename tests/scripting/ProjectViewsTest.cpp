// The task tree scripts fill, finding nodes in tree views, and the list views of a task or a project.
#include "tests/core/projects/ProjectsFixture.h"

#include "core/Helpers.h"
#include "core/projects/FileIcons.h"
#include "scripting/ProjectViews.h"
#include "tests/support/TempDir.h"
#include "widgets/ProjectTreeModel.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QListWidget>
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
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        if (taskNodeData(*it).ID == id)
            return *it;
    return nullptr;
}

void goToItemIn(const TSFProjectManager&, const QString& id, QTreeWidget* tree)
{
    scripting::goToItem(id, tree);
}

} // namespace

TEST(TaskTree, EachTaskStandsOnceUnderItsParentInCollectionOrder)
{
    TSFProjectManager pm;
    loadFixture(pm, "tree.xml");
    QTreeWidget tree;
    new QTreeWidgetItem(&tree, QStringList{"left over"});
    scripting::loadVTree(pm, &tree);
    // Orphans, cycles and a second task with a used identifier get no node.
    EXPECT_EQ(outline(tree),
              QStringList({"P@0", "A@1", "A1@2", "A1a@3", "A2@2", "B@1", "DUP@1", "Q@0", "C@1"}));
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

TEST(TaskTree, NodesCarryTheItemsImageNumbers)
{
    TSFProjectManager pm;
    loadFixture(pm, "tree.xml");
    QTreeWidget tree;
    scripting::loadVTree(pm, &tree);
    EXPECT_EQ(find(tree, "A")->data(0, ImageIndexRole).toInt(), 10);
    EXPECT_EQ(find(tree, "P")->data(0, ImageIndexRole).toInt(), 0);
}

TEST(TaskTree, EmptyModelsAndProjectsWithoutTasks)
{
    TSFProjectManager pm;
    QTreeWidget tree;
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
    for (int i = 0; i < 2000; ++i)
        parent = p->AddTask(QString::number(i), parent);
    QTreeWidget tree;
    scripting::loadVTree(pm, &tree);
    EXPECT_EQ(outline(tree).size(), 2001);
    goToItemIn(pm, parent, &tree);
    EXPECT_EQ(taskNodeData(tree.currentItem()).ID, parent);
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

    goToItemIn(pm, "nothing", &tree);
    EXPECT_EQ(tree.currentItem(), find(tree, "Q"));
    EXPECT_FALSE(find(tree, "P")->isExpanded());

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
    EXPECT_FALSE(GoToByID("C", &tree));
    scripting::loadVTree(pm, &tree);
    tree.collapseAll();
    EXPECT_TRUE(GoToByID("C", &tree));
    EXPECT_EQ(tree.currentItem(), find(tree, "C"));
    EXPECT_TRUE(GoToByID("A1", &tree));
    EXPECT_EQ(tree.currentItem(), find(tree, "A1"));
    EXPECT_FALSE(GoToByID("none", &tree));
    EXPECT_FALSE(find(tree, "B")->isExpanded());

    // Plain identifiers as item data work too; a node without data ends its branch.
    QTreeWidget plain;
    auto* top = new QTreeWidgetItem(&plain, QStringList{"no data"});
    auto* under = new QTreeWidgetItem(top);
    under->setData(0, RecordRole, QStringLiteral("X1"));
    auto* second = new QTreeWidgetItem(&plain);
    second->setData(0, RecordRole, QStringLiteral("X2"));
    auto* blank = new QTreeWidgetItem(second);
    auto* deep = new QTreeWidgetItem(second);
    deep->setData(0, RecordRole, QStringLiteral("X3"));
    (void)blank;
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
    auto task = TSFTask::CreateParented("P");
    task->AddFile(dir.file("a.txt"), "");
    task->AddFolder(dir.file("Docs"), "My docs");
    task->AddFile(dir.file("gone.txt"), "");

    QListWidget list;
    list.addItem("left over");
    scripting::browse(*task, &list);
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(0)->text(), "My docs");
    EXPECT_EQ(list.item(1)->text(), "a.txt");
    EXPECT_EQ(list.item(2)->text(), "gone.txt");
    const auto folder = list.item(0)->data(RecordRole).value<TFolderRecord>();
    EXPECT_TRUE(folder.IsFolder);
    EXPECT_FALSE(folder.IsFile);
    EXPECT_EQ(folder.ID, task->Folders().at(0)->ID());
    EXPECT_EQ(folder.Path, dir.file("Docs"));
    EXPECT_EQ(folder.Name, "My docs");
    const auto file = list.item(1)->data(RecordRole).value<TFolderRecord>();
    EXPECT_TRUE(file.IsFile);
    EXPECT_EQ(file.ID, "-1");
    EXPECT_EQ(file.Path, dir.file("a.txt"));
    EXPECT_EQ(file.Name, "a.txt");
    EXPECT_EQ(list.item(0)->data(ImageIndexRole).toInt(), GetImageIndex(dir.file("Docs")));
    EXPECT_GE(list.item(1)->data(ImageIndexRole).toInt(), 0);
    EXPECT_EQ(list.item(2)->data(ImageIndexRole).toInt(), -1);

    auto empty = TSFTask::CreateParented("P");
    scripting::browse(*empty, &list);
    EXPECT_EQ(list.count(), 0);
}

TEST(TaskLists, AProjectListsItsTasksWithTheProgramFolderIcon)
{
    TSFProjectManager pm;
    loadFixture(pm, "tree.xml");
    QListWidget list;
    scripting::browse(*pm.Projects().at(1), &list);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(1)->text(), "Paint");
    const auto record = list.item(1)->data(RecordRole).value<TFolderRecord>();
    EXPECT_TRUE(record.IsTask);
    EXPECT_EQ(record.ID, "C");
    EXPECT_EQ(record.Path, "Paint");
    EXPECT_EQ(record.Name, "Paint");
    const int image = GetImageIndex(core::programFolder());
    EXPECT_GE(image, 0);
    EXPECT_EQ(list.item(0)->data(ImageIndexRole).toInt(), image);
    EXPECT_EQ(list.item(1)->data(ImageIndexRole).toInt(), image);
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
    EXPECT_EQ(model->rowCount(), 2);
    // Filled again, the view keeps its one model.
    scripting::loadVTree(*pm.Projects().at(1), &view);
    EXPECT_EQ(view.model(), model);

    const QString id = pm.Projects().at(1)->AddTask("Tiles", "C");
    view.collapseAll();
    scripting::goToItem(id, &view);
    ASSERT_TRUE(view.currentIndex().isValid());
    EXPECT_EQ(model->idOf(view.currentIndex()), id);
    EXPECT_TRUE(view.isExpanded(model->indexOf("C")));
    EXPECT_TRUE(view.isExpanded(model->indexOf("Q")));
    EXPECT_FALSE(view.isExpanded(model->indexOf("P")));
    scripting::goToItem("nothing", &view);
    EXPECT_EQ(model->idOf(view.currentIndex()), id);
}
