// The class library's part that scripts reach through the model's bases, the widgets the model's
// operations take, and the controls scripts may create by name.
#pragma once

#include "scripting/ScriptValues.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QTreeWidget>
#include <QStringList>


namespace scripting {

// TCollection (Count, Items, Delete), TCollectionItem (Index, Collection), TStringList (Create,
// Add, Delete, Clear, IndexOf, Count, Strings, Text), and the widget types the model names.
void registerClassLibrary();

// The control classes scripts can create by name, each with Create(AOwner) and Destroy.
void registerControlClasses();
const QStringList& controlClassNames();

// A node of a tree as scripts hold it: an item of a tree widget, or a row of a tree view's model. It is
// valid while its tree exists and still holds it.
class TreeNodeRef : public core::Object {
public:
    TreeNodeRef(QTreeWidget* tree, QTreeWidgetItem* item);
    TreeNodeRef(QTreeView* view, const QModelIndex& row);
    ~TreeNodeRef() override;
    QString className() const override { return QStringLiteral("TTreeNode"); }
    // The item, or nullptr when it or its tree is gone, or when the node is a row of a model.
    QTreeWidgetItem* item() const;
    // The row, or an invalid index when it is gone, or when the node is an item.
    QModelIndex row() const;
    // The view the row was taken from (null when it is gone, or for an item).
    QTreeView* view() const { return m_view; }
    bool isGone() const { return !item() && !row().isValid(); }
    // What the node shows, and the note it shows (empty for a node of another tree).
    QString text() const;
    QString noteId() const;

private:
    QPointer<QTreeWidget> m_tree;
    QTreeWidgetItem* m_item = nullptr;
    QPointer<QTreeView> m_view;
    QPersistentModelIndex m_row;
    // What the node showed and carried, so that a new node made at the same address is not taken for it.
    QString m_text;
    QString m_key;
};

// A tree node as a script value (nil for nullptr); the value belongs to the run.
Value wrapTreeNode(QTreeWidget* tree, QTreeWidgetItem* item);
// A row of the view's model as a script value (nil for an invalid index); the value belongs to the run.
Value wrapTreeRow(QTreeView* view, const QModelIndex& row);
// The node behind a TTreeNode value; nullptr for nil, a run error for a node that is gone.
TreeNodeRef* treeNodeOf(const Value& v, const QString& what);

} // namespace scripting
