// The class library's part that scripts reach through the model's bases, the widgets the model's
// operations take, and the controls scripts may create by name.
#pragma once

#include "scripting/ScriptValues.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QTreeView>
#include <QStringList>


namespace scripting {

// TCollection (Count, Items, Delete), TCollectionItem (Index, Collection), TStringList (Create,
// Add, Delete, Clear, IndexOf, Count, Strings, Text), and the widget types the model names.
void registerClassLibrary();

// The control classes scripts can create by name, each with Create(AOwner) and Destroy.
void registerControlClasses();
const QStringList& controlClassNames();

// A node of a tree as scripts hold it: a row of a tree view's model. It is valid while its view exists
// and its model still holds the row.
class TreeNodeRef : public core::Object {
public:
    TreeNodeRef(QTreeView* view, const QModelIndex& row);
    ~TreeNodeRef() override;
    QString className() const override { return QStringLiteral("TTreeNode"); }
    // The row, or an invalid index when it is gone.
    QModelIndex row() const;
    // The view the row was taken from (null when it is gone).
    QTreeView* view() const { return m_view; }
    bool isGone() const { return !row().isValid(); }
    // What the node shows, and the note it shows (empty for a node of another tree).
    QString text() const;
    QString noteId() const;

private:
    QPointer<QTreeView> m_view;
    QPersistentModelIndex m_row;
    // What the row carried, so that another row put at its place is not taken for it.
    QString m_key;
};

// A row of the view's model as a script value (nil for an invalid index); the value belongs to the run.
Value wrapTreeRow(QTreeView* view, const QModelIndex& row);
// The node behind a TTreeNode value; nullptr for nil, a run error for a node that is gone.
TreeNodeRef* treeNodeOf(const Value& v, const QString& what);

} // namespace scripting
