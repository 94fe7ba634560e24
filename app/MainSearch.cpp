// The Search page of the main window: the text to find, the hits as a list of captions, and
// opening a hit's note; the Find command that asks for the text.
#include "app/Main.h"
#include "app/NoteHitList.h"

#include "core/CommandGuard.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

void TfrmMain::createSearchPage()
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

void TfrmMain::btnFindClick()
{
    const QString text = edtFind->text();
    if (text.isEmpty())
        return; // the previous hits stay listed
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    {
        const bool held = m_foundEventsHeld;
        m_foundEventsHeld = true;
        const auto release = qScopeGuard([this, held] { m_foundEventsHeld = held; });
        lvFound->clear();
    }
    if (!NoteBook)
        return;
    // The text as typed, blanks included.
    NoteBook->FindText(text, ProgressBar1, cbWild->isChecked());

    const bool held = m_foundEventsHeld;
    m_foundEventsHeld = true;
    const auto release = qScopeGuard([this, held] { m_foundEventsHeld = held; });
    const QList<QIcon> images = noteTreeImages();
    QList<const TNote*> hits;
    TNoteCollection* found = NoteBook->FoundNotesCollection();
    for (int i = 0; i < found->Count(); ++i)
        hits << found->at(i);
    hitlist::fill(lvFound, hits, images.size() > niLeaf ? images.at(niLeaf) : QIcon());
}

void TfrmMain::lvFoundClick()
{
    const QString id = hitlist::selectedId(lvFound);
    if (id.isEmpty() || !NoteBook)
        return;
    // Selecting the node makes the tree write the note that was left and open this one (asking
    // for the password of a locked note). A hit whose note has gone since is not found: nothing.
    NoteBook->GoToNote(id);
}

void TfrmMain::mnuFindClick()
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
