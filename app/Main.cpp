// Vardelle's main window: construction, pages and the command guard.
#include "app/Main.h"

#include "app/AppIcon.h"
#include "app/NoteTreePane.h"
#include "app/WorkspaceEditor.h"
#include "core/CommandGuard.h"
#include "core/Error.h"
#include "core/Log.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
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
    createLinks();
    createTasksPage();
    createTagsGrid();
    createRecycleArea();
    createTagFilterPage();
}

MainWindow::~MainWindow()
{
    // The notes workspace's widgets outlive this object's members while the window goes: they
    // must not call back into it (a focus change or a selection change while they are deleted).
    for (QWidget* w : {static_cast<QWidget*>(Editor), static_cast<QWidget*>(m_notePane), static_cast<QWidget*>(LinkView)})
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
    pnlEditor = new QWidget(Splitter1);
    pnlEditor->setObjectName(QStringLiteral("pnlEditor"));
    pnlEditorLayout = new QVBoxLayout(pnlEditor);
    pnlEditorLayout->setContentsMargins(0, 0, 0, 0);
    Splitter1->addWidget(PageControl3);
    Splitter1->addWidget(pnlEditor);
    Splitter1->setStretchFactor(1, 1);
    notesLayout->addWidget(Splitter1);
    // The recycle notebook's tree; the recycle bin view shows it.
    RecycleTree = new QTreeWidget(tsNotes);
    RecycleTree->setObjectName(QStringLiteral("RecycleTree"));
    RecycleTree->setHeaderHidden(true);
    RecycleTree->hide();

    // Reminders: the category tree and the calendar on the left, the list on the right.
    tsReminders = new QWidget;
    tsReminders->setObjectName(QStringLiteral("tsReminders"));
    auto* remLayout = new QHBoxLayout(tsReminders);
    remLayout->setContentsMargins(0, 0, 0, 0);
    auto* remSplitter = new QSplitter(Qt::Horizontal, tsReminders);
    auto* remLeft = new QWidget(remSplitter);
    auto* remLeftLayout = new QVBoxLayout(remLeft);
    remLeftLayout->setContentsMargins(0, 0, 0, 0);
    RTree = new QTreeWidget(remLeft);
    RTree->setObjectName(QStringLiteral("RTree"));
    RTree->setHeaderHidden(true);
    Calendar = new QCalendarWidget(remLeft);
    Calendar->setObjectName(QStringLiteral("Calendar"));
    remLeftLayout->addWidget(RTree, 1);
    remLeftLayout->addWidget(Calendar);
    pnlReminders = new QWidget(remSplitter);
    pnlReminders->setObjectName(QStringLiteral("pnlReminders"));
    new QVBoxLayout(pnlReminders);
    remSplitter->addWidget(remLeft);
    remSplitter->addWidget(pnlReminders);
    remSplitter->setStretchFactor(1, 1);
    remLayout->addWidget(remSplitter);

    // Tasks: the task tree.
    tsTasks = new QWidget;
    tsTasks->setObjectName(QStringLiteral("tsTasks"));
    auto* taskLayout = new QVBoxLayout(tsTasks);
    taskLayout->setContentsMargins(0, 0, 0, 0);
    vtTask = new QTreeView(tsTasks);
    vtTask->setObjectName(QStringLiteral("vtTask"));
    taskLayout->addWidget(vtTask);

    PageControl1->addTab(tsNotes, QStringLiteral("Notes"));
    PageControl1->addTab(tsReminders, QStringLiteral("Reminders"));
    PageControl1->addTab(tsTasks, QStringLiteral("Tasks"));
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

void MainWindow::addTrayCommand(QAction* action, std::function<void()> handler)
{
    connect(action, &QAction::triggered, this, [handler = std::move(handler)] {
        // A command from outside the window must not run under an open dialog.
        if (QApplication::activeModalWidget())
            return;
        core::runGuarded(handler);
    });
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
