// The notes workspace: the tree beside the editor panel, the selected note opened in the panel, and
// the window's commands that reach the editor, its links panel and its tags grid.
#include "app/Main.h"

#include "app/EditorPanel.h"
#include "app/WorkspaceEditor.h"
#include "core/CommandGuard.h"
#include "platform/icons/Icons.h"
#include "platform/rtf/EditorActions.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Sets a flag for the life of a scope; reset also when something throws.
class HoldFlag {
public:
    explicit HoldFlag(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~HoldFlag() { m_flag = m_old; }

private:
    bool& m_flag;
    bool m_old;
};

} // namespace

void MainWindow::createNotesWorkspace()
{
    // The menu and tool-bar items that stand for the editor's actions.
    using A = rtf::EditorActions;
    const std::pair<const char*, A::Id> stock[] = {
        {"rvActionSaveAs1", A::SaveAs},         {"rvActionSaveAs2", A::SaveAs},
        {"rvActionPrint1", A::Print},           {"rvActionQuickPrint1", A::QuickPrint},
        {"rvActionPrintPreview1", A::PrintPreview}, {"rvActionInsertFile1", A::InsertFile},
        {"rvActionInsertPicture1", A::InsertPicture}, {"rvActionInsertSymbol1", A::InsertSymbol},
        {"rvActionInsertText1", A::InsertText},   {"rvActionInsertTable1", A::InsertTable},
    };
    for (const auto& [name, stockId] : stock) {
        QAction* own = findChild<QAction*>(QLatin1String(name));
        QAction* editorAction = m_editorPanel->actions()->action(stockId);
        if (!own || !editorAction || own == editorAction)
            continue;
        connect(own, &QAction::triggered, editorAction,
            [editorAction] { core::runGuarded([&] { editorAction->trigger(); }); });
        own->setEnabled(editorAction->isEnabled());
        if (own->icon().isNull())
            own->setIcon(editorAction->icon());
        connect(
            editorAction, &QAction::changed, own, [own, editorAction] { own->setEnabled(editorAction->isEnabled()); });
    }
    connect(m_editorPanel, &EditorPanel::noteOpened, this, [this](const QString& id) { PushRecentNote(id); });
    connect(m_editorPanel, &EditorPanel::notSaved, this, [this](const QString& text) { reportNotSaved(text); });
    connect(m_editorPanel, &EditorPanel::noteRequested, this, [this](const QString& id) {
        // Ctrl may still be held: the tree must select the note alone, not add it to the selection.
        Tree->setSelectionMode(QAbstractItemView::SingleSelection);
        if (NoteBook)
            NoteBook->GoToNote(id);
    });
    connect(m_editorPanel, &EditorPanel::linksChanged, this, [this] {
        if (NoteBook)
            reportNotebookResult(NoteBook->Save(false));
    });
    connect(m_editorPanel, &EditorPanel::tagsChanged, this, [this] { saveNoteBook(false); });
    connect(m_editorPanel, &EditorPanel::editingResumed, this, [this] { PageControl1->setCurrentWidget(tsNotes); });

    // The tree: in-place renaming, dragging notes onto notes, its context menu.
    Tree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    Tree->setDragEnabled(true);
    Tree->setAcceptDrops(true);
    Tree->setDragDropMode(QAbstractItemView::DragDrop);
    Tree->setDefaultDropAction(Qt::CopyAction);
    Tree->setRootIsDecorated(false);
    Tree->viewport()->installEventFilter(this);
    Tree->installEventFilter(this);

    connect(Tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem*, QTreeWidgetItem*) {
        if (m_treeEventsHeld)
            return;
        core::runGuarded([this] {
            TreeChanging();
            TreeClick();
        });
    });
    connect(Tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        // A click on the node that was already selected opens it again; a click that moved the
        // selection has opened the note through the change already.
        if (m_treeEventsHeld || item != m_itemAtPress || item != Tree->currentItem())
            return;
        core::runGuarded([this] { TreeClick(); });
    });
    connect(Tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (!m_treeEventsHeld && column == 0)
            core::runGuarded([this, item] { TreeEdited(item); });
    });
    connect(Tree, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { core::runGuarded([this, item] { TreeExpanded(item); }); });
    // A root put into the tree: the notebook was filled anew (loaded, opened, made).
    connect(Tree->model(), &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent) {
        if (!parent.isValid())
            revealWhenTreeShows();
    });

    connect(NotebooksPopup, &QMenu::aboutToShow, this,
            [this] { core::runGuarded([this] { NotebooksPopupPopup(); }); });

    createTreeMenu();
    if (auto* addLink = findChild<QAction*>(QStringLiteral("mnuAddLink")))
        addCommand(addLink, [this] { mnuAddLinkClick(); });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (Tree && watched == Tree->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            m_itemAtPress = Tree->currentItem();
            break;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (drag->source() != Tree) {
                drag->ignore();
                return true;
            }
            if (event->type() == QEvent::DragEnter)
                DragNoteID = widgets::NoteTreeBinder::noteOf(Tree->currentItem());
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            // Copy: the view must not remove the dragged rows itself; the tree is rebuilt instead.
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            const QString targetId = NoteBook ? widgets::NoteTreeBinder::noteOf(Tree->itemAt(drop->position().toPoint())) : QString();
            QPointer<QObject> source = drop->source();
            // The view is still inside its drag: rebuild the tree once the drag is over.
            QTimer::singleShot(0, this, [this, targetId, source] {
                core::runGuarded([&] {
                    if (NoteBook && !targetId.isEmpty())
                        TreeDragDrop(widgets::nodeOf(NoteBook.get(), targetId), source.data());
                });
            });
            return true;
        }
        default:
            break;
        }
    }
    if (Tree && watched == Tree && event->type() == QEvent::Show && m_revealPending)
        revealWhenTreeShows();
    // Ctrl may be let go elsewhere: a tree without the focus selects one node again.
    if (Tree && watched == Tree && event->type() == QEvent::FocusOut)
        Tree->setSelectionMode(QAbstractItemView::SingleSelection);
    if (Tree && watched == Tree && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Exactly Ctrl held shows a multiple selection (no command uses more than the selected node).
        if (key->modifiers() == Qt::ControlModifier)
            Tree->setSelectionMode(event->type() == QEvent::KeyPress ? QAbstractItemView::ExtendedSelection
                                                                     : QAbstractItemView::SingleSelection);
        if (event->type() == QEvent::KeyPress && key->key() == Qt::Key_Delete) {
            core::runGuarded([this] { tbDeleteNoteClick(); });
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::TreeClick()
{
    // Whatever the editor held goes back to its own note first.
    m_editorPanel->closeNote();
    QTreeWidgetItem* node = Tree->currentItem();
    if (!node || !NoteBook || !HasNodeData(node))
        return;
    if (node->parent() && !(node->flags() & Qt::ItemIsEditable)) {
        HoldFlag hold(m_treeEventsHeld);
        node->setFlags(node->flags() | Qt::ItemIsEditable); // renamed in place; the root is not
    }
    m_editorPanel->showNote(NodeData(node).ID, !m_loadingNotebook);
}

QList<QIcon> MainWindow::noteTreeImages()
{
    QList<QIcon> images;
    images << icons::get(QStringLiteral("folder"))          // a note with children
           << icons::get(QStringLiteral("folder-open"))     // the same, selected
           << icons::get(QStringLiteral("text-x-generic"))  // a note without children
           << icons::get(QStringLiteral("view-pim-notes"))  // the notebook
           << icons::get(QStringLiteral("object-locked"));  // locked: a padlock
    return images;
}

void MainWindow::rebuildingTree(const std::function<void()>& change)
{
    m_editorPanel->closeNote();
    HoldFlag hold(m_treeEventsHeld);
    change();
}

WorkspaceSources MainWindow::workspaceSources()
{
    // Once the window is going (or gone), its panels store nothing more.
    return {[this] { return NoteBook.get(); }, [this] { return selectedNoteId(); },
            [this] { return current() != this || m_finalClose; }};
}

// ----- the editor panel, as the window's commands and the other pages reach it

WorkspaceEditor* MainWindow::editor() const
{
    return m_editorPanel->editor();
}

const EditorBinding& MainWindow::editorBinding() const
{
    return m_editorPanel->binding();
}

bool MainWindow::writeBoundNote()
{
    return m_editorPanel->writeBoundNote();
}

void MainWindow::writeUnsavedNotes()
{
    m_editorPanel->writeUnsavedNotes();
}

void MainWindow::releaseEditor()
{
    m_editorPanel->release();
}

void MainWindow::TreeChanging()
{
    m_editorPanel->leaveNote();
}

void MainWindow::EditorExit()
{
    m_editorPanel->storeNote();
}

void MainWindow::openNoteFile(EditorBinding::Kind kind, const QString& noteId, const QString& filePath)
{
    m_editorPanel->openNoteFile(kind, noteId, filePath);
}

void MainWindow::bindOpenLockedNote(const QString& noteId, const QString& password)
{
    m_editorPanel->bindOpenLocked(noteId, password);
}

void MainWindow::bindEditor(
    EditorBinding::Kind kind, const QString& noteId, const QString& filePath, const QString& password)
{
    m_editorPanel->bind(kind, noteId, filePath, password);
}

void MainWindow::insertIntoEditor(const QString& text)
{
    m_editorPanel->insertText(text);
}

bool MainWindow::AskPassword(QString& Password)
{
    return m_editorPanel->askPassword(Password);
}

void MainWindow::mnuAddLinkClick()
{
    m_editorPanel->addLinks();
}

void MainWindow::mnuDelete2Click()
{
    m_editorPanel->deleteSelectedLink();
}

void MainWindow::ShowNoteTags(const QString& NoteID)
{
    m_editorPanel->showTags(NoteID);
}

void MainWindow::StoreNoteTags(const QString& NoteID)
{
    m_editorPanel->storeTags(NoteID);
}

void MainWindow::TagsExit()
{
    m_editorPanel->storeSelectedNoteTags();
}

void MainWindow::mnuTagEditorClick()
{
    m_editorPanel->editTags();
}
