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

const QString kTitle = QStringLiteral("Dorvane");

void showError(QWidget* owner, const QString& text)
{
    widgets::Prompts::critical(owner, kTitle, text);
}

void showMessage(QWidget* owner, const QString& text)
{
    widgets::Prompts::information(owner, kTitle, text);
}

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
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(24, 24));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto button = [this](ToolImage image, const QString& hint, const char* name, void (TaskListWindow::*slot)()) {
        QAction* a = ToolBar1->addAction(toolImage(image), hint);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(hint);
        connect(a, &QAction::triggered, this, core::guarded([this, slot] { (this->*slot)(); }));
        return a;
    };
    ToolButton1 =
        button(ToolImage::CreateProject, QStringLiteral("Create Project"), "ToolButton1", &TaskListWindow::ToolButton1Click);
    ToolButton2 =
        button(ToolImage::AddTask, QStringLiteral("Add New Task"), "ToolButton2", &TaskListWindow::ToolButton2Click);
    ToolButton3 = button(ToolImage::EditTask, QStringLiteral("Edit Task"), "ToolButton3", &TaskListWindow::ToolButton3Click);
    ToolButton4 =
        button(ToolImage::DeleteTask, QStringLiteral("Delete Task"), "ToolButton4", &TaskListWindow::ToolButton4Click);
    ToolBar1->addSeparator();
    ToolButton10 = button(ToolImage::Options, QStringLiteral("Options"), "ToolButton10", &TaskListWindow::ToolButton10Click);
    ToolButton6 =
        button(ToolImage::SendReport, QStringLiteral("Send Report"), "ToolButton6", &TaskListWindow::ToolButton6Click);
    ToolButton7 =
        button(ToolImage::MakeReport, QStringLiteral("Make Report"), "ToolButton7", &TaskListWindow::ToolButton7Click);
    ToolBar1->addSeparator();
    ToolButton8 = button(ToolImage::About, QStringLiteral("About"), "ToolButton8", &TaskListWindow::ToolButton8Click);
    // Buttons of 31 by 30 pixels side by side, as designed: all nine fit the window's width, none
    // is pushed behind the tool bar's extension arrow.
    ToolBar1->layout()->setSpacing(0);
    ToolBar1->layout()->setContentsMargins(1, 0, 1, 0);
    for (QAction* a : ToolBar1->actions())
        if (QWidget* w = ToolBar1->widgetForAction(a); w && !a->isSeparator())
            w->setFixedSize(31, 30);

    addToolBarBreak();
    ToolBar2 = addToolBar(QStringLiteral("ToolBar2"));
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->setMovable(false);
    ToolBar2->setFloatable(false);
    Calendar = new QDateEdit(ToolBar2);
    Calendar->setObjectName(QStringLiteral("Calendar"));
    Calendar->setCalendarPopup(true);
    Calendar->setDisplayFormat(core::shortDateFormat());
    Calendar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Calendar->setMinimumWidth(120);
    ToolBar2->addWidget(Calendar);

    using widgets::ProjectTreeModel;
    m_listModel = new ProjectTreeModel(m_projectManager.get(), ProjectTreeModel::Shape::Tasks,
                                       {{ProjectTreeModel::Column::Name, QStringLiteral("Task")},
                                        {ProjectTreeModel::Column::Project, QStringLiteral("Project")},
                                        {ProjectTreeModel::Column::Progress, QStringLiteral("Progress")}},
                                       this);
    m_listModel->setDecoration([](const QModelIndex& index) {
        return priorityImage(priorityImageIndex(index.data(ProjectTreeModel::PriorityRole).toInt()));
    });
    m_listFilter = new TaskListFilter(this);
    m_listFilter->setSourceModel(m_listModel);
    List = new QTreeView(this);
    List->setObjectName(QStringLiteral("List"));
    List->setModel(m_listFilter);
    List->setRootIsDecorated(false);
    List->setUniformRowHeights(true);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->setIconSize(QSize(16, 16));
    List->setColumnWidth(0, 100);
    List->setColumnWidth(1, 90);
    List->setColumnWidth(2, 60);
    setCentralWidget(List);
    connect(List, &QAbstractItemView::doubleClicked, this, core::guarded([this] { ListDblClick(); }));

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    setStatusBar(StatusBar1);

    placeWindow();
    core::runGuarded([this] { FormCreate(); });
    connect(Calendar, &QDateEdit::dateChanged, this, core::guarded([this] { CalendarChange(); }));
    watchProjectsFile();
}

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
    if (QFileInfo(file).isFile() && !m_watcher->files().contains(file))
        m_watcher->addPath(file);
    const core::Result<bool> replaced = m_projectManager->Refresh();
    if (replaced && replaced.value())
        RefreshList(calendarValue());
}

