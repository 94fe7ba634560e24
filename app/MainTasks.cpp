// The main window's side of the tasks page: its wiring and the tray's New Task.
#include "app/Main.h"
#include "app/RemindersPage.h"
#include "app/TasksPage.h"

void MainWindow::createTasksPage()
{
    // The page's reminder commands open the reminders' add command with the item's name and moment.
    connect(m_tasksPage, &TasksPage::reminderWanted, this,
            [this](const QString& text, const QDateTime& start) { m_remindersPage->addReminder(text, start); });
}

void MainWindow::newTask()
{
    m_tasksPage->addProject();
    restoreFromTray();
    m_pages->setCurrentWidget(m_tasksPage);
}
