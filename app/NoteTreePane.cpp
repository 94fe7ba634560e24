// The note tree of the notes workspace.
#include "app/NoteTreePane.h"

#include "app/LockDialog.h"
#include "app/NotebookResult.h"
#include "core/notebook/TNoteBook.h"
#include "widgets/NoteTreeModel.h"
#include "widgets/Prompts.h"

#include <QAction>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

using widgets::NoteTreeModel;
using widgets::Prompts;

namespace {

const QString kRoot = QStringLiteral("0");

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

} // namespace

NoteTreePane::NoteTreePane(std::function<bool()> notebookReady, QWidget* parent)
    : QWidget(parent), m_notebookReady(std::move(notebookReady))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("Tree"));
    m_tree->setHeaderHidden(true);
    m_tree->setIndentation(19);
    m_tree->setRootIsDecorated(false);
    m_tree->setUniformRowHeights(true);
    // Renamed in place (the root is not); notes are dragged onto notes.
    m_tree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    m_tree->setDragEnabled(true);
    m_tree->setAcceptDrops(true);
    m_tree->setDragDropMode(QAbstractItemView::DragDrop);
    m_tree->setDefaultDropAction(Qt::CopyAction);
    m_tree->setDropIndicatorShown(false);
    m_tree->viewport()->installEventFilter(this);
    m_tree->installEventFilter(this);
    layout->addWidget(m_tree);

    connect(m_tree, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        // A click on the note that was already selected opens it again; a click that moved the
        // selection has opened the note through the change already.
        const QString id = NoteTreeModel::noteOf(index);
        if (m_eventsHeld || id.isEmpty() || id != m_selectedAtPress || id != selectedNoteId())
            return;
        emit noteClicked(id);
    });
    connect(m_tree, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        // Sorting waits until the expansion (which may come from selecting a node) is over.
        const QString id = NoteTreeModel::noteOf(index);
        QTimer::singleShot(0, this, [this, id] { sortChildren(id); });
    });
    createMenu();
}

NoteTreePane::~NoteTreePane()
{
    // The view goes after this object's members: it must call back into nothing.
    m_tree->removeEventFilter(this);
    m_tree->viewport()->removeEventFilter(this);
    disconnect(m_tree, nullptr, this, nullptr);
    if (m_tree->selectionModel())
        disconnect(m_tree->selectionModel(), nullptr, this, nullptr);
}

void NoteTreePane::setNotebook(TNoteBook* notebook, const QList<QIcon>& images)
{
    m_notebook = notebook;
    QItemSelectionModel* oldSelection = m_tree->selectionModel();
    auto* model = new NoteTreeModel(notebook, this);
    model->setImages(images);
    model->setSaveReport(reportNotebookResult);
    m_tree->setModel(model);
    delete oldSelection;
    delete m_model;
    m_model = model;
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { announceSelectedNote(); });
    // A root put into the tree: the notebook was filled anew (loaded, opened, made).
    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent) {
        if (!parent.isValid())
            revealSelectedNote();
    });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { revealSelectedNote(); });
    connect(notebook->TreeEvents(), &NoteTreeEvents::currentRequested, this,
            [this](const QString& id) { selectNote(id); });
}

void NoteTreePane::announceSelectedNote()
{
    if (m_eventsHeld)
        return;
    const QString id = selectedNoteId();
    emit noteSelected(id);
}

bool NoteTreePane::isOwnDrag(const QObject* source) const
{
    return source != nullptr && source == m_tree;
}

void NoteTreePane::addMenuAction(QAction* action, const QString& before)
{
    QAction* at = nullptr;
    for (QAction* a : m_menu->actions())
        if (a->objectName() == before)
            at = a;
    m_menu->insertAction(at, action);
}

QString NoteTreePane::selectedNoteId() const
{
    return NoteTreeModel::noteOf(m_tree->currentIndex());
}

bool NoteTreePane::selectNote(const QString& id)
{
    const QModelIndex index = m_model ? m_model->indexOf(id) : QModelIndex();
    if (!index.isValid())
        return false;
    // The note alone, also while Ctrl is held.
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setCurrentIndex(index);
    return true;
}

bool NoteTreePane::isNoteLocked(const QString& id) const
{
    const TNoteBook* nb = m_notebook.get();
    return nb && !id.isEmpty() && nb->IsNodeLocked(id);
}

// ----- the context menu

