// The tree view that shows a notebook to scripts (NoteBook.Tree, GetNode, GetNote): a view over the
// notebook's item model, the program's own or a tree a script made and gave to the notebook.
#pragma once

#include <QModelIndex>
#include <QString>

class QTreeView;
class TNoteBook;

namespace scripting {

// The view shows the notebook through a widgets::NoteTreeModel (null takes it away); it is not owned.
void setNoteTreeView(TNoteBook& notebook, QTreeView* view);
// Shows the notebook in a tree a script made: the tree gets an item model of the notebook (its own,
// which follows every change and selects the note GoToNote names) and becomes its view.
void showInScriptTree(TNoteBook& notebook, QTreeView* view);
// The view that shows the notebook, or null.
QTreeView* noteTreeView(const TNoteBook& notebook);
// The row of the note in the notebook's view, or an invalid index.
QModelIndex noteRow(const TNoteBook& notebook, const QString& id);

// Selects the first row (in pre-order) that carries the identifier (a project's or task's row under its
// IdRole, any other row under Qt::UserRole), opens its parents and scrolls to it; true when one was found.
// With 'below', only that row and the rows under it are searched.
bool goToRow(const QString& id, QTreeView* tree, const QModelIndex& below = QModelIndex());

} // namespace scripting
