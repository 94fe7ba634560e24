// How the tasks page's tree shows its nodes.
#include "app/TaskTreeView.h"

#include "app/DateColumn.h"
#include "core/DateText.h"
#include "core/projects/ProjectHost.h"
#include "core/projects/TSFProjectManager.h"
#include "platform/icons/Icons.h"

#include <QApplication>
#include <QHash>
#include <QSet>
#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <vector>

namespace taskpage {

QString cellText(const TTaskNodeData& record, int column, bool isTask)
{
    switch (column) {
    case ColName:
        return record.Name;
    case ColStartDate:
        return core::dateTimeToText(record.StartDate);
    case ColEndDate:
        return core::dateTimeToText(record.EndDate);
    case ColPriority:
        return isTask ? core::projects::priorityName(record.Priority) : QString();
    case ColProgress:
        return isTask ? QString::number(record.Progress * 10) + QLatin1Char('%') : QString();
    case ColDescription: {
        if (!isTask)
            return QString();
        // One line per row: the line breaks of a description show as blanks.
        QString text = record.Description;
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
        return text;
    }
    default:
        return QString();
    }
}

int imageIndex(const TTaskNodeData& record, int column)
{
    if (column != ColName)
        return -1;
    return record.IsProject ? kProjectImage : kTaskImage;
}

QList<QIcon> taskImages()
{
    QList<QIcon> images;
    for (int i = 0; i <= kTaskImage; ++i)
        images << QIcon();
    images[kProjectImage] = icons::get(QStringLiteral("project-development"));
    images[kTaskImage] = icons::get(QStringLiteral("view-task"));
    return images;
}

void setUpTree(QTreeWidget* tree, std::function<bool(const QString& id)> isTask)
{
    tree->setColumnCount(ColumnCount);
    tree->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Start Date"), QStringLiteral("End Date"),
                           QStringLiteral("Priority"), QStringLiteral("Progress"), QStringLiteral("Description")});
    const int dates = dateTimeColumnWidth(*tree, 120);
    const int widths[ColumnCount] = {200, dates, dates, 70, 80, 120};
    for (int c = 0; c < ColumnCount; ++c)
        tree->setColumnWidth(c, widths[c]);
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
    tree->setItemDelegate(new TaskTreeDelegate(std::move(isTask), tree));
}

void addOrphans(QTreeWidget* tree, const TSFProjectManager& manager)
{
    QHash<QString, QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        nodes.insert(core::projects::recordId(*it), *it);
    const TSFProjectCollection& projects = manager.Projects();
    for (int p = 0; p < projects.Count(); ++p) {
        const TSFProject* project = projects.at(p);
        QTreeWidgetItem* projectNode = nodes.value(project->ID());
        if (!projectNode)
            continue;
        const TSFTaskCollection& tasks = project->Tasks();
        auto addNode = [&](QTreeWidgetItem* parent, const TSFTask& task) {
            const TTaskNodeData d = core::projects::taskRecord(task, core::projects::recordId(parent));
            auto* item = new QTreeWidgetItem(parent);
            item->setText(ColName, d.Name);
            item->setData(ColName, core::projects::RecordRole, QVariant::fromValue(d));
            item->setData(ColName, core::projects::ImageIndexRole, task.ImageIndex());
            nodes.insert(d.ID, item);
            return item;
        };
        for (int t = 0; t < tasks.Count(); ++t) {
            if (nodes.contains(tasks.at(t)->ID()))
                continue;
            // The topmost task above it whose parent is no task goes under the project; in a
            // loop of parents, the task met first does.
            const TSFTask* top = tasks.at(t);
            QSet<QString> seen{top->ID()};
            for (;;) {
                const int up = tasks.GetTaskIndex(top->ParentID());
                if (up < 0)
                    break;
                if (seen.contains(tasks.at(up)->ID())) {
                    top = tasks.at(t);
                    break;
                }
                top = tasks.at(up);
                seen.insert(top->ID());
            }
            // That task, then its subtree depth first, each task once.
            std::vector<std::pair<QTreeWidgetItem*, QString>> stack{{addNode(projectNode, *top), top->ID()}};
            while (!stack.empty()) {
                const auto [node, id] = stack.back();
                stack.pop_back();
                std::vector<std::pair<QTreeWidgetItem*, QString>> children;
                for (int c = 0; c < tasks.Count(); ++c) {
                    const TSFTask* child = tasks.at(c);
                    if (child->ParentID() == id && !nodes.contains(child->ID()))
                        children.emplace_back(addNode(node, *child), child->ID());
                }
                stack.insert(stack.end(), children.rbegin(), children.rend());
            }
        }
    }
}

bool reminderPreset(const TSFProjectManager& manager, const QString& id, bool atEnd, QString& text, QDateTime& date)
{
    const TSFProjectCollection& projects = manager.Projects();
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

TaskTreeDelegate::TaskTreeDelegate(std::function<bool(const QString& id)> isTask, QObject* parent)
    : QStyledItemDelegate(parent), m_isTask(std::move(isTask)), m_images(taskImages())
{
}

bool TaskTreeDelegate::cell(const QModelIndex& index, QString& text, int& image) const
{
    const QVariant data = index.siblingAtColumn(ColName).data(core::projects::RecordRole);
    if (data.metaType() != QMetaType::fromType<TTaskNodeData>())
        return false;
    const TTaskNodeData record = data.value<TTaskNodeData>();
    const bool isTask = m_isTask ? m_isTask(record.ID) : record.IsTask;
    text = cellText(record, index.column(), isTask);
    image = imageIndex(record, index.column());
    return true;
}

void TaskTreeDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    QString text;
    int image = -1;
    if (!cell(index, text, image))
        return;
    option->text = text;
    option->features |= QStyleOptionViewItem::HasDisplay;
    if (image >= 0 && image < m_images.size() && !m_images.at(image).isNull()) {
        option->icon = m_images.at(image);
        option->features |= QStyleOptionViewItem::HasDecoration;
    }
}

void TaskTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    // The horizontal grid line under each row.
    painter->save();
    painter->setPen(option.palette.color(QPalette::Midlight));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

} // namespace taskpage
