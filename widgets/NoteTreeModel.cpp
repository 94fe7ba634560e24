// A notebook's hierarchy as an item model.
#include "widgets/NoteTreeModel.h"

#include "core/notebook/TNoteBook.h"

#include <QCollator>
#include <QMimeData>

#include <algorithm>
#include <vector>

namespace widgets {

namespace {

// The identifier of the root note.
const QString kRoot = QStringLiteral("0");
// The format under which a drag carries one note's identifier, as UTF-8.
const QString kMimeType = QStringLiteral("application/x-vardelle-note-id");

} // namespace

// The notebook must not be null, since its events are read at once. Each pre-signal opens the
// matching model change and the later signal closes it, so views always see paired begin and end
// calls.
NoteTreeModel::NoteTreeModel(TNoteBook* notebook, QObject* parent) : QAbstractItemModel(parent), m_notebook(notebook)
{
    rebuild();
    NoteTreeEvents* events = notebook->TreeEvents();
    connect(events, &NoteTreeEvents::aboutToReset, this, [this] { beginResetModel(); });
    connect(events, &NoteTreeEvents::reset, this, [this] {
        rebuild();
        endResetModel();
    });
    // An empty parent identifier means the top level. With an unknown parent, m_adding stays false
    // and the matching 'added' is ignored. Example: a parent with 2 children and row 9 inserts at
    // row 2, the end.
    connect(events, &NoteTreeEvents::aboutToAdd, this, [this](const QString& parentId, int row) {
        Item* parentItem = parentId.isEmpty() ? &m_top : itemOf(parentId);
        m_adding = parentItem != nullptr;
        if (!m_adding)
            return;
        m_addParent = parentItem;
        m_addRow = qBound(0, row, int(parentItem->children.size()));
        beginInsertRows(indexOfItem(parentItem), m_addRow, m_addRow);
    });
    // The row was announced in aboutToAdd, so only the item is made here. An 'added' without a
    // matching aboutToAdd changes nothing.
    connect(events, &NoteTreeEvents::added, this, [this](const QString& id) {
        if (!m_adding)
            return;
        m_adding = false;
        auto item = std::make_unique<Item>();
        item->id = id;
        item->parent = m_addParent;
        m_addParent->children.insert(m_addRow, item.get());
        m_items[id] = std::move(item);
        endInsertRows();
    });
    // The whole removal happens at the pre-signal, between its begin and end calls. Erasing the
    // table entry deletes the item it owns.
    connect(events, &NoteTreeEvents::aboutToRemove, this, [this](const QString& id) {
        Item* item = itemOf(id);
        if (!item)
            return;
        const int row = rowOf(item);
        beginRemoveRows(indexOfItem(item->parent), row, row);
        item->parent->children.removeAt(row);
        m_items.erase(id); // a leaf: nothing hangs below it
        endRemoveRows();
    });
    // Top-level items and unknown notes are not moved. If beginMoveRows refuses the move, the
    // items stay as they are.
    connect(events, &NoteTreeEvents::aboutToMove, this, [this](const QString& id, const QString& newParent, int row) {
        Item* item = itemOf(id);
        Item* to = itemOf(newParent);
        if (!item || !to || !item->parent)
            return;
        const int from = rowOf(item);
        row = qBound(0, row, int(to->children.size()));
        if (!beginMoveRows(indexOfItem(item->parent), from, from, indexOfItem(to), row))
            return;
        item->parent->children.removeAt(from);
        to->children.insert(row, item);
        item->parent = to;
        endMoveRows();
    });
    connect(events, &NoteTreeEvents::changed, this, [this](const QString& id) {
        const QModelIndex i = indexOf(id);
        if (i.isValid())
            emit dataChanged(i, i);
    });
    // Renames are re-sorted only under a parent that sortChildren has sorted once, since that mark
    // is never cleared.
    connect(events, &NoteTreeEvents::renamed, this, [this](const QString& id) {
        const Item* item = itemOf(id);
        if (item && item->parent && item->parent->sortedByCaption)
            sortChildren(indexOfItem(item->parent));
    });
    // A destroyed notebook leaves the model empty in one reset.
    connect(events, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_top.children.clear();
        m_items.clear();
        endResetModel();
    });
}

NoteTreeModel::~NoteTreeModel() = default;

