// The reminders page: the reminders listed by category and by calendar day, and their commands.
#include "app/DateColumn.h"
#include "app/Main.h"
#include "app/ReminderList.h"
#include "app/ReminderListModel.h"
#include "app/ReminderSticker.h"
#include "app/SetupReminder.h"
#include "app/WorkspaceEditor.h"

#include "core/CommandGuard.h"
#include "platform/icons/Icons.h"
#include "scripting/ReminderTree.h"

#include <QAction>
#include <QHash>
#include <QCalendarWidget>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <optional>

namespace {

// The Setup Reminder dialog's add command: shows the dialog opened with 'text' and 'start' (now when
// empty); on OK the new reminder is in the collection and saved. True on OK.
bool addInSetupDialog(MainWindow& window, const QString& text, const std::optional<QDateTime>& start)
{
    return SetupReminderDialog::addReminder(*window.ReminderCollection, text, start, &window) != nullptr;
}

// The Setup Reminder dialog's edit command on 'reminder'; on OK the reminder is changed and saved.
bool editInSetupDialog(MainWindow& window, TReminder& reminder)
{
    return SetupReminderDialog::editReminder(*window.ReminderCollection, reminder, &window);
}

bool confirmed(QWidget* parent, const QString& question)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), question,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

} // namespace

