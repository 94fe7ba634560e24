// The tray's Reopen menu of the notes opened last.
#include "app/Main.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>

void MainWindow::PopupMenu1Popup()
{
    mnuReopen->clear();
    for (const QString& id : RecentNotes) {
        if (id.isEmpty())
            continue;
        QString caption = NoteBook ? NoteBook->GetNoteName(id) : QString();
        caption.replace(QLatin1Char('&'), QStringLiteral("&&")); // shown as it is, not as a shortcut mark
        auto* item = new QAction(caption, mnuReopen);
        item->setToolTip(id);
        item->setStatusTip(id);
        item->setData(id);
        addTrayCommand(item, [this, id] { MenuClick1(id); });
        mnuReopen->addAction(item);
    }
}

void MainWindow::MenuClick1(const QString& NoteID)
{
    if (NoteBook && NoteBook->GoToNote(NoteID))
        PageControl1->setCurrentWidget(tsNotes);
    restoreFromTray();
}
