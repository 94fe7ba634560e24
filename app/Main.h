// Vardelle's main window: its pages, menus, tool bar and tray icon, and the program's life cycle.
#pragma once

#include "app/EditorBinding.h"
#include "app/NotebookResult.h"
#include "core/crypto/HCMngr.h"
#include "core/notebook/NoteBodies.h"
#include "core/notebook/TNoteBook.h"
#include "core/projects/TSFProjectManager.h"
#include "core/reminders/ReminderCollection.h"
#include "scripting/ScriptEditor.h"
#include "scripting/ScriptHost.h"
#include "widgets/NoteTreeBinder.h"
#include "widgets/TNode.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class WorkspaceEditor;
class NoteTreePane;
class NoteLoader;
struct NoteLoadResult;
class PlainNoteView;
class ReminderListModel;
class ValueListGrid;
class RecycleImage;
class SearchPage;
class TagFilterPage;
namespace rtf {
class EditorActions;
class RulerWidget;
}
class QAction;
class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QCalendarWidget;
class QComboBox;
class QFontComboBox;
class QListWidget;
class QToolButton;
class QTreeWidgetItem;
class QLabel;
class QMenu;
class QSplitter;
class QSystemTrayIcon;
class QTabWidget;
class QToolBar;
class QTreeView;
class QTreeWidget;
class QTreeView;
class QVBoxLayout;
namespace widgets {
class ProjectTreeModel;
}