void MainWindow::createReminderPage()
{
    auto* layout = qobject_cast<QVBoxLayout*>(pnlReminders->layout());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToolBar6 = new QToolBar(pnlReminders);
    ToolBar6->setObjectName(QStringLiteral("ToolBar6"));
    ToolBar6->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto button = [this](const QString& name, const QString& icon, const QString& text, const QString& hint,
                         std::function<void()> handler) {
        QAction* a = act(name, text);
        a->setIcon(icons::get(icon));
        a->setToolTip(hint);
        addCommand(a, std::move(handler));
        ToolBar6->addAction(a);
    };
    button(QStringLiteral("tbReminder"), QStringLiteral("appointment-new"), QStringLiteral("New"),
           QStringLiteral("New Reminder"), [this] { tbAddReminderClick(); });
    button(QStringLiteral("tbEditReminder"), QStringLiteral("document-edit"), QStringLiteral("Edit"),
           QStringLiteral("Edit Reminder"), [this] { RViewDblClick(); });
    button(QStringLiteral("tbRunReminder"), QStringLiteral("media-playback-start"), QStringLiteral("Run"),
           QStringLiteral("Run Selected Reminder"), [this] { tbRunReminderClick(); });
    button(QStringLiteral("tbMakeComplete"), QStringLiteral("dialog-ok-apply"), QStringLiteral("Complete"),
           QStringLiteral("Make Selected Reminder Complete"), [this] { tbMakeCompleteClick(); });
    button(QStringLiteral("tbDeleteReminder"), QStringLiteral("edit-delete"), QStringLiteral("Delete"),
           QStringLiteral("Delete Reminder"), [this] { tbDeleteReminderClick(); });
    layout->addWidget(ToolBar6);

    m_reminderList = new ReminderListModel(this);
    RView = new QTreeView(pnlReminders);
    RView->setObjectName(QStringLiteral("RView"));
    // When the selected row goes (its reminder was deleted or left the listing), nothing is
    // selected: the view would select the next row, and a command meant for the row that went
    // would act on a reminder the user did not choose. Connected before the view's own handler.
    connect(m_reminderList, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) {
                const int current = RView->currentIndex().row();
                if (current >= first && current <= last)
                    RView->selectionModel()->clear();
            });
    RView->setModel(m_reminderList);
    RView->setRootIsDecorated(false);
    RView->setItemsExpandable(false);
    RView->setUniformRowHeights(true);
    RView->setSelectionMode(QAbstractItemView::SingleSelection);
    RView->setSelectionBehavior(QAbstractItemView::SelectRows);
    RView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RView->header()->setStretchLastSection(false);
    RView->setColumnWidth(ReminderListModel::CaptionColumn, 250);
    RView->setColumnWidth(ReminderListModel::DateColumn, dateTimeColumnWidth(*RView, 120));
    RView->setColumnWidth(ReminderListModel::NextDateColumn, dateTimeColumnWidth(*RView, 150));
    layout->addWidget(RView, 1);
    connect(RView, &QTreeView::doubleClicked, this, core::guarded([this] { RViewDblClick(); }));

    ReminderPopup = new QMenu(this);
    ReminderPopup->setObjectName(QStringLiteral("ReminderPopup"));
    auto item = [this](const QString& name, const QString& text, std::function<void()> handler) {
        QAction* a = act(name, text);
        addCommand(a, std::move(handler));
        ReminderPopup->addAction(a);
        return a;
    };
    item(QStringLiteral("New4"), QStringLiteral("New"), [this] { tbAddReminderClick(); });
    QAction* edit = item(QStringLiteral("Run1"), QStringLiteral("Edit"), [this] { RViewDblClick(); });
    ReminderPopup->setDefaultAction(edit);
    item(QStringLiteral("Run2"), QStringLiteral("Run"), [this] { tbRunReminderClick(); });
    item(QStringLiteral("Complete1"), QStringLiteral("Complete"), [this] { tbMakeCompleteClick(); });
    item(QStringLiteral("Delete3"), QStringLiteral("Delete"), [this] { tbDeleteReminderClick(); });
    RView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(RView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ReminderPopup->popup(RView->viewport()->mapToGlobal(pos)); });

    // Each kind of reminder in the category tree shows its own picture.
    connect(RTree->model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& parent, int first, int last) {
                static const QHash<QString, QString> kinds = {
                    {QStringLiteral("Today"), QStringLiteral("view-calendar-day")},
                    {QStringLiteral("Periodical"), QStringLiteral("view-calendar-week")},
                    {QStringLiteral("Once"), QStringLiteral("view-calendar")},
                    {QStringLiteral("Holidays"), QStringLiteral("view-calendar-holiday")},
                    {QStringLiteral("Birthdays"), QStringLiteral("view-calendar-birthday")},
                    {QStringLiteral("Start in"), QStringLiteral("view-calendar-upcoming-days")},
                };
                QAbstractItemModel* model = RTree->model();
                for (int row = first; row <= last; ++row) {
                    const QModelIndex index = model->index(row, 0, parent);
                    const QString kind = kinds.value(index.data().toString(), QStringLiteral("view-calendar-month"));
                    model->setData(index, icons::get(kind), Qt::DecorationRole);
                }
            });
    connect(RTree, &QTreeWidget::itemClicked, this, core::guarded([this] { RTreeClick(); }));
    connect(RTree, &QTreeWidget::itemActivated, this, core::guarded([this] { RTreeClick(); }));
    connect(Calendar, &QCalendarWidget::clicked, this, core::guarded([this] { CalendarClick(); }));
    connect(Calendar, &QCalendarWidget::activated, this, core::guarded([this] { CalendarClick(); }));

    if (auto* noteReminder = findChild<QAction*>(QStringLiteral("mnuAddReminder")))
        addCommand(noteReminder, [this] { mnuAddReminderClick(); });
}

void MainWindow::attachReminderCollection()
{
    m_reminderList->setReminders(ReminderCollection.get());
    scripting::setReminderTree(*ReminderCollection, RTree);
}

namespace {

// Lists 'listing' in the view, the selected reminder staying selected when it is listed again.
void showListing(QTreeView& view, ReminderListModel& model, const ReminderListing& listing)
{
    const QModelIndex current = view.currentIndex();
    const QString selected = current.isValid() && view.selectionModel()->isSelected(current)
                               ? current.data(ReminderListModel::IdRole).toString()
                               : QString();
    model.setListing(listing);
    const int row = selected.isEmpty() ? -1 : model.rowOfId(selected);
    if (row >= 0)
        view.setCurrentIndex(model.index(row, 0));
}

} // namespace

void MainWindow::RTreeClick()
{
    QTreeWidgetItem* node = RTree->currentItem();
    if (!node || !ReminderCollection)
        return;
    QTreeWidgetItem* parent = node->parent();
    showListing(*RView, *m_reminderList,
                ReminderListing::ofCategory(node->text(0), parent == nullptr, parent ? parent->text(0) : QString()));
}

