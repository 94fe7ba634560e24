// The reminders page: the reminders listed by category and by calendar day, and their commands.
#include "app/RemindersPage.h"

#include "app/DateColumn.h"
#include "app/ReminderList.h"
#include "app/ReminderListModel.h"
#include "app/ReminderSticker.h"
#include "app/SetupReminder.h"
#include "app/NamedControls.h"
#include "core/reminders/ReminderCollection.h"
#include "platform/icons/Icons.h"
#include "scripting/ReminderTree.h"
#include "widgets/Prompts.h"
#include "widgets/ReminderCategoryModel.h"

#include <QAction>
#include <QCalendarWidget>
#include <QHash>
#include <QHeaderView>
#include <QMenu>
#include <QScopeGuard>
#include <QSplitter>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Lists 'listing' in the view, the selected reminder staying selected when it is listed again.
void showListing(QTreeView& view, ReminderListModel& model, const ReminderListing& listing)
{
    // The ID is taken only when the current row is also selected, so a row left current but
    // unselected after a removal selects nothing afterwards.
    const QModelIndex current = view.currentIndex();
    const QString selected = current.isValid() && view.selectionModel()->isSelected(current)
                               ? current.data(ReminderListModel::IdRole).toString()
                               : QString();
    // The same listing only syncs the rows and the view keeps its selection; another listing
    // resets the model, so the ID is used to select the reminder again.
    model.setListing(listing);
    // -1 when the reminder is not in the new listing; then nothing is selected.
    const int row = selected.isEmpty() ? -1 : model.rowOfId(selected);
    // With whole-row selection, making the index current also selects its row.
    if (row >= 0)
        view.setCurrentIndex(model.index(row, 0));
}

} // namespace

// The collection is reached through the function rather than stored, so the page uses whatever it
// returns at each command, null included.
RemindersPage::RemindersPage(std::function<TReminderCollection*()> reminders, QWidget* parent)
    : QWidget(parent), m_reminders(std::move(reminders))
{
    setObjectName(QStringLiteral("tsReminders"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Horizontal, this);

    // The category tree and the calendar on the left.
    auto* left = new QWidget(splitter);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    m_categoryTree = new QTreeView(left);
    m_categoryTree->setObjectName(QStringLiteral("RTree"));
    m_categoryTree->setHeaderHidden(true);
    m_categoryTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_categoryTree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_calendar = new QCalendarWidget(left);
    m_calendar->setObjectName(QStringLiteral("Calendar"));
    leftLayout->addWidget(m_categoryTree, 1);
    leftLayout->addWidget(m_calendar);

    // The list and its tool bar on the right.
    auto* right = new QWidget(splitter);
    right->setObjectName(QStringLiteral("pnlReminders"));
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    m_toolBar = new QToolBar(right);
    m_list = new QTreeView(right);
    rightLayout->addWidget(m_toolBar);
    rightLayout->addWidget(m_list, 1);

    splitter->addWidget(left);
    splitter->addWidget(right);
    // Only the right side takes extra width when the splitter grows.
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter);

    createToolBar();
    // The list exists before 'createPopupMenu', which hangs the menu on it.
    createList();
    createPopupMenu();
    createCategoryModel();
    // Both signals lead to the same listing, so a click or an activation such as Enter shows the
    // category.
    connect(m_categoryTree, &QTreeView::clicked, this, [this] { showSelectedCategory(); });
    connect(m_categoryTree, &QTreeView::activated, this, [this] { showSelectedCategory(); });
    connect(m_calendar, &QCalendarWidget::clicked, this, [this] { showCalendarDay(); });
    connect(m_calendar, &QCalendarWidget::activated, this, [this] { showCalendarDay(); });
}