namespace os {
class DriveWatch;
class HotKeys;
class SessionEnd;
} // namespace os

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // The identifiers of the two clipboard-note hot keys.
    enum { HotKeyID1 = 1, HotKeyID2 = 2 };
    static constexpr int kRecentCount = 10;

    explicit MainWindow(QWidget* parent = nullptr);
    // The program's one main window while it lives, or null.
    static MainWindow* current();
    ~MainWindow() override;

    // Creates the long-lived objects in their fixed order; 'arguments' are the program's
    // arguments without the program name (the first may name a notebook index to open).
    void FormCreate(const QStringList& arguments);
    // Frees the data objects (the notebooks, the reminders, the projects).
    void FormDestroy();

    // ----- the program's life cycle
    void mnuExitClick();
    // The session ends (SIGTERM, SIGHUP, the session manager): saves what Exit saves and ends.
    void sessionEnd();
    // The program's file has gone: asks whether to close without saving (one question at a time).
    void programFileMissing();
    // Another program became active: writes the open note and the notebook's index.
    void ApplicationDeactivate();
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
    void WMHotKey(int id);
    void CoolTrayIcon1Click();
    void CoolTrayIcon1DblClick();
    void mnuOpenMainWindowClick();
    void About1Click();
    // Restores the window from the tray and brings it to the front.
    void restoreFromTray(quint32 timestamp = 0);
    // Hides the window in the tray (or minimises it when there is no tray).
    void hideToTray();
    void setTrayHint(const QString& notebookName);
    QSystemTrayIcon* trayIcon() const { return CoolTrayIcon1; }
    os::HotKeys* hotKeys() const { return m_hotKeys; }

    // ----- the command guard: every menu, button, timer and hot-key handler runs through it
    // Binds 'action' to 'handler': an exception the handler throws goes to the log.
    void addCommand(QAction* action, std::function<void()> handler);
    // Like addCommand, but ignored while a modal dialog is open (tray menu, hot keys).
    void addTrayCommand(QAction* action, std::function<void()> handler);
    // Runs 'step' guarded; a failure writes "<name>: <message>" to the log. False when it failed.
    static bool runStep(const QString& name, const std::function<void()>& step);

    // Tells the user that a file could not be saved (the text names it) and logs it: a box while
    // the program runs, one box for all of them at Exit, the log alone at the session's end.
    void reportNotSaved(const QString& text);

    bool isExiting() const { return m_exiting; }
    bool isLoadingNotebook() const { return m_loadingNotebook; }
    bool isEnding() const { return m_ending; }
    // True once the program has ended its run (Exit, the session's end, the drive question).
    bool isClosed() const { return m_finalClose; }

    // ----- the data objects the window owns for the whole run
    // Writes the open notebook's index; with 'pack' packs it into its archive.
    void saveNoteBook(bool pack);
    // Writes the projects file and the recycle notebook (packed).
    void saveProjects();
    void saveRecycle();
    // Opens the default notebook at start, asking when it was not packed at the last close.
    void openDefaultNotebook(const QString& name, const QString& lastNote);
    // The question asked when the default notebook was not packed at the last close: true for Yes
    // (keep the unpacked files). Tests put their own answer in place.
    std::function<bool()> askUncleanExit;
    // Adds a note under the open notebook's root and writes the index; false when there is no notebook.
    bool addNoteUnderRoot(const QString& caption);
    // The open notebook's name, empty when none is open.
    QString noteBookName() const;
    // The identifier of the note selected in the tree, empty when none.
    QString selectedNoteId() const;

    // ----- commands of the notes workspace (filled by the notes workspace)
    void tbAddNoteClick();
    void tbRenameNoteClick();
    void tbDeleteNoteClick();
    void mnuAddNote1Click();
    void mnuNewandPasteClick();
    void mnuFindClick();
    void mnuTagEditorClick();
    // Lock and unlock the selected note, asking first when it is already in that state.
    void tbLockNoteClick();
    void tbUnlockNoteClick();
    // Locks the note and, with 'Recursive', the notes below it that are not locked yet;
    // notes that could not be locked are named to the user.
    void LockNoteTree(const QString& NoteID, const QString& Password, bool Recursive);
    // Unlocks the note and, with 'Recursive', the notes below it locked with the same password
    // (the others stay locked and are named to the user); then opens the note.
    void UnlockNoteTree(const QString& NoteID, const QString& Password, bool Recursive);
    void Notebook1Click();
    void New2Click();
    void SaveNotesClick();
    void LoadHelp1Click();
    void PopupMenu1Popup();
    // Writes the note open in the editor to its file.
    void EditorExit();
    // Opens the note selected in the tree in the editor.
    void TreeClick();
    // Inserts text at the editor's caret and gives the editor the focus.
    void insertIntoEditor(const QString& text);

    // ----- the note editor and the note it holds (MainEditor.cpp)
    // Writes the note being left and empties the editor (the tree's selection is about to move).
    void TreeChanging();
    // Writes the note the editor holds (when it may be written) and drops the binding.
    void releaseEditor();
    const EditorBinding& editorBinding() const { return m_binding; }
    // Binds the editor to the selected locked note, open with its password (the lock commands).
    void bindOpenLockedNote(const QString& noteId, const QString& password);
    // Binds the editor to a note whose content it shows now (the recycle bin binds its notes
    // as RecycleView, which is never written).
    void bindEditor(EditorBinding::Kind kind, const QString& noteId, const QString& filePath,
                    const QString& password = QString());
    // Shows a plain note's file (or a recycled note's) in the editor, or in the plain view when it is
    // too large for the editor; a large file is read in the background meanwhile ("Opening").
    void openNoteFile(EditorBinding::Kind kind, const QString& noteId, const QString& filePath);
    void FillLinkView();
    void LinkViewClick();
    void EditorCurTextStyleChanged();
    void cmbFontClick();
    void cmbFontSizeClick();
    void PopupMenu2Popup();
    // The "Enter Password" prompt: true and the typed text on OK.
    bool AskPassword(QString& Password);
    // The tags grid of the selected note (MainTags.cpp): shows the note's tags; stores the grid's
    // values in the note it shows and writes the index; the focus leaves the grid.
    void ShowNoteTags(const QString& NoteID);
    void StoreNoteTags(const QString& NoteID);
    void TagsExit();
    // Records a note as opened in the recent notes.
    void PushRecentNote(const QString& NoteID);

    // ----- note search (MainSearch.cpp)
    SearchPage* searchPage() const { return m_searchPage; }
    // Stops a running search of the open notebook; with 'wait', returns once it has stopped.
    void cancelSearch(bool wait = false);

    // ----- links between notes, the Reopen menu, hyperlinks in the text (MainLinks.cpp)
    // Links the selected note to the notes picked in the Select Notes dialog.
    void mnuAddLinkClick();
    // Deletes the link selected in the links panel.
    void mnuDelete2Click();
    // Opens a note of the Reopen menu and shows the window.
    void MenuClick1(const QString& NoteID);
    // Follows a hyperlink of the note text (Ctrl+click).
    void EditorJump(const QString& target);
    QMenu* PopupMenu4 = nullptr; // the links panel's context menu
    // ----- the recycle bin under the note tree (MainRecycle.cpp)
    // A note dragged from 'source' was dropped on the recycle image: the tree's selected note moves
    // to the recycle bin (only a note from the note tree, without children, not locked, not the root).
    void imgRecycleDragDrop(QObject* source);
    // Moves the note to the recycle bin; false (and the user told) when it stays where it was.
    bool moveToRecycle(const QString& noteId);
    // Shows or hides the recycled notes in place of the note tree.
    void SpeedButton1Click();
    bool recycledNotesShown() const;
    // Shows the recycled note selected in the recycle tree, read-only.
    void RecycleTreeClick();
    void mnuRestoreClick();
    void mnuDelete5Click();
    void mnuDeleteAllClick();
    QWidget* Panel8 = nullptr;
    RecycleImage* imgRecycle = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QMenu* RecycleMenu = nullptr;

    // ----- notebooks (MainNotes.cpp) and the note tree (NoteTreePane)
    void NotebooksPopupPopup();
    // Opens the packed notebook of that name from the data folder.
    void MenuClick(const QString& Name);
    void mnuAddChildNoteClick() { tbAddNoteClick(); }
    NoteTreePane* noteTreePane() const { return m_notePane; }

    // ----- the reminders page (MainReminders.cpp)
    // Adds a reminder in the Setup Reminder dialog, opened with the preset; then lists the calendar's day.
    void tbAddReminderClick();
    void New3Click();
    void Edit1Click();
    void Delete2Click();
    void mnuNewStickerClick();
    void RunMissedReminders();
    // Lists the reminders of the calendar's date.
    void CalendarClick();
    // Lists the reminders of the category selected in the tree.
    void RTreeClick();
    // Edits the selected row's reminder in the Setup Reminder dialog.
    void RViewDblClick();
    void tbRunReminderClick();
    void tbMakeCompleteClick();
    void tbDeleteReminderClick();
    // A new reminder with the open note's text.
    void mnuAddReminderClick();
    // Lists again what the list showed last (a category or the calendar's day).
    void refreshReminderList();
    // The identifier of the reminder on the selected row, empty when none.
    QString selectedReminderId() const;
    // The preset the next add command opens with: its text, and its date when UsePresetDate is set.
    // The add command clears UsePresetDate and empties PresetText.
    QString PresetText;
    QDateTime PresetDate;
    bool UsePresetDate = false;
    QTreeView* RView = nullptr;
    ReminderListModel* reminderList() const { return m_reminderList; }
    QToolBar* ToolBar6 = nullptr;
    QMenu* ReminderPopup = nullptr;

