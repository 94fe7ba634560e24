// The category tree of a reminder collection, as scripts know it: ReminderCollection.Tree and UpdateTree.
#include "scripting/ReminderTree.h"

#include "core/reminders/ReminderCategories.h"
#include "core/reminders/ReminderCollection.h"

#include <QPointer>
#include <QStandardItemModel>
#include <QTreeWidget>

namespace scripting {
namespace {

// The collection's tree: a child of the collection, so it goes with it.
class TreeLink : public QObject {
public:
    explicit TreeLink(TReminderCollection& reminders) : QObject(&reminders)
    {
        setObjectName(QStringLiteral("reminderTreeLink"));
        connect(&reminders, &TReminderCollection::loaded, this, [this] {
            if (tree)
                fillReminderCategories(*tree);
        });
    }
    QPointer<QTreeView> tree;
};

TreeLink* linkOf(const TReminderCollection& reminders)
{
    return reminders.findChild<TreeLink*>(QStringLiteral("reminderTreeLink"), Qt::FindDirectChildrenOnly);
}

void fillWidget(QTreeWidget& tree)
{
    tree.clear();
    for (const core::reminders::ReminderCategory& category : core::reminders::reminderCategories()) {
        auto* node = new QTreeWidgetItem(QStringList{category.name});
        tree.addTopLevelItem(node);
        for (const QString& child : category.children)
            node->addChild(new QTreeWidgetItem(QStringList{child}));
    }
}

// Rows of 'model' below 'parent' named as 'names'.
void addRows(QAbstractItemModel& model, const QModelIndex& parent, const QStringList& names)
{
    if (model.columnCount(parent) < 1)
        model.insertColumns(0, 1, parent);
    const int first = model.rowCount(parent);
    model.insertRows(first, static_cast<int>(names.size()), parent);
    for (int i = 0; i < names.size(); ++i)
        model.setData(model.index(first + i, 0, parent), names.at(i));
}

void fillModel(QTreeView& tree)
{
    QAbstractItemModel* model = tree.model();
    if (!model) {
        model = new QStandardItemModel(&tree);
        tree.setModel(model);
    }
    model->removeRows(0, model->rowCount());
    QStringList top;
    for (const core::reminders::ReminderCategory& category : core::reminders::reminderCategories())
        top << category.name;
    addRows(*model, QModelIndex(), top);
    const auto& categories = core::reminders::reminderCategories();
    for (int i = 0; i < categories.size(); ++i) {
        if (!categories.at(i).children.isEmpty())
            addRows(*model, model->index(i, 0), categories.at(i).children);
    }
}

} // namespace

void fillReminderCategories(QTreeView& tree)
{
    tree.setUpdatesEnabled(false);
    if (auto* widget = qobject_cast<QTreeWidget*>(&tree))
        fillWidget(*widget);
    else
        fillModel(tree);
    tree.setUpdatesEnabled(true);
}

void setReminderTree(TReminderCollection& reminders, QTreeView* tree)
{
    TreeLink* link = linkOf(reminders);
    if (!link) {
        if (!tree)
            return;
        link = new TreeLink(reminders);
    }
    link->tree = tree;
    if (tree)
        fillReminderCategories(*tree);
}

QTreeView* reminderTree(const TReminderCollection& reminders)
{
    TreeLink* link = linkOf(reminders);
    return link ? link->tree.data() : nullptr;
}

void updateReminderTree(TReminderCollection& reminders)
{
    if (QTreeView* tree = reminderTree(reminders))
        fillReminderCategories(*tree);
}

} // namespace scripting
