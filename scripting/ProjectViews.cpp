// The projects in the controls scripts hand over, filled from the projects' item model.
#include "scripting/ProjectViews.h"

#include "core/notebook/TNode.h"
#include "core/projects/TSFProjectManager.h"
#include "scripting/FolderRecordModel.h"
#include "widgets/ProjectTreeModel.h"

#include <QListWidget>
#include <QSet>
#include <QTreeView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>

namespace scripting {
namespace {

using widgets::ProjectTreeModel;

// Builds a snapshot record for a project node. ParentID is always the string "0" and Priority is
// always -1. Progress and Description keep their defaults, and IsTask stays false.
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

// The parent identifier is passed in from the model row's ParentIdRole rather than read from the
// task, so the record follows the model's placement of the task.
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

// A null parent puts the item at the tree's top level, after what is already there. The record
// goes into column 0 under RecordRole, where recordId and taskNodeData read it back.
QTreeWidgetItem* addNode(QTreeWidget* tree, QTreeWidgetItem* parent, const TTaskNodeData& data, int image)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, data.Name);
    item->setData(0, RecordRole, QVariant::fromValue(data));
    item->setData(0, ImageIndexRole, image);
    return item;
}

// Copies the rows under 'index' into the tree under 'parent', passing over identifiers in 'placed'
// (with what hangs under them) and adding the new ones to it.
void copyRows(const ProjectTreeModel& model, const QModelIndex& index, QTreeWidget* tree, QTreeWidgetItem* parent,
              QSet<QString>& placed)
{
    // This is a depth-first walk, so the tree ends up in pre-order: each row is added and its own
    // rows are copied before its next sibling.
    for (int r = 0; r < model.rowCount(index); ++r) {
        const QModelIndex row = model.index(r, 0, index);
        const QString id = model.idOf(row);
        // When an identifier is already placed, the row and everything under it are skipped, so
        // each identifier shows in the tree at most once.
        if (placed.contains(id))
            continue;
        QTreeWidgetItem* item = nullptr;
        // A row that is neither a project nor a task gets no item, and the rows under it are never
        // visited.
        if (const TSFProject* project = model.projectOf(row))
            item = addNode(tree, parent, projectRecord(*project), project->ImageIndex());
        else if (const TSFTask* task = model.taskOf(row))
            item = addNode(tree, parent, taskRecord(*task, row.data(ProjectTreeModel::ParentIdRole).toString()),
                           task->ImageIndex());
        if (!item)
            continue;
        // The identifier is marked before the recursion, so a row further down with the same
        // identifier is passed over.
        placed.insert(id);
        copyRows(model, row, tree, item, placed);
    }
}

// Only the ancestors are expanded; the item's own expanded state is left as it is.
void makeFullyVisible(QTreeWidgetItem* item)
{
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
        p->setExpanded(true);
}

// Ancestors are expanded before scrolling, so the item is laid out when scrollToItem runs. An item
// that belongs to no tree is only marked selected.
void selectNode(QTreeWidgetItem* item)
{
    makeFullyVisible(item);
    if (QTreeWidget* tree = item->treeWidget()) {
        tree->setCurrentItem(item);
        tree->scrollToItem(item);
    }
    item->setSelected(true);
}

// The projects' item model the view shows: the one it has when that shows the manager's projects,
// else one made for it in place of a model it owns. Null for a view over another's model (one of
// the program's views, as the note tree), which keeps showing it.
ProjectTreeModel* modelFor(QTreeView* view, TSFProjectManager* manager)
{
    QAbstractItemModel* current = view->model();
    // The view's current model is reused only when it is a projects' model over this same manager,
    // whoever owns it.
    if (auto* projects = qobject_cast<ProjectTreeModel*>(current); projects && projects->manager() == manager)
        return projects;
    // A model owned by something other than the view is left in place, and the null return tells
    // callers to do nothing.
    if (current && current->QObject::parent() != view)
        return nullptr;
    // The new model is parented to the view. Callers compare the model's parent with the view to
    // tell this case from a program's view.
    auto* model = new ProjectTreeModel(manager, ProjectTreeModel::Shape::Tree, ProjectTreeModel::taskPageColumns(), view);
    view->setModel(model);
    // The old model is deleted only after the view has switched away from it. Deleting a null
    // model does nothing.
    delete current;
    return model;
}

