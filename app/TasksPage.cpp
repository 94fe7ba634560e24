// The tasks page: the projects and their tasks in one tree, and its commands.
#include "app/TasksPage.h"

#include "app/TaskTreeView.h"
#include "app/NamedControls.h"
#include "core/projects/TSFProjectManager.h"
#include "platform/icons/Icons.h"
#include "widgets/ProjectTreeModel.h"
#include "widgets/Prompts.h"
#include "widgets/TaskDialog.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

using widgets::Prompts;

namespace {

// The title of every message box this page shows.
const QString kTitle = QStringLiteral("Vardelle");

bool isBlank(const QString& text)
{
    // A name of spaces only counts as no name, so addProject and addTask create nothing for it.
    return text.trimmed().isEmpty();
}

} // namespace

// m_projects is called on each use rather than kept, so the page follows whatever manager the
// window holds. The tree has no model until attachProjects.
TasksPage::TasksPage(std::function<TSFProjectManager*()> projects, QWidget* parent)
    : QWidget(parent), m_projects(std::move(projects))
{
    setObjectName(QStringLiteral("tsTasks"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_toolBar = new QToolBar(this);
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("vtTask"));
    layout->addWidget(m_toolBar);
    layout->addWidget(m_tree);

    taskpage::setUpTree(m_tree);
    // The double click edits. setUpTree turned off expanding on double click, so the row does not
    // also open or close.
    connect(m_tree, &QAbstractItemView::doubleClicked, this, [this] { editSelectedTask(); });
    createToolBar();
    createPopupMenu();

    // What the other program wrote meanwhile shows when the program comes back to the front with
    // the page open (and when the page is opened: showEvent).
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // No refresh runs while a modal dialog is open, so a dialog showing a task does not sit
        // over rows that changed under it. A hidden page waits for showEvent.
        if (state == Qt::ApplicationActive && isVisible() && !QApplication::activeModalWidget())
            refresh();
    });
}

void TasksPage::createToolBar()
{
    m_toolBar->setObjectName(QStringLiteral("ToolBar7"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Each toolbar button gets its object name, icon, text, hint and handler through
    // ui::toolButton in one call.
    auto button = [this](const QString& name, const QString& icon, const QString& text, const QString& hint,
                         std::function<void()> handler) {
        ui::toolButton(m_toolBar, name, icon, text, hint, std::move(handler));
    };
    button(QStringLiteral("tbNewProject2"), QStringLiteral("project-development"), QStringLiteral("Project"),
           QStringLiteral("Add New Project"), [this] { addProject(); });
    button(QStringLiteral("tbNewTask"), QStringLiteral("view-task"), QStringLiteral("Task"),
           QStringLiteral("Add New Task"), [this] { addTask(); });
    button(QStringLiteral("tbEditTask"), QStringLiteral("document-edit"), QStringLiteral("Edit"),
           QStringLiteral("Edit Task"), [this] { editSelectedTask(); });
    button(QStringLiteral("tbDeleteItem"), QStringLiteral("edit-delete"), QStringLiteral("Delete"),
           QStringLiteral("Delete Item"), [this] { deleteSelectedItem(); });
    m_toolBar->addSeparator();
    button(QStringLiteral("tbLinkReminder"), QStringLiteral("appointment-new"), QStringLiteral("Reminder"),
           QStringLiteral("Add Reminder"), [this] { remindAtStart(); });
}

void TasksPage::createPopupMenu()
{
    m_popupMenu = new QMenu(this);
    m_popupMenu->setObjectName(QStringLiteral("PopupMenu6"));
    // Makes an action owned by the page, connects it to the handler, and adds it to the given
    // menu. It returns the action so the caller can style it.
    auto item = [this](QMenu* menu, const QString& name, const QString& text, std::function<void()> handler) {
        auto* a = new QAction(text, this);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, std::move(handler));
        menu->addAction(a);
        return a;
    };
    item(m_popupMenu, QStringLiteral("mnuNewProject1"), QStringLiteral("New Project"), [this] { addProject(); });
    item(m_popupMenu, QStringLiteral("mnuAddTask2"), QStringLiteral("Add Task"), [this] { addTask(); });
    QAction* edit =
        item(m_popupMenu, QStringLiteral("mnuEdit2"), QStringLiteral("Edit"), [this] { editSelectedTask(); });
    QFont bold = edit->font();
    bold.setBold(true);
    edit->setFont(bold); // the default item, as the double click
    item(m_popupMenu, QStringLiteral("mnuDelete4"), QStringLiteral("Delete"), [this] { deleteSelectedItem(); });
    m_popupMenu->addSeparator();
    QMenu* reminder = m_popupMenu->addMenu(QStringLiteral("New Reminder"));
    reminder->setObjectName(QStringLiteral("mnuNewReminder2"));
    item(reminder, QStringLiteral("mnuOnStart"), QStringLiteral("On Start"), [this] { remindAtStart(); });
    item(reminder, QStringLiteral("mnuOnEnd"), QStringLiteral("Before End"), [this] { remindBeforeEnd(); });
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position is mapped from the viewport, because customContextMenuRequested gives a scroll
    // area's position in viewport coordinates.
    connect(m_tree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_popupMenu->popup(m_tree->viewport()->mapToGlobal(pos)); });
}