void NoteTreePane::createMenu()
{
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu3"));
    auto item = [this](const char* name, const QString& text, std::function<void()> command = {}) {
        auto* a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        if (command)
            connect(a, &QAction::triggered, this, [command = std::move(command)] { command(); });
        m_menu->addAction(a);
        return a;
    };
    item("mnuAddChildNote", QStringLiteral("Add Child Note"), [this] { addChildNote(); });
    item("mnuRename", QStringLiteral("Rename"), [this] { renameSelectedNote(); });
    item("mnuAddLink", QStringLiteral("Add Link"));
    item("mnuDelete", QStringLiteral("Delete"), [this] { deleteSelectedNote(); });
    m_tagEditorAction = item("mnuTagEditor", QStringLiteral("Tag Editor..."));
    // The menu's preparation tells whether the item unlocks.
    m_lockAction = item("mnuLock", QStringLiteral("Lock"), [this] {
        if (m_lockAction->data().toBool())
            unlockSelectedNote();
        else
            lockSelectedNote();
    });
    item("mnuAddReminder", QStringLiteral("Add Note Reminder"));
    connect(m_menu, &QMenu::aboutToShow, this, [this] { prepareMenu(); });

    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The menu acts on the node under the mouse: it becomes the selected node first.
        const QModelIndex index = m_tree->indexAt(pos);
        if (!index.isValid())
            return;
        if (m_tree->currentIndex() != index)
            m_tree->setCurrentIndex(index);
        m_menu->popup(m_tree->viewport()->mapToGlobal(pos));
    });
}

void NoteTreePane::prepareMenu()
{
    const QString id = selectedNoteId();
    if (id.isEmpty())
        return;
    const bool locked = isNoteLocked(id);
    m_lockAction->setText(locked ? QStringLiteral("Unlock") : QStringLiteral("Lock"));
    m_lockAction->setData(locked); // the item runs the unlock command for a locked note
    m_tagEditorAction->setEnabled(id != kRoot);
}

// ----- notes

void NoteTreePane::addChildNote()
{
    const QString parent = selectedNoteId();
    if (parent.isEmpty()) {
        Prompts::information(this, QStringLiteral("Vardelle"),
                             QStringLiteral("You should select parent node before adding new note."));
        return;
    }
    TNoteBook* nb = m_notebook.get();
    if (!nb || !m_notebookReady())
        return;
    const std::optional<QString> name =
        Prompts::text(this, QStringLiteral("New Note Creation"), QStringLiteral("Input New Note Name"));
    if (!name || isBlank(*name))
        return;
    if (nb->Find(parent) < 0)
        return; // the parent went away while the name was asked
    nb->Add(*name, parent);
    reportNotebookResult(nb->Save(false));
}

void NoteTreePane::renameSelectedNote()
{
    const QString id = selectedNoteId();
    TNoteBook* nb = m_notebook.get();
    if (id.isEmpty() || id == kRoot || !nb)
        return;
    const std::optional<QString> text =
        Prompts::text(this, QStringLiteral("Rename Note"), QStringLiteral("Enter New Name"), nb->NodeCaption(id));
    if (!text || isBlank(*text))
        return;
    // The box let events through: the note may have gone, or the selection moved on.
    if (!nb->NoteRef(id) || selectedNoteId() != id)
        return;
    nb->RenameNote(id, *text);
    reportNotebookResult(nb->Save(false));
}

void NoteTreePane::deleteSelectedNote()
{
    const QString id = selectedNoteId();
    TNoteBook* nb = m_notebook.get();
    if (id.isEmpty() || !nb)
        return;
    if (nb->IsNodeLocked(id)) {
        Prompts::warning(this, QStringLiteral("Warning"),
                         QStringLiteral("You can't delete any locked record. You should unlock a record before deleting. "));
        return;
    }
    if (!Prompts::confirm(this, QStringLiteral("Confirm"),
                          QStringLiteral("Do you wish to delete selected note and all the children notes?"),
                          QMessageBox::Yes))
        return;
    if (selectedNoteId() != id || !nb->IsPlaced(id))
        return; // the selection moved while the question was open
    const QString parent = nb->ParentOf(id);
    // The editor lets go of the note before it and its file go.
    emit notesAboutToChange();
    {
        const QScopedValueRollback<bool> hold(m_eventsHeld, true);
        nb->DeleteNote(id);
        reportNotebookResult(nb->Save(false));
        selectNote(parent);
    }
    emit noteSelected(selectedNoteId());
}

