// The main window's menus, tool bar and tray menu.
#include "app/Main.h"
#include "app/RemindersPage.h"
#include "app/TasksPage.h"

#include "platform/icons/Icons.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// The icon of a command of the tool bar or the menus, by the item's name.
QString iconOf(const QString& name)
{
    // Built once, on the first call. Keys are QAction object names and values are theme icon names
    // handed to icons::get. A tool bar button and its menu twin, such as tbAddNote and New1, share
    // one icon.
    static const QHash<QString, QString> names = {
        {QStringLiteral("tbNewNotebook"), QStringLiteral("document-new")},
        {QStringLiteral("New2"), QStringLiteral("document-new")},
        {QStringLiteral("tbAddNote"), QStringLiteral("list-add")},
        {QStringLiteral("New1"), QStringLiteral("list-add")},
        {QStringLiteral("tbRenameNote"), QStringLiteral("edit-rename")},
        {QStringLiteral("Rename1"), QStringLiteral("edit-rename")},
        {QStringLiteral("tbTagEditor"), QStringLiteral("tag")},
        {QStringLiteral("tbDeleteNote"), QStringLiteral("edit-delete")},
        {QStringLiteral("Delete1"), QStringLiteral("edit-delete")},
        {QStringLiteral("tbFindNote"), QStringLiteral("edit-find")},
        {QStringLiteral("Find1"), QStringLiteral("edit-find")},
        {QStringLiteral("rvActionQuickPrint1"), QStringLiteral("document-print")},
        {QStringLiteral("rvActionPrintPreview1"), QStringLiteral("document-print-preview")},
        {QStringLiteral("rvActionSaveAs2"), QStringLiteral("document-save-as")},
        {QStringLiteral("tbLockNote"), QStringLiteral("object-locked")},
        {QStringLiteral("tbUnlockNote"), QStringLiteral("object-unlocked")},
        {QStringLiteral("tbAddReminder"), QStringLiteral("appointment-new")},
        {QStringLiteral("New3"), QStringLiteral("appointment-new")},
        {QStringLiteral("tbAddProject"), QStringLiteral("project-development")},
        {QStringLiteral("AddProject1"), QStringLiteral("project-development")},
        {QStringLiteral("AddTask1"), QStringLiteral("view-task")},
        {QStringLiteral("SaveNotes"), QStringLiteral("document-save")},
    };
    // QHash::value gives an empty string for a name not in the table; createMenus reads empty as
    // no icon, so such an action keeps none.
    return names.value(name);
}

} // namespace

