// The tray's Reopen menu of the notes opened last.
#include "app/Main.h"

#include "app/TrayIcon.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>

void MainWindow::fillRecentNotesMenu()
{
    QList<std::pair<QString, QString>> notes;
    // Empty slots are skipped, so the menu lists the filled ones most recent first; with no
    // notebook open, their captions stay empty.
    for (const QString& id : RecentNotes)
        if (!id.isEmpty())
            notes.append({id, NoteBook ? NoteBook->GetNoteName(id) : QString()});
    m_tray->setRecentNotes(notes);
}

void MainWindow::openRecentNote(const QString& NoteID)
{
    // The Notes page comes forward only when the note is found; the window is restored either way.
    if (NoteBook && NoteBook->GoToNote(NoteID))
        m_pages->setCurrentWidget(m_notesTab);
    restoreFromTray();
}
