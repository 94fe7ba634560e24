// The task tree's node records, and finding items in tree views by identifier.
#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;
class TSFTask;

// What every node of the task tree carries: a snapshot taken when the tree was filled.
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

namespace core::projects {

// The role under which items keep their record (column 0).
constexpr int RecordRole = Qt::UserRole;
// The role under which tree nodes and list items keep their image number.
constexpr int ImageIndexRole = Qt::UserRole + 1;

// The record of a task node under the node whose identifier is parentId.
TTaskNodeData taskRecord(const TSFTask& task, const QString& parentId);
// The node's record; empty when the node has none (or is null).
TTaskNodeData taskNodeData(const QTreeWidgetItem* node);
// The identifier a node's record begins with; empty when it has no record.
QString recordId(const QTreeWidgetItem* node, bool* hasRecord = nullptr);

} // namespace core::projects

// Searches the node and what hangs under it for the identifier and selects what it finds.
bool GoToNode(const QString& id, QTreeWidgetItem* node);
// Searches every top-level node of the tree in order; true when a node was selected.
bool GoToByID(const QString& id, QTreeWidget* tree);
