// The tree view that shows a notebook to scripts.
#include "scripting/NoteTreeView.h"

#include "core/notebook/TNoteBook.h"
#include "scripting/ProjectViews.h"
#include "widgets/NoteTreeBinder.h"
#include "widgets/NoteTreeModel.h"

#include <QHash>
#include <QPointer>
#include <QTreeView>
#include <QTreeWidget>

namespace scripting {

namespace {

QHash<const TNoteBook*, QPointer<QTreeView>>& views()
{
    static QHash<const TNoteBook*, QPointer<QTreeView>> all;
    return all;
}

// The row below 'parent' (itself included) whose identifier is 'id', in pre-order.
QModelIndex findRow(const QAbstractItemModel& model, const QModelIndex& parent, const QString& id)
{
    if (parent.isValid() && parent.data(Qt::UserRole).toString() == id)
        return parent;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex found = findRow(model, model.index(row, 0, parent), id);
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

QTreeView* noteTreeView(const TNoteBook& notebook)
{
    if (QTreeWidget* bound = widgets::NoteTreeBinder::treeOf(&notebook))
        return bound;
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
    if (auto* items = qobject_cast<QTreeWidget*>(tree); items && !below.isValid())
        return GoToByID(id, items);
    if (!tree || !tree->model() || (below.isValid() && below.model() != tree->model()))
        return false;
    const QModelIndex found = findRow(*tree->model(), below, id);
    if (!found.isValid())
        return false;
    for (QModelIndex p = found.parent(); p.isValid(); p = p.parent())
        tree->expand(p);
    tree->setCurrentIndex(found);
    tree->scrollTo(found);
    return true;
}

} // namespace scripting
