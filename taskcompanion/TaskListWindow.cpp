// Dorvane's main window.
#include "taskcompanion/TaskListWindow.h"

#include "core/AtomicFile.h"
#include "core/Clock.h"
#include "core/CommandGuard.h"
#include "core/DateText.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "core/projects/ProjectHost.h"
#include "widgets/Prompts.h"
#include "widgets/ProjectTreeModel.h"
#include "widgets/TaskDialog.h"
#include "taskcompanion/Images.h"
#include "taskcompanion/ReportOptionsDialog.h"
#include "taskcompanion/TaskListFilter.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QUrl>

namespace dorvane {

namespace {

// The title of the main window and of every prompt it shows.
const QString kTitle = QStringLiteral("Dorvane");

void showError(QWidget* owner, const QString& text)
{
    widgets::Prompts::critical(owner, kTitle, text);
}

void showMessage(QWidget* owner, const QString& text)
{
    widgets::Prompts::information(owner, kTitle, text);
}

// Runs the dialog through Prompts::exec and tells whether the user accepted it.
bool accepted(QDialog& dialog)
{
    return widgets::Prompts::exec(dialog) == QDialog::Accepted;
}

} // namespace

TaskListWindow::TaskListWindow(QWidget* parent) : QMainWindow(parent), m_projectManager(std::make_unique<TSFProjectManager>())
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kTitle);
    setWindowIcon(programIcon());
    // A stay-on-top window with minimise and close buttons but no maximise button.
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    m_toolBar = addToolBar(QStringLiteral("ToolBar1"));
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setIconSize(QSize(24, 24));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Adds an action with the given picture, tooltip and object name. Its trigger runs the member
    // slot through core::guarded.
    auto button = [this](ToolImage image, const QString& hint, const char* name, void (TaskListWindow::*slot)()) {
        QAction* a = m_toolBar->addAction(toolImage(image), hint);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(hint);
        connect(a, &QAction::triggered, this, core::guarded([this, slot] { (this->*slot)(); }));
        return a;
    };
    button(ToolImage::CreateProject, QStringLiteral("Create Project"), "ToolButton1", &TaskListWindow::createProject);
    button(ToolImage::AddTask, QStringLiteral("Add New Task"), "ToolButton2", &TaskListWindow::addTask);
    button(ToolImage::EditTask, QStringLiteral("Edit Task"), "ToolButton3", &TaskListWindow::editSelectedTask);
    button(ToolImage::DeleteTask, QStringLiteral("Delete Task"), "ToolButton4", &TaskListWindow::deleteSelectedTask);
    m_toolBar->addSeparator();
    button(ToolImage::Options, QStringLiteral("Options"), "ToolButton10", &TaskListWindow::showOptions);
    button(ToolImage::SendReport, QStringLiteral("Send Report"), "ToolButton6", &TaskListWindow::sendReport);
    button(ToolImage::MakeReport, QStringLiteral("Make Report"), "ToolButton7", &TaskListWindow::makeReport);
    m_toolBar->addSeparator();
    button(ToolImage::About, QStringLiteral("About"), "ToolButton8", &TaskListWindow::showAbout);
    // Buttons of 31 by 30 pixels side by side, as designed: all nine fit the window's width, none
    // is pushed behind the tool bar's extension arrow.
    m_toolBar->layout()->setSpacing(0);
    m_toolBar->layout()->setContentsMargins(1, 0, 1, 0);
    // Separators are skipped; only real buttons get the fixed 31 by 30 size.
    for (QAction* a : m_toolBar->actions())
        if (QWidget* w = m_toolBar->widgetForAction(a); w && !a->isSeparator())
            w->setFixedSize(31, 30);

    // The break puts the date bar on its own line under the buttons.
    addToolBarBreak();
    m_dateBar = addToolBar(QStringLiteral("ToolBar2"));
    m_dateBar->setObjectName(QStringLiteral("ToolBar2"));
    m_dateBar->setMovable(false);
    m_dateBar->setFloatable(false);
    m_calendar = new QDateEdit(m_dateBar);
    m_calendar->setObjectName(QStringLiteral("Calendar"));
    m_calendar->setCalendarPopup(true);
    m_calendar->setDisplayFormat(core::shortDateFormat());
    m_calendar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_calendar->setMinimumWidth(120);
    m_dateBar->addWidget(m_calendar);

    using widgets::ProjectTreeModel;
    m_listModel = new ProjectTreeModel(m_projectManager.get(), ProjectTreeModel::Shape::Tasks,
                                       {{ProjectTreeModel::Column::Name, QStringLiteral("Task")},
                                        {ProjectTreeModel::Column::Project, QStringLiteral("Project")},
                                        {ProjectTreeModel::Column::Progress, QStringLiteral("Progress")}},
                                       this);
    // Priority goes to an image index and then to an icon. A priority outside 1 to 5 gives index
    // -1 and so a null icon.
    m_listModel->setDecoration([](const QModelIndex& index) {
        return priorityImage(priorityImageIndex(index.data(ProjectTreeModel::PriorityRole).toInt()));
    });
    // The view shows the filter, not the model, so it lists only tasks active at the filter's
    // moment. Its indexes are the filter's rows.
    m_listFilter = new TaskListFilter(this);
    m_listFilter->setSourceModel(m_listModel);
    m_taskList = new QTreeView(this);
    m_taskList->setObjectName(QStringLiteral("List"));
    m_taskList->setModel(m_listFilter);
    m_taskList->setRootIsDecorated(false);
    m_taskList->setUniformRowHeights(true);
    m_taskList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_taskList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_taskList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_taskList->setIconSize(QSize(16, 16));
    m_taskList->setColumnWidth(0, 100);
    m_taskList->setColumnWidth(1, 90);
    m_taskList->setColumnWidth(2, 60);
    setCentralWidget(m_taskList);
    connect(m_taskList, &QAbstractItemView::doubleClicked, this, core::guarded([this] { editSelectedTask(); }));

    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("StatusBar1"));
    setStatusBar(statusBar);

    placeWindow();
    // loadProjects runs before dateChanged is connected. If its setCalendarValue moves the date,
    // no calendarChanged follows, and loadProjects refreshes the list itself, so the list is
    // refreshed once.
    core::runGuarded([this] { loadProjects(); });
    connect(m_calendar, &QDateEdit::dateChanged, this, core::guarded([this] { calendarChanged(); }));
    // This comes after loading because the watcher needs the file name that loadProjects sets.
    watchProjectsFile();
}

