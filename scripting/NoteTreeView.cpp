// The tree view that shows a notebook to scripts.
#include "scripting/NoteTreeView.h"

#include "core/notebook/TNoteBook.h"
#include "scripting/ProjectViews.h"
#include "widgets/NoteTreeModel.h"
#include "widgets/ProjectTreeModel.h"

#include <QHash>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTreeView>

namespace scripting {

namespace {

QHash<const TNoteBook*, QPointer<QTreeView>>& views()
{
    static QHash<const TNoteBook*, QPointer<QTreeView>> all;
    return all;
}

// The role a row of the model carries its identifier under: a project's or task's identifier, or
// the Qt::UserRole data of any other model (a note's identifier).
int idRole(const QAbstractItemModel& model)
{
    return qobject_cast<const widgets::ProjectTreeModel*>(&model) ? int(widgets::ProjectTreeModel::IdRole) : int(Qt::UserRole);
}

// The row below 'parent' (itself included) whose identifier is 'id', in pre-order.
QModelIndex findRow(const QAbstractItemModel& model, const QModelIndex& parent, const QString& id, int role)
{
    if (parent.isValid() && parent.data(role).toString() == id)
        return parent;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex found = findRow(model, model.index(row, 0, parent), id, role);
        if (found.isValid())
            return found;
    }
    return QModelIndex();
}

} // namespace

void setNoteTreeView(TNoteBook& notebook, QTreeView* view)
{
    const bool known = views().contains(&notebook);
    if (!view) {
        views().remove(&notebook);
        return;
    }
    views().insert(&notebook, view);
    // A notebook that goes takes its entry with it (another may be made at its address).
    if (!known)
        QObject::connect(notebook.TreeEvents(), &QObject::destroyed, [nb = &notebook] { views().remove(nb); });
}

void showInScriptTree(TNoteBook& notebook, QTreeView* view)
{
    QAbstractItemModel* old = view->model();
    auto* current = qobject_cast<widgets::NoteTreeModel*>(old);
    if (!current || current->notebook() != &notebook) {
        QItemSelectionModel* oldSelection = view->selectionModel();
        auto* model = new widgets::NoteTreeModel(&notebook, view);
        view->setModel(model);
        delete oldSelection;
        // What the tree showed before (another notebook, projects, categories) goes if it was the tree's own.
        if (old && old->QObject::parent() == view)
            delete old;
        QObject::connect(notebook.TreeEvents(), &NoteTreeEvents::currentRequested, model,
                         [view, model](const QString& id) {
                             if (const QModelIndex row = model->indexOf(id); row.isValid())
                                 view->setCurrentIndex(row);
                         });
    }
    setNoteTreeView(notebook, view);
}

QTreeView* noteTreeView(const TNoteBook& notebook)
{
    return views().value(&notebook);
}

QModelIndex noteRow(const TNoteBook& notebook, const QString& id)
{
    QTreeView* view = noteTreeView(notebook);
    auto* model = view ? qobject_cast<widgets::NoteTreeModel*>(view->model()) : nullptr;
    return model ? model->indexOf(id) : QModelIndex();
}

bool goToRow(const QString& id, QTreeView* tree, const QModelIndex& below)
{
    if (!tree || !tree->model() || (below.isValid() && below.model() != tree->model()))
        return false;
    const QModelIndex found = findRow(*tree->model(), below, id, idRole(*tree->model()));
    if (!found.isValid())
        return false;
    for (QModelIndex p = found.parent(); p.isValid(); p = p.parent())
        tree->expand(p);
    tree->setCurrentIndex(found);
    tree->scrollTo(found);
    return true;
}

} // namespace scripting