void TasksPage::attachProjects()
{
    // Any earlier model is deleted and replaced by one built for the manager as it is now.
    // sizeColumns comes after setModel, because the widths apply to the model's columns.
    delete m_model;
    m_model = taskpage::makeModel(projects(), this);
    m_tree->setModel(m_model);
    taskpage::sizeColumns(m_tree);
}

void TasksPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Every showing of the page reads the projects file again.
    refresh();
}

bool TasksPage::refresh()
{
    TSFProjectManager* pm = projects();
    if (!pm)
        return false;
    // The selection is taken first: a refresh that brings in another program's file replaces the rows.
    QString id;
    selectedItem(id);
    const core::Result<bool> refreshed = pm->Refresh();
    // An error and an answer of "nothing changed" both return false, leaving the tree and its
    // selection as they were. Only a real change selects the item again by its identifier.
    if (!refreshed || !refreshed.value())
        return false;
    selectItem(id);
    return true;
}

bool TasksPage::stillThere(const QString& id)
{
    // Refreshes first, so the check sees the file as it is now. With no manager the item counts as
    // gone and the user is told.
    refresh();
    TSFProjectManager* pm = projects();
    QString projectId;
    if (pm && (pm->IsProject(id) || pm->IsTask(id, projectId)))
        return true;
    Prompts::information(this, kTitle, QStringLiteral("The selected item no longer exists: it was deleted meanwhile."));
    return false;
}

QString TasksPage::cellText(const QModelIndex& node, int column) const
{
    // Any cell of the row may be given, since the text is read from the requested column's
    // sibling.
    return node.siblingAtColumn(column).data().toString();
}

int TasksPage::cellImageIndex(const QModelIndex& node, int column) const
{
    return taskpage::imageIndex(node.siblingAtColumn(column));
}

void TasksPage::selectItem(const QString& id)
{
    // An empty identifier or a missing model selects nothing.
    if (m_model && !id.isEmpty())
        widgets::goToItem(m_tree, *m_model, id);
}

bool TasksPage::selectedItem(QString& id) const
{
    // Before a model is set the tree may have no selection model. Only the first selected row
    // counts.
    if (!m_model || !m_tree->selectionModel())
        return false;
    const QModelIndexList selected = m_tree->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return false;
    id = m_model->idOf(selected.first());
    return true;
}

void TasksPage::saveAndShow(const QString& selectId, const QString& what)
{
    // Written first: what another program wrote meanwhile joins the model, and the tree shows both.
    const core::Result<> saved = projects()->Save();
    // The item is selected whether or not the save worked. An empty selectId, as after a deletion,
    // selects nothing. A failure reads, for example, "The new project could not be saved: "
    // followed by the result's message.
    selectItem(selectId);
    if (!saved)
        Prompts::warning(this, kTitle, what + QStringLiteral(" could not be saved: ") + saved.error().message);
}

void TasksPage::addProject()
{
    TSFProjectManager* pm = projects();
    if (!pm)
        return;
    const std::optional<QString> name =
        Prompts::text(this, QStringLiteral("Add New Project"), QStringLiteral("Enter Project Name"));
    if (!name || isBlank(*name))
        return;
    // AddProject returns the new project's identifier, and saveAndShow uses it to select the
    // project after writing.
    const QString id = pm->AddProject(*name);
    saveAndShow(id, QStringLiteral("The new project"));
}