// Watches the folder as well as the file, so a file created or replaced there is noticed. The file
// itself is added only if it exists. Every change restarts a 250 ms single-shot timer, so a burst
// of changes gives one refresh 250 ms after the last.
void TaskListWindow::watchProjectsFile()
{
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setSingleShot(true);
    m_refreshTimer->setInterval(250);
    connect(m_refreshTimer, &QTimer::timeout, this, core::guarded([this] { projectsFileChanged(); }));
    m_watcher = new QFileSystemWatcher(this);
    const QString file = m_projectManager->FileName();
    const QString folder = QFileInfo(file).absolutePath();
    if (QFileInfo(folder).isDir())
        m_watcher->addPath(folder);
    if (QFileInfo(file).isFile())
        m_watcher->addPath(file);
    auto later = [this](const QString&) { m_refreshTimer->start(); };
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, later);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, later);
}

void TaskListWindow::projectsFileChanged()
{
    // A file replaced by renaming is a new file: follow it again.
    const QString file = m_projectManager->FileName();
    // Adds the file again when it exists but is no longer among the watched files.
    if (QFileInfo(file).isFile() && !m_watcher->files().contains(file))
        m_watcher->addPath(file);
    // The list is refreshed only when Refresh succeeds and reports true. A failed or false result
    // leaves the list as it was.
    const core::Result<bool> replaced = m_projectManager->Refresh();
    if (replaced && replaced.value())
        RefreshList(calendarValue());
}

