// The recent notes list the editor fills as notes are opened.
#include "app/Main.h"
#include "widgets/Prompts.h"

void MainWindow::PushRecentNote(const QString& NoteID)
{
    if (NoteID.isEmpty())
        return;
    while (RecentNotes.size() < kRecentCount)
        RecentNotes.append(QString());
    const int at = RecentNotes.indexOf(NoteID);
    if (at >= 0) {
        RecentNotes.swapItemsAt(0, at);
        return;
    }
    RecentNotes.prepend(NoteID);
    RecentNotes.removeLast();
}
