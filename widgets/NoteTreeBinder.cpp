// A tree widget bound to a notebook's hierarchy.
#include "widgets/NoteTreeBinder.h"

#include "core/notebook/TNoteBook.h"
#include "widgets/TNode.h"

#include <QScopedValueRollback>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <vector>

namespace widgets {

namespace {

// The identifier of the root note. The root item is also recorded with this same value as its
// parent.
const QString kRoot = QStringLiteral("0");

// The registry holding one binder per notebook address. As a function-local static it is made on
// first use, so it never depends on the start-up order of other statics.
QHash<const TNoteBook*, NoteTreeBinder*>& bindings()
{
    static QHash<const TNoteBook*, NoteTreeBinder*> all;
    return all;
}

} // namespace

// A null notebook does nothing. Otherwise the previous binder is deleted first, and its destructor
// takes it out of the registry, so the new binder's insert never meets a stale entry. The old tree
// keeps its items. With a null tree the notebook is left unbound. The new binder is a child of the
// tree, so it is deleted with the tree.
NoteTreeBinder* NoteTreeBinder::bind(TNoteBook* notebook, QTreeWidget* tree, bool fill)
{
    if (!notebook)
        return nullptr;
    // Deleting null is a no-op when the notebook had no binder.
    delete bindings().value(notebook);
    if (!tree)
        return nullptr;
    auto* binder = new NoteTreeBinder(notebook, tree, true);
    if (fill)
        binder->fill();
    return binder;
}

void NoteTreeBinder::fillOnce(TNoteBook* notebook, QTreeWidget* tree, const QList<QIcon>& images)
{
    if (!notebook || !tree)
        return;
    // With follow false this binder is neither registered nor connected. It fills once and goes
    // away at the end of this scope.
    NoteTreeBinder once(notebook, tree, false);
    once.m_images = images;
    // With no images given and no bound tree, items get their image indexes but no icons, because
    // setItemImages only sets icons when images exist.
    if (NoteTreeBinder* shown = of(notebook); shown && images.isEmpty())
        once.m_images = shown->m_images; // the icons the notebook is shown with
    once.fill();
}

NoteTreeBinder* NoteTreeBinder::of(const TNoteBook* notebook)
{
    return bindings().value(notebook);
}

QTreeWidget* NoteTreeBinder::treeOf(const TNoteBook* notebook)
{
    NoteTreeBinder* binder = of(notebook);
    return binder ? binder->tree() : nullptr;
}

// The tree is the QObject parent. With follow false, construction ends once the fields are set.
NoteTreeBinder::NoteTreeBinder(TNoteBook* notebook, QTreeWidget* tree, bool follow)
    : QObject(tree), m_notebook(notebook), m_tree(tree)
{
    if (!follow)
        return;
    bindings().insert(notebook, this);
    NoteTreeEvents* events = notebook->TreeEvents();
    connect(events, &NoteTreeEvents::reset, this, &NoteTreeBinder::fill);
    connect(events, &NoteTreeEvents::added, this, &NoteTreeBinder::added);
    connect(events, &NoteTreeEvents::removed, this, [this](const QString& id) { removed(id); });
    connect(events, &NoteTreeEvents::moved, this, [this](const QString& id) { moved(id); });
    connect(events, &NoteTreeEvents::changed, this, &NoteTreeBinder::changed);
    connect(events, &NoteTreeEvents::currentRequested, this, &NoteTreeBinder::select);
    // A notebook that goes ends the binding at once (another may be made at its address); the
    // tree keeps its items.
    connect(events, &QObject::destroyed, this, [this] {
        unregister();
        deleteLater();
    });
    // Items removed by anyone else make the item table unsure: it is rebuilt when next needed.
    auto forget = [this] {
        if (!m_changing)
            m_itemsValid = false;
    };
    connect(tree->model(), &QAbstractItemModel::rowsAboutToBeRemoved, this, forget);
    connect(tree->model(), &QAbstractItemModel::modelAboutToBeReset, this, forget);
    connect(tree->model(), &QAbstractItemModel::layoutAboutToBeChanged, this, forget);
}

NoteTreeBinder::~NoteTreeBinder()
{
    unregister();
}

// The search goes by value, not by key, because the notebook may already be destroyed. A binder is
// registered at most once, so it stops at the first match.
void NoteTreeBinder::unregister()
{
    for (auto it = bindings().begin(); it != bindings().end(); ++it) {
        if (it.value() == this) {
            bindings().erase(it);
            break;
        }
    }
}

void NoteTreeBinder::setImages(const QList<QIcon>& images)
{
    m_images = images;
    if (!m_tree)
        return;
    // Icons are rebuilt from the indexes stored in each item, so this needs no notebook.
    for (QTreeWidgetItemIterator it(m_tree.data()); *it; ++it)
        if (HasNodeData(*it))
            (*it)->setIcon(0, iconFor(NodeImage(*it), NodeSelectedImage(*it)));
}

// With 3 images, image 1 and selected 2 give icon 1 plus icon 2's pixmaps for the Selected mode,
// at every size icon 2 has. Selected 1, -1 or 5 give icon 1 alone, and image 3 gives an empty
// icon.
QIcon NoteTreeBinder::iconFor(int image, int selected) const
{
    if (image < 0 || image >= m_images.size())
        return QIcon();
    if (selected == image || selected < 0 || selected >= m_images.size())
        return m_images.at(image);
    QIcon icon = m_images.at(image);
    const QIcon sel = m_images.at(selected);
    for (const QSize& size : sel.availableSizes())
        icon.addPixmap(sel.pixmap(size), QIcon::Selected);
    return icon;
}

void NoteTreeBinder::setItemImages(QTreeWidgetItem* item, const QString& id) const
{
    const TNoteBook* nb = m_notebook.get();
    if (nb)
        setItemImages(item, nb->NodeImage(id), nb->NodeSelectedImage(id));
}

void NoteTreeBinder::setItemImages(QTreeWidgetItem* item, int image, int selected) const
{
    // When both stored indexes are unchanged the item is left alone, so repeated change events do
    // not rebuild its icon.
    if (NodeImage(item) == image && NodeSelectedImage(item) == selected)
        return;
    item->setData(0, NodeImageRole, image);
    item->setData(0, NodeSelectedImageRole, selected);
    // With no images only the indexes are stored. A later setImages turns them into icons.
    if (!m_images.isEmpty())
        item->setIcon(0, iconFor(image, selected));
}

QTreeWidgetItem* NoteTreeBinder::makeItem(const QString& id, const QString& parent, const TNote* note) const
{
    // The caption and image indexes come from the notebook. 'note' may be null.
    const TNoteBook::NodeLook look = m_notebook->NodeLookOf(id, note);
    auto* item = new QTreeWidgetItem(QStringList(look.caption));
    SetNodeData(item, TNode{id, parent});
    setItemImages(item, look.image, look.selectedImage);
    return item;
}

void NoteTreeBinder::fill()
{
    TNoteBook* nb = m_notebook.get();
    if (!m_tree || !nb)
        return;
    // The rollback restores m_changing on every way out, including the early return when there is
    // no root.
    const QScopedValueRollback<bool> hold(m_changing, true);
    m_items.clear();
    m_itemsValid = true;
    m_tree->setUpdatesEnabled(false);
    m_tree->clear();
    if (nb->HasRoot()) {
        // Each note looked up once: the first with its identifier, as the notebook finds it.
        QHash<QString, const TNote*> notes;
        notes.reserve(nb->NoteCollection()->Count());
        for (int i = 0; i < nb->NoteCollection()->Count(); ++i) {
            const TNote* note = nb->NoteCollection()->at(i);
            if (!notes.contains(note->ID))
                notes.insert(note->ID, note);
        }
        QTreeWidgetItem* top = makeItem(kRoot, kRoot, notes.value(kRoot));
        m_items.insert(kRoot, top);
        // Depth first: every item gets its children before it joins its parent.
        struct Frame {
            QTreeWidgetItem* item;
            QString id;
            QStringList kids;
            int next;
            QList<QTreeWidgetItem*> made;
        };
        std::vector<Frame> stack;
        stack.push_back(Frame{top, kRoot, nb->ChildrenOf(kRoot), 0, {}});
        while (!stack.empty()) {
            // The reference is taken again on each pass because push_back may reallocate the
            // stack. After a push, 'f' is not touched again before 'continue'.
            Frame& f = stack.back();
            if (f.next < f.kids.size()) {
                const QString child = f.kids.at(f.next++);
                QTreeWidgetItem* item = makeItem(child, f.id, notes.value(child));
                m_items.insert(child, item);
                f.made.append(item);
                const QStringList kids = nb->ChildrenOf(child);
                stack.push_back(Frame{item, child, kids, 0, {}});
                continue;
            }
            if (!f.made.isEmpty())
                f.item->addChildren(f.made);
            stack.pop_back();
        }
        // The root joins the tree last, so the widget receives the whole hierarchy in one
        // insertion.
        m_tree->addTopLevelItem(top);
    }
    m_tree->setUpdatesEnabled(true);
}

QTreeWidgetItem* NoteTreeBinder::item(const QString& id) const
{
    if (!m_tree)
        return nullptr;
    // The table is rebuilt by walking the tree.
    if (!m_itemsValid) {
        m_items.clear();
        // The first item in tree order wins.
        for (QTreeWidgetItemIterator it(m_tree.data()); *it; ++it)
            if (HasNodeData(*it) && !m_items.contains(NodeData(*it).ID))
                m_items.insert(NodeData(*it).ID, *it);
        m_itemsValid = true;
    }
    return m_items.value(id);
}

QString NoteTreeBinder::noteOf(const QTreeWidgetItem* item)
{
    return item && HasNodeData(item) ? NodeData(item).ID : QString();
}

void NoteTreeBinder::added(const QString& id)
{
    TNoteBook* nb = m_notebook.get();
    if (!m_tree || !nb)
        return;
    const QScopedValueRollback<bool> hold(m_changing, true);
    if (id == kRoot) {
        QTreeWidgetItem* top = makeItem(kRoot, kRoot, nb->NoteRef(kRoot).get());
        m_tree->addTopLevelItem(top);
        // A table marked invalid is not patched here: the next item() call rebuilds it. A second
        // root item does not replace the first, matching the first-in-tree-order rule.
        if (m_itemsValid && !m_items.contains(kRoot))
            m_items.insert(kRoot, top);
        return;
    }
    const QString parentId = nb->ParentOf(id);
    QTreeWidgetItem* parent = item(parentId);
    // If the parent is not shown, the new note is not added.
    if (!parent)
        return;
    QTreeWidgetItem* child = makeItem(id, parentId, nb->NoteRef(id).get());
    parent->addChild(child);
    if (m_itemsValid)
        m_items.insert(id, child);
}

void NoteTreeBinder::removed(const QString& id)
{
    // The look-up may rebuild the table. This happens before m_changing is set, so the rebuild
    // itself is not affected.
    QTreeWidgetItem* gone = item(id);
    if (!gone)
        return;
    const QScopedValueRollback<bool> hold(m_changing, true);
    m_items.remove(id);
    delete gone;
}

void NoteTreeBinder::moved(const QString& id)
{
    TNoteBook* nb = m_notebook.get();
    QTreeWidgetItem* node = item(id);
    QTreeWidgetItem* parent = nb ? item(nb->ParentOf(id)) : nullptr;
    // The root item, which has no parent, is never moved. Neither is a note whose new parent is
    // not shown.
    if (!node || !node->parent() || !parent)
        return;
    const QScopedValueRollback<bool> hold(m_changing, true);
    // Taking the item out changes the current item, so the current item is restored afterwards.
    const bool wasCurrent = m_tree->currentItem() == node;
    node->parent()->removeChild(node);
    // The row is clamped to the children left after removal. With 3 children, a RowOf of 7 puts
    // the item at 3, the end, and -1 puts it at 0.
    parent->insertChild(qBound(0, nb->RowOf(id), parent->childCount()), node);
    // The item's TNode takes the new parent.
    SetNodeData(node, TNode{id, nb->ParentOf(id)});
    if (wasCurrent)
        m_tree->setCurrentItem(node);
}

void NoteTreeBinder::changed(const QString& id)
{
    TNoteBook* nb = m_notebook.get();
    QTreeWidgetItem* node = item(id);
    if (!node || !nb)
        return;
    // The root shows the notebook's name, which a rename of the root note does not change.
    const QString caption = nb->NodeCaption(id);
    // Only items below the root have their caption updated. Images are updated for every item, the
    // root included.
    if (node->parent() && node->text(0) != caption)
        node->setText(0, caption);
    setItemImages(node, id);
}

QTreeWidgetItem* nodeOf(const TNoteBook* notebook, const QString& id)
{
    NoteTreeBinder* binder = NoteTreeBinder::of(notebook);
    return binder ? binder->item(id) : nullptr;
}

// An identifier with no item is ignored.
void NoteTreeBinder::select(const QString& id)
{
    if (QTreeWidgetItem* node = item(id))
        m_tree->setCurrentItem(node);
}

} // namespace widgets