TaskListWindow::~TaskListWindow() = default;

// The window's right edge sits 2 pixels inside the work area's right edge. For a work area at x 0
// and 1920 wide, x is 1918 - kOuterWidth and y is kTop.
QPoint TaskListWindow::designedPosition(const QRect& workArea)
{
    return QPoint(workArea.x() + workArea.width() - kOuterWidth - 2, kTop);
}

void TaskListWindow::placeWindow()
{
    // The frame is the window manager's: until it is known, the client area gets the whole size.
    const QSize frame = frameGeometry().size() - geometry().size();
    // The client size is the outer target minus the frame's extra. Once framed, frame plus client
    // equals kOuterWidth by kOuterHeight.
    resize(kOuterWidth - frame.width(), kOuterHeight - frame.height());
    if (QScreen* s = screen())
        move(designedPosition(s->availableGeometry()));
}

void TaskListWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only the first show starts the placing retries; later shows keep the window where it is.
    if (m_placedAfterShow)
        return;
    m_placedAfterShow = true;
    placeWhenFramed(10);
}

void TaskListWindow::placeWhenFramed(int attempts)
{
    // Once the window manager has framed the window, fit the outer size and place the frame;
    // a slow window manager gets a few more looks.
    QTimer::singleShot(200, this, [this, attempts] {
        placeWindow();
        // Each try places the window. A new try follows only while the frame still equals the
        // client and tries remain. With 10 tries 200 ms apart that is at most about 2 seconds.
        if (frameGeometry().size() == geometry().size() && attempts > 1)
            placeWhenFramed(attempts - 1);
    });
}

void TaskListWindow::loadProjects()
{
    core::projects::setTaskImageIndex(1);
    // What saves cut short by a kill left beside the task list and the report options (only files
    // of our writes' naming, and none a running save still holds).
    const QString tasks = core::projects::tasksFilePath();
    for (const QString& folder : {QFileInfo(tasks).absolutePath(), core::programFolder()})
        core::removeStaleTemporaries(folder);
    m_projectManager->setFileName(tasks);
    // A failed load is shown, but the window still goes on to set the date and fill the list.
    if (const core::Result<> loaded = m_projectManager->Load(); !loaded)
        showError(this, loaded.error().message);
    // Starts the calendar at the current date and time of day.
    setCalendarValue(core::Clock::now());
    RefreshList(calendarValue());
}

QDateTime TaskListWindow::calendarValue() const
{
    // The date editor keeps only the date, so the time of day comes from m_calendarTime, set by
    // setCalendarValue.
    return QDateTime(m_calendar->date(), m_calendarTime);
}

void TaskListWindow::setCalendarValue(const QDateTime& value)
{
    m_calendarTime = value.time();
    // setDate to the same date emits no dateChanged, so the list is refreshed here directly.
    if (m_calendar->date() == value.date())
        RefreshList(calendarValue());
    else
        m_calendar->setDate(value.date()); // calendarChanged refreshes
}

void TaskListWindow::calendarChanged()
{
    RefreshList(calendarValue());
}

void TaskListWindow::RefreshList(const QDateTime& when)
{
    // For today the current time is used, so tasks that ended earlier today drop out. Another day
    // uses the stored time. For example, tomorrow with 10:15 stored gives tomorrow at 10:15.
    QDateTime moment = when;
    const QDateTime now = core::Clock::now();
    if (moment.date() == now.date())
        moment = now;
    m_listFilter->setMoment(moment);
}

QString TaskListWindow::selectedTaskId() const
{
    // Single selection gives at most one row. An empty ID means nothing is selected, and the
    // callers then do nothing.
    const QModelIndexList rows = m_taskList->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return QString();
    return rows.first().data(widgets::ProjectTreeModel::IdRole).toString();
}

