// The Search page beside the note tree.
#include "app/SearchPage.h"

#include "app/NoteHitList.h"
#include "core/Log.h"
#include "core/notebook/TNoteBook.h"
#include "core/notebook/TextSearch.h"
#include "widgets/Prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

// A search on its worker thread: what it shares with the page.
struct SearchPage::Run {
    // The worker polls this for 'cancelled' and writes its 'position' into it, while the progress
    // timer reads that position on the page's thread; both sides hold the Run through shared
    // pointers, so it lives until the last of them lets go.
    core::notebook::SearchControl control;
    // A QPointer because the thread deletes itself with deleteLater once it has finished; after
    // that this reads null and cancel(true) has nothing to wait for.
    QPointer<QThread> thread;
    QTimer progress; // moves the progress bar while the search runs
};

SearchPage::SearchPage(std::function<TNoteBook*()> noteBook, QWidget* parent)
    : QWidget(parent), m_noteBook(std::move(noteBook))
{
    setObjectName(QStringLiteral("tsSearch"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);

    m_findPanel = new QWidget(this);
    m_findPanel->setObjectName(QStringLiteral("Panel1"));
    auto* panel = new QVBoxLayout(m_findPanel);
    panel->setContentsMargins(4, 4, 4, 4);
    m_findLabel = new QLabel(QStringLiteral("Text to Find:"), m_findPanel);
    m_findLabel->setObjectName(QStringLiteral("lbTextToFind"));
    m_findEdit = new QLineEdit(m_findPanel);
    m_findEdit->setObjectName(QStringLiteral("edtFind"));
    m_findLabel->setBuddy(m_findEdit);
    m_findButton = new QPushButton(QStringLiteral("&Find"), m_findPanel);
    m_findButton->setObjectName(QStringLiteral("btnFind"));
    m_wildcardBox = new QCheckBox(QStringLiteral("Use Wildcard"), m_findPanel);
    m_wildcardBox->setObjectName(QStringLiteral("cbWild"));
    m_wildcardBox->setChecked(false);
    auto* findRow = new QHBoxLayout;
    findRow->addWidget(m_findEdit, 1);
    findRow->addWidget(m_findButton);
    panel->addWidget(m_findLabel);
    panel->addLayout(findRow);
    panel->addWidget(m_wildcardBox);

    m_hitList = hitlist::create(this, QStringLiteral("lvFound"));
    m_hitList->setSortingEnabled(true);
    m_hitList->sortByColumn(0, Qt::AscendingOrder);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);

    page->addWidget(m_findPanel);
    page->addWidget(m_hitList, 1);
    page->addWidget(m_progress);

    connect(m_findButton, &QPushButton::clicked, this, [this] { find(); });
    // Clicking the hit that is already selected changes no selection, so the click handler opens
    // it again; m_hitEventsHeld keeps both handlers quiet while clearHits or showHits rebuild the
    // list.
    connect(m_hitList, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem*, int) {
        if (!m_hitEventsHeld)
            openSelectedHit();
    });
    // Every change of the selection opens the hit, so moving through the list with the keys does too.
    connect(m_hitList, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!m_hitEventsHeld)
            openSelectedHit();
    });
}

SearchPage::~SearchPage()
{
    // The worker keeps what it reads; its result finds no page and is dropped.
    cancel();
}

void SearchPage::cancel(bool wait)
{
    if (!m_run)
        return;
    // The worker only sees the flag and stops on its own; without 'wait' this returns at once, and
    // the worker's result is dropped later.
    m_run->control.cancelled = true;
    m_run->progress.stop();
    if (wait && m_run->thread)
        m_run->thread->wait();
    // Dropping m_run is what discards the result: the queued handler in find() lists hits only
    // while page->m_run is still this same run.
    m_run.reset();
}

void SearchPage::clearHits()
{
    // QScopedValueRollback sets the flag for this scope and restores its earlier value on return,
    // so the selection changes fired by clear() open no note.
    const QScopedValueRollback held(m_hitEventsHeld, true);
    m_hitList->clear();
}

void SearchPage::find(const QString& text)
{
    m_findEdit->setText(text);
    find();
}

