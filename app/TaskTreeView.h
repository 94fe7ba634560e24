// How the tasks page's tree shows its nodes: the cell texts, the node images and the columns.
#pragma once

#include "core/projects/TaskTree.h"

#include <QDateTime>
#include <QIcon>
#include <QList>
#include <QStyledItemDelegate>

#include <functional>

class QTreeWidget;
class TSFProjectManager;

namespace taskpage {

enum Column { ColName, ColStartDate, ColEndDate, ColPriority, ColProgress, ColDescription, ColumnCount };

// The image numbers of the main window's image list the tree uses.
constexpr int kProjectImage = 0;
constexpr int kTaskImage = 10;

// The text of one cell; 'isTask' says whether the node's identifier is a task's in the model now.
QString cellText(const TTaskNodeData& record, int column, bool isTask);
// The node's image number for the column; -1 for none.
int imageIndex(const TTaskNodeData& record, int column);
// The images by number (project and task; the others are empty).
QList<QIcon> taskImages();

// Sets up the tree's columns, header and selection, and draws its cells with 'isTask'
// deciding which nodes show the task columns.
void setUpTree(QTreeWidget* tree, std::function<bool(const QString& id)> isTask);

// Adds the tasks the tree left out because their parent is no task of their project (the
// parent was deleted, or they stand in a loop of parents): each directly under its project's
// node, followed by what hangs under it, so that they can be seen, edited and deleted.
void addOrphans(QTreeWidget* tree, const TSFProjectManager& manager);

// The text and moment of a reminder at the start (or, with 'atEnd', the end) of the project or
// task with this identifier: the project's name and start or computed end, the task's name
// and start or end. False when the identifier is neither a project's nor a task's.
bool reminderPreset(const TSFProjectManager& manager, const QString& id, bool atEnd, QString& text, QDateTime& date);

// Draws the task tree's cells from the node records: texts on demand, the images and a grid line.
class TaskTreeDelegate : public QStyledItemDelegate {
public:
    TaskTreeDelegate(std::function<bool(const QString& id)> isTask, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // What the cell shows: its text and image number; false for a node without a record.
    bool cell(const QModelIndex& index, QString& text, int& image) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    std::function<bool(const QString& id)> m_isTask;
    QList<QIcon> m_images;
};

} // namespace taskpage