// Builds the menu bar in the order Note, Insert, Notebook, Reminder, Task, Extensions, Help. Each
// command is made by act from an object name and a caption, given its handler through addCommand
// where it has one, and added to its menu. Other code finds the actions by these object names:
// createNoteTree looks up New1 and rvActionSaveAs1, and iconOf keys on them.
void MainWindow::createMenus()
{
    // Note
    QMenu* note = menuBar()->addMenu(QStringLiteral("Note"));
    note->setObjectName(QStringLiteral("Note1"));
    QAction* a = act(QStringLiteral("New1"), QStringLiteral("New"));
    // The lambda reaches the note pane only when the command fires, so the pane need not be ready
    // while the menu is built.
    addCommand(a, [this] { addChildNote(); });
    note->addAction(a);
    a = act(QStringLiteral("Rename1"), QStringLiteral("Rename"));
    addCommand(a, [this] { renameSelectedNote(); });
    note->addAction(a);
    a = act(QStringLiteral("Delete1"), QStringLiteral("Delete"));
    addCommand(a, [this] { deleteSelectedNote(); });
    note->addAction(a);
    note->addSeparator();
    // The editor binds its own Save As and Print actions to these.
    note->addAction(act(QStringLiteral("rvActionSaveAs1"), QStringLiteral("Save As...")));
    note->addAction(act(QStringLiteral("rvActionPrint1"), QStringLiteral("Print...")));
    note->addSeparator();
    a = act(QStringLiteral("Find1"), QStringLiteral("Find"));
    addCommand(a, [this] { findNotes(); });
    note->addAction(a);
    note->addSeparator();
    a = act(QStringLiteral("Exit1"), QStringLiteral("Exit"));
    addCommand(a, [this] { exitProgram(); });
    note->addAction(a);

    // Insert: the editor binds these.
    QMenu* insert = menuBar()->addMenu(QStringLiteral("Insert"));
    insert->setObjectName(QStringLiteral("Insert1"));
    insert->addAction(act(QStringLiteral("rvActionInsertFile1"), QStringLiteral("File...")));
    insert->addAction(act(QStringLiteral("rvActionInsertPicture1"), QStringLiteral("Picture...")));
    insert->addAction(act(QStringLiteral("rvActionInsertSymbol1"), QStringLiteral("Symbol...")));
    insert->addAction(act(QStringLiteral("rvActionInsertText1"), QStringLiteral("Text...")));
    insert->addAction(act(QStringLiteral("rvActionInsertTable1"), QStringLiteral("Table...")));

    // Notebook: its Open list is made each time the menu opens.
    QMenu* notebook = menuBar()->addMenu(QStringLiteral("Notebook"));
    notebook->setObjectName(QStringLiteral("Notebook1"));
    // aboutToShow fires each time the Notebook menu opens, so the Open list is rebuilt from the
    // folder's current contents and shows notebooks made or removed since the last look.
    connect(notebook, &QMenu::aboutToShow, this, [this] { fillOpenNotebookMenu(); });
    a = act(QStringLiteral("New2"), QStringLiteral("New"));
    addCommand(a, [this] { newNotebook(); });
    notebook->addAction(a);
    // Kept as a member because fillOpenNotebookMenu fills this submenu later; it holds no items
    // until the menu first opens.
    m_notebookOpenMenu = notebook->addMenu(QStringLiteral("Open"));
    m_notebookOpenMenu->setObjectName(QStringLiteral("Open1"));
    a = act(QStringLiteral("SaveNotes"), QStringLiteral("Save"));
    addCommand(a, [this] { saveAndPackNotebook(); });
    notebook->addAction(a);

    // Reminder
    QMenu* reminder = menuBar()->addMenu(QStringLiteral("Reminder"));
    reminder->setObjectName(QStringLiteral("Reminder1"));
    a = act(QStringLiteral("New3"), QStringLiteral("New"));
    // m_remindersPage is dereferenced only when the command fires, not here, so it must exist by
    // the time the user can pick the item.
    addCommand(a, [this] { m_remindersPage->addReminder(); });
    reminder->addAction(a);
    a = act(QStringLiteral("Edit1"), QStringLiteral("Edit"));
    addCommand(a, [this] { m_remindersPage->editSelectedReminder(); });
    reminder->addAction(a);
    a = act(QStringLiteral("Delete2"), QStringLiteral("Delete"));
    addCommand(a, [this] { m_remindersPage->deleteSelectedReminder(); });
    reminder->addAction(a);

    // Task
    QMenu* task = menuBar()->addMenu(QStringLiteral("Task"));
    task->setObjectName(QStringLiteral("Task1"));
    a = act(QStringLiteral("AddProject1"), QStringLiteral("Add Project"));
    addCommand(a, [this] { m_tasksPage->addProject(); });
    task->addAction(a);
    a = act(QStringLiteral("AddTask1"), QStringLiteral("Add Task"));
    addCommand(a, [this] { m_tasksPage->addTask(); });
    task->addAction(a);
    a = act(QStringLiteral("EditTask1"), QStringLiteral("Edit Task"));
    addCommand(a, [this] { m_tasksPage->editSelectedTask(); });
    task->addAction(a);
    a = act(QStringLiteral("DeleteTask1"), QStringLiteral("Delete Task"));
    addCommand(a, [this] { m_tasksPage->deleteSelectedItem(); });
    task->addAction(a);

    // Extensions
    QMenu* ext = menuBar()->addMenu(QStringLiteral("Extensions"));
    ext->setObjectName(QStringLiteral("Extensions1"));
    a = act(QStringLiteral("RunScript1"), QStringLiteral("Run Script..."));
    addCommand(a, [this] { chooseAndRunScript(); });
    ext->addAction(a);
    a = act(QStringLiteral("AlignCenter3"), QStringLiteral("Script Editor"));
    addCommand(a, [this] { showScriptEditor(); });
    ext->addAction(a);

    // Help
    QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("Help1"));
    a = act(QStringLiteral("LoadHelp1"), QStringLiteral("Load Help"));
    addCommand(a, [this] { openHelpNotebook(); });
    help->addAction(a);
    a = act(QStringLiteral("About1"), QStringLiteral("About"));
    addCommand(a, [this] { showAbout(); });
    help->addAction(a);

    // Icons are set in one pass after all menus exist. Every QAction found under the window at
    // this point whose object name is in the table gets its icon. Actions made later, such as the
    // tool bar's, set their own icons in createToolBar.
    for (QAction* item : findChildren<QAction*>())
        if (const QString icon = iconOf(item->objectName()); !icon.isEmpty())
            item->setIcon(icons::get(icon));
}

