// A tree widget that shows a notebook's hierarchy and follows it: it is filled from the notebook
// and kept in step through the notebook's TreeEvents(). Each item carries the TNode of its note
// (TNode.h) and its image indexes. A notebook is shown by at most one bound tree at a time: binding
// another lets the first keep its items as they are, no longer followed.
#pragma once

#include "core/Object.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTreeWidget>

class TNote;
class TNoteBook;

namespace widgets {

class NoteTreeBinder : public QObject {
    Q_OBJECT
public:
    // Binds 'tree' to 'notebook' (null unbinds it) and, with 'fill', fills the tree at once.
    // The binding lives as long as both do; the tree owns it.
    static NoteTreeBinder* bind(TNoteBook* notebook, QTreeWidget* tree, bool fill = true);
    // Fills 'tree' with the notebook's hierarchy as it is now, without binding it (a picture that
    // does not follow later changes, such as a dialog's), with these icons (none: those of its bound tree).
    static void fillOnce(TNoteBook* notebook, QTreeWidget* tree, const QList<QIcon>& images = {});
    // The binding that shows the notebook, or null.
    static NoteTreeBinder* of(const TNoteBook* notebook);
    // The tree that shows the notebook, or null.
    static QTreeWidget* treeOf(const TNoteBook* notebook);

    ~NoteTreeBinder() override;

    QTreeWidget* tree() const { return m_tree; }
    TNoteBook* notebook() const { return m_notebook.get(); }
    // The images of the nodes, by TNodeImage (none: no icons).
    void setImages(const QList<QIcon>& images);
    const QList<QIcon>& images() const { return m_images; }

    // The item of the note (the first in tree order), or null.
    QTreeWidgetItem* item(const QString& id) const;
    // The note of an item: the identifier in its TNode, empty for none or an item without data.
    static QString noteOf(const QTreeWidgetItem* item);
    // Empties the tree and fills it with the hierarchy as it is now.
    void fill();

private:
    NoteTreeBinder(TNoteBook* notebook, QTreeWidget* tree, bool follow);
    void unregister();
    QTreeWidgetItem* makeItem(const QString& id, const QString& parent, const TNote* note) const;
    void setItemImages(QTreeWidgetItem* item, int image, int selected) const;
    void setItemImages(QTreeWidgetItem* item, const QString& id) const;
    QIcon iconFor(int image, int selected) const;
    void added(const QString& id);
    void removed(const QString& id);
    void moved(const QString& id);
    void changed(const QString& id);
    void select(const QString& id);

    core::ObjectRef<TNoteBook> m_notebook;
    QPointer<QTreeWidget> m_tree;
    QList<QIcon> m_images;
    // The item of each note, while nothing else has removed items from the tree.
    mutable QHash<QString, QTreeWidgetItem*> m_items;
    mutable bool m_itemsValid = false;
    bool m_changing = false;
};

// The item of the note in the tree that shows the notebook, or null.
QTreeWidgetItem* nodeOf(const TNoteBook* notebook, const QString& id);

} // namespace widgets
