// How the tasks page's tree shows the projects.
#include "app/TaskTreeView.h"

#include "app/DateColumn.h"
#include "core/projects/TSFProjectManager.h"
#include "platform/icons/Icons.h"

#include <QHeaderView>
#include <QPainter>
#include <QTreeView>

namespace taskpage {

// Only the name column carries an image. The model's IsProjectRole picks the project image, and
// any other row gets the task image. Other columns and an invalid index give -1.
int imageIndex(const QModelIndex& index)
{
    if (!index.isValid() || index.column() != ColName)
        return -1;
    return index.data(widgets::ProjectTreeModel::IsProjectRole).toBool() ? kProjectImage : kTaskImage;
}

QList<QIcon> taskImages()
{
    QList<QIcon> images;
    // The list is padded with empty icons up to kTaskImage, so an image number indexes it
    // directly. With kProjectImage 0 and kTaskImage 10 it holds eleven icons, and only two of them
    // are set.
    for (int i = 0; i <= kTaskImage; ++i)
        images << QIcon();
    images[kProjectImage] = icons::get(QStringLiteral("project-development"));
    images[kTaskImage] = icons::get(QStringLiteral("view-task"));
    return images;
}

widgets::ProjectTreeModel* makeModel(TSFProjectManager* manager, QObject* parent)
{
    auto* model = new widgets::ProjectTreeModel(manager, widgets::ProjectTreeModel::Shape::TreeWithStrays,
                                                widgets::ProjectTreeModel::taskPageColumns(), parent);
    // The images are built once and captured by value. The bounds check turns -1, or any number
    // past the list, into an empty icon.
    model->setDecoration([images = taskImages()](const QModelIndex& index) {
        const int image = imageIndex(index);
        return image >= 0 && image < images.size() ? images.at(image) : QIcon();
    });
    return model;
}

void sizeColumns(QTreeView* tree)
{
    // Both date columns share the width dateTimeColumnWidth gives for this tree, with 120 passed
    // to it.
    const int dates = dateTimeColumnWidth(*tree, 120);
    // The widths follow the order of the Column enum, so a new column needs its width at the same
    // place here.
    const int widths[ColumnCount] = {200, dates, dates, 70, 80, 120};
    for (int c = 0; c < ColumnCount; ++c)
        tree->setColumnWidth(c, widths[c]);
}

void setUpTree(QTreeView* tree)
{
    tree->header()->setSectionsMovable(true);
    tree->header()->setSectionResizeMode(QHeaderView::Interactive);
    tree->header()->setStretchLastSection(false);
    tree->setHeaderHidden(false);
    tree->setRootIsDecorated(true);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A double click opens the task dialog; expanding is the expand buttons' job.
    tree->setExpandsOnDoubleClick(false);
    // The delegate has the tree as its parent, so it is deleted with the tree.
    tree->setItemDelegate(new TaskTreeDelegate(tree));
}

bool reminderPreset(const TSFProjectManager& manager, const QString& id, bool atEnd, QString& text, QDateTime& date)
{
    const TSFProjectCollection& projects = manager.Projects();
    // A project is read straight from its index. A task is found through the project that IsTask
    // reports. Any lookup that finds nothing returns false and leaves text and date as they were.
    if (manager.IsProject(id)) {
        const TSFProject* project = projects.at(projects.GetProjectIndex(id));
        text = project->ProjectName();
        date = atEnd ? project->EndDate() : project->StartDate();
        return true;
    }
    QString projectId;
    if (!manager.IsTask(id, projectId))
        return false;
    const int p = projects.GetProjectIndex(projectId);
    if (p < 0)
        return false;
    const TSFTaskCollection& tasks = projects.at(p)->Tasks();
    const int t = tasks.GetTaskIndex(id);
    if (t < 0)
        return false;
    text = tasks.at(t)->TaskName();
    date = atEnd ? tasks.at(t)->EndDate() : tasks.at(t)->StartDate();
    return true;
}

void TaskTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The base class paints first, so the grid line lies over the cell's background and selection.
    // save and restore keep the pen change out of later painting.
    QStyledItemDelegate::paint(painter, option, index);
    // The horizontal grid line under each row.
    painter->save();
    painter->setPen(option.palette.color(QPalette::Midlight));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

} // namespace taskpage
