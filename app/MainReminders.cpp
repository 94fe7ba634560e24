// The main window's side of the reminders page: its wiring, the note reminder and the missed reminders.
#include "app/Main.h"
#include "app/RemindersPage.h"
#include "app/SettingsStore.h"
#include "app/WorkspaceEditor.h"

#include "core/Clock.h"
#include "core/Helpers.h"

#include <QAction>
#include <QFileInfo>

void MainWindow::createReminderPage()
{
    connect(m_remindersPage, &RemindersPage::notSaved, this, [this](const QString& text) { reportNotSaved(text); });
    if (auto* noteReminder = findChild<QAction*>(QStringLiteral("mnuAddReminder")))
        addCommand(noteReminder, [this] { addNoteReminder(); });
}

void MainWindow::addReminder()
{
    m_remindersPage->addReminder();
}

void MainWindow::newSticker()
{
    m_remindersPage->newSticker();
}

void MainWindow::addNoteReminder()
{
    if (!NoteBook || !ReminderCollection)
        return;
    const QString noteId = selectedNoteId();
    if (noteId.isEmpty() || !NoteBook->NoteRef(noteId))
        return;
    // The text comes from the editor in memory: a locked note's text never touches the disk.
    QString text;
    if (editorBinding().noteId() == noteId && editorBinding().isWritable()) {
        QStringList lines = editor()->plainText(30).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        text = lines.join(QLatin1Char('\n'));
    }
    m_remindersPage->addReminder(text);
}

void MainWindow::RunMissedReminders()
{
    if (!ReminderCollection || !QFileInfo(core::programFolder()).isDir())
        return;
    ReminderCollection->CheckMissedReminders(SettingsStore(settingsFile()).closeTime(core::Clock::now()));
}