bool TaskListWindow::saveProjects()
{
    // Reports a failed save to the user and returns false, so callers can skip their success
    // message.
    const core::Result<> saved = m_projectManager->Save();
    if (saved)
        return true;
    showError(this, QStringLiteral("The tasks could not be saved: ") + saved.error().message);
    return false;
}

void TaskListWindow::createProject()
{
    const std::optional<QString> name =
        widgets::Prompts::text(this, QStringLiteral("Create New Project"), QStringLiteral("Enter Project Name"));
    // A cancelled prompt or an all-blank name adds nothing. Otherwise the name is added exactly as
    // typed, untrimmed.
    if (!name || name->trimmed().isEmpty())
        return;
    m_projectManager->AddProject(*name);
    if (saveProjects())
        showMessage(this, QStringLiteral("Project \"") + *name + QStringLiteral("\" successfully added."));
    // Refreshes the list even when saving failed, since the project is already in memory.
    RefreshList(calendarValue());
}

void TaskListWindow::addTask()
{
    TaskDialog dialog(m_projectManager.get(), TaskDialog::Layout::WithProjectSelector, this);
    // The start is a little before now, date and time alike (so just after midnight it is yesterday evening).
    const QDateTime now = core::Clock::now();
    TaskDialog::Values defaults;
    // -864000 ms is 864 s, about 14.4 minutes back. The end is the same time one day later and the
    // priority is 3.
    defaults.startDate = now.addMSecs(-864000);
    defaults.endDate = now.addDays(1);
    defaults.priority = 3;
    dialog.setValues(defaults);
    const TSFProjectCollection& projects = m_projectManager->Projects();
    dialog.setProjects(projects);
    dialog.setProjectSelectorVisible(true);
    // Name and project are checked only after OK. A failed check shows a message, adds no task and
    // still refreshes the list.
    if (!accepted(dialog))
        return;
    if (dialog.values().taskName.trimmed().isEmpty()) {
        showMessage(this, QStringLiteral("You should enter task name."));
    } else if (dialog.selectedProjectId().isEmpty()) {
        showMessage(this, QStringLiteral("You should enter a project before adding a task."));
    } else {
        // The index is looked up again after the dialog closes, because the projects may have
        // changed meanwhile.
        const int p = projects.GetProjectIndex(dialog.selectedProjectId());
        if (p < 0) {
            // Another program deleted the project while the dialog was open.
            showError(this, QStringLiteral("The project \"") + dialog.selectedProjectName() +
                            QStringLiteral("\" no longer exists; the task was not added."));
        } else {
            // AddTask returns the new task's ID. The dialog is pointed at it so SaveTask writes
            // the entered values into that task.
            const QString id = projects.Items(p)->AddTask(dialog.values().taskName);
            dialog.SetTaskID(id);
            QString error;
            if (!dialog.SaveTask(&error))
                showError(this, QStringLiteral("The tasks could not be saved: ") + error);
        }
    }
    RefreshList(calendarValue());
}

void TaskListWindow::editSelectedTask()
{
    const QString id = selectedTaskId();
    if (id.isEmpty())
        return;
    // Fills the dialog from the stored task. On Cancel the method returns without saving or
    // refreshing.
    TaskDialog dialog(m_projectManager.get(), TaskDialog::Layout::WithProjectSelector, this);
    dialog.SetTaskID(id);
    dialog.LoadTask();
    if (!accepted(dialog))
        return;
    QString error;
    if (!dialog.SaveTask(&error))
        showError(this, QStringLiteral("The task could not be saved: ") + error);
    RefreshList(calendarValue());
}