void SearchPage::find()
{
    const QString text = m_findEdit->text();
    if (text.isEmpty())
        return; // the previous hits stay listed
    // Cancelling before clearing keeps a search still running from putting its hits into the
    // freshly emptied list.
    cancel();
    clearHits();
    TNoteBook* noteBook = m_noteBook();
    if (!noteBook)
        return;
    noteBook->FoundNotesCollection()->Clear();
    m_progress->setValue(0);
    const int count = noteBook->NoteCollection()->Count();
    if (count == 0)
        return;
    // The bar runs over the notes' positions; a single note still gets a range of one step.
    m_progress->setRange(0, std::max(count - 1, 1));
    m_progress->setValue(0);

    // The text as typed, blanks included, over the notes as they are now.
    auto notes =
        std::make_shared<const std::vector<core::notebook::SearchNote>>(core::notebook::searchList(*noteBook));
    const bool wild = m_wildcardBox->isChecked();
    auto run = std::make_shared<Run>();
    m_run = run;
    QPointer<SearchPage> page(this);
    // The lambda captures shared pointers, values and a QPointer but never 'this', so it stays
    // valid if the page is destroyed while the search runs.
    run->thread = QThread::create([run, notes, text, wild, page] {
        auto problems = std::make_shared<QStringList>();
        auto hits = std::make_shared<std::vector<int>>(
            core::notebook::searchNotes(*notes, text, wild, &run->control, problems.get()));
        // Queued on qApp, this handler runs on the main thread's event loop; the problems are
        // logged even when the page is gone or the search was superseded.
        QMetaObject::invokeMethod(qApp, [run, notes, hits, problems, page] {
            for (const QString& p : *problems)
                core::writeLog(p);
            // 'page' is null once the page is destroyed; m_run differs once the search was
            // cancelled or a newer find() began; in both cases the hits are dropped.
            if (page && page->m_run == run)
                page->showHits(*notes, *hits);
        }, Qt::QueuedConnection);
    });
    connect(run->thread, &QThread::finished, run->thread, &QObject::deleteLater);
    // A raw pointer is enough: the timer is a member of the same Run, so the Run exists whenever
    // it fires, and 'this' as context ends the connection with the page.
    connect(&run->progress, &QTimer::timeout, this, [this, raw = run.get()] {
        // Negative positions are skipped, leaving the bar where it stood.
        if (raw->control.position >= 0)
            m_progress->setValue(raw->control.position);
    });
    // Every 50 ms the bar takes the worker's latest position.
    run->progress.start(50);
    run->thread->start();
}

void SearchPage::showHits(const std::vector<core::notebook::SearchNote>& notes, const std::vector<int>& hits)
{
    // showHits is reached only when m_run is this search's run, so m_run is not null here; the
    // last position is read before the Run is released.
    const int position = m_run->control.position;
    m_run->progress.stop();
    m_run.reset();
    if (position >= 0)
        m_progress->setValue(position);
    TNoteBook* noteBook = m_noteBook();
    if (!noteBook)
        return;
    TNoteCollection found;
    QList<NoteHeading> list;
    for (int i : hits) {
        // Each hit is a position in the snapshot: hits {0, 3} take notes[0] and notes[3].
        const core::notebook::SearchNote& hit = notes[static_cast<size_t>(i)];
        found.AddNote(hit.id, QString(), hit.caption);
        list.append({hit.id, hit.caption});
    }
    // The whole found-notes collection is replaced, after find() emptied it.
    noteBook->setFoundNotesCollection(found);

    // Held so that filling the list, which may change its selection, opens no note.
    const QScopedValueRollback held(m_hitEventsHeld, true);
    hitlist::fill(m_hitList, list, hitlist::noteIcon());
}

void SearchPage::openSelectedHit()
{
    // With nothing selected the id is empty and no signal goes out.
    const QString id = hitlist::selectedId(m_hitList);
    if (!id.isEmpty())
        emit noteChosen(id);
}

bool SearchPage::askAndFind()
{
    const std::optional<QString> text =
        widgets::Prompts::text(this, QStringLiteral("Find text"), QStringLiteral("Text to find:"));
    // Only the test trims: an answer of blanks counts as none, but a real answer is searched as
    // typed, so "  cat " searches for "  cat " with its blanks.
    if (!text || text->trimmed().isEmpty())
        return false;
    find(*text);
    return true;
}
