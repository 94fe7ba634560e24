// The notes workspace: the tree beside the editor panel, the selected note opened in the panel, and
// the window's commands that reach the editor, its links panel and its tags grid.
#include "app/Main.h"

#include "app/EditorPanel.h"
#include "app/NotebookResult.h"
#include "app/WorkspaceEditor.h"
#include "platform/icons/Icons.h"
#include "platform/rtf/EditorActions.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>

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
        connect(own, &QAction::triggered, editorAction, [editorAction] { editorAction->trigger(); });
        own->setEnabled(editorAction->isEnabled());
        if (own->icon().isNull())
            own->setIcon(editorAction->icon());
        connect(
            editorAction, &QAction::changed, own, [own, editorAction] { own->setEnabled(editorAction->isEnabled()); });
    }
    connect(m_editorPanel, &EditorPanel::noteOpened, this, [this](const QString& id) { PushRecentNote(id); });
    connect(m_editorPanel, &EditorPanel::notSaved, this, [this](const QString& text) { reportNotSaved(text); });
    connect(m_editorPanel, &EditorPanel::noteRequested, this, [this](const QString& id) {
        // Ctrl may still be held: the tree selects the note alone all the same (NoteTreePane::selectNote).
        if (NoteBook)
            NoteBook->GoToNote(id);
    });
    connect(m_editorPanel, &EditorPanel::linksChanged, this, [this] {
        if (NoteBook)
            reportNotebookResult(NoteBook->Save(false));
    });
    connect(m_editorPanel, &EditorPanel::tagsChanged, this, [this] { saveNoteBook(false); });
    connect(m_editorPanel, &EditorPanel::editingResumed, this, [this] { m_pages->setCurrentWidget(m_notesTab); });

    connect(m_notebooksPopup, &QMenu::aboutToShow, this, [this] { fillNotebooksPopup(); });

    createNoteTree();
    if (auto* addLink = findChild<QAction*>(QStringLiteral("mnuAddLink")))
        addCommand(addLink, [this] { addLinks(); });
}

void MainWindow::openSelectedNote()
{
    // Whatever the editor held goes back to its own note first.
    m_editorPanel->closeNote();
    const QString id = selectedNoteId();
    if (id.isEmpty() || !NoteBook)
        return;
    m_editorPanel->showNote(id, !m_loadingNotebook);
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
            [this] { return current() != this || isClosed(); }, [] { return noteTreeImages(); }};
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

void MainWindow::leaveOpenNote()
{
    m_editorPanel->leaveNote();
}

void MainWindow::storeOpenNote()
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

void MainWindow::addLinks()
{
    m_editorPanel->addLinks();
}

void MainWindow::deleteSelectedLink()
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

void MainWindow::storeSelectedNoteTags()
{
    m_editorPanel->storeSelectedNoteTags();
}

void MainWindow::editTags()
{
    m_editorPanel->editTags();
}
