// The Select Notes dialog: the open notebook's notes as a tree, several of them picked with Ctrl.
#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;
class QTreeView;
class TNoteBook;

class TfrmTree : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTree(QWidget* parent = nullptr);

    // The identifiers of the picked notes, in the tree's order from top to bottom.
    QStringList selectedNoteIds() const;

    QTreeView* SelTree = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* Button1 = nullptr; // OK
    QPushButton* Button2 = nullptr; // Cancel
};

// Shows the notebook's notes in the dialog's tree as they are in memory (changes not yet in the
// index file included), with the same captions and images as the main tree (by TNodeImage), sorted by
// caption at every level. The tree has an item model of its own: the notebook's order stays as it is.
void LoadNotebookTree(TfrmTree* Dialog, TNoteBook* Notebook, const QList<QIcon>& images);
