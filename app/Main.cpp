// Vardelle's main window: construction, pages and the command guard.
#include "app/Main.h"

#include "app/AppIcon.h"
#include "app/NoteTreePane.h"
#include "app/ProgramEnd.h"
#include "app/EditorPanel.h"
#include "app/RemindersPage.h"
#include "app/TasksPage.h"
#include "app/WorkspaceEditor.h"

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
    // Made last, so that it goes last: the pages ask whether the program has ended while they go.
    createProgramEnd();
}

MainWindow::~MainWindow()
{
    // The notes workspace's widgets outlive this object's members while the window goes: they
    // must not call back into it (a focus change or a selection change while they are deleted).
    for (QWidget* w : {static_cast<QWidget*>(m_editorPanel), static_cast<QWidget*>(m_notePane)})
        if (w)
            disconnect(w, nullptr, this, nullptr);
    freeDataObjects();
    if (s_current == this)
        s_current = nullptr;
}

void MainWindow::createPages()
{
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->setDocumentMode(true);

    // Notes: the left pane with the tree, search and tag filter; the editor on the right.
    m_notesTab = new QWidget;
    m_notesTab->setObjectName(QStringLiteral("tsNotes"));
    auto* notesLayout = new QVBoxLayout(m_notesTab);
    notesLayout->setContentsMargins(0, 0, 0, 0);
    m_notesSplitter = new QSplitter(Qt::Horizontal, m_notesTab);
    m_notesSplitter->setObjectName(QStringLiteral("Splitter1"));
    m_leftPages = new QTabWidget(m_notesSplitter);
    m_leftPages->setObjectName(QStringLiteral("PageControl3"));
    m_treeTab = new QWidget;
    m_treeTab->setObjectName(QStringLiteral("tsTree"));
    auto* treeLayout = new QVBoxLayout(m_treeTab);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    m_notePane = new NoteTreePane([this] { return m_noteBookReady; }, m_treeTab);
    treeLayout->addWidget(m_notePane);
    m_leftPages->addTab(m_treeTab, QStringLiteral("Notes Tree"));
    m_editorPanel = new EditorPanel(workspaceSources(), m_notesSplitter);
    m_notesSplitter->addWidget(m_leftPages);
    m_notesSplitter->addWidget(m_editorPanel);
    m_notesSplitter->setStretchFactor(1, 1);
    notesLayout->addWidget(m_notesSplitter);

    // Reminders: the category tree and the calendar on the left, the list on the right.
    m_remindersPage = new RemindersPage([this] { return ReminderCollection.get(); });

    // Tasks: the task tree.
    m_tasksPage = new TasksPage([this] { return PM.get(); });

    m_pages->addTab(m_notesTab, QStringLiteral("Notes"));
    m_pages->addTab(m_remindersPage, QStringLiteral("Reminders"));
    m_pages->addTab(m_tasksPage, QStringLiteral("Tasks"));
    setCentralWidget(m_pages);

    auto* status = new QLabel(this);
    status->setObjectName(QStringLiteral("lblStatus"));
    statusBar()->addWidget(status, 1);
}

QAction* MainWindow::act(const QString& name, const QString& text)
{
    auto* a = new QAction(text, this);
    a->setObjectName(name);
    return a;
}

void MainWindow::addCommand(QAction* action, std::function<void()> handler)
{
    connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
}

bool MainWindow::runStep(const QString& name, const std::function<void()>& step)
{
    return ProgramEnd::runStep(name, step);
}