void RemindersPage::createToolBar()
{
    m_toolBar->setObjectName(QStringLiteral("ToolBar6"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto button = [this](const QString& name, const QString& icon, const QString& text, const QString& hint,
                         std::function<void()> handler) {
        ui::toolButton(m_toolBar, name, icon, text, hint, std::move(handler));
    };
    button(QStringLiteral("tbReminder"), QStringLiteral("appointment-new"), QStringLiteral("New"),
           QStringLiteral("New Reminder"), [this] { addReminder(); });
    button(QStringLiteral("tbEditReminder"), QStringLiteral("document-edit"), QStringLiteral("Edit"),
           QStringLiteral("Edit Reminder"), [this] { editSelectedReminder(); });
    button(QStringLiteral("tbRunReminder"), QStringLiteral("media-playback-start"), QStringLiteral("Run"),
           QStringLiteral("Run Selected Reminder"), [this] { runSelectedReminder(); });
    button(QStringLiteral("tbMakeComplete"), QStringLiteral("dialog-ok-apply"), QStringLiteral("Complete"),
           QStringLiteral("Make Selected Reminder Complete"), [this] { completeSelectedReminder(); });
    button(QStringLiteral("tbDeleteReminder"), QStringLiteral("edit-delete"), QStringLiteral("Delete"),
           QStringLiteral("Delete Reminder"), [this] { deleteSelectedReminder(); });
}

void RemindersPage::createList()
{
    m_listModel = new ReminderListModel(this);
    m_list->setObjectName(QStringLiteral("RView"));
    // When the selected row goes (its reminder was deleted or left the listing), nothing is
    // selected: the view would select the next row, and a command meant for the row that went
    // would act on a reminder the user did not choose. Connected before the view's own handler.
    connect(m_listModel, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) {
                // The signal comes before the rows go, so the current row is still valid here;
                // once cleared, 'selectedReminderId' is empty until the user picks a row again.
                const int current = m_list->currentIndex().row();
                if (current >= first && current <= last)
                    m_list->selectionModel()->clear();
            });
    m_list->setModel(m_listModel);
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->header()->setStretchLastSection(false);
    m_list->setColumnWidth(ReminderListModel::CaptionColumn, 250);
    m_list->setColumnWidth(ReminderListModel::DateColumn, dateTimeColumnWidth(*m_list, 120));
    m_list->setColumnWidth(ReminderListModel::NextDateColumn, dateTimeColumnWidth(*m_list, 150));
    // Double-clicking edits the selected reminder, as "Edit" does.
    connect(m_list, &QTreeView::doubleClicked, this, [this] { editSelectedReminder(); });
}

void RemindersPage::createPopupMenu()
{
    m_popupMenu = new QMenu(this);
    m_popupMenu->setObjectName(QStringLiteral("ReminderPopup"));
    auto item = [this](const QString& name, const QString& text, std::function<void()> handler) {
        auto* a = new QAction(text, this);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, std::move(handler));
        m_popupMenu->addAction(a);
        return a;
    };
    item(QStringLiteral("New4"), QStringLiteral("New"), [this] { addReminder(); });
    QAction* edit = item(QStringLiteral("Run1"), QStringLiteral("Edit"), [this] { editSelectedReminder(); });
    // Edit is the menu's default action.
    m_popupMenu->setDefaultAction(edit);
    item(QStringLiteral("Run2"), QStringLiteral("Run"), [this] { runSelectedReminder(); });
    item(QStringLiteral("Complete1"), QStringLiteral("Complete"), [this] { completeSelectedReminder(); });
    item(QStringLiteral("Delete3"), QStringLiteral("Delete"), [this] { deleteSelectedReminder(); });
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position comes in the viewport's coordinates and is mapped to the screen for the popup.
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_popupMenu->popup(m_list->viewport()->mapToGlobal(pos)); });
}

void RemindersPage::createCategoryModel()
{
    // Each kind of reminder in the category tree shows its own picture. The page owns the model, so
    // that a script that gives the tree to the projects (PM.LoadVTree) leaves the categories in it.
    auto* categories = new widgets::ReminderCategoryModel(this);
    // Called with a node's name; names not in the table get the month picture.
    categories->setDecoration([](const QString& name) {
        static const QHash<QString, QString> kinds = {
            {QStringLiteral("Today"), QStringLiteral("view-calendar-day")},
            {QStringLiteral("Periodical"), QStringLiteral("view-calendar-week")},
            {QStringLiteral("Once"), QStringLiteral("view-calendar")},
            {QStringLiteral("Holidays"), QStringLiteral("view-calendar-holiday")},
            {QStringLiteral("Birthdays"), QStringLiteral("view-calendar-birthday")},
            {QStringLiteral("Start in"), QStringLiteral("view-calendar-upcoming-days")},
        };
        return icons::get(kinds.value(name, QStringLiteral("view-calendar-month")));
    });
    m_categoryTree->setModel(categories);
}

void RemindersPage::attachReminders()
{
    TReminderCollection* collection = reminders();
    // A null collection empties the list; the category tree is then left as it is.
    m_listModel->setReminders(collection);
    if (collection)
        scripting::setReminderTree(*collection, m_categoryTree);
}

void RemindersPage::selectDay(const QDate& day)
{
    // Only the selection changes: the list follows the calendar just on clicked or activated, so
    // it keeps its listing until 'showCalendarDay' runs.
    m_calendar->setSelectedDate(day);
}

