// The Search page of the main window: the text to find, the hits as a list of captions, and
// opening a hit's note; the Find command that asks for the text.
#include "app/Main.h"
#include "app/NoteHitList.h"

#include "core/CommandGuard.h"
#include "core/Log.h"
#include "core/notebook/TextSearch.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QPointer>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

void MainWindow::createSearchPage()
{
    auto* page = new QVBoxLayout(tsSearch);
    page->setContentsMargins(0, 0, 0, 0);

    Panel1 = new QWidget(tsSearch);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* panel = new QVBoxLayout(Panel1);
    panel->setContentsMargins(4, 4, 4, 4);
    lbTextToFind = new QLabel(QStringLiteral("Text to Find:"), Panel1);
    lbTextToFind->setObjectName(QStringLiteral("lbTextToFind"));
    edtFind = new QLineEdit(Panel1);
    edtFind->setObjectName(QStringLiteral("edtFind"));
    lbTextToFind->setBuddy(edtFind);
    btnFind = new QPushButton(QStringLiteral("&Find"), Panel1);
    btnFind->setObjectName(QStringLiteral("btnFind"));
    cbWild = new QCheckBox(QStringLiteral("Use Wildcard"), Panel1);
    cbWild->setObjectName(QStringLiteral("cbWild"));
    cbWild->setChecked(false);
    auto* findRow = new QHBoxLayout;
    findRow->addWidget(edtFind, 1);
    findRow->addWidget(btnFind);
    panel->addWidget(lbTextToFind);
    panel->addLayout(findRow);
    panel->addWidget(cbWild);

    lvFound = hitlist::create(tsSearch, QStringLiteral("lvFound"));
    lvFound->setSortingEnabled(true);
    lvFound->sortByColumn(0, Qt::AscendingOrder);

    ProgressBar1 = new QProgressBar(tsSearch);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    page->addWidget(Panel1);
    page->addWidget(lvFound, 1);
    page->addWidget(ProgressBar1);

    connect(btnFind, &QPushButton::clicked, this, [this] { core::runGuarded([this] { btnFindClick(); }); });
    connect(lvFound, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem*, int) {
        if (!m_foundEventsHeld)
            core::runGuarded([this] { lvFoundClick(); });
    });
    // Every change of the selection opens the hit, so moving through the list with the keys does too.
    connect(lvFound, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!m_foundEventsHeld)
            core::runGuarded([this] { lvFoundChange(); });
    });
}

// A search on its worker thread: what it shares with the window.
struct SearchRun {
    core::notebook::SearchControl control;
    QPointer<QThread> thread;
    QTimer progress; // moves ProgressBar1 while the search runs
};

void MainWindow::cancelSearch(bool wait)
{
    if (!m_search)
        return;
    m_search->control.cancelled = true;
    m_search->progress.stop();
    if (wait && m_search->thread)
        m_search->thread->wait();
    m_search.reset();
}

void MainWindow::btnFindClick()
{
    const QString text = edtFind->text();
    if (text.isEmpty())
        return; // the previous hits stay listed
    cancelSearch();
    {
        const bool held = m_foundEventsHeld;
        m_foundEventsHeld = true;
        const auto release = qScopeGuard([this, held] { m_foundEventsHeld = held; });
        lvFound->clear();
    }
    if (!NoteBook)
        return;
    NoteBook->FoundNotesCollection()->Clear();
    ProgressBar1->setValue(0);
    const int count = NoteBook->NoteCollection()->Count();
    if (count == 0)
        return;
    // The bar runs over the notes' positions; a single note still gets a range of one step.
    ProgressBar1->setRange(0, std::max(count - 1, 1));
    ProgressBar1->setValue(0);

    // The text as typed, blanks included, over the notes as they are now.
    auto notes = std::make_shared<const std::vector<core::notebook::SearchNote>>(core::notebook::searchList(*NoteBook));
    const bool wild = cbWild->isChecked();
    auto run = std::make_shared<SearchRun>();
    m_search = run;
    QPointer<MainWindow> window(this);
    run->thread = QThread::create([run, notes, text, wild, window] {
        auto problems = std::make_shared<QStringList>();
        auto hits = std::make_shared<std::vector<int>>(
            core::notebook::searchNotes(*notes, text, wild, &run->control, problems.get()));
        QMetaObject::invokeMethod(qApp, [run, notes, hits, problems, window] {
            for (const QString& p : *problems)
                core::writeLog(p);
            if (window && window->m_search == run)
                core::runGuarded([&] { window->showSearchHits(*notes, *hits); });
        }, Qt::QueuedConnection);
    });
    connect(run->thread, &QThread::finished, run->thread, &QObject::deleteLater);
    connect(&run->progress, &QTimer::timeout, this, [this, raw = run.get()] {
        if (raw->control.position >= 0)
            ProgressBar1->setValue(raw->control.position);
    });
    run->progress.start(50);
    run->thread->start();
}

void MainWindow::showSearchHits(const std::vector<core::notebook::SearchNote>& notes, const std::vector<int>& hits)
{
    const int position = m_search->control.position;
    m_search->progress.stop();
    m_search.reset();
    if (position >= 0)
        ProgressBar1->setValue(position);
    if (!NoteBook)
        return;
    TNoteCollection found;
    for (int i : hits)
        found.AddNote(notes[static_cast<size_t>(i)].id, QString(), notes[static_cast<size_t>(i)].caption);
    NoteBook->setFoundNotesCollection(found);

    const bool held = m_foundEventsHeld;
    m_foundEventsHeld = true;
    const auto release = qScopeGuard([this, held] { m_foundEventsHeld = held; });
    const QList<QIcon> images = noteTreeImages();
    QList<const TNote*> list;
    TNoteCollection* shown = NoteBook->FoundNotesCollection();
    for (int i = 0; i < shown->Count(); ++i)
        list << shown->at(i);
    hitlist::fill(lvFound, list, images.size() > niLeaf ? images.at(niLeaf) : QIcon());
}

void MainWindow::lvFoundClick()
{
    const QString id = hitlist::selectedId(lvFound);
    if (id.isEmpty() || !NoteBook)
        return;
    // Selecting the node makes the tree write the note that was left and open this one (asking
    // for the password of a locked note). A hit whose note has gone since is not found: nothing.
    NoteBook->GoToNote(id);
}

void MainWindow::mnuFindClick()
{
    QString text;
    if (!inputQuery(QStringLiteral("Find text"), QStringLiteral("Text to find:"), text) || text.trimmed().isEmpty())
        return;
    edtFind->setText(text);
    btnFindClick();
    // The hits are shown: the Search page of the Notes page, in the window brought back from the tray.
    PageControl1->setCurrentIndex(0);
    PageControl3->setCurrentIndex(1);
    restoreFromTray();
}