bool NoteTreePane::moveNote(const QString& id, const QString& targetId)
{
    TNoteBook* nb = m_notebook.get();
    // Only where it keeps every note reachable.
    if (!nb || id.isEmpty() || targetId.isEmpty() || targetId == id || id == kRoot || !nb->NoteRef(id)
        || !nb->IsPlaced(id) || !nb->IsPlaced(targetId) || nb->IsDescendant(targetId, id))
        return false;
    if (!nb->MoveNote(id, targetId))
        return false;
    reportNotebookResult(nb->Save(false));
    // The moved note is the selected one, opened.
    if (selectedNoteId() == id)
        emit noteClicked(id);
    else
        selectNote(id);
    return true;
}

void NoteTreePane::sortChildren(const QString& id)
{
    if (!m_model)
        return;
    const QModelIndex index = m_model->indexOf(id);
    if (!index.isValid())
        return;
    // Only the direct children move; what was expanded and selected stays so.
    const QScopedValueRollback<bool> hold(m_eventsHeld, true);
    m_model->sortChildren(index);
}

// ----- lock and unlock

void NoteTreePane::lockSelectedNote()
{
    lockCommand(true);
}

void NoteTreePane::unlockSelectedNote()
{
    lockCommand(false);
}

void NoteTreePane::lockCommand(bool lockButton)
{
    const QString id = selectedNoteId();
    TNoteBook* nb = m_notebook.get();
    if (id.isEmpty() || !nb)
        return;
    const bool locked = isNoteLocked(id);
    if (lockButton == locked) {
        const QString question = locked ? QStringLiteral("This note already locked. Do you wish to unlock note?")
                                        : QStringLiteral("This note already unlocked. Do you wish to lock note?");
        if (!Prompts::confirm(this, QStringLiteral("Confirm"), question, QMessageBox::Yes))
            return;
    }
    LockDialog dialog(this);
    if (locked)
        dialog.setUnlockForm();
    if (Prompts::exec(dialog) != QDialog::Accepted)
        return;
    // The dialogs let events through: the note may have gone or changed meanwhile.
    nb = m_notebook.get();
    if (!nb || !nb->IsPlaced(id) || nb->IsNodeLocked(id) != locked)
        return;
    const QString password = dialog.password();
    if (!locked) {
        emit lockRequested(id, password, dialog.recursive());
        return;
    }
    // A wrong password unlocks nothing.
    if (nb->IsPasswordCorrect(id, password))
        emit unlockRequested(id, password, dialog.recursive());
}

// ----- showing the selected note

void NoteTreePane::revealSelectedNote()
{
    m_revealPending = true;
    // Once the command that fills the tree has selected its note; a tree out of sight waits for its
    // show (the tree lays out its rows only while it can be seen).
    QTimer::singleShot(0, this, [this] {
        if (m_revealPending && m_tree->isVisible()) {
            m_revealPending = false;
            revealNow();
        }
    });
}

void NoteTreePane::revealNow()
{
    if (!m_model)
        return;
    // The root has no expander of its own: it is always open.
    for (int row = 0; row < m_model->rowCount(); ++row)
        m_tree->expand(m_model->index(row, 0));
    const QModelIndex current = m_tree->currentIndex();
    if (!current.isValid())
        return;
    for (QModelIndex p = current.parent(); p.isValid(); p = p.parent())
        m_tree->expand(p);
    m_tree->scrollTo(current);
}

bool NoteTreePane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tree->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            m_selectedAtPress = selectedNoteId();
            break;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (!isOwnDrag(drag->source())) {
                drag->ignore();
                return true;
            }
            if (event->type() == QEvent::DragEnter)
                m_draggedNote = selectedNoteId(); // a press selects the node it drags
            // Copy: the view must not remove the dragged row itself; the notebook moves it.
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            if (!isOwnDrag(drop->source()))
                return true;
            const QString target = NoteTreeModel::noteOf(m_tree->indexAt(drop->position().toPoint()));
            const QString dragged = m_draggedNote;
            // The view is still inside its drag: the note moves once the drag is over.
            QTimer::singleShot(0, this, [this, dragged, target] { moveNote(dragged, target); });
            return true;
        }
        default:
            break;
        }
    }
    if (watched == m_tree) {
        if (event->type() == QEvent::Show && m_revealPending)
            revealSelectedNote();
        // Ctrl may be let go elsewhere: a tree without the focus selects one node again.
        if (event->type() == QEvent::FocusOut)
            m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Exactly Ctrl held shows a multiple selection (no command uses more than the selected node).
            if (key->modifiers() == Qt::ControlModifier)
                m_tree->setSelectionMode(event->type() == QEvent::KeyPress ? QAbstractItemView::ExtendedSelection
                                                                         : QAbstractItemView::SingleSelection);
            if (event->type() == QEvent::KeyPress && key->key() == Qt::Key_Delete) {
                deleteSelectedNote();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
