// The Select Notes dialog: the open notebook's notes as a tree, several of them picked with Ctrl.
#include "app/SelectionTree.h"

#include "core/notebook/TNoteBook.h"
#include "widgets/NoteTreeBinder.h"
#include "widgets/TNode.h"

#include <QCollator>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

TfrmTree::TfrmTree(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTree"));
    setWindowTitle(QStringLiteral("Select Notes"));
    auto* layout = new QVBoxLayout(this);
    SelTree = new QTreeWidget(this);
    SelTree->setObjectName(QStringLiteral("SelTree"));
    SelTree->setHeaderHidden(true);
    SelTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    SelTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Label1 = new QLabel(QStringLiteral("Select notes use Ctrl key for multiselect"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addWidget(SelTree, 1);
    layout->addWidget(Label1);
    layout->addLayout(buttons);
    resize(285, 283);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

QStringList TfrmTree::selectedNoteIds() const
{
    QStringList ids;
    for (QTreeWidgetItemIterator it(SelTree); *it; ++it)
        if ((*it)->isSelected() && HasNodeData(*it))
            ids << NodeData(*it).ID;
    return ids;
}

void LoadNotebookTree(TfrmTree* Dialog, TNoteBook* Notebook, const QList<QIcon>& images)
{
    if (!Dialog || !Notebook)
        return;
    widgets::NoteTreeBinder::fillOnce(Notebook, Dialog->SelTree, images);

    // Sorted by caption at every level, as the user reads them.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    auto less = [&](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        return collator.compare(a->text(0), b->text(0)) < 0;
    };
    std::vector<QTreeWidgetItem*> pending;
    for (int i = 0; i < Dialog->SelTree->topLevelItemCount(); ++i)
        pending.push_back(Dialog->SelTree->topLevelItem(i));
    while (!pending.empty()) {
        QTreeWidgetItem* node = pending.back();
        pending.pop_back();
        QList<QTreeWidgetItem*> kids = node->takeChildren();
        std::stable_sort(kids.begin(), kids.end(), less);
        node->addChildren(kids);
        for (QTreeWidgetItem* kid : kids)
            pending.push_back(kid);
    }
    Dialog->SelTree->expandAll();
}
