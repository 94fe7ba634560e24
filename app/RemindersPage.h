// The reminders page: the reminders listed by category and by calendar day, and their commands.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QWidget>

#include <functional>
#include <optional>

class QCalendarWidget;
class QMenu;
class QToolBar;
class QTreeView;
class ReminderListModel;
class TReminderCollection;

class RemindersPage : public QWidget {
    Q_OBJECT
public:
    // 'reminders' gives the collection the window owns (null before it is made and after it is freed).
    explicit RemindersPage(std::function<TReminderCollection*()> reminders, QWidget* parent = nullptr);

    // The list follows the collection, and the category tree becomes the collection's tree for
    // scripts; once the collection is made, before it is loaded.
    void attachReminders();

    // ----- what the list shows
    // Selects the day in the calendar; showCalendarDay lists it.
    void selectDay(const QDate& day);
    // Lists the reminders of the calendar's day.
    void showCalendarDay();
    // Lists the reminders of the category selected in the tree.
    void showSelectedCategory();
    // The identifier of the reminder on the selected row, empty when none.
    QString selectedReminderId() const;

    // ----- the commands
    // Adds a reminder in the Setup Reminder dialog opened with 'text' on its text page and at 'start'
    // (now when empty); then lists the calendar's day, whether the dialog was confirmed or not.
    void addReminder(const QString& text = QString(), const std::optional<QDateTime>& start = std::nullopt);
    // Edits the selected row's reminder in the Setup Reminder dialog.
    void editSelectedReminder();
    // Runs the selected row's reminder at once, whatever its due time.
    void runSelectedReminder();
    // Each asks first, then marks the selected row's reminder completed or deletes it, and writes the file.
    void completeSelectedReminder();
    void deleteSelectedReminder();
    // Opens a sticker of its own, linked to no reminder.
    void newSticker();

signals:
    // The reminders file could not be written; the text says so.
    void notSaved(const QString& text);

private:
    void createToolBar();
    // Lists again what the list showed last (a category or the calendar's day).
    void refreshList();
    void createList();
    void createPopupMenu();
    void createCategoryModel();
    TReminderCollection* reminders() const { return m_reminders(); }
    bool confirmed(const QString& question);

    std::function<TReminderCollection*()> m_reminders;
    ReminderListModel* m_listModel = nullptr;
    QTreeView* m_categoryTree = nullptr;
    QCalendarWidget* m_calendar = nullptr;
    QToolBar* m_toolBar = nullptr;
    QTreeView* m_list = nullptr;
    QMenu* m_popupMenu = nullptr;
};
