// The notebook tree (a QTreeWidget) and the note operations that work through it.
#include "core/notebook/TNoteBook.h"

#include "core/Clock.h"
#include "core/Helpers.h"
#include "core/Log.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <vector>

QIcon TNoteBook::iconFor(int image, int selected)
{
    if (image < 0 || image >= Images.size())
        return QIcon();
    if (selected == image || selected < 0 || selected >= Images.size())
        return Images.at(image);
    QIcon icon = Images.at(image);
    const QIcon sel = Images.at(selected);
    for (const QSize& size : sel.availableSizes())
        icon.addPixmap(sel.pixmap(size), QIcon::Selected);
    return icon;
}

void TNoteBook::setItemImages(QTreeWidgetItem* item, int image, int selected)
{
    item->setData(0, NodeImageRole, image);
    item->setData(0, NodeSelectedImageRole, selected);
    if (!Images.isEmpty())
        item->setIcon(0, iconFor(image, selected));
}

TNote* TNoteBook::AddRootNote(const QString& Caption)
{
    TNote* note = m_notes.AddNote(QStringLiteral("0"), QStringLiteral("0"), Caption);
    note->CreationTime = core::Clock::now();
    if (Tree) {
        auto* item = new QTreeWidgetItem(QStringList(Caption));
        SetNodeData(item, TNode{QStringLiteral("0"), QStringLiteral("0"), false});
        setItemImages(item, niRoot, niRoot);
        Tree->addTopLevelItem(item);
        Tree->setCurrentItem(item);
    }
    return note;
}

void TNoteBook::FillTree(QTreeWidgetItem* Node)
{
    if (!Tree)
        return;

    // The children of every identifier, in collection order; the root note is never a child.
    QHash<QString, std::vector<const TNote*>> children;
    children.reserve(m_notes.Count());
    for (int i = 0; i < m_notes.Count(); ++i) {
        const TNote* note = m_notes.at(i);
        if (note->ID != QLatin1String("0"))
            children[note->ParentID].push_back(note);
    }

    const bool whole = Node == nullptr;
    QTreeWidgetItem* top = Node;
    if (whole) {
        Tree->setUpdatesEnabled(false);
        Tree->clear();
        top = new QTreeWidgetItem(QStringList(TruncExt(m_fileName)));
        // A locked root note shows its lock like any other note: its file is enciphered.
        const TNote* rootNote = GetNoteByID(QStringLiteral("0"));
        const bool rootLocked = Locked || (rootNote && rootNote->Locked);
        SetNodeData(top, TNode{QStringLiteral("0"), QStringLiteral("0"), rootLocked});
        setItemImages(top, rootLocked ? niLocked : niRoot, rootLocked ? niLocked : niRoot);
    }

    // Depth first, children in collection order. Every identifier gets at most one node, so
    // duplicate identifiers or a cycle of parents cannot make the walk endless.
    QSet<QString> placed;
    placed.reserve(m_notes.Count() + 1);
    placed.insert(NodeData(top).ID);
    struct Frame {
        QTreeWidgetItem* item;
        const std::vector<const TNote*>* kids;
        size_t next;
        QList<QTreeWidgetItem*> made;
    };
    static const std::vector<const TNote*> none;
    auto kidsOf = [&](const QString& id) -> const std::vector<const TNote*>* {
        auto it = children.constFind(id);
        return it == children.constEnd() ? &none : &it.value();
    };
    std::vector<Frame> stack;
    stack.push_back(Frame{top, kidsOf(NodeData(top).ID), 0, {}});
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next < f.kids->size()) {
            const TNote* note = (*f.kids)[f.next++];
            if (placed.contains(note->ID))
                continue;
            placed.insert(note->ID);
            auto* child = new QTreeWidgetItem(QStringList(note->Caption));
            SetNodeData(child, TNode{note->ID, NodeData(f.item).ID, note->Locked});
            f.made.append(child);
            stack.push_back(Frame{child, kidsOf(note->ID), 0, {}});
            continue;
        }
        // All children made: hang them on the node and set the node's images.
        Frame done = std::move(stack.back());
        stack.pop_back();
        if (!done.made.isEmpty())
            done.item->addChildren(done.made);
        if (done.item == top)
            break;
        const TNode data = NodeData(done.item);
        if (data.Locked)
            setItemImages(done.item, niLocked, niLocked);
        else if (done.item->childCount() > 0)
            setItemImages(done.item, niParent, niParentSelected);
        else
            setItemImages(done.item, niLeaf, niLeaf);
    }

    if (whole) {
        Tree->addTopLevelItem(top);
        Tree->setUpdatesEnabled(true);
    }
}