// Gives the list view a model of the records made by 'make', in place of a model it owns. A list of
// items keeps its own model (none of the lists scripts make or are given is one).
void showRecords(QListView* view, const std::function<FolderRecordModel*(QObject*)>& make)
{
    QAbstractItemModel* current = view->model();
    // A model owned elsewhere, or a list widget with its built-in model, is left untouched.
    if ((current && current->QObject::parent() != view) || qobject_cast<QListWidget*>(view))
        return;
    view->setModel(make(view));
    delete current;
}

} // namespace

TTaskNodeData taskNodeData(const QTreeWidgetItem* node)
{
    if (!node)
        return {};
    // A node without a record, or whose record is of another type, yields a default-constructed
    // record.
    return node->data(0, RecordRole).value<TTaskNodeData>();
}

TTaskNodeData taskNodeData(const QModelIndex& row)
{
    // The values are read from the project or task at the time of the call, not from a stored
    // snapshot.
    const auto* model = qobject_cast<const ProjectTreeModel*>(row.model());
    if (!model)
        return {};
    if (const TSFProject* project = model->projectOf(row))
        return projectRecord(*project);
    if (const TSFTask* task = model->taskOf(row))
        return taskRecord(*task, row.data(ProjectTreeModel::ParentIdRole).toString());
    return {};
}

QString recordId(const QTreeWidgetItem* node, bool* hasRecord)
{
    // The flag is cleared first, so every early return reports no record.
    if (hasRecord)
        *hasRecord = false;
    if (!node)
        return QString();
    const QVariant v = node->data(0, RecordRole);
    if (!v.isValid())
        return QString();
    if (hasRecord)
        *hasRecord = true;
    if (v.metaType() == QMetaType::fromType<TTaskNodeData>())
        return v.value<TTaskNodeData>().ID;
    if (v.metaType() == QMetaType::fromType<TFolderRecord>())
        return v.value<TFolderRecord>().ID;
    // A node of a notes tree: its record begins with the note's identifier as well.
    if (v.metaType() == QMetaType::fromType<TNode>())
        return v.value<TNode>().ID;
    // Any other stored type is turned into text, so a node that carries a plain string identifier
    // still matches.
    return v.toString();
}

void loadVTree(const TSFProjectManager& manager, QTreeWidget* tree)
{
    if (!tree)
        return;
    tree->clear();
    // The const_cast sorts the manager's own collection in place, so the sort order persists after
    // this call.
    const_cast<TSFProjectCollection&>(manager.Projects()).SortByPriority();
    const ProjectTreeModel model(const_cast<TSFProjectManager*>(&manager), ProjectTreeModel::Shape::Tree,
                                 {{ProjectTreeModel::Column::Name, QString()}});
    QSet<QString> placed;
    copyRows(model, QModelIndex(), tree, nullptr, placed);
}

void loadVTree(const TSFProject& project, QTreeWidget* tree)
{
    if (!tree)
        return;
    QSet<QString> placed;
    // The set is seeded with every identifier already in the tree, so a second load of the same
    // project adds nothing.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        placed.insert(recordId(*it));
    TSFProjectManager* manager = project.manager();
    if (!manager) {
        // A project of no manager's: its node alone.
        if (!placed.contains(project.ID()))
            addNode(tree, nullptr, projectRecord(project), project.ImageIndex());
        return;
    }
    const ProjectTreeModel model(manager, ProjectTreeModel::Shape::Tree, {{ProjectTreeModel::Column::Name, QString()}});
    const QModelIndex row = model.indexOf(project.ID());
    // Nothing is added when the model cannot find the project or the tree already shows it.
    if (!row.isValid() || placed.contains(project.ID()))
        return;
    QTreeWidgetItem* item = addNode(tree, nullptr, projectRecord(project), project.ImageIndex());
    placed.insert(project.ID());
    copyRows(model, row, tree, item, placed);
}