void MainWindow::CalendarClick()
{
    if (!ReminderCollection)
        return;
    showListing(*RView, *m_reminderList, ReminderListing::ofDay(Calendar->selectedDate()));
}

void MainWindow::refreshReminderList()
{
    m_reminderList->refresh();
}

QString MainWindow::selectedReminderId() const
{
    if (!RView)
        return QString();
    const QModelIndex current = RView->currentIndex();
    if (!current.isValid() || !RView->selectionModel()->isSelected(current))
        return QString();
    return current.data(ReminderListModel::IdRole).toString();
}

void MainWindow::tbAddReminderClick()
{
    if (!ReminderCollection)
        return;
    const std::optional<QDateTime> start = UsePresetDate ? std::optional<QDateTime>(PresetDate) : std::nullopt;
    UsePresetDate = false;
    const QString text = PresetText;
    // The preset text serves this command only, whatever becomes of it.
    struct ClearPreset {
        QString& text;
        ~ClearPreset() { text.clear(); }
    } clearPreset{PresetText};
    addInSetupDialog(*this, text, start);
    CalendarClick();
}

void MainWindow::New3Click()
{
    tbAddReminderClick();
}

void MainWindow::RViewDblClick()
{
    const QString id = selectedReminderId();
    TReminder* r = ReminderCollection && !id.isEmpty() ? ReminderCollection->GetById(id) : nullptr;
    if (!r)
        return;
    editInSetupDialog(*this, *r);
}

void MainWindow::Edit1Click()
{
    RViewDblClick();
}

void MainWindow::tbRunReminderClick()
{
    const QString id = selectedReminderId();
    if (id.isEmpty() || !ReminderCollection)
        return;
    TReminder* r = ReminderCollection->GetById(id);
    if (!r) {
        // Removed meanwhile (by a script): the row goes.
        refreshReminderList();
        return;
    }
    r->Run();
    // A run may complete the reminder or move its next date on: the file and the list follow.
    ReminderCollection->Save();
    ReminderCollection->notifyChanged(r);
}

void MainWindow::tbMakeCompleteClick()
{
    const QString id = selectedReminderId();
    if (id.isEmpty() || !ReminderCollection)
        return;
    if (!confirmed(this, QStringLiteral("Do you wish to complete selected reminder?")))
        return;
    // Looked up after the question: the timer or a script may have changed the reminders meanwhile.
    if (TReminder* r = ReminderCollection->GetById(id)) {
        r->Completed = true;
        ReminderCollection->notifyChanged(r);
        if (const core::Result<> saved = ReminderCollection->Save(); !saved)
            reportNotSaved(saved.error().message + QLatin1Char(' ') + saved.error().detail);
    }
    refreshReminderList();
}

void MainWindow::tbDeleteReminderClick()
{
    const QString id = selectedReminderId();
    if (id.isEmpty() || !ReminderCollection)
        return;
    if (!confirmed(this, QStringLiteral("Do you wish to delete selected reminder?")))
        return;
    if (TReminder* r = ReminderCollection->GetById(id)) {
        ReminderCollection->Delete(r->index());
        if (const core::Result<> saved = ReminderCollection->Save(); !saved)
            reportNotSaved(saved.error().message + QLatin1Char(' ') + saved.error().detail);
    }
    refreshReminderList();
}

void MainWindow::Delete2Click()
{
    tbDeleteReminderClick();
}

void MainWindow::mnuAddReminderClick()
{
    if (!NoteBook || !ReminderCollection)
        return;
    const QString noteId = selectedNoteId();
    if (noteId.isEmpty() || !NoteBook->GetNoteByID(noteId))
        return;
    // The text comes from the editor in memory: a locked note's text never touches the disk.
    QString text;
    if (editorBinding().noteId() == noteId && editorBinding().isWritable()) {
        QStringList lines = editor()->plainText(30).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        text = lines.join(QLatin1Char('\n'));
    }
    PresetText = text;
    tbAddReminderClick();
}

void MainWindow::mnuNewStickerClick()
{
    openNewSticker();
}