// Builds the one tool bar. Several buttons run the same commands as menu items, but they are
// separate actions with their own tb object names.
void MainWindow::createToolBar()
{
    QToolBar* toolBar = addToolBar(QStringLiteral("Main"));
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setMovable(false);
    // The buttons have hints, not captions: icons with the hint as tool tip.
    toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);

    // Makes one button: an action with the given object name and caption, the hint as tool tip,
    // and the icon iconOf gives for the name. An empty handler means the editor binds the action
    // itself, so no command is attached. The action is returned so that a caller can add a
    // drop-down, as the notebook button does.
    auto button = [this, toolBar](const QString& name, const QString& text, const QString& hint,
                                  std::function<void()> handler) {
        QAction* a = act(name, text);
        a->setToolTip(hint);
        a->setIcon(icons::get(iconOf(name)));
        if (handler)
            addCommand(a, std::move(handler));
        toolBar->addAction(a);
        return a;
    };

    QAction* notebookButton = button(QStringLiteral("tbNewNotebook"), QStringLiteral("Notebook"),
                                     QStringLiteral("New Notebook"), [this] { newNotebook(); });
    // The notebook button's drop-down, parented to the window so that it lives as long as the
    // window; it lists notebooks through fillNotebooksPopup.
    m_notebooksPopup = new QMenu(this);
    m_notebooksPopup->setObjectName(QStringLiteral("NotebooksPopup"));
    notebookButton->setMenu(m_notebooksPopup);
    // widgetForAction gives the QToolButton the tool bar made for the action, or null.
    // MenuButtonPopup splits that button: its face runs New Notebook and its arrow opens the list.
    if (auto* tb = qobject_cast<QToolButton*>(toolBar->widgetForAction(notebookButton)))
        tb->setPopupMode(QToolButton::MenuButtonPopup);

    // The F7 in the hint is the shortcut createNoteTree gives the menu's New1 action; this action
    // has no shortcut of its own, and both run addChildNote.
    button(QStringLiteral("tbAddNote"), QStringLiteral("Add"), QStringLiteral("Add Note (F7)"),
           [this] { addChildNote(); });
    button(QStringLiteral("tbRenameNote"), QStringLiteral("Rename"), QStringLiteral("Rename"),
           [this] { renameSelectedNote(); });
    button(QStringLiteral("tbTagEditor"), QStringLiteral("Tags"), QStringLiteral("Tag Editor"),
           [this] { editTags(); });
    button(QStringLiteral("tbDeleteNote"), QStringLiteral("Delete"), QStringLiteral("Delete Note (Del)"),
           [this] { deleteSelectedNote(); });
    button(QStringLiteral("tbFindNote"), QStringLiteral("Find"), QStringLiteral("Find Note"),
           [this] { findNotes(); });
    toolBar->addSeparator();
    // The editor binds these.
    button(QStringLiteral("rvActionQuickPrint1"), QStringLiteral("Print"), QStringLiteral("Print"), {});
    button(QStringLiteral("rvActionPrintPreview1"), QStringLiteral("Preview"), QStringLiteral("Print Preview"), {});
    button(QStringLiteral("rvActionSaveAs2"), QStringLiteral("Save"), QStringLiteral("Save to File"), {});
    toolBar->addSeparator();
    // Lock and Unlock go to the note pane. Its lockRequested and unlockRequested signals, wired in
    // createNoteTree, lead to LockNoteTree and UnlockNoteTree.
    button(QStringLiteral("tbLockNote"), QStringLiteral("Lock"), QStringLiteral("Lock Note"),
           [this] { lockSelectedNote(); });
    button(QStringLiteral("tbUnlockNote"), QStringLiteral("Unlock"), QStringLiteral("Unlock Note"),
           [this] { unlockSelectedNote(); });
    toolBar->addSeparator();
    // Unlike the Reminder menu's New, which calls m_remindersPage->addReminder directly, this
    // button goes through the window's own addReminder.
    button(QStringLiteral("tbAddReminder"), QStringLiteral("Reminder"), QStringLiteral("Add Reminder"),
           [this] { addReminder(); });
    // As in the Task menu, m_tasksPage is reached only when the button is clicked.
    button(QStringLiteral("tbAddProject"), QStringLiteral("Project"), QStringLiteral("Add Project"),
           [this] { m_tasksPage->addProject(); });
}
