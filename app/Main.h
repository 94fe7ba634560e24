// Vardelle's main window: its pages, menus, tool bar and tray icon, and the program's life cycle.
#pragma once

#include "app/EditorBinding.h"
#include "app/WorkspaceSources.h"
#include "core/crypto/HCMngr.h"
#include "core/notebook/TNoteBook.h"
#include "core/projects/TSFProjectManager.h"
#include "core/reminders/ReminderCollection.h"
#include "scripting/ScriptEditor.h"
#include "scripting/ScriptHost.h"

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>

class ProgramEnd;
class TrayIcon;
class WorkspaceEditor;
class NoteTreePane;
class RemindersPage;
class TasksPage;
class EditorPanel;
class RecyclePanel;
class SearchPage;
class TagFilterPage;
class QAction;
class QMenu;
class QSplitter;
class QTabWidget;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kRecentCount = 10;

    explicit MainWindow(QWidget* parent = nullptr);
    // The program's one main window while it lives, or null.
    static MainWindow* current();
    ~MainWindow() override;

    // Creates the long-lived objects in their fixed order; 'arguments' are the program's
    // arguments without the program name (the first may name a notebook index to open).
    void startUp(const QStringList& arguments);
    // Frees the data objects (the notebooks, the reminders, the projects).
    void freeDataObjects();

    // ----- the program's life cycle (its end in ProgramEnd)
    void exitProgram();
    // The session ends (SIGTERM, SIGHUP, the session manager): saves what Exit saves and ends.
    void sessionEnd();
    // The program's file has gone: asks whether to close without saving (one question at a time).
    void programFileMissing();
    // Another program became active: writes the open note and the notebook's index.
    void applicationDeactivated();
    // Shows the window, or, when there is no tray, keeps it reachable.
    void showAtStart();

    // ----- settings file "Vardelle.ini"
    QString settingsFile() const;
    // A notebook name usable as a folder name: not empty, not "." or "..", no separators or control characters.
    static bool isPlainNotebookName(const QString& name);
    void LoadSettings(bool OpenNotebook);
    void SaveSettings();
    // True when the open notebook is one of the data folder's (or none is open).
    bool openNotebookIsInDataFolder() const;

    // ----- tray icon, hot keys, balloon
    // A hot key's quick note: a note under the root holding the clipboard's text.
    void addNoteFromHotKey(int id);
    // The tray's Open: restores and shows the window.
    void showMainWindow();
    void showAbout();
    // Restores the window from the tray and brings it to the front.
    void restoreFromTray(quint32 timestamp = 0);
    // Hides the window in the tray (or minimises it when there is no tray).
    void hideToTray();
    void setTrayHint(const QString& notebookName);
    TrayIcon* tray() const { return m_tray; }

    // ----- the command guard: every menu, button, timer and hot-key handler runs through it
    // Binds 'action' to 'handler': an exception the handler throws goes to the log.
    void addCommand(QAction* action, std::function<void()> handler);
    // Runs 'step' guarded; a failure writes "<name>: <message>" to the log. False when it failed.
    static bool runStep(const QString& name, const std::function<void()>& step);

    // Tells the user that a file could not be saved (the text names it) and logs it: a box while
    // the program runs, one box for all of them at Exit, the log alone at the session's end.
    void reportNotSaved(const QString& text);

    bool isExiting() const;
    bool isLoadingNotebook() const { return m_loadingNotebook; }
    bool isEnding() const;
    // True once the program has ended its run (Exit, the session's end, the drive question).
    bool isClosed() const;

    // ----- the data objects the window owns for the whole run
    // Writes the open notebook's index; with 'pack' packs it into its archive.
    void saveNoteBook(bool pack);
    // Writes the projects file and the recycle notebook (packed).
    void saveProjects();
    void saveRecycle();
    // Opens the default notebook at start, asking when it was not packed at the last close.
    void openDefaultNotebook(const QString& name, const QString& lastNote);
    // Adds a note under the open notebook's root and writes the index; false when there is no notebook.
    bool addNoteUnderRoot(const QString& caption);
    // The open notebook's name, empty when none is open.
    QString noteBookName() const;
    // The identifier of the note selected in the tree, empty when none.
    QString selectedNoteId() const;

    // ----- commands of the notes workspace (filled by the notes workspace)
    void addChildNote();
    void renameSelectedNote();
    void deleteSelectedNote();
    // The tray's New Note (filed under "Daily" and the date when its caption is kept) and New and Paste.
    void addQuickNote();
    void addNoteAndPaste();
    void findNotes();
    void editTags();
    // Lock and unlock the selected note, asking first when it is already in that state.
    void lockSelectedNote();
    void unlockSelectedNote();
    // Locks the note and, with 'Recursive', the notes below it that are not locked yet;
    // notes that could not be locked are named to the user.
    void LockNoteTree(const QString& NoteID, const QString& Password, bool Recursive);
    // Unlocks the note and, with 'Recursive', the notes below it locked with the same password
    // (the others stay locked and are named to the user); then opens the note.
    void UnlockNoteTree(const QString& NoteID, const QString& Password, bool Recursive);
    void fillOpenNotebookMenu();
    void newNotebook();
    // Writes and packs the open notebook, then reads it again.
    void saveAndPackNotebook();
    void openHelpNotebook();
    void fillRecentNotesMenu();
    // Writes the note open in the editor to its file.
    void storeOpenNote();
    // Opens the note selected in the tree in the editor.
    void openSelectedNote();
    // Inserts text at the editor's caret and gives the editor the focus.
    void insertIntoEditor(const QString& text);

    // ----- the note editor and the note it holds (MainEditor.cpp)
    // Writes the note being left and empties the editor (the tree's selection is about to move).
    void leaveOpenNote();
    // Writes the note the editor holds (when it may be written) and drops the binding.
    void releaseEditor();
    const EditorBinding& editorBinding() const;
    // The editor side of the notes workspace: the note editor, its tools, the links panel, the tags grid.
    EditorPanel* editorPanel() const { return m_editorPanel; }
    // Binds the editor to the selected locked note, open with its password (the lock commands).
    void bindOpenLockedNote(const QString& noteId, const QString& password);
    // Binds the editor to a note whose content it shows now (the recycle bin binds its notes
    // as RecycleView, which is never written).
    void bindEditor(EditorBinding::Kind kind, const QString& noteId, const QString& filePath,
                    const QString& password = QString());
    // Shows a plain note's file (or a recycled note's) in the editor, or in the plain view when it is
    // too large for the editor; a large file is read in the background meanwhile ("Opening").
    void openNoteFile(EditorBinding::Kind kind, const QString& noteId, const QString& filePath);
    // The "Enter Password" prompt: true and the typed text on OK.
    bool AskPassword(QString& Password);
    // The tags grid of the selected note (MainTags.cpp): shows the note's tags; stores the grid's
    // values in the note it shows and writes the index; the focus leaves the grid.
    void ShowNoteTags(const QString& NoteID);
    void StoreNoteTags(const QString& NoteID);
    void storeSelectedNoteTags();
    // Records a note as opened in the recent notes.
    void PushRecentNote(const QString& NoteID);

    // ----- note search (MainSearch.cpp)
    SearchPage* searchPage() const { return m_searchPage; }
    // Stops a running search of the open notebook; with 'wait', returns once it has stopped.
    void cancelSearch(bool wait = false);

    // ----- links between notes, the Reopen menu, hyperlinks in the text (MainLinks.cpp)
    // Links the selected note to the notes picked in the Select Notes dialog.
    void addLinks();
    // Deletes the link selected in the links panel.
    void deleteSelectedLink();
    // Opens a note of the Reopen menu and shows the window.
    void openRecentNote(const QString& NoteID);
    // ----- the recycle bin under the note tree (MainRecycle.cpp)
    RecyclePanel* recyclePanel() const { return m_recyclePanel; }

    // ----- notebooks (MainNotes.cpp) and the note tree (NoteTreePane)
    void fillNotebooksPopup();
    // Opens the packed notebook of that name from the data folder.
    void openNotebook(const QString& Name);
    NoteTreePane* noteTreePane() const { return m_notePane; }

    // ----- the reminders page (its wiring in MainReminders.cpp)
    RemindersPage* remindersPage() const { return m_remindersPage; }
    // The tool bar's and the tray's New Reminder, and the tray's New Sticker.
    void addReminder();
    void newSticker();
    // Runs the reminders that fell due since the close time the settings keep.
    void RunMissedReminders();
    // A new reminder with the open note's text.
    void addNoteReminder();

    // ----- the tasks page (its wiring in MainTasks.cpp)
    TasksPage* tasksPage() const { return m_tasksPage; }
    // The tray's New Task: a new project, then the tasks page shown.
    void newTask();

    // ----- scripts
    // Asks for a script file or project and runs it; shows the script editor, modal.
    void chooseAndRunScript();
    void showScriptEditor();
    // Runs a script file as "MainScript" in the named language ("paxPascal", "paxC", "paxBasic",
    // "paxJavaScript"); script errors and other failures (the file cannot be read, a script is
    // already running) show in a "PAXScript" box.
    void RunScriptFile(const QString& FileName, const QString& LanguageName);
    // The scripter all scripts of the window run on (made at start-up).
    std::unique_ptr<scripting::ScriptHost> PaxScripter;
    void showOutputOfScript();
    // The script editor window, wired to the main scripter (showScriptEditor shows it modally).
    std::unique_ptr<scripting::ScriptEditor> makeScriptEditor();

    // ----- the data objects, owned for the whole run (scripts see them by these names)
    std::unique_ptr<THashManager> HashManager;
    std::unique_ptr<TCipherManager> CryptManager;
    std::unique_ptr<TNoteBook> NoteBook;
    std::unique_ptr<TNoteBook> Recycle;
    std::unique_ptr<TReminderCollection> ReminderCollection;
    std::unique_ptr<TSFProjectManager> PM;

    // The Tag Filter page (MainTagFilter.cpp).
    TagFilterPage* tagFilterPage() const { return m_tagFilterPage; }
    // The folder of the saved filters.
    static QString filtersFolder();

    // The recent notes, slot 0 the most recent; always kRecentCount slots, empty ones included.
    QStringList RecentNotes;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The window's controls; tests find them by their object names.
    QTabWidget* m_pages = nullptr;        // "PageControl1": Notes, Reminders, Tasks
    QWidget* m_notesTab = nullptr;        // "tsNotes"
    QSplitter* m_notesSplitter = nullptr; // "Splitter1": the left pane beside the editor panel
    QTabWidget* m_leftPages = nullptr;    // "PageControl3": Notes Tree, Search, Tag Filter
    QWidget* m_treeTab = nullptr;         // "tsTree": the note tree over the recycle bin
    QMenu* m_notebookOpenMenu = nullptr;  // "Open1": the Notebook menu's list of notebooks
    QMenu* m_notebooksPopup = nullptr;    // "NotebooksPopup": the same list under the tool bar's New Notebook
    void createPages();
    void createMenus();
    void createToolBar();
    void createTray();
    void createNotesWorkspace();
    void createNoteTree();
    void createSearchPage();
    void createReminderPage();
    void createTasksPage();
    RemindersPage* m_remindersPage = nullptr;
    TasksPage* m_tasksPage = nullptr;
    void createRecycleArea();
    RecyclePanel* m_recyclePanel = nullptr;
    // Shows the recycled note in the editor, read-only (asking for a locked note's password).
    void showRecycledNote(const QString& recycledId);
    // Drops the editor's view of a recycled note that is about to be deleted.
    void dropRecycleView();
    // Asks for a line of text; false on Cancel.
    bool inputQuery(const QString& caption, const QString& prompt, QString& value);
    // Runs 'change' (which rebuilds or empties the tree) with the editor released and the tree's
    // selection events held back.
    void rebuildingTree(const std::function<void()>& change);
    // Tells the user that the notebook could not be opened, why, and that its files are kept.
    void showNotebookNotOpened(const QString& name);
    // Why the last notebook opened by openDefaultNotebook could not be read (empty when it was).
    QString m_notOpenedWhy;
    // Writes the editor's content to the bound note when it may and has changed; true when written.
    bool writeBoundNote();
    // The note editor of the editor panel.
    WorkspaceEditor* editor() const;
    void fillNotebookList(QMenu* menu);
    // The images of the note tree's nodes, by TNodeImage.
    static QList<QIcon> noteTreeImages();
    // Selects the note and opens it (also when it is selected already).
    void openNote(const QString& id);
    QAction* act(const QString& name, const QString& text);

    // The start-up steps.
    void createManagers();
    void setUpScripts();
    void createFolders();
    void createReminders();
    void createNoteBook();
    void createRecycle();
    bool openCommandLineNotebook(const QString& argument);
    void loadProjects();

    // The ways the program ends, with the steps they take in this window.
    void createProgramEnd();
    ProgramEnd* m_end = nullptr;
    bool m_loadingNotebook = false;
    int m_splitterWidth = 0;
    bool m_noteBookReady = false; // the open notebook has been read (or made) since its file was named

    EditorPanel* m_editorPanel = nullptr; // right of the tree: the editor, its tools, links and tags
    // Writes the kept content of notes whose write failed; drops what belongs to no note any more.
    void writeUnsavedNotes();
    NoteTreePane* m_notePane = nullptr;  // the note tree
    bool m_treeEventsHeld = false;       // the tree's selection events open nothing
    // What the workspace's panels read from the window.
    WorkspaceSources workspaceSources();
    void createTagFilterPage();
    TagFilterPage* m_tagFilterPage = nullptr;
    SearchPage* m_searchPage = nullptr;

    TrayIcon* m_tray = nullptr;
};

