// The projects in the views scripts hand over, through the projects' item model and the records' model.
#include "scripting/ProjectViews.h"

#include "core/projects/TSFProjectManager.h"
#include "scripting/FolderRecordModel.h"
#include "widgets/ProjectTreeModel.h"

#include <QListWidget>
#include <QTreeView>
#include <QTreeWidget>

#include <functional>

namespace scripting {
namespace {

using widgets::ProjectTreeModel;

TTaskNodeData projectRecord(const TSFProject& project)
{
    TTaskNodeData d;
    d.ID = project.ID();
    d.ParentID = QStringLiteral("0");
    d.Name = project.ProjectName();
    d.IsProject = true;
    d.Priority = -1;
    d.StartDate = project.StartDate();
    d.EndDate = project.EndDate();
    return d;
}

TTaskNodeData taskRecord(const TSFTask& task, const QString& parentId)
{
    TTaskNodeData d;
    d.ID = task.ID();
    d.ParentID = parentId;
    d.Name = task.TaskName();
    d.IsTask = true;
    d.Progress = task.Progress();
    d.Priority = task.Priority();
    d.Description = task.Description();
    d.StartDate = task.StartDate();
    d.EndDate = task.EndDate();
    return d;
}

// The projects' item model the view shows: the one it has when that shows the manager's projects,
// else one made for it in place of a model it owns. Null for a view over another's model (one of
// the program's views, as the note tree), which keeps showing it.
ProjectTreeModel* modelFor(QTreeView* view, TSFProjectManager* manager)
{
    QAbstractItemModel* current = view->model();
    if (auto* projects = qobject_cast<ProjectTreeModel*>(current); projects && projects->manager() == manager)
        return projects;
    // A tree of items keeps its own model (none of the trees scripts make or are given is one).
    if ((current && current->QObject::parent() != view) || qobject_cast<QTreeWidget*>(view))
        return nullptr;
    auto* model = new ProjectTreeModel(manager, ProjectTreeModel::Shape::Tree, ProjectTreeModel::taskPageColumns(), view);
    view->setModel(model);
    delete current;
    return model;
}

// Gives the list view a model of the records made by 'make', in place of a model it owns. A list of
// items keeps its own model (none of the lists scripts make or are given is one).
void showRecords(QListView* view, const std::function<FolderRecordModel*(QObject*)>& make)
{
    QAbstractItemModel* current = view->model();
    if ((current && current->QObject::parent() != view) || qobject_cast<QListWidget*>(view))
        return;
    view->setModel(make(view));
    delete current;
}

} // namespace

TTaskNodeData taskNodeData(const QModelIndex& row)
{
    const auto* model = qobject_cast<const ProjectTreeModel*>(row.model());
    if (!model)
        return {};
    if (const TSFProject* project = model->projectOf(row))
        return projectRecord(*project);
    if (const TSFTask* task = model->taskOf(row))
        return taskRecord(*task, row.data(ProjectTreeModel::ParentIdRole).toString());
    return {};
}

void loadVTree(const TSFProjectManager& manager, QTreeView* tree)
{
    if (!tree)
        return;
    const_cast<TSFProjectCollection&>(manager.Projects()).SortByPriority();
    ProjectTreeModel* model = modelFor(tree, const_cast<TSFProjectManager*>(&manager));
    if (!model)
        return;
    if (model->QObject::parent() == tree)
        model->setShownProjects(std::nullopt);
    else
        model->reload();
}

void loadVTree(const TSFProject& project, QTreeView* tree)
{
    if (!tree || !project.manager())
        return;
    auto* before = qobject_cast<ProjectTreeModel*>(tree->model());
    const bool shown = before && before->manager() == project.manager();
    ProjectTreeModel* model = modelFor(tree, project.manager());
    // A view of the program's shows every project already.
    if (!model || model->QObject::parent() != tree)
        return;
    if (!shown) {
        model->setShownProjects(QStringList{project.ID()});
        return;
    }
    if (const auto& ids = model->shownProjects(); ids && !ids->contains(project.ID()))
        model->setShownProjects(*ids + QStringList{project.ID()});
}

void goToItem(const QString& itemId, QTreeView* tree)
{
    if (auto* model = tree ? qobject_cast<ProjectTreeModel*>(tree->model()) : nullptr)
        widgets::goToItem(tree, *model, itemId);
}

void browse(TSFTask& task, QListView* listView)
{
    if (listView)
        showRecords(listView, [&task](QObject* parent) { return new FolderRecordModel(task, parent); });
}

void browse(TSFProject& project, QListView* listView)
{
    if (listView)
        showRecords(listView, [&project](QObject* parent) { return new FolderRecordModel(project, parent); });
}

} // namespace scripting