void TasksPage::addTask()
{
    TSFProjectManager* pm = projects();
    if (!pm || !m_model)
        return;
    const QModelIndexList selected =
        m_tree->selectionModel() ? m_tree->selectionModel()->selectedRows() : QModelIndexList();
    if (selected.isEmpty()) {
        Prompts::information(this, kTitle, QStringLiteral("You should select a project before adding a task."));
        return;
    }
    // The tree allows single selection only, but the count is checked here anyway.
    if (selected.size() > 1) {
        Prompts::information(this, kTitle, QStringLiteral("You should select only one project before adding a task."));
        return;
    }
    const QString parentId = m_model->idOf(selected.first());
    // Only a project row can take a new task. For any other row the identifier is no project's,
    // and the command ends without a message.
    if (pm->Projects().GetProjectIndex(parentId) < 0)
        return;
    const std::optional<QString> name =
        Prompts::text(this, QStringLiteral("Adding Task to Project "), QStringLiteral("Enter Task Name"));
    if (!name || isBlank(*name))
        return;
    // Looked up again in what the file holds now: the other program may have deleted it meanwhile.
    if (!stillThere(parentId))
        return;
    // The index is looked up again, because the refresh in stillThere can replace the projects and
    // leave the earlier index stale.
    const int p = pm->Projects().GetProjectIndex(parentId);
    if (p < 0)
        return;
    TSFProject* project = pm->Projects().at(p);
    // The project's own identifier is the parent, so the task sits directly under the project. It
    // then gets the task image number the tree uses.
    const QString id = project->AddTask(*name, parentId);
    const int t = project->Tasks().GetTaskIndex(id);
    if (t >= 0)
        project->Tasks().at(t)->setImageIndex(taskpage::kTaskImage);
    saveAndShow(id, QStringLiteral("The new task"));
}

void TasksPage::editSelectedTask()
{
    TSFProjectManager* pm = projects();
    QString id;
    // A project has no dialog, so a selected project makes the command do nothing.
    if (!pm || !selectedItem(id) || pm->IsProject(id))
        return;
    // The dialog shows the task as the file holds it now, so that OK does not undo what the
    // other program changed in it.
    if (!stillThere(id))
        return;
    TaskDialog dialog(pm, TaskDialog::Layout::NameOnTop, this);
    dialog.SetTaskID(id);
    dialog.LoadTask();
    if (Prompts::exec(dialog) != QDialog::Accepted)
        return;
    QString error;
    // SaveTask writes the task and puts the reason for a failure in error. The row is selected
    // again either way.
    const bool saved = dialog.SaveTask(&error);
    selectItem(id);
    if (!saved)
        Prompts::warning(this, kTitle, QStringLiteral("The task could not be saved: ") + error);
}

void TasksPage::deleteSelectedItem()
{
    TSFProjectManager* pm = projects();
    QString id;
    if (!pm || !selectedItem(id))
        return;
    // This single confirmation covers everything deleted below.
    if (!Prompts::confirm(this, QStringLiteral("Confirm"), QStringLiteral("Do you wish to delete selected item?")))
        return;
    if (pm->IsProject(id)) {
        // The project goes with all its tasks whatever else is answered, so the user's one
        // answer is the only question: no second one for tasks that have sub-tasks.
        pm->Projects().at(pm->Projects().GetProjectIndex(id))->Tasks().ClearAll();
        // The tasks are cleared before DeleteProject runs.
        pm->DeleteProject(id);
    } else {
        const int p = pm->Projects().GetProjectIndex(id);
        if (p >= 0)
            pm->Projects().at(p)->Tasks().DeleteChildTasks(id);
    }
    // Written at once, so that neither the session's end nor the other program brings the items back.
    saveAndShow(QString(), QStringLiteral("The deletion"));
}

void TasksPage::remindAtStart()
{
    // remindOf with false takes the start.
    remindOf(false);
}

void TasksPage::remindBeforeEnd()
{
    // remindOf with true takes the end.
    remindOf(true);
}

void TasksPage::remindOf(bool atEnd)
{
    TSFProjectManager* pm = projects();
    QString id;
    if (!pm || !selectedItem(id))
        return;
    QString text;
    QDateTime date;
    // Nothing is emitted when the selection is neither a project nor a task. The name and start or
    // end come from reminderPreset.
    if (!taskpage::reminderPreset(*pm, id, atEnd, text, date))
        return;
    // The reminder dialog opens with the name on its text page and the moment in its pickers.
    emit reminderWanted(text, date);
}
