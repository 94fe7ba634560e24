// The tasks page: the projects and their tasks in one tree, and its commands.
#include "app/Main.h"
#include "app/RemindersPage.h"
#include "app/TaskTreeView.h"

#include "platform/icons/Icons.h"
#include "core/CommandGuard.h"
#include "core/Error.h"
#include "core/Log.h"
#include "widgets/ProjectTreeModel.h"
#include "widgets/TaskDialog.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("Vardelle");

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

} // namespace

void MainWindow::createTasksPage()
{
    taskpage::setUpTree(vtTask);
    connect(vtTask, &QAbstractItemView::doubleClicked, this, [this] { core::runGuarded([this] { vtTaskDblClick(); }); });

    ToolBar7 = new QToolBar(tsTasks);
    ToolBar7->setObjectName(QStringLiteral("ToolBar7"));
    ToolBar7->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto button = [this](const QString& name, const QString& icon, const QString& text, const QString& hint,
                         std::function<void()> handler) {
        QAction* a = act(name, text);
        a->setIcon(icons::get(icon));
        a->setToolTip(hint);
        addCommand(a, std::move(handler));
        ToolBar7->addAction(a);
    };
    button(QStringLiteral("tbNewProject2"), QStringLiteral("project-development"), QStringLiteral("Project"),
           QStringLiteral("Add New Project"), [this] { tbNewProject2Click(); });
    button(QStringLiteral("tbNewTask"), QStringLiteral("view-task"), QStringLiteral("Task"),
           QStringLiteral("Add New Task"), [this] { tbNewTaskClick(); });
    button(QStringLiteral("tbEditTask"), QStringLiteral("document-edit"), QStringLiteral("Edit"),
           QStringLiteral("Edit Task"), [this] { tbEditTaskClick(); });
    button(QStringLiteral("tbDeleteItem"), QStringLiteral("edit-delete"), QStringLiteral("Delete"),
           QStringLiteral("Delete Item"), [this] { tbDeleteItemClick(); });
    ToolBar7->addSeparator();
    button(QStringLiteral("tbLinkReminder"), QStringLiteral("appointment-new"), QStringLiteral("Reminder"),
           QStringLiteral("Add Reminder"), [this] { tbLinkReminderClick(); });
    if (auto* layout = qobject_cast<QVBoxLayout*>(tsTasks->layout()))
        layout->insertWidget(0, ToolBar7);

    PopupMenu6 = new QMenu(this);
    PopupMenu6->setObjectName(QStringLiteral("PopupMenu6"));
    auto item = [this](QMenu* menu, const QString& name, const QString& text, std::function<void()> handler) {
        QAction* a = act(name, text);
        addCommand(a, std::move(handler));
        menu->addAction(a);
        return a;
    };
    item(PopupMenu6, QStringLiteral("mnuNewProject1"), QStringLiteral("New Project"),
         [this] { mnuNewProject1Click(); });
    item(PopupMenu6, QStringLiteral("mnuAddTask2"), QStringLiteral("Add Task"), [this] { mnuAddTask2Click(); });
    QAction* edit = item(PopupMenu6, QStringLiteral("mnuEdit2"), QStringLiteral("Edit"), [this] { mnuEdit2Click(); });
    QFont bold = edit->font();
    bold.setBold(true);
    edit->setFont(bold); // the default item, as the double click
    item(PopupMenu6, QStringLiteral("mnuDelete4"), QStringLiteral("Delete"), [this] { mnuDelete4Click(); });
    PopupMenu6->addSeparator();
    QMenu* reminder = PopupMenu6->addMenu(QStringLiteral("New Reminder"));
    reminder->setObjectName(QStringLiteral("mnuNewReminder2"));
    item(reminder, QStringLiteral("mnuOnStart"), QStringLiteral("On Start"), [this] { mnuOnStartClick(); });
    item(reminder, QStringLiteral("mnuOnEnd"), QStringLiteral("Before End"), [this] { mnuOnEndClick(); });
    vtTask->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(vtTask, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu6->popup(vtTask->viewport()->mapToGlobal(pos)); });

    // What the other program wrote meanwhile shows when the page is opened, and when the
    // program comes back to the front with the page open.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (PageControl1->widget(index) == tsTasks)
            core::runGuarded([this] { refreshTasks(); });
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && PageControl1->currentWidget() == tsTasks &&
            !QApplication::activeModalWidget())
            core::runGuarded([this] { refreshTasks(); });
    });
}

bool MainWindow::refreshTasks()
{
    if (!PM)
        return false;
    // The selection is taken first: a refresh that brings in another program's file replaces the rows.
    QString id;
    selectedTaskNode(id);
    const core::Result<bool> refreshed = PM->Refresh();
    if (!refreshed || !refreshed.value())
        return false;
    reloadTaskTree(id);
    return true;
}

bool MainWindow::taskItemStillThere(const QString& id)
{
    refreshTasks();
    QString projectId;
    if (PM->IsProject(id) || PM->IsTask(id, projectId))
        return true;
    reloadTaskTree();
    QMessageBox::information(this, kTitle,
                             QStringLiteral("The selected item no longer exists: it was deleted meanwhile."));
    return false;
}

QString MainWindow::vtTaskGetText(const QModelIndex& node, int column) const
{
    return node.siblingAtColumn(column).data().toString();
}