// Decoration changes are signalled for the first top-level row and for every row below the top
// level.
void NoteTreeModel::setImages(const QList<QIcon>& images)
{
    m_images = images;
    if (!m_top.children.isEmpty())
        emit dataChanged(index(0, 0), index(0, 0), {Qt::DecorationRole});
    for (const auto& [id, item] : m_items)
        if (item->parent != &m_top)
            emit dataChanged(indexOfItem(item.get()), indexOfItem(item.get()), {Qt::DecorationRole});
}

void NoteTreeModel::rebuild()
{
    // m_items owns the items. The children lists and m_top only point to them, so clearing both
    // drops every item.
    m_top.children.clear();
    m_items.clear();
    const TNoteBook* nb = m_notebook.get();
    if (!nb || !nb->HasRoot())
        return;
    // Each row made from its parent's list of children: no look-up of a parent per note.
    m_items.reserve(static_cast<size_t>(nb->NoteCollection()->Count()) + 1);
    std::vector<Item*> pending;
    auto add = [&](const QString& id, Item* parent) {
        auto item = std::make_unique<Item>();
        item->id = id;
        item->parent = parent;
        parent->children.append(item.get());
        pending.push_back(item.get());
        m_items[id] = std::move(item);
    };
    add(kRoot, &m_top);
    // The stack takes items in last-in order, but each list of children is appended in the
    // notebook's order, so sibling order is kept.
    while (!pending.empty()) {
        Item* item = pending.back();
        pending.pop_back();
        const QStringList children = nb->ChildrenOf(item->id);
        item->children.reserve(children.size());
        for (const QString& child : children)
            add(child, item);
    }
}

NoteTreeModel::Item* NoteTreeModel::itemOf(const QString& id) const
{
    auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second.get();
}

int NoteTreeModel::rowOf(const Item* item) const
{
    // The row is found by a linear search. Null or the top gives -1.
    return item && item->parent ? int(item->parent->children.indexOf(const_cast<Item*>(item))) : -1;
}

QModelIndex NoteTreeModel::indexOfItem(const Item* item) const
{
    // The hidden top item and null both map to the invalid index.
    if (!item || item == &m_top)
        return QModelIndex();
    return createIndex(rowOf(item), 0, const_cast<Item*>(item));
}

QModelIndex NoteTreeModel::indexOf(const QString& id) const
{
    return indexOfItem(itemOf(id));
}

QModelIndex NoteTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    const Item* p = parent.isValid() ? static_cast<const Item*>(parent.internalPointer()) : &m_top;
    if (column != 0 || row < 0 || row >= p->children.size())
        return QModelIndex();
    return createIndex(row, 0, p->children.at(row));
}

QModelIndex NoteTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return QModelIndex();
    return indexOfItem(static_cast<const Item*>(child.internalPointer())->parent);
}

int NoteTreeModel::rowCount(const QModelIndex& parent) const
{
    // Only column 0 has rows below it.
    if (parent.column() > 0)
        return 0;
    const Item* p = parent.isValid() ? static_cast<const Item*>(parent.internalPointer()) : &m_top;
    return int(p->children.size());
}

int NoteTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant NoteTreeModel::data(const QModelIndex& index, int role) const
{
    const TNoteBook* nb = m_notebook.get();
    if (!index.isValid() || !nb)
        return QVariant();
    const QString& id = static_cast<const Item*>(index.internalPointer())->id;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return nb->NodeCaption(id);
    case NoteIdRole:
        return id;
    case ImageRole:
        return nb->NodeImage(id);
    case Qt::DecorationRole: {
        const int image = nb->NodeImage(id);
        const int selected = nb->NodeSelectedImage(id);
        // An image index outside the list gives no decoration. When 'selected' equals 'image', the
        // plain icon is returned.
        if (image < 0 || image >= m_images.size())
            return QVariant();
        QIcon icon = m_images.at(image);
        if (selected != image && selected < m_images.size()) {
            const QIcon sel = m_images.at(selected);
            for (const QSize& size : sel.availableSizes())
                icon.addPixmap(sel.pixmap(size), QIcon::Selected);
        }
        return icon;
    }
    default:
        return QVariant();
    }
}

bool NoteTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    TNoteBook* nb = m_notebook.get();
    if (!index.isValid() || role != Qt::EditRole || !nb)
        return false;
    const QString id = noteOf(index);
    const QString caption = value.toString();
    // A blank name, or the root's, is not taken.
    if (id == kRoot || caption.trimmed().isEmpty() || caption == nb->NodeCaption(id))
        return false;
    nb->RenameNote(id, caption);
    // The save's result goes to the report callback, if one is set.
    saved(nb->Save(false));
    return true;
}

