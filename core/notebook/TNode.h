// The record a view hangs on an item that stands for a note: which note, under which parent.
#pragma once

#include <QMetaType>
#include <QString>

struct TNode {
    QString ID;       // the note the node shows ("0" for the root node)
    QString ParentID; // the parent note ("0" for the root node)
};
Q_DECLARE_METATYPE(TNode)
