// The Select Notes dialog: the open notebook's notes as a tree, several of them picked with Ctrl.
#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;
class QTreeWidget;
class TNoteBook;

class TfrmTree : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTree(QWidget* parent = nullptr);

    // The identifiers of the picked notes, in the tree's order from top to bottom.
    QStringList selectedNoteIds() const;

    QTreeWidget* SelTree = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* Button1 = nullptr; // OK
    QPushButton* Button2 = nullptr; // Cancel
};

// Fills the dialog's tree with the notebook's notes as they are in memory (changes not yet in the
// index file included), with the same captions and node data as the main tree and these images (by
// TNodeImage), sorted by caption. The notebook's own tree is left as it is.
void LoadNotebookTree(TfrmTree* Dialog, TNoteBook* Notebook, const QList<QIcon>& images);
