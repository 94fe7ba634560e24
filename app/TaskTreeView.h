// How the tasks page's tree shows the projects: its columns, its images and its grid lines.
#pragma once

#include "widgets/ProjectTreeModel.h"

#include <QDateTime>
#include <QIcon>
#include <QList>
#include <QStyledItemDelegate>

class QTreeView;
class TSFProjectManager;

namespace taskpage {

enum Column { ColName, ColStartDate, ColEndDate, ColPriority, ColProgress, ColDescription, ColumnCount };

// The image numbers of the main window's image list the tree uses.
constexpr int kProjectImage = 0;
constexpr int kTaskImage = 10;

// The image number of a row's cell: the project's or the task's in the first column, -1 for none.
int imageIndex(const QModelIndex& index);
// The images by number (project and task; the others are empty).
QList<QIcon> taskImages();

// The tasks page's model of the projects: every project with its tasks, those whose parent is no
// task of their project (the parent was deleted, or they stand in a loop of parents) directly
// under their project, so that they can be seen, edited and deleted.
widgets::ProjectTreeModel* makeModel(TSFProjectManager* manager, QObject* parent);

// Sets up the tree's header and selection, and draws its cells with a grid line.
void setUpTree(QTreeView* tree);
// The columns' designed widths, once the tree has its model.
void sizeColumns(QTreeView* tree);

// The text and moment of a reminder at the start (or, with 'atEnd', the end) of the project or
// task with this identifier: the project's name and start or computed end, the task's name
// and start or end. False when the identifier is neither a project's nor a task's.
bool reminderPreset(const TSFProjectManager& manager, const QString& id, bool atEnd, QString& text, QDateTime& date);

// Draws the task tree's cells with a horizontal grid line under each row.
class TaskTreeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace taskpage
