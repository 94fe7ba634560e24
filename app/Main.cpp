// Vardelle's main window: construction, pages and the command guard.
#include "app/Main.h"

#include "app/AppIcon.h"
#include "app/NoteTreePane.h"
#include "app/EditorPanel.h"
#include "app/RemindersPage.h"
#include "app/TasksPage.h"
#include "app/WorkspaceEditor.h"
#include "core/CommandGuard.h"
#include "core/Error.h"
#include "core/Log.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
MainWindow* s_current = nullptr;
}

MainWindow* MainWindow::current()
{
    return s_current;
}

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    s_current = this;
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Vardelle"));
    setWindowIcon(appIcon());
    // Every dialog of the program carries the program's icon.
    QApplication::setWindowIcon(appIcon());
    for (int i = 0; i < kRecentCount; ++i)
        RecentNotes.append(QString());
    createPages();
    createMenus();
    createToolBar();
    createTray();
    createNotesWorkspace();
    createReminderPage();
    createSearchPage();
    createTasksPage();
    createRecycleArea();
    createTagFilterPage();
}

MainWindow::~MainWindow()
{
    // The notes workspace's widgets outlive this object's members while the window goes: they
    // must not call back into it (a focus change or a selection change while they are deleted).
    for (QWidget* w : {static_cast<QWidget*>(m_editorPanel), static_cast<QWidget*>(m_notePane)})
        if (w)
            disconnect(w, nullptr, this, nullptr);
    FormDestroy();
    if (s_current == this)
        s_current = nullptr;
}

void MainWindow::createPages()
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setDocumentMode(true);

    // Notes: the left pane with the tree, search and tag filter; the editor on the right.
    tsNotes = new QWidget;
    tsNotes->setObjectName(QStringLiteral("tsNotes"));
    auto* notesLayout = new QVBoxLayout(tsNotes);
    notesLayout->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Horizontal, tsNotes);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    PageControl3 = new QTabWidget(Splitter1);
    PageControl3->setObjectName(QStringLiteral("PageControl3"));
    tsTree = new QWidget;
    auto* treeLayout = new QVBoxLayout(tsTree);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    m_notePane = new NoteTreePane([this] { return m_noteBookReady; }, tsTree);
    treeLayout->addWidget(m_notePane);
    PageControl3->addTab(tsTree, QStringLiteral("Notes Tree"));
    m_editorPanel = new EditorPanel(workspaceSources(), Splitter1);
    Splitter1->addWidget(PageControl3);
    Splitter1->addWidget(m_editorPanel);
    Splitter1->setStretchFactor(1, 1);
    notesLayout->addWidget(Splitter1);

    // Reminders: the category tree and the calendar on the left, the list on the right.
    m_remindersPage = new RemindersPage([this] { return ReminderCollection.get(); });

    // Tasks: the task tree.
    m_tasksPage = new TasksPage([this] { return PM.get(); });

    PageControl1->addTab(tsNotes, QStringLiteral("Notes"));
    PageControl1->addTab(m_remindersPage, QStringLiteral("Reminders"));
    PageControl1->addTab(m_tasksPage, QStringLiteral("Tasks"));
    setCentralWidget(PageControl1);

    lblStatus = new QLabel(this);
    statusBar()->addWidget(lblStatus, 1);
}

QAction* MainWindow::act(const QString& name, const QString& text)
{
    auto* a = new QAction(text, this);
    a->setObjectName(name);
    return a;
}

void MainWindow::addCommand(QAction* action, std::function<void()> handler)
{
    connect(action, &QAction::triggered, this, [handler = std::move(handler)] { core::runGuarded(handler); });
}

bool MainWindow::runStep(const QString& name, const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        core::writeLog(name + QStringLiteral(": ") + core::exceptionText(e));
    } catch (...) {
        core::writeLog(name + QStringLiteral(": Unknown error"));
    }
    return false;
}
