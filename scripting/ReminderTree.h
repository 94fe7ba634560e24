// The category tree of a reminder collection, as scripts know it: ReminderCollection.Tree and UpdateTree.
#pragma once

class QTreeView;
class TReminderCollection;

namespace scripting {

// Gives the collection its category tree (null takes it away); the tree is not owned. The tree
// is filled with the categories at once, and again after each load of the reminders file and
// each updateReminderTree.
void setReminderTree(TReminderCollection& reminders, QTreeView* tree);
// The collection's category tree, or null.
QTreeView* reminderTree(const TReminderCollection& reminders);
// Builds the category nodes of the collection's tree anew (nothing without a tree).
void updateReminderTree(TReminderCollection& reminders);

// Puts the categories, and nothing else, into the tree: a tree view is given the categories' model
// (widgets::ReminderCategoryModel, in place of a model it owns) or has the one it shows built anew;
// a view over another's model is left as it is.
void fillReminderCategories(QTreeView& tree);

} // namespace scripting
