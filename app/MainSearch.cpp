// The main window's side of the Search page: where it sits, the note a hit opens, the Find command.
#include "app/Main.h"

#include "app/SearchPage.h"

#include <QTabWidget>

void MainWindow::createSearchPage()
{
    m_searchPage = new SearchPage([this] { return NoteBook.get(); });
    m_leftPages->insertTab(1, m_searchPage, QStringLiteral("Search"));
    // Selecting the note's node makes the tree write the note that was left and open this one (asking
    // for the password of a locked note). A hit whose note has gone since is not found: nothing opens.
    connect(m_searchPage, &SearchPage::noteChosen, this, [this](const QString& id) {
        if (NoteBook)
            NoteBook->GoToNote(id);
    });
}

void MainWindow::cancelSearch(bool wait)
{
    if (m_searchPage)
        m_searchPage->cancel(wait);
}

void MainWindow::findNotes()
{
    if (!m_searchPage->askAndFind())
        return;
    // The hits are shown: the Search page of the Notes page, in the window brought back from the tray.
    m_pages->setCurrentIndex(0);
    m_leftPages->setCurrentWidget(m_searchPage);
    restoreFromTray();
}