private:
    void createReminderPage();
    // The list follows the collection and the category tree is the collection's tree for scripts.
    void attachReminderCollection();
    ReminderListModel* m_reminderList = nullptr;

public:

    // ----- commands of the tasks page
    void tbNewProject2Click();
    void tbNewTaskClick();
    void tbEditTaskClick();
    void tbDeleteItemClick();
    void mnuNewTaskClick();
    void mnuNewProject1Click() { tbNewProject2Click(); }
    void mnuAddTask2Click() { tbNewTaskClick(); }
    void mnuEdit2Click() { tbEditTaskClick(); }
    void vtTaskDblClick() { tbEditTaskClick(); }
    void mnuDelete4Click() { tbDeleteItemClick(); }
    // A reminder at the start or before the end of the selected project or task.
    void tbLinkReminderClick() { mnuOnStartClick(); }
    void mnuOnStartClick();
    void mnuOnEndClick();
    // The text of a cell of the task tree, from the projects now.
    QString vtTaskGetText(const QModelIndex& node, int column) const;
    // The image number of a cell of the task tree; -1 for none.
    int vtTaskGetImageIndex(const QModelIndex& node, int column) const;
    // Selects the item in the task tree (when it is there); the tree follows the projects itself.
    void reloadTaskTree(const QString& selectId = QString());
    // The task tree's model of the projects.
    widgets::ProjectTreeModel* taskModel() const { return m_taskModel; }
    QToolBar* ToolBar7 = nullptr; // the tasks page's tool bar
    QMenu* PopupMenu6 = nullptr;  // the task tree's context menu

    // ----- scripts
    void RunScript1Click();
    void AlignCenter3Click();
    // Runs a script file as "MainScript" in the named language ("paxPascal", "paxC", "paxBasic",
    // "paxJavaScript"); script errors show in a "PAXScript" box, other failures throw.
    void RunScriptFile(const QString& FileName, const QString& LanguageName);
    // The scripter all scripts of the window run on (made at start-up).
    std::unique_ptr<scripting::ScriptHost> PaxScripter;
    // Asks for the script file to run: the file and the filter (1..5) chosen; false on Cancel.
    // Tests put their own answer in place.
    std::function<bool(QString& fileName, int& filterIndex)> askScriptFile;
    // What a script printed, shown once Run Script has ended (a box unless tests put their own in place).
    std::function<void(const QString& text)> showScriptOutput;
    void showOutputOfScript();
    // The script editor window, wired to the main scripter (AlignCenter3Click shows it modally).
    std::unique_ptr<scripting::TfrmScriptEditor> makeScriptEditor();

    // ----- the data objects, owned for the whole run (scripts see them by these names)
    std::unique_ptr<THashManager> HashManager;
    std::unique_ptr<TCipherManager> CryptManager;
    std::unique_ptr<TNoteBook> NoteBook;
    std::unique_ptr<TNoteBook> Recycle;
    std::unique_ptr<TReminderCollection> ReminderCollection;
    std::unique_ptr<TSFProjectManager> PM;

    // ----- controls (public: the pages' own code and the scripts reach them)
    QToolBar* ToolBar1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* tsNotes = nullptr;
    QWidget* tsReminders = nullptr;
    QWidget* tsTasks = nullptr;
    QSplitter* Splitter1 = nullptr;
    QTabWidget* PageControl3 = nullptr; // left pane: "Notes Tree", "Search", "Tag Filter"
    QWidget* tsTree = nullptr;
    QTreeWidget* RecycleTree = nullptr;
    QWidget* pnlEditor = nullptr; // the right pane; the note editor lives here
    QVBoxLayout* pnlEditorLayout = nullptr;
    QTreeWidget* RTree = nullptr;
    QCalendarWidget* Calendar = nullptr;
    QWidget* pnlReminders = nullptr; // the reminders list and its tool bar live here
    QTreeView* vtTask = nullptr;
    QLabel* lblStatus = nullptr;
    WorkspaceEditor* Editor = nullptr;
    QWidget* EditorPane = nullptr;         // the ruler above the editor
    rtf::RulerWidget* RVRuler1 = nullptr;
    QListWidget* LinkView = nullptr;
    rtf::EditorActions* EditorActions = nullptr; // the editor's stock actions
    QToolBar* ToolBar2 = nullptr;
    QToolBar* ToolBar3 = nullptr;
    QToolBar* ToolBar4 = nullptr;
    QFontComboBox* cmbFont = nullptr;
    QComboBox* cmbFontSize = nullptr;
    QToolButton* tbTable = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QWidget* Panel3 = nullptr;          // right of the editor: the tags grid
    ValueListGrid* Tags = nullptr;      // the tags of the note in the editor
    QMenu* PopupMenu5 = nullptr;        // the tags grid's context menu
    // The Tag Filter page (MainTagFilter.cpp).
    TagFilterPage* tagFilterPage() const { return m_tagFilterPage; }
    // The folder of the saved filters.
    static QString filtersFolder();

    QSystemTrayIcon* CoolTrayIcon1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QMenu* mnuReopen = nullptr;
    QMenu* mnuNotebook = nullptr;
    QMenu* mnuNotebookOpen = nullptr;
    QMenu* NotebooksPopup = nullptr;

    // The recent notes, slot 0 the most recent; always kRecentCount slots, empty ones included.
    QStringList RecentNotes;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void createPages();
    void createMenus();
    void createToolBar();
    void createTray();
    void createNotesWorkspace();
    void createNoteTree();
    void createSearchPage();
    void createLinks();
    void createTasksPage();
    // The tasks page's reminder commands.
    void taskReminder(bool atEnd);
    // Writes the projects file, rebuilds the task tree selecting 'selectId', and tells the
    // user when the file could not be written ('what' names what was not saved).
    void saveTasksAndShow(const QString& selectId, const QString& what);
    // The identifier on the selected node of the task tree; false when none is selected.
    bool selectedTaskNode(QString& id) const;
    // Reads what another program wrote to the projects file since this one last read or wrote
    // it, and rebuilds the task tree; false when nothing changed.
    bool refreshTasks();
    // After a refresh, true when a project or task has this identifier; otherwise the user
    // is told that it was deleted meanwhile.
    bool taskItemStillThere(const QString& id);
    widgets::ProjectTreeModel* m_taskModel = nullptr;
    void createRecycleArea();
    void dropRecycleView();
    // Shows the note tree in place of the recycled notes, opening nothing.
    void hideRecycledNotes();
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
    void fillNotebookList(QMenu* menu);
    // The images of the note tree's nodes, by TNodeImage.
    static QList<QIcon> noteTreeImages();
    // Selects the note and opens it (also when it is selected already).
    void openNote(const QString& id);
    QAction* act(const QString& name, const QString& text);

    // The start-up steps.
    void createManagers();
    void registerHotKeys();
    void releaseHotKeys();
    void setUpScripts();
    void createFolders();
    void createReminders();
    void createNoteBook();
    void createRecycle();
    bool openCommandLineNotebook(const QString& argument);
    void loadProjects();
    void showWelcomeBalloon();
    void startWatching();

    // Saves what both Exit and the session end save after the notebook and the settings:
    // the projects, then the recycle notebook (packed), each even when the other fails.
    void saveProjectsAndRecycle();
    void finalClose();
    // Exit or the session's end while a script runs: the script is stopped first (its boxes close)
    // and the program ends once it has returned. True when that is under way.
    enum class EndAfterScript { None, Exit, Session };
    bool stopScriptFirst(EndAfterScript how);
    void endAfterScript();

    QString m_programFile;
    EndAfterScript m_endAfterScript = EndAfterScript::None;
    bool m_exiting = false;
    bool m_loadingNotebook = false;
    bool m_ending = false;
    bool m_finalClose = false;
    bool m_driveQuestionOpen = false;
    bool m_hotKeysLogged = false;
    int m_splitterWidth = 0;
    bool m_noteBookReady = false; // the open notebook has been read (or made) since its file was named

    EditorBinding m_binding;             // the note the editor holds
    NoteLoader* m_noteLoader = nullptr;  // reads large note files in the background
    PlainNoteView* m_plainView = nullptr; // shows a note too large for the editor, in place of it
    QLabel* m_noteMessage = nullptr;     // above the editor: the note is still being read, or is in the plain view
    // 'password' only for a locked note, shown as LockedOpen.
    void showLoadedNote(EditorBinding::Kind kind, const QString& noteId, const QString& filePath,
                        NoteLoadResult&& result, const QString& password = QString());
    void noteLoaded();
    void noteViewCleared();
    // Reads and writes the notes' files, and keeps the content of those whose write failed for the next save.
    core::notebook::NoteBodies m_noteBodies;
    QStringList m_notSavedAtExit;        // what Exit could not save, shown once at its end
    // Writes the kept content of notes whose write failed; drops what belongs to no note any more.
    void writeUnsavedNotes();
    NoteTreePane* m_notePane = nullptr;  // the note tree
    bool m_treeEventsHeld = false;       // the tree's selection events open nothing
    QString m_tagsNoteId;                // the note the tags grid shows
    void createTagsGrid();
    void createTagFilterPage();
    TagFilterPage* m_tagFilterPage = nullptr;
    bool m_updatingFontCombos = false;
    SearchPage* m_searchPage = nullptr;

    os::HotKeys* m_hotKeys = nullptr;
    os::SessionEnd* m_sessionEnd = nullptr;
    os::DriveWatch* m_driveWatch = nullptr;
};