Qt::ItemFlags NoteTreeModel::flags(const QModelIndex& index) const
{
    // The empty area outside any row accepts drops. The root is neither editable nor draggable.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDropEnabled;
    if (noteOf(index) != kRoot)
        f |= Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
    return f;
}

Qt::DropActions NoteTreeModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

Qt::DropActions NoteTreeModel::supportedDragActions() const
{
    // Drags offer copying too, but canDropMimeData accepts only moves.
    return Qt::MoveAction | Qt::CopyAction;
}

void NoteTreeModel::saved(const core::Result<>& result) const
{
    if (m_saveReport)
        m_saveReport(result);
}

bool NoteTreeModel::sortChildren(const QModelIndex& parent)
{
    const TNoteBook* nb = m_notebook.get();
    Item* p = parent.isValid() ? static_cast<Item*>(parent.internalPointer()) : &m_top;
    if (!nb)
        return false;
    // The parent is marked as sorted even when nothing moves, so later renames below it re-sort
    // it.
    p->sortedByCaption = true;
    if (p->children.size() < 2)
        return false;
    // Comparison ignores case. The stable sort keeps notes with equal captions in their current
    // order.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Each caption read once, not once per comparison.
    struct Row {
        QString caption;
        Item* item;
        int oldRow;
    };
    std::vector<Row> rows;
    rows.reserve(static_cast<size_t>(p->children.size()));
    for (Item* child : std::as_const(p->children))
        rows.push_back(Row{nb->NodeCaption(child->id), child, int(rows.size())});
    auto less = [&](const Row& a, const Row& b) { return collator.compare(a.caption, b.caption) < 0; };
    // An order that is already sorted emits nothing and returns false.
    if (std::is_sorted(rows.begin(), rows.end(), less))
        return false;
    const QList<QPersistentModelIndex> parents{QPersistentModelIndex(parent)};
    emit layoutAboutToBeChanged(parents, QAbstractItemModel::VerticalSortHint);
    std::stable_sort(rows.begin(), rows.end(), less);
    // newRow maps each old row to its new one. Example: children c, A, b sort to A, b, c, so
    // newRow is 2, 0, 1.
    std::vector<int> newRow(rows.size());
    for (size_t row = 0; row < rows.size(); ++row) {
        p->children[qsizetype(row)] = rows[row].item;
        newRow[static_cast<size_t>(rows[row].oldRow)] = int(row);
    }
    // Only the rows held (the current one, the selection...) are told where they went.
    QModelIndexList before, after;
    // Persistent indexes under other parents are left untouched.
    for (const QModelIndex& held : persistentIndexList()) {
        const Item* item = static_cast<const Item*>(held.internalPointer());
        if (item->parent != p)
            continue;
        before << held;
        after << createIndex(newRow[static_cast<size_t>(held.row())], 0, const_cast<Item*>(item));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged(parents, QAbstractItemModel::VerticalSortHint);
    return true;
}

QStringList NoteTreeModel::mimeTypes() const
{
    return {kMimeType};
}

QMimeData* NoteTreeModel::mimeData(const QModelIndexList& indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    // Only the first index's note is carried, so a drag of several rows moves one note.
    data->setData(kMimeType, noteOf(indexes.first()).toUtf8());
    return data;
}

QString NoteTreeModel::draggedNote(const QMimeData* data) const
{
    return data && data->hasFormat(kMimeType) ? QString::fromUtf8(data->data(kMimeType)) : QString();
}

bool NoteTreeModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int, int,
                                    const QModelIndex& parent) const
{
    const TNoteBook* nb = m_notebook.get();
    const QString id = draggedNote(data);
    // A drop with no target note, such as on the empty area, is refused.
    const QString target = noteOf(parent);
    // A note goes only where every note stays reachable.
    return nb && action == Qt::MoveAction && !id.isEmpty() && !target.isEmpty() && id != kRoot && nb->IsPlaced(id)
        && !nb->IsDescendant(target, id);
}

bool NoteTreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                 const QModelIndex& parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    TNoteBook* nb = m_notebook.get();
    // The row is not passed on: the notebook decides where the note goes. A save follows only a
    // successful move.
    if (nb->MoveNote(draggedNote(data), noteOf(parent)))
        saved(nb->Save(false));
    // The rows have moved already: the view must not remove the dragged row itself.
    return false;
}

} // namespace widgets
