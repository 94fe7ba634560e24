// The TNode on every item of a tree widget that shows a notebook's notes (see NoteTreeBinder.h),
// and on the items of the lists that name notes (links, search hits).
#pragma once

#include "core/notebook/NoteTreeEvents.h"
#include "core/notebook/TNode.h"

class QTreeWidgetItem;

// The roles a node's data and image indexes (TNodeImage) are kept under.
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
