// The data on every node of a notebook tree (QTreeWidgetItem), and how it is stored there.
#pragma once

#include <QMetaType>
#include <QString>

class QTreeWidgetItem;

struct TNode {
    QString ID;       // the note the node shows ("0" for the root node)
    QString ParentID; // the parent note ("0" for the root node)
    bool Locked = false;
};
Q_DECLARE_METATYPE(TNode)

// Node images, indexes into the tree's image list.
enum TNodeImage {
    niParent = 0,         // a note with children
    niParentSelected = 1, // a note with children, selected
    niLeaf = 2,           // a note without children
    niRoot = 3,           // the notebook
    niLocked = 4,         // a locked note or the root of a locked notebook
};

// The roles a node's data and image indexes are kept under.
inline constexpr int NodeDataRole = 0x0100;          // Qt::UserRole: QVariant of TNode
inline constexpr int NodeImageRole = 0x0101;         // int
inline constexpr int NodeSelectedImageRole = 0x0102; // int

// True when the item carries a TNode.
bool HasNodeData(const QTreeWidgetItem* item);
// The item's TNode (empty fields when it has none or item is null).
TNode NodeData(const QTreeWidgetItem* item);
void SetNodeData(QTreeWidgetItem* item, const TNode& node);
// The image indexes stored on the item (-1 when none).
int NodeImage(const QTreeWidgetItem* item);
int NodeSelectedImage(const QTreeWidgetItem* item);
