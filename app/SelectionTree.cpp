// The Select Notes dialog: the open notebook's notes as a tree, several of them picked with Ctrl.
#include "app/SelectionTree.h"

#include "core/notebook/TNoteBook.h"
#include "widgets/NoteTreeModel.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>
#include <QVBoxLayout>

#include <vector>

using widgets::NoteTreeModel;

TfrmTree::TfrmTree(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTree"));
    setWindowTitle(QStringLiteral("Select Notes"));
    auto* layout = new QVBoxLayout(this);
    SelTree = new QTreeView(this);
    SelTree->setObjectName(QStringLiteral("SelTree"));
    SelTree->setHeaderHidden(true);
    SelTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    SelTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Label1 = new QLabel(QStringLiteral("Select notes use Ctrl key for multiselect"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // As the default button, OK is pressed by Enter and accepts the dialog.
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
    // Centres the dialog in the primary screen's free area; with no primary screen it keeps the
    // place the window system gives it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

QStringList TfrmTree::selectedNoteIds() const
{
    QStringList ids;
    const QAbstractItemModel* model = SelTree->model();
    if (!model)
        return ids;
    // Top to bottom: each row before the rows under it.
    std::vector<QModelIndex> pending;
    // Roots are pushed last to first so that the first root comes off the stack first.
    for (int row = model->rowCount() - 1; row >= 0; --row)
        pending.push_back(model->index(row, 0));
    while (!pending.empty()) {
        const QModelIndex index = pending.back();
        pending.pop_back();
        // A selected parent adds only itself; its children add themselves only when they are
        // selected too.
        if (SelTree->selectionModel()->isSelected(index))
            ids << NoteTreeModel::noteOf(index);
        // Reverse order on the stack gives a top-down walk: roots A (with A1, A2) and B come out
        // as A, A1, A2, B.
        for (int row = model->rowCount(index) - 1; row >= 0; --row)
            pending.push_back(model->index(row, 0, index));
    }
    return ids;
}

void LoadNotebookTree(TfrmTree* Dialog, TNoteBook* Notebook, const QList<QIcon>& images)
{
    // With a null dialog or notebook nothing changes.
    if (!Dialog || !Notebook)
        return;
    QItemSelectionModel* oldSelection = Dialog->SelTree->selectionModel();
    QAbstractItemModel* oldModel = Dialog->SelTree->model();
    // The model's parent is the dialog, so it is freed with the dialog or by the next call.
    auto* model = new NoteTreeModel(Notebook, Dialog);
    model->setImages(images);
    // Sorted by caption at every level, as the user reads them.
    std::vector<QModelIndex> pending{QModelIndex()};
    while (!pending.empty()) {
        const QModelIndex parent = pending.back();
        pending.pop_back();
        // Each parent's children are sorted before their indexes are taken, so the walk goes on in
        // sorted order.
        model->sortChildren(parent);
        for (int row = 0; row < model->rowCount(parent); ++row)
            pending.push_back(model->index(row, 0, parent));
    }
    Dialog->SelTree->setModel(model);
    // The tree made a new selection model in setModel and does not free the old one itself.
    delete oldSelection;
    // Only a model the dialog owns, one from an earlier call, is freed; any other stays with its
    // owner.
    if (oldModel && oldModel->parent() == Dialog)
        delete oldModel;
    // Every level is opened so all notes can be picked without expanding.
    Dialog->SelTree->expandAll();
}
