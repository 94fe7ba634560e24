// The tree view that shows a notebook to scripts (NoteBook.Tree, GetNode, GetNote) when it is a view
// over the notebook's item model; a tree widget a script gives is bound to the notebook instead.
#pragma once

#include <QModelIndex>
#include <QString>

class QTreeView;
class TNoteBook;

namespace scripting {

// The view shows the notebook through a widgets::NoteTreeModel (null takes it away); it is not owned.
void setNoteTreeView(TNoteBook& notebook, QTreeView* view);
// The tree that shows the notebook: its bound tree widget, else its view, else null.
QTreeView* noteTreeView(const TNoteBook& notebook);
// The row of the note in the notebook's view, or an invalid index (also for a bound tree widget).
QModelIndex noteRow(const TNoteBook& notebook, const QString& id);

// Selects the first row (in pre-order) whose Qt::UserRole data is the identifier, opens its parents and
// scrolls to it; true when one was found. With 'below', only that row and the rows under it are searched.
// A tree widget is searched as GoToByID searches it.
bool goToRow(const QString& id, QTreeView* tree, const QModelIndex& below = QModelIndex());

} // namespace scripting