int MainWindow::vtTaskGetImageIndex(const QModelIndex& node, int column) const
{
    return taskpage::imageIndex(node.siblingAtColumn(column));
}

void MainWindow::reloadTaskTree(const QString& selectId)
{
    if (m_taskModel && !selectId.isEmpty())
        widgets::goToItem(vtTask, *m_taskModel, selectId);
}

bool MainWindow::selectedTaskNode(QString& id) const
{
    if (!m_taskModel || !vtTask->selectionModel())
        return false;
    const QModelIndexList selected = vtTask->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return false;
    id = m_taskModel->idOf(selected.first());
    return true;
}

void MainWindow::saveTasksAndShow(const QString& selectId, const QString& what)
{
    // Written first: what another program wrote meanwhile joins the model, and the tree shows both.
    const core::Result<> saved = PM->Save();
    reloadTaskTree(selectId);
    if (!saved)
        QMessageBox::warning(this, kTitle, what + QStringLiteral(" could not be saved: ") + saved.error().message);
}

void MainWindow::tbNewProject2Click()
{
    if (!PM)
        return;
    QString name;
    if (!inputQuery(QStringLiteral("Add New Project"), QStringLiteral("Enter Project Name"), name) || isBlank(name))
        return;
    const QString id = PM->AddProject(name);
    saveTasksAndShow(id, QStringLiteral("The new project"));
}

void MainWindow::mnuNewTaskClick()
{
    tbNewProject2Click();
    restoreFromTray();
    PageControl1->setCurrentWidget(tsTasks);
}

void MainWindow::tbNewTaskClick()
{
    if (!PM)
        return;
    const QModelIndexList selected =
        vtTask->selectionModel() ? vtTask->selectionModel()->selectedRows() : QModelIndexList();
    if (selected.isEmpty()) {
        QMessageBox::information(this, kTitle, QStringLiteral("You should select a project before adding a task."));
        return;
    }
    if (selected.size() > 1) {
        QMessageBox::information(this, kTitle,
                                 QStringLiteral("You should select only one project before adding a task."));
        return;
    }
    try {
        const QString parentId = m_taskModel->idOf(selected.first());
        if (PM->Projects().GetProjectIndex(parentId) < 0)
            return;
        QString name;
        if (!inputQuery(QStringLiteral("Adding Task to Project "), QStringLiteral("Enter Task Name"), name) ||
            isBlank(name))
            return;
        // Looked up again in what the file holds now: the other program may have deleted it meanwhile.
        if (!taskItemStillThere(parentId))
            return;
        const int p = PM->Projects().GetProjectIndex(parentId);
        if (p < 0)
            return;
        TSFProject* project = PM->Projects().at(p);
        const QString id = project->AddTask(name, parentId);
        const int t = project->Tasks().GetTaskIndex(id);
        if (t >= 0)
            project->Tasks().at(t)->setImageIndex(taskpage::kTaskImage);
        saveTasksAndShow(id, QStringLiteral("The new task"));
    } catch (const std::exception& e) {
        core::writeLog(QStringLiteral("Add task: ") + core::exceptionText(e));
    }
}

void MainWindow::tbEditTaskClick()
{
    QString id;
    if (!PM || !selectedTaskNode(id) || PM->IsProject(id))
        return;
    // The dialog shows the task as the file holds it now, so that OK does not undo what the
    // other program changed in it.
    if (!taskItemStillThere(id))
        return;
    TaskDialog dialog(PM.get(), TaskDialog::Layout::NameOnTop, this);
    dialog.SetTaskID(id);
    dialog.LoadTask();
    if (dialog.exec() != QDialog::Accepted)
        return;
    QString error;
    const bool saved = dialog.SaveTask(&error);
    reloadTaskTree(id);
    if (!saved)
        QMessageBox::warning(this, kTitle, QStringLiteral("The task could not be saved: ") + error);
}

void MainWindow::tbDeleteItemClick()
{
    QString id;
    if (!PM || !selectedTaskNode(id))
        return;
    if (QMessageBox::question(this, QStringLiteral("Confirm"), QStringLiteral("Do you wish to delete selected item?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    if (PM->IsProject(id)) {
        // The project goes with all its tasks whatever else is answered, so the user's one
        // answer is the only question: no second one for tasks that have sub-tasks.
        PM->Projects().at(PM->Projects().GetProjectIndex(id))->Tasks().ClearAll();
        PM->DeleteProject(id);
    } else {
        const int p = PM->Projects().GetProjectIndex(id);
        if (p >= 0)
            PM->Projects().at(p)->Tasks().DeleteChildTasks(id);
    }
    // Written at once, so that neither the session's end nor the other program brings the items back.
    saveTasksAndShow(QString(), QStringLiteral("The deletion"));
}

void MainWindow::mnuOnStartClick()
{
    taskReminder(false);
}

void MainWindow::mnuOnEndClick()
{
    taskReminder(true);
}

void MainWindow::taskReminder(bool atEnd)
{
    QString id;
    if (!PM || !selectedTaskNode(id))
        return;
    QString text;
    QDateTime date;
    if (!taskpage::reminderPreset(*PM, id, atEnd, text, date))
        return;
    // The reminder dialog opens with the name on its text page and the moment in its pickers.
    m_remindersPage->addReminder(text, date);
}