void RemindersPage::showCalendarDay()
{
    // Without a collection the list keeps what it shows.
    if (!reminders())
        return;
    showListing(*m_list, *m_listModel, ReminderListing::ofDay(m_calendar->selectedDate()));
}

void RemindersPage::showSelectedCategory()
{
    const QModelIndex node = m_categoryTree->currentIndex();
    if (!node.isValid() || !reminders())
        return;
    // A top-level node has an invalid parent, whose data reads as an empty string for the parent
    // name.
    const QModelIndex parent = node.parent();
    showListing(*m_list, *m_listModel,
                ReminderListing::ofCategory(node.data().toString(), !parent.isValid(), parent.data().toString()));
}

void RemindersPage::refreshList()
{
    m_listModel->refresh();
}

QString RemindersPage::selectedReminderId() const
{
    const QModelIndex current = m_list->currentIndex();
    // A current row that is not selected counts as none, in line with the removal handler in
    // 'createList'.
    if (!current.isValid() || !m_list->selectionModel()->isSelected(current))
        return QString();
    return current.data(ReminderListModel::IdRole).toString();
}

bool RemindersPage::confirmed(const QString& question)
{
    // "No", "Cancel" and closing the box all count as not confirmed; "Yes" is the default button.
    return widgets::Prompts::question(this, QStringLiteral("Confirm"), question,
                                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes)
        == QMessageBox::Yes;
}

void RemindersPage::addReminder(const QString& text, const std::optional<QDateTime>& start)
{
    TReminderCollection* collection = reminders();
    if (!collection)
        return;
    // The list shows the calendar's day afterwards, whatever became of the dialog.
    const auto listDay = qScopeGuard([this] { showCalendarDay(); });
    // The collection is passed by reference, so the dialog works on it directly.
    SetupReminderDialog::addReminder(*collection, text, start, this);
}

void RemindersPage::editSelectedReminder()
{
    TReminderCollection* collection = reminders();
    const QString id = selectedReminderId();
    // Looked up by ID, so a reminder removed since it was selected makes the command do nothing.
    TReminder* r = collection && !id.isEmpty() ? collection->GetById(id) : nullptr;
    if (!r)
        return;
    SetupReminderDialog::editReminder(*collection, *r, this);
}

void RemindersPage::runSelectedReminder()
{
    TReminderCollection* collection = reminders();
    const QString id = selectedReminderId();
    // Without a selected row or a collection the command does nothing.
    if (id.isEmpty() || !collection)
        return;
    TReminder* r = collection->GetById(id);
    if (!r) {
        // Removed meanwhile (by a script): the row goes.
        refreshList();
        return;
    }
    r->Run();
    // A run may complete the reminder or move its next date on: the file and the list follow.
    collection->Save();
    // Telling the collection lets the list model sync, so a run that takes the reminder off the
    // listing removes its row.
    collection->notifyChanged(r);
}

void RemindersPage::completeSelectedReminder()
{
    const QString id = selectedReminderId();
    if (id.isEmpty() || !reminders())
        return;
    // Declining leaves the reminder and the list as they are.
    if (!confirmed(QStringLiteral("Do you wish to complete selected reminder?")))
        return;
    // Looked up after the question: the timer or a script may have changed the reminders meanwhile.
    TReminderCollection* collection = reminders();
    if (TReminder* r = collection ? collection->GetById(id) : nullptr) {
        r->Completed = true;
        collection->notifyChanged(r);
        // A failed save is reported through 'notSaved', the message and detail joined by a space;
        // the change stays in memory.
        if (const core::Result<> saved = collection->Save(); !saved)
            emit notSaved(saved.error().message + QLatin1Char(' ') + saved.error().detail);
    }
    // Also covers a reminder that vanished while the question was open.
    refreshList();
}

void RemindersPage::deleteSelectedReminder()
{
    const QString id = selectedReminderId();
    if (id.isEmpty() || !reminders())
        return;
    if (!confirmed(QStringLiteral("Do you wish to delete selected reminder?")))
        return;
    TReminderCollection* collection = reminders();
    if (TReminder* r = collection ? collection->GetById(id) : nullptr) {
        // Delete takes the reminder's position in the collection, not its ID.
        collection->Delete(r->index());
        if (const core::Result<> saved = collection->Save(); !saved)
            emit notSaved(saved.error().message + QLatin1Char(' ') + saved.error().detail);
    }
    // Syncs the list even when the reminder was already gone.
    refreshList();
}

void RemindersPage::newSticker()
{
    // The page adds nothing to the shared "New Sticker" command.
    openNewSticker();
}