TaskListWindow::~TaskListWindow() = default;

QPoint TaskListWindow::designedPosition(const QRect& workArea)
{
    return QPoint(workArea.x() + workArea.width() - kOuterWidth - 2, kTop);
}

void TaskListWindow::placeWindow()
{
    // The frame is the window manager's: until it is known, the client area gets the whole size.
    const QSize frame = frameGeometry().size() - geometry().size();
    resize(kOuterWidth - frame.width(), kOuterHeight - frame.height());
    if (QScreen* s = screen())
        move(designedPosition(s->availableGeometry()));
}

void TaskListWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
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
        if (frameGeometry().size() == geometry().size() && attempts > 1)
            placeWhenFramed(attempts - 1);
    });
}

void TaskListWindow::FormCreate()
{
    core::projects::setTaskImageIndex(1);
    // What saves cut short by a kill left beside the task list and the report options (only files
    // of our writes' naming, and none a running save still holds).
    const QString tasks = core::projects::tasksFilePath();
    for (const QString& folder : {QFileInfo(tasks).absolutePath(), core::programFolder()})
        core::removeStaleTemporaries(folder);
    m_projectManager->setFileName(tasks);
    if (const core::Result<> loaded = m_projectManager->Load(); !loaded)
        showError(this, loaded.error().message);
    setCalendarValue(core::Clock::now());
    RefreshList(calendarValue());
}

QDateTime TaskListWindow::calendarValue() const
{
    return QDateTime(Calendar->date(), m_calendarTime);
}

void TaskListWindow::setCalendarValue(const QDateTime& value)
{
    m_calendarTime = value.time();
    if (Calendar->date() == value.date())
        RefreshList(calendarValue());
    else
        Calendar->setDate(value.date()); // CalendarChange refreshes
}

void TaskListWindow::CalendarChange()
{
    RefreshList(calendarValue());
}

void TaskListWindow::RefreshList(const QDateTime& when)
{
    QDateTime moment = when;
    const QDateTime now = core::Clock::now();
    if (moment.date() == now.date())
        moment = now;
    m_listFilter->setMoment(moment);
}

QString TaskListWindow::selectedTaskId() const
{
    const QModelIndexList rows = List->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return QString();
    return rows.first().data(widgets::ProjectTreeModel::IdRole).toString();
}

bool TaskListWindow::saveProjects()
{
    const core::Result<> saved = m_projectManager->Save();
    if (saved)
        return true;
    showError(this, QStringLiteral("The tasks could not be saved: ") + saved.error().message);
    return false;
}

void TaskListWindow::ToolButton1Click()
{
    const std::optional<QString> name =
        widgets::Prompts::text(this, QStringLiteral("Create New Project"), QStringLiteral("Enter Project Name"));
    if (!name || name->trimmed().isEmpty())
        return;
    m_projectManager->AddProject(*name);
    if (saveProjects())
        showMessage(this, QStringLiteral("Project \"") + *name + QStringLiteral("\" successfully added."));
    RefreshList(calendarValue());
}

