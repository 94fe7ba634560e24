// Node data on notebook tree items.
#include "widgets/TNode.h"

#include <QTreeWidgetItem>

bool HasNodeData(const QTreeWidgetItem* item)
{
    return item && item->data(0, NodeDataRole).canConvert<TNode>();
}

TNode NodeData(const QTreeWidgetItem* item)
{
    if (!item)
        return TNode();
    const QVariant v = item->data(0, NodeDataRole);
    // Data under NodeDataRole that cannot convert to TNode gives an empty TNode, as a null item
    // does.
    return v.canConvert<TNode>() ? v.value<TNode>() : TNode();
}

void SetNodeData(QTreeWidgetItem* item, const TNode& node)
{
    // Unlike the readers, this needs a non-null item.
    item->setData(0, NodeDataRole, QVariant::fromValue(node));
}

int NodeImage(const QTreeWidgetItem* item)
{
    const QVariant v = item ? item->data(0, NodeImageRole) : QVariant();
    // A missing role gives an invalid QVariant and so -1; a stored value that is not numeric gives
    // 0 through toInt().
    return v.isValid() ? v.toInt() : -1;
}

int NodeSelectedImage(const QTreeWidgetItem* item)
{
    const QVariant v = item ? item->data(0, NodeSelectedImageRole) : QVariant();
    return v.isValid() ? v.toInt() : -1;
}
