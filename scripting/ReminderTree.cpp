// The category tree of a reminder collection, as scripts know it: ReminderCollection.Tree and UpdateTree.
#include "scripting/ReminderTree.h"

#include "core/reminders/ReminderCategories.h"
#include "core/reminders/ReminderCollection.h"
#include "widgets/ReminderCategoryModel.h"

#include <QPointer>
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

// Gives the view the categories' model, or builds the categories of the one it has anew. A view
// over a model it does not own (one of the program's views, as the note tree) keeps showing it.
void fillModel(QTreeView& tree)
{
    QAbstractItemModel* current = tree.model();
    if (auto* categories = qobject_cast<widgets::ReminderCategoryModel*>(current)) {
        categories->rebuild();
        return;
    }
    if (current && current->QObject::parent() != &tree)
        return;
    tree.setModel(new widgets::ReminderCategoryModel(&tree));
    delete current;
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
