// The Select Notes dialog: the open notebook's notes as a tree, several of them picked with Ctrl.
#pragma once

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QStringList>

class QTreeView;
class TNoteBook;

// Its object name is "frmTree"; the tree is "SelTree", the hint "Label1", OK "Button1" and Cancel "Button2".
class SelectNotesDialog : public QDialog {
    Q_OBJECT
public:
    explicit SelectNotesDialog(QWidget* parent = nullptr);

    // Shows the notebook's notes as they are in memory (changes not yet in the index file included),
    // with the same captions and images as the main tree (by TNodeImage), sorted by caption at every
    // level. The tree has an item model of its own: the notebook's order stays as it is.
    void showNotebook(TNoteBook* notebook, const QList<QIcon>& images);
    // The identifiers of the picked notes, in the tree's order from top to bottom.
    QStringList selectedNoteIds() const;

private:
    QTreeView* m_noteTree = nullptr;
};
