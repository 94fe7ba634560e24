// The Select Notes dialog: the open notebook's notes as a tree, several of them picked with Ctrl.
#include "app/SelectNotesDialog.h"
#include "app/DialogButtons.h"

#include "core/notebook/TNoteBook.h"
#include "widgets/NoteTreeModel.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QTreeView>
#include <QVBoxLayout>

#include <vector>

using widgets::NoteTreeModel;

SelectNotesDialog::SelectNotesDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTree"));
    setWindowTitle(QStringLiteral("Select Notes"));
    auto* layout = new QVBoxLayout(this);
    m_noteTree = new QTreeView(this);
    m_noteTree->setObjectName(QStringLiteral("SelTree"));
    m_noteTree->setHeaderHidden(true);
    m_noteTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_noteTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* hint = new QLabel(QStringLiteral("Select notes use Ctrl key for multiselect"), this);
    hint->setObjectName(QStringLiteral("Label1"));
    hint->setWordWrap(true);
    QHBoxLayout* buttons = okCancelRow(this);
    layout->addWidget(m_noteTree, 1);
    layout->addWidget(hint);
    layout->addLayout(buttons);
    resize(285, 283);
    // Centres the 285 by 283 dialog in the primary screen's free area; with no primary screen it
    // stays where the window system places it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

QStringList SelectNotesDialog::selectedNoteIds() const
{
    QStringList ids;
    const QAbstractItemModel* model = m_noteTree->model();
    if (!model)
        return ids;
    // Top to bottom: each row before the rows under it.
    std::vector<QModelIndex> pending;
    // Roots are pushed last to first, so the first root is popped first.
    for (int row = model->rowCount() - 1; row >= 0; --row)
        pending.push_back(model->index(row, 0));
    while (!pending.empty()) {
        const QModelIndex index = pending.back();
        pending.pop_back();
        // A selected parent adds only itself; its children are added only when they are selected
        // too.
        if (m_noteTree->selectionModel()->isSelected(index))
            ids << NoteTreeModel::noteOf(index);
        // Children go on the stack in reverse, so for roots A (with A1, A2) and B the order is A,
        // A1, A2, B.
        for (int row = model->rowCount(index) - 1; row >= 0; --row)
            pending.push_back(model->index(row, 0, index));
    }
    return ids;
}

void SelectNotesDialog::showNotebook(TNoteBook* notebook, const QList<QIcon>& images)
{
    // A null notebook leaves the tree showing what it showed before.
    if (!notebook)
        return;
    QItemSelectionModel* oldSelection = m_noteTree->selectionModel();
    QAbstractItemModel* oldModel = m_noteTree->model();
    auto* model = new NoteTreeModel(notebook, this);
    model->setImages(images);
    // Sorted by caption at every level, as the user reads them.
    std::vector<QModelIndex> pending{QModelIndex()};
    while (!pending.empty()) {
        const QModelIndex parent = pending.back();
        pending.pop_back();
        // Each level is sorted before its rows are pushed, so the indexes taken follow the sorted
        // order.
        model->sortChildren(parent);
        for (int row = 0; row < model->rowCount(parent); ++row)
            pending.push_back(model->index(row, 0, parent));
    }
    m_noteTree->setModel(model);
    // setModel gives the tree a new selection model and leaves the old one alive, so it is freed
    // here.
    delete oldSelection;
    // Only a model this dialog owns, made by an earlier call, is freed; a model with another
    // parent is left alone.
    if (oldModel && oldModel->parent() == this)
        delete oldModel;
    m_noteTree->expandAll();
}
