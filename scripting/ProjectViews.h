// The projects in the controls scripts hand over: a tree filled with the projects and their tasks,
// list views of a task's folders and files or of a project's tasks, and the search of a tree view
// for a node that carries an identifier.
#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QModelIndex>
#include <QString>

class QListView;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;
class TSFProject;
class TSFProjectManager;
class TSFTask;

// What every node of a task tree carries: a snapshot taken when the tree was filled.
struct TTaskNodeData {
    QString ID;
    QString ParentID;
    QString Name;
    bool IsTask = false;
    bool IsProject = false;
    int Progress = 0;
    int Priority = 0;
    QString Description;
    QDateTime StartDate;
    QDateTime EndDate;
};
Q_DECLARE_METATYPE(TTaskNodeData)

// What every item Browse lists carries.
struct TFolderRecord {
    QString ID;
    QString Path;
    QString Name;
    bool IsFile = false;
    bool IsFolder = false;
    bool IsTask = false;
};
Q_DECLARE_METATYPE(TFolderRecord)

namespace scripting {

// The role under which items keep their record (column 0).
constexpr int RecordRole = Qt::UserRole;
// The role under which tree nodes and list items keep their image number.
constexpr int ImageIndexRole = Qt::UserRole + 1;

// The node's record; empty when the node has none (or is null).
TTaskNodeData taskNodeData(const QTreeWidgetItem* node);
// The record of a row of the projects' item model: the item's current values; empty for a row of
// another model or an item that went.
TTaskNodeData taskNodeData(const QModelIndex& row);
// The identifier a node's record begins with; empty when it has no record.
QString recordId(const QTreeWidgetItem* node, bool* hasRecord = nullptr);

// Empties the tree and fills it with every project and its tasks, as the projects' item model
// places them (tasks whose chain of parents does not lead to their project are left out).
void loadVTree(const TSFProjectManager& manager, QTreeWidget* tree);
// Adds the project's node and its tasks' nodes at the end of the tree, passing over identifiers
// the tree already shows.
void loadVTree(const TSFProject& project, QTreeWidget* tree);
// Selects the first node (in pre-order) with this identifier and makes it visible.
void goToItem(const QString& itemId, QTreeWidget* tree);

// The same for any tree view: a tree of items (a script's TTreeView is one) is filled as above;
// another tree view shows the projects' item model in the shape above, which follows the projects
// from then on, the nodes' records being the items' current values rather than a snapshot. A view
// is given that model in place of one it owns; a project's LoadVTree then adds that project to the
// ones the model shows (a view showing the manager's projects already shows it), the manager's
// shows them all. A view over another's model (one of the program's, as the note tree) keeps it,
// the program's task tree being only built anew.
void loadVTree(const TSFProjectManager& manager, QTreeView* tree);
void loadVTree(const TSFProject& project, QTreeView* tree);
void goToItem(const QString& itemId, QTreeView* tree);

// Lists the task's folders, then its files; lists the project's tasks: the list view is given a
// FolderRecordModel in place of a model it owns, which follows the task or the project from then
// on (a view over another's model keeps it).
void browse(TSFTask& task, QListView* listView);
void browse(TSFProject& project, QListView* listView);

} // namespace scripting

// Searches the node and what hangs under it for the identifier and selects what it finds.
bool GoToNode(const QString& id, QTreeWidgetItem* node);
// Searches every top-level node of the tree in order; true when a node was selected.
bool GoToByID(const QString& id, QTreeWidget* tree);
