// The class library's part that scripts reach through the model's bases, the widgets the model's
// operations take, and the controls scripts may create by name.
#pragma once

#include "scripting/ScriptValues.h"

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

// A node of a tree as scripts hold it. It is valid while its tree exists and still holds it.
class TreeNodeRef : public core::Object {
public:
    TreeNodeRef(QTreeWidget* tree, QTreeWidgetItem* item);
    ~TreeNodeRef() override;
    QString className() const override { return QStringLiteral("TTreeNode"); }
    // The item, or nullptr when it or its tree is gone.
    QTreeWidgetItem* item() const;

private:
    QPointer<QTreeWidget> m_tree;
    QTreeWidgetItem* m_item;
    // What the node showed and carried, so that a new node made at the same address is not taken for it.
    QString m_text;
    QString m_key;
};

// A tree node as a script value (nil for nullptr); the value belongs to the run.
Value wrapTreeNode(QTreeWidget* tree, QTreeWidgetItem* item);
// The item behind a TTreeNode value; nullptr for nil, a run error for a node that is gone.
QTreeWidgetItem* treeItemOf(const Value& v, const QString& what);

} // namespace scripting