void goToItem(const QString& itemId, QTreeWidget* tree)
{
    if (!tree)
        return;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        bool hasRecord = false;
        // The hasRecord check keeps nodes without a record from matching an empty itemId.
        if (recordId(*it, &hasRecord) == itemId && hasRecord) {
            selectNode(*it);
            return;
        }
    }
}

void loadVTree(const TSFProjectManager& manager, QTreeView* tree)
{
    // qobject_cast of a null pointer gives null, so a null tree reaches the null check below.
    if (auto* items = qobject_cast<QTreeWidget*>(tree)) {
        loadVTree(manager, items);
        return;
    }
    if (!tree)
        return;
    const_cast<TSFProjectCollection&>(manager.Projects()).SortByPriority();
    ProjectTreeModel* model = modelFor(tree, const_cast<TSFProjectManager*>(&manager));
    if (!model)
        return;
    // A model the view owns is reset to show every project, with nullopt meaning no filter. A
    // program's model over the same manager is only reloaded.
    if (model->QObject::parent() == tree)
        model->setShownProjects(std::nullopt);
    else
        model->reload();
}

void loadVTree(const TSFProject& project, QTreeView* tree)
{
    if (auto* items = qobject_cast<QTreeWidget*>(tree)) {
        loadVTree(project, items);
        return;
    }
    if (!tree || !project.manager())
        return;
    auto* before = qobject_cast<ProjectTreeModel*>(tree->model());
    // This is computed before modelFor may replace the model, to tell a fresh model from the one
    // already shown.
    const bool shown = before && before->manager() == project.manager();
    ProjectTreeModel* model = modelFor(tree, project.manager());
    // A view of the program's shows every project already.
    if (!model || model->QObject::parent() != tree)
        return;
    if (!shown) {
        // A freshly made model shows this project alone.
        model->setShownProjects(QStringList{project.ID()});
        return;
    }
    // No list means every project is already shown. Otherwise the project is appended, so a model
    // showing {"A"} becomes {"A","B"} when project B is loaded.
    if (const auto& ids = model->shownProjects(); ids && !ids->contains(project.ID()))
        model->setShownProjects(*ids + QStringList{project.ID()});
}

void goToItem(const QString& itemId, QTreeView* tree)
{
    if (auto* items = qobject_cast<QTreeWidget*>(tree)) {
        goToItem(itemId, items);
        return;
    }
    if (auto* model = tree ? qobject_cast<ProjectTreeModel*>(tree->model()) : nullptr)
        widgets::goToItem(tree, *model, itemId);
}

void browse(TSFTask& task, QListView* listView)
{
    // The lambda holds the task by reference and is called only when showRecords replaces the
    // model, so a view over another's model leaves nothing to make.
    if (listView)
        showRecords(listView, [&task](QObject* parent) { return new FolderRecordModel(task, parent); });
}

void browse(TSFProject& project, QListView* listView)
{
    if (listView)
        showRecords(listView, [&project](QObject* parent) { return new FolderRecordModel(project, parent); });
}

} // namespace scripting

using scripting::recordId;

bool GoToNode(const QString& id, QTreeWidgetItem* node)
{
    bool hasRecord = false;
    const QString nodeId = recordId(node, &hasRecord);
    // A node without a record ends the search at once, together with everything under it.
    if (!node || !hasRecord)
        return false;
    if (nodeId == id) {
        scripting::selectNode(node);
        return true;
    }
    const bool wasExpanded = node->isExpanded();
    // Each child is compared before its subtree is searched. Children without a record are skipped
    // along with what hangs under them.
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem* child = node->child(i);
        bool childHasRecord = false;
        const QString childId = recordId(child, &childHasRecord);
        if (!childHasRecord)
            continue;
        if (childId == id) {
            scripting::selectNode(child);
            return true;
        }
        if (child->childCount() > 0 && GoToNode(id, child))
            return true;
    }
    // On a miss, the node's expanded state is set back to what it had on entry.
    node->setExpanded(wasExpanded);
    return false;
}

bool GoToByID(const QString& id, QTreeWidget* tree)
{
    if (!tree)
        return false;
    // The first top-level subtree that holds the identifier wins; later ones are not searched.
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (GoToNode(id, tree->topLevelItem(i)))
            return true;
    return false;
}
