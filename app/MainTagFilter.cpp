// The main window's side of the Tag Filter page: where it sits, the note a row opens, and what it
// could not save.
#include "app/Main.h"

#include "app/TagFilterPage.h"

#include <QTabWidget>

QString MainWindow::filtersFolder()
{
    return TagFilterPage::filtersFolder();
}

void MainWindow::createTagFilterPage()
{
    m_tagFilterPage = new TagFilterPage([this] { return NoteBook.get(); });
    m_leftPages->insertTab(2, m_tagFilterPage, QStringLiteral("Tag Filter"));
    // Each time the page is shown it offers the tag names as they are then.
    connect(m_leftPages, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_leftPages->widget(index) == m_tagFilterPage)
            m_tagFilterPage->refreshTagNames();
    });
    connect(m_tagFilterPage, &TagFilterPage::noteChosen, this, [this](const QString& id) {
        if (NoteBook)
            NoteBook->GoToNote(id);
    });
    connect(m_tagFilterPage, &TagFilterPage::notSaved, this, &MainWindow::reportNotSaved);
}