void TaskListWindow::deleteSelectedTask()
{
    const QString id = selectedTaskId();
    if (id.isEmpty())
        return;
    // Only Ok goes on; Cancel is the preset answer.
    if (widgets::Prompts::question(this, QStringLiteral("Task deleting"), QStringLiteral("Do you wish to delete the task?"),
                                   QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    TSFProjectCollection& projects = m_projectManager->Projects();
    // The first project whose tasks hold the ID is the one changed. If none holds it, nothing is
    // deleted or refreshed.
    for (int p = 0; p < projects.Count(); ++p) {
        TSFTaskCollection& tasks = projects.Items(p)->Tasks();
        if (tasks.GetTaskIndex(id) >= 0) {
            // The task goes with everything under it, as in Vardelle.
            tasks.DeleteChildTasks(id);
            // A failed save is already shown by saveProjects, and the list is refreshed either
            // way.
            saveProjects();
            RefreshList(calendarValue());
            return;
        }
    }
}

void TaskListWindow::showAbout()
{
    showMessage(this, QStringLiteral("Dorvane for Vardelle\n\nThe tasks of the moment, always in sight.\n"
                                     "Reads and writes the projects file Vardelle keeps beside it."));
}

QString TaskListWindow::templatePath()
{
    // The template sits in the program folder, for example programFolder()/TaskTemplate.ini.
    return core::programFolder() + QLatin1Char('/') + QLatin1String(kTemplateFileName);
}

void TaskListWindow::showOptions()
{
    ReportOptionsDialog form(this);
    form.LoadOptions(templatePath());
    if (!accepted(form))
        return;
    QString error;
    // Nothing is written if the dialog is cancelled. A write error is shown as IniFile reports it.
    if (!form.SaveOptions(templatePath(), &error))
        showError(this, error);
}

// One report row per row of the filtered list, in its order. A row whose ID no longer matches a
// task still appears with found false. The date mark becomes today's date, not the calendar's. The
// lines are returned whether or not they were also mailed.
QStringList TaskListWindow::BuildReport(bool mail)
{
    const ReportTemplate tmpl = readReportTemplate(templatePath());
    const QString today = core::dateToText(core::Clock::today());
    QList<ReportTask> rows;
    for (int i = 0; i < m_listFilter->rowCount(); ++i) {
        ReportTask row;
        const TSFTask* task = TaskDialog::findTask(
            *m_projectManager, m_listFilter->index(i, 0).data(widgets::ProjectTreeModel::IdRole).toString());
        row.found = task != nullptr;
        if (task) {
            row.taskName = task->TaskName();
            row.description = task->Description();
            row.progress = task->Progress();
            row.priority = task->Priority();
        }
        rows.append(row);
    }
    const QStringList lines = buildReportLines(tmpl, rows, today);
    if (mail)
        SendReportMail(tmpl.address, tmpl.cc, tmpl.bcc, replaceDateMark(tmpl.subject, today), reportText(lines));
    return lines;
}

void TaskListWindow::SendReportMail(const QString& address, const QString& cc, const QString& bcc, const QString& subject,
                              const QString& body)
{
    const QString url = mailtoUrl(address, cc, bcc, subject, body);
    // The URL is built percent-encoded, so it is given to QUrl as encoded text in strict mode.
    // When no program opens it, the failure is only logged and the user sees no message.
    if (!QDesktopServices::openUrl(QUrl::fromEncoded(url.toLatin1(), QUrl::StrictMode)))
        core::writeLog(QStringLiteral("No mail program took the report."));
}

void TaskListWindow::sendReport()
{
    BuildReport(true);
}

void TaskListWindow::makeReport()
{
    // The save dialog starts at Report.txt in the program folder. An empty path means it was
    // cancelled.
    const QString path = widgets::Prompts::saveFileName(this, QString(), core::programFolder() + QStringLiteral("/Report.txt"),
                                                        QStringLiteral("Text files (*.txt)"), QStringLiteral("txt"));
    if (path.isEmpty())
        return;
    const QStringList lines = BuildReport(false);
    // The report is written as UTF-8 with CR LF line ends, through writeFileAtomic. A failure is
    // shown.
    const core::Result<> written = core::writeFileAtomic(path, reportText(lines).toUtf8());
    if (!written)
        showError(this, written.error().message);
}

} // namespace dorvane
