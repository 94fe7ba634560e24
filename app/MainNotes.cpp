// Commands of the notes workspace: notebooks (list, open, new, save, help), the quick notes, and
// the note tree's wiring to the window (the tree itself is NoteTreePane).
#include "app/Main.h"

#include "app/EditorPanel.h"
#include "app/NotebookResult.h"
#include "app/NoteTreePane.h"
#include "app/WorkspaceEditor.h"
#include "core/Clock.h"
#include "core/DateText.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "widgets/Prompts.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QScopedValueRollback>
#include <QTabWidget>

using widgets::Prompts;

namespace {

// The root note's id. Find(kRoot) below 0 means the notebook has no root to add under, and
// openNote(kRoot) shows the top of the tree.
const QString kRoot = QStringLiteral("0");

// The busy cursor for the life of a scope.
class BusyCursor {
public:
    // Qt keeps override cursors on a stack; restoring in the destructor pairs each push with one
    // pop, even when the scope is left early.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

bool isBlank(const QString& text)
{
    // Input made only of whitespace, such as "   ", counts as blank and is turned away like a
    // cancel.
    return text.trimmed().isEmpty();
}

} // namespace

// Hooks the note pane's signals to the window and gives New1 its F7 shortcut. It must run after
// createMenus, since it finds rvActionSaveAs1 and New1 by object name.
void MainWindow::createNoteTree()
{
    m_notePane->addMenuAction(findChild<QAction*>(QStringLiteral("rvActionSaveAs1")), QStringLiteral("mnuTagEditor"));
    // The Tag Editor item is looked up in the pane after it has been added; if none is found, it
    // gets no command.
    if (auto* tags = m_notePane->findChild<QAction*>(QStringLiteral("mnuTagEditor")))
        addCommand(tags, [this] { editTags(); });
    connect(m_notePane, &NoteTreePane::noteSelected, this, [this] {
        // While m_treeEventsHeld is set, selection changes are ignored, so a tree rebuilt in code
        // does not open notes one after another.
        if (m_treeEventsHeld)
            return;
        leaveOpenNote();
        openSelectedNote();
    });
    connect(m_notePane, &NoteTreePane::noteClicked, this, [this] {
        // A click opens the selected note without calling leaveOpenNote first, unlike a change of
        // selection.
        if (!m_treeEventsHeld)
            openSelectedNote();
    });
    connect(m_notePane, &NoteTreePane::notesAboutToChange, this, [this] {
        // The editor closes its note before the pane changes notes, and only if the panel exists
        // yet.
        if (m_editorPanel)
            m_editorPanel->closeNote();
    });
    connect(m_notePane, &NoteTreePane::lockRequested, this,
            [this](const QString& id, const QString& password, bool recursive) {
                LockNoteTree(id, password, recursive);
            });
    connect(m_notePane, &NoteTreePane::unlockRequested, this,
            [this](const QString& id, const QString& password, bool recursive) {
                UnlockNoteTree(id, password, recursive);
            });

    // F7 adds a note wherever the focus is in the window.
    if (auto* newNote = findChild<QAction*>(QStringLiteral("New1"))) {
        newNote->setShortcut(QKeySequence(Qt::Key_F7));
        newNote->setShortcutContext(Qt::WindowShortcut);
        addAction(newNote);
    }
}

// The prompt starts with value as the proposed text. On cancel, value is left as it was and false
// comes back; otherwise value takes what was typed, even an empty string.
bool MainWindow::inputQuery(const QString& caption, const QString& prompt, QString& value)
{
    const std::optional<QString> typed = Prompts::text(this, caption, prompt, value);
    if (!typed)
        return false;
    value = *typed;
    return true;
}

// ----- notebooks

void MainWindow::fillNotebookList(QMenu* menu)
{
    // QMenu::clear deletes the actions the menu owns, and addAction(text) below makes the menu
    // their owner, so refilling does not pile up items or connections.
    menu->clear();
    // Files and folders whose names end in .vrk are both listed, hidden ones too, in the file
    // system's order.
    const QFileInfoList entries = QDir(UserFolder).entryInfoList(
        {QStringLiteral("*.vrk")}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        const QString fileName = entry.fileName();
        // The recycle and help notebooks are not offered here; Help is opened through
        // openHelpNotebook.
        if (fileName == QLatin1String("Recycle.vrk") || fileName == QLatin1String("Help.vrk"))
            continue;
        const QString name = entry.completeBaseName();
        // A single "&" in a caption marks a mnemonic, so "Q&A" is shown as "Q&&A"; the item's data
        // and the lambda keep the name unchanged.
        QAction* item = menu->addAction(QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")));
        item->setData(name);
        connect(item, &QAction::triggered, this, [this, name] { openNotebook(name); });
    }
}

void MainWindow::fillOpenNotebookMenu()
{
    fillNotebookList(m_notebookOpenMenu);
}

void MainWindow::fillNotebooksPopup()
{
    fillNotebookList(m_notebooksPopup);
}

// Switches notebooks. The open note is stored and the search dropped; then, inside rebuildingTree,
// the current notebook is saved packed and the new one is opened. The rollback keeps
// m_loadingNotebook true until the method returns.
void MainWindow::openNotebook(const QString& Name)
{
    if (!NoteBook || !TNoteBook::IsValidNotebookName(Name))
        return;
    const QScopedValueRollback<bool> loading(m_loadingNotebook, true);
    storeOpenNote();
    cancelSearch(); // its hits would name notes of the notebook closed now
    rebuildingTree([&] {
        saveNoteBook(true);
        BusyCursor busy;
        // A notebook found unpacked asks the question asked at start.
        openDefaultNotebook(Name, QString());
        if (NoteBook->IsLoadBlocked()) {
            // Nothing of the notebook closed before may look like this one's notes.
            NoteBook->Clear();
        }
    });
    setTrayHint(noteBookName());
    // A notebook that could not be read is reported and its root is not opened.
    if (NoteBook->IsLoadBlocked()) {
        showNotebookNotOpened(Name);
        return;
    }
    openNote(kRoot);
}

void MainWindow::showNotebookNotOpened(const QString& name)
{
    Prompts::warning(this, QStringLiteral("Vardelle"),
                         QStringLiteral("The notebook \"") + name + QStringLiteral("\" can't be opened: ")
                             + m_notOpenedWhy
                             + QStringLiteral("\nIts files are kept as they are: nothing is written over them."));
}

void MainWindow::newNotebook()
{
    if (!NoteBook)
        return;
    const std::optional<QString> typed =
        Prompts::text(this, QStringLiteral("Creating new notebook"), QStringLiteral("Input notebook name"));
    if (!typed || isBlank(*typed))
        return;
    const QString name = *typed;
    // The name becomes a folder: the file name drops every "&", so the check looks at what is made.
    QString folderName = name;
    folderName.remove(QLatin1Char('&'));
    if (!TNoteBook::IsValidNotebookName(folderName)) {
        Prompts::warning(this, QStringLiteral("Vardelle"),
                             QStringLiteral("A notebook name can't be \".\" or \"..\" and can't hold \"/\", \"\\\" "
                                            "or control characters."));
        return;
    }
    const QString folder = UserFolder + QLatin1Char('/') + folderName;
    // Both an unpacked folder and a packed "<name>.vrk" count, so neither form of an existing
    // notebook is written over.
    if (QFileInfo::exists(folder) || QFileInfo::exists(folder + QStringLiteral(".vrk"))) {
        Prompts::information(this, QStringLiteral("Vardelle"), QStringLiteral("This notebook already exists."));
        return;
    }
    storeOpenNote();
    cancelSearch();
    rebuildingTree([&] {
        // A notebook that was read is closed and its result reported; one never read is only
        // cleared in memory, so nothing is written over files that were not loaded.
        if (m_noteBookReady) {
            reportNotebookResult(NoteBook->Close());
        } else {
            NoteBook->Clear();
        }
        // The path as typed: the file name drops the "&", the root's caption keeps it.
        const QString index = UserFolder + QLatin1Char('/') + name + QLatin1Char('/') + name + QStringLiteral(".ntb");
        const core::Result<> made = NoteBook->NewNotebook(index);
        reportNotebookResult(made ? NoteBook->Save(false) : made);
        m_noteBookReady = true;
    });
    setTrayHint(noteBookName());
    openNote(kRoot);
}

// Packs the notebook, reads it back, then reopens the note that was selected before.
void MainWindow::saveAndPackNotebook()
{
    if (!NoteBook || !m_noteBookReady || NoteBook->FileName().isEmpty())
        return;
    storeOpenNote();
    const QString current = selectedNoteId();
    cancelSearch();
    rebuildingTree([&] {
        reportNotebookResult(NoteBook->Save(true));
        // When packing failed the folder is still the newest state: it is read as it is.
        logNotebookResult(NoteBook->Load(!QFileInfo(NoteBook->FileName()).isFile()));
    });
    openNote(current);
}

void MainWindow::openHelpNotebook()
{
    if (!QFileInfo(UserFolder + QStringLiteral("/Help.vrk")).isFile())
        return;
    openNotebook(QStringLiteral("Help"));
}

// ----- notes

void MainWindow::openNote(const QString& id)
{
    // When GoToNote moves the selection, the tree's noteSelected handler opens the note and leaves
    // the one before, so opening it here too would open it twice. When id is already selected or
    // is not found, selectedNoteId stays equal to before, and openSelectedNote runs here.
    const QString before = selectedNoteId();
    const bool found = NoteBook && !id.isEmpty() && NoteBook->GoToNote(id);
    // Selecting another node opens it through the tree's change; otherwise open what is selected.
    if (!found || selectedNoteId() == before)
        openSelectedNote();
}

QString MainWindow::selectedNoteId() const
{
    return m_notePane->selectedNoteId();
}

void MainWindow::addChildNote()
{
    m_notePane->addChildNote();
}

void MainWindow::renameSelectedNote()
{
    m_notePane->renameSelectedNote();
}

void MainWindow::deleteSelectedNote()
{
    m_notePane->deleteSelectedNote();
}

void MainWindow::lockSelectedNote()
{
    m_notePane->lockSelectedNote();
}

void MainWindow::unlockSelectedNote()
{
    m_notePane->unlockSelectedNote();
}

void MainWindow::addQuickNote()
{
    if (!NoteBook || !m_noteBookReady || NoteBook->Find(kRoot) < 0)
        return;
    const QDateTime now = core::Clock::now();
    const QString quick = QStringLiteral("Note at ") + core::timeToText(now.time());
    const std::optional<QString> typed =
        Prompts::text(this, QStringLiteral("New Note Creation"), QStringLiteral("Input New Note Name"), quick);
    if (!typed || isBlank(*typed))
        return;
    const QString text = *typed;
    rebuildingTree([&] {
        // A caption changed from the proposal goes straight under the root; only the unchanged
        // "Note at <time>" is filed by date.
        if (text != quick) {
            NoteBook->Add(text, kRoot);
        } else {
            // Filed by date: "Daily", under it today's date, under that the quick note; found by caption.
            const QString today = core::dateToText(now.date());
            const TNoteCollection* notes = NoteBook->NoteCollection();
            const int daily = NoteBook->FindCaption(QStringLiteral("Daily"));
            const int day = NoteBook->FindCaption(today);
            QString dayId;
            // There are three cases. With no "Daily" yet, it is made with today's node under it.
            // With "Daily" but no node for today, that node is added under "Daily". With both
            // present, today's node is reused. FindCaption gives a position, which idAt turns into
            // an id.
            if (daily < 0) {
                const QString dailyId = NoteBook->Add(QStringLiteral("Daily"), kRoot);
                dayId = NoteBook->Add(today, dailyId);
            } else if (day < 0) {
                dayId = NoteBook->Add(today, notes->idAt(daily));
            } else {
                dayId = notes->idAt(day);
            }
            NoteBook->Add(text, dayId);
        }
        // One unpacked save after all the additions puts the new notes on disk at once.
        reportNotebookResult(NoteBook->Save(false));
    });
    m_pages->setCurrentIndex(0);
    restoreFromTray();
    openSelectedNote();
    editor()->setFocus();
}

void MainWindow::addNoteAndPaste()
{
    if (!NoteBook || !m_noteBookReady || NoteBook->Find(kRoot) < 0)
        return;
    const std::optional<QString> name =
        Prompts::text(this, QStringLiteral("New Note Creation"), QStringLiteral("Input New Note Name"));
    if (!name || isBlank(*name))
        return;
    rebuildingTree([&] {
        NoteBook->Add(*name, kRoot);
        reportNotebookResult(NoteBook->Save(false));
    });
    m_pages->setCurrentIndex(0);
    restoreFromTray();
    openSelectedNote();
    // Only the clipboard's plain text is pasted; a clipboard without text inserts an empty string.
    insertIntoEditor(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
}