void TaskListWindow::ToolButton2Click()
{
    TaskDialog dialog(m_projectManager.get(), TaskDialog::Layout::WithProjectSelector, this);
    // The start is a little before now, date and time alike (so just after midnight it is yesterday evening).
    const QDateTime now = core::Clock::now();
    TaskDialog::Values defaults;
    defaults.startDate = now.addMSecs(-864000);
    defaults.endDate = now.addDays(1);
    defaults.priority = 3;
    dialog.setValues(defaults);
    const TSFProjectCollection& projects = m_projectManager->Projects();
    dialog.setProjects(projects);
    dialog.setProjectSelectorVisible(true);
    if (!accepted(dialog))
        return;
    if (dialog.values().taskName.trimmed().isEmpty()) {
        showMessage(this, QStringLiteral("You should enter task name."));
    } else if (dialog.selectedProjectId().isEmpty()) {
        showMessage(this, QStringLiteral("You should enter a project before adding a task."));
    } else {
        const int p = projects.GetProjectIndex(dialog.selectedProjectId());
        if (p < 0) {
            // Another program deleted the project while the dialog was open.
            showError(this, QStringLiteral("The project \"") + dialog.selectedProjectName() +
                            QStringLiteral("\" no longer exists; the task was not added."));
        } else {
            const QString id = projects.Items(p)->AddTask(dialog.values().taskName);
            dialog.SetTaskID(id);
            QString error;
            if (!dialog.SaveTask(&error))
                showError(this, QStringLiteral("The tasks could not be saved: ") + error);
        }
    }
    RefreshList(calendarValue());
}

void TaskListWindow::ToolButton3Click()
{
    ListDblClick();
}

void TaskListWindow::ListDblClick()
{
    const QString id = selectedTaskId();
    if (id.isEmpty())
        return;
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

void TaskListWindow::ToolButton4Click()
{
    const QString id = selectedTaskId();
    if (id.isEmpty())
        return;
    if (widgets::Prompts::question(this, QStringLiteral("Task deleting"), QStringLiteral("Do you wish to delete the task?"),
                                   QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    TSFProjectCollection& projects = m_projectManager->Projects();
    for (int p = 0; p < projects.Count(); ++p) {
        TSFTaskCollection& tasks = projects.Items(p)->Tasks();
        if (tasks.GetTaskIndex(id) >= 0) {
            // The task goes with everything under it, as in Vardelle.
            tasks.DeleteChildTasks(id);
            saveProjects();
            RefreshList(calendarValue());
            return;
        }
    }
}

void TaskListWindow::ToolButton8Click()
{
    showMessage(this, QStringLiteral("Dorvane for Vardelle\n\nThe tasks of the moment, always in sight.\n"
                                     "Reads and writes the projects file Vardelle keeps beside it."));
}

QString TaskListWindow::templatePath()
{
    return core::programFolder() + QLatin1Char('/') + QLatin1String(kTemplateFileName);
}

void TaskListWindow::ToolButton10Click()
{
    ReportOptionsDialog form(this);
    form.LoadOptions(templatePath());
    if (!accepted(form))
        return;
    QString error;
    if (!form.SaveOptions(templatePath(), &error))
        showError(this, error);
}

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
    if (!QDesktopServices::openUrl(QUrl::fromEncoded(url.toLatin1(), QUrl::StrictMode)))
        core::writeLog(QStringLiteral("No mail program took the report."));
}

void TaskListWindow::ToolButton6Click()
{
    BuildReport(true);
}

void TaskListWindow::ToolButton7Click()
{
    const QString path = widgets::Prompts::saveFileName(this, QString(), core::programFolder() + QStringLiteral("/Report.txt"),
                                                        QStringLiteral("Text files (*.txt)"), QStringLiteral("txt"));
    if (path.isEmpty())
        return;
    const QStringList lines = BuildReport(false);
    QString error;
    if (!core::writeFileAtomic(path, reportText(lines).toUtf8(), &error))
        showError(this, error);
}

} // namespace dorvane
