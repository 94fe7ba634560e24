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

// Gives the view the categories' model, or builds the categories of the one it has anew. A view
// over a model it does not own (one of the program's views, as the note tree) keeps showing it.
void fillModel(QTreeView& tree)
{
    QAbstractItemModel* current = tree.model();
    if (auto* categories = qobject_cast<widgets::ReminderCategoryModel*>(current)) {
        categories->rebuild();
        return;
    }
    // A tree of items keeps its own model (none of the trees scripts make or are given is one).
    if ((current && current->QObject::parent() != &tree) || qobject_cast<QTreeWidget*>(&tree))
        return;
    tree.setModel(new widgets::ReminderCategoryModel(&tree));
    delete current;
}

} // namespace

void fillReminderCategories(QTreeView& tree)
{
    fillModel(tree);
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