TNote* TNoteBook::Add(const QString& Caption, const QString& ParentID)
{
    const QString id = GetGUID();
    TNote* note = m_notes.AddNote(id, ParentID, Caption);
    note->CreationTime = core::Clock::now();
    const int parentPos = Find(ParentID);
    if (parentPos > 0)
        note->TagCollection.Assign(m_notes.at(parentPos)->TagCollection);
    Save(false);

    if (Tree) {
        QTreeWidgetItem* parent = Tree->currentItem();
        if (!parent || !HasNodeData(parent) || NodeData(parent).ID != ParentID)
            parent = GetNode(ParentID);
        if (parent) {
            auto* item = new QTreeWidgetItem(QStringList(Caption));
            SetNodeData(item, TNode{id, ParentID, false});
            setItemImages(item, niLeaf, niLeaf);
            parent->addChild(item);
            if (parent->parent())
                setItemImages(parent, niParent, niParentSelected);
            Tree->setCurrentItem(item);
        }
    }
    return note;
}

void TNoteBook::DeleteNote(const QString& ID)
{
    if (!Tree)
        return;
    QTreeWidgetItem* item = GetNode(ID);
    if (!item || !item->parent())
        return; // the root note cannot be deleted

    // Descendants first, deepest first, children in order (a walk without recursion).
    std::vector<QTreeWidgetItem*> order;
    struct Frame {
        QTreeWidgetItem* item;
        int next;
    };
    std::vector<Frame> stack{{item, 0}};
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next < f.item->childCount()) {
            QTreeWidgetItem* child = f.item->child(f.next++);
            if (HasNodeData(child))
                stack.push_back({child, 0});
            continue;
        }
        order.push_back(f.item);
        stack.pop_back();
    }

    for (QTreeWidgetItem* node : order) {
        const QString id = NodeData(node).ID;
        const int pos = Find(id);
        if (pos >= 0)
            m_notes.Delete(pos);
        const QString body = GetFilePath(id);
        if (!body.isEmpty())
            QFile::remove(body);
        QTreeWidgetItem* parent = node->parent();
        // The note is gone from the collection before the selection moves off it.
        if (parent)
            Tree->setCurrentItem(parent);
        delete node;
    }
}

void TNoteBook::UpdateNodeImages(QTreeWidgetItem* item)
{
    if (!item || !HasNodeData(item))
        return;
    if (NodeData(item).Locked)
        setItemImages(item, niLocked, niLocked);
    else if (!item->parent())
        setItemImages(item, niRoot, niRoot);
    else if (item->childCount() > 0)
        setItemImages(item, niParent, niParentSelected);
    else
        setItemImages(item, niLeaf, niLeaf);
}

bool TNoteBook::GoToNote(const QString& ID)
{
    QTreeWidgetItem* item = findInTree(ID, true);
    if (!item)
        return false;
    Tree->setCurrentItem(item);
    return true;
}

QTreeWidgetItem* TNoteBook::findInTree(const QString& ID, bool fromRootSkippingBare) const
{
    if (!Tree)
        return nullptr;
    if (!fromRootSkippingBare) {
        for (QTreeWidgetItemIterator it(Tree); *it; ++it)
            if (HasNodeData(*it) && NodeData(*it).ID == ID)
                return *it;
        return nullptr;
    }
    QTreeWidgetItem* root = GetRootNode();
    if (!root || !HasNodeData(root))
        return nullptr;
    std::vector<QTreeWidgetItem*> stack{root};
    while (!stack.empty()) {
        QTreeWidgetItem* node = stack.back();
        stack.pop_back();
        if (NodeData(node).ID == ID)
            return node;
        for (int i = node->childCount() - 1; i >= 0; --i) {
            QTreeWidgetItem* child = node->child(i);
            if (HasNodeData(child))
                stack.push_back(child);
        }
    }
    return nullptr;
}

QTreeWidgetItem* TNoteBook::GetNode(const QString& ID) const
{
    return findInTree(ID, false);
}

QString TNoteBook::GetNote(const QTreeWidgetItem* Node) const
{
    if (!Node || !HasNodeData(Node))
        return QString();
    return NodeData(Node).ID;
}

QTreeWidgetItem* TNoteBook::GetRootNode() const
{
    return Tree && Tree->topLevelItemCount() > 0 ? Tree->topLevelItem(0) : nullptr;
}
