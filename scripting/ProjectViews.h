// The projects in the views scripts hand over: a tree of the projects and their tasks, and list
// views of a task's folders and files or of a project's tasks, each over a model that follows them.
#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QModelIndex>
#include <QString>

class QListView;
class QTreeView;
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

// The record of a row of the projects' item model: the item's current values; empty for a row of
// another model or an item that went.
TTaskNodeData taskNodeData(const QModelIndex& row);
// Empties the view of what it showed and shows every project and its tasks through the projects'
// item model (tasks whose chain of parents does not lead to their project are left out), which
// follows the projects from then on, the rows' records being the items' current values. A view is
// given that model in place of one it owns; a view over another's model (one of the program's, as
// the note tree) keeps it, the program's task tree being only built anew.
void loadVTree(const TSFProjectManager& manager, QTreeView* tree);
// Adds the project to the projects the view shows, at the end, passing over identifiers the view
// shows already (a view showing all of the manager's projects shows it already).
void loadVTree(const TSFProject& project, QTreeView* tree);
// Selects the first row (in pre-order) with this identifier and makes it visible; nothing changes
// when no row carries it.
void goToItem(const QString& itemId, QTreeView* tree);

// Lists the task's folders, then its files; lists the project's tasks: the list view is given a
// FolderRecordModel in place of a model it owns, which follows the task or the project from then
// on (a view over another's model keeps it).
void browse(TSFTask& task, QListView* listView);
void browse(TSFProject& project, QListView* listView);

} // namespace scripting
