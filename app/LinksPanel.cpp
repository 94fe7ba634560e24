// The links panel: its list of the selected note's links, its context menu and the Select Notes dialog.
#include "app/LinksPanel.h"

#include "app/SelectNotesDialog.h"
#include "core/notebook/TNode.h"
#include "core/notebook/TNoteBook.h"
#include "widgets/Prompts.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QVBoxLayout>

LinksPanel::LinksPanel(WorkspaceSources sources, QWidget* parent) : QWidget(parent), m_sources(std::move(sources))
{
    setObjectName(QStringLiteral("LinksPanel"));
    m_linkList = new QListWidget(this);
    m_linkList->setObjectName(QStringLiteral("LinkView"));
    m_linkList->setViewMode(QListView::ListMode);
    m_linkList->setFlow(QListView::LeftToRight);
    m_linkList->setWrapping(true);
    // Sorting is on, so links are listed in the order of their comment text, not their order in
    // the note.
    m_linkList->setSortingEnabled(true);
    m_linkList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_linkList->setMouseTracking(true); // hot tracking
    // The height is capped at 72 pixels, so the list shows a few wrapped rows and scrolls for
    // more.
    m_linkList->setMaximumHeight(72);
    auto* label = new QLabel(QStringLiteral("Links:"), this);
    label->setObjectName(QStringLiteral("lblLinks"));
    label->setBuddy(m_linkList);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(m_linkList);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu4"));
    // Each menu entry calls a member through a pointer, so a menu command runs the same checks as
    // calling the method directly.
    auto item = [this](const char* name, const QString& text, void (LinksPanel::*command)()) {
        auto* a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, command] { (this->*command)(); });
        m_menu->addAction(a);
    };
    item("mnuDelete2", QStringLiteral("Delete"), &LinksPanel::deleteSelectedLink);
    item("mnuAddLink2", QStringLiteral("Add Link"), &LinksPanel::addLinks);
    m_linkList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_linkList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_menu->popup(m_linkList->viewport()->mapToGlobal(pos)); });
    // One click follows a link. The press has already made the item current, so followSelectedLink
    // reads the clicked item.
    connect(m_linkList, &QListWidget::itemClicked, this, [this](QListWidgetItem*) { followSelectedLink(); });
}

void LinksPanel::showLinks()
{
    // The list is cleared first, so a missing notebook or note leaves it empty rather than showing
    // another note's links.
    m_linkList->clear();
    TNoteBook* noteBook = m_sources.noteBook();
    const QString id = m_sources.selectedNote();
    const core::ObjectRef<TNote> note = (noteBook && !id.isEmpty()) ? noteBook->NoteRef(id) : nullptr;
    if (!note)
        return;
    for (int i = 0; i < note->LinkCollection.Count(); ++i) {
        const TLink* link = note->LinkCollection.at(i);
        auto* item = new QListWidgetItem(link->Comment);
        // Each item keeps the link's ends as a TNode: the child id as ID, the target that is
        // followed or deleted, and the parent id as ParentID.
        item->setData(Qt::UserRole, QVariant::fromValue(TNode{link->ChildId, link->ParentId}));
        m_linkList->addItem(item);
    }
}

void LinksPanel::clear()
{
    m_linkList->clear();
}

void LinksPanel::addLinks()
{
    TNoteBook* noteBook = m_sources.noteBook();
    const QString source = m_sources.selectedNote();
    // Nothing happens unless a note is selected and the notebook still holds it.
    if (!noteBook || source.isEmpty() || !noteBook->NoteRef(source))
        return;
    // Owned by the program rather than the window, freed however it ends.
    SelectNotesDialog dialog;
    dialog.showNotebook(noteBook, m_sources.treeImages ? m_sources.treeImages() : QList<QIcon>());
    if (widgets::Prompts::exec(dialog) != QDialog::Accepted)
        return;
    // The dialog let events through: the notebook and the source must still be there.
    noteBook = m_sources.noteBook();
    const core::ObjectRef<TNote> note = noteBook ? noteBook->NoteRef(source) : nullptr;
    if (!note)
        return;
    for (const QString& target : dialog.selectedNoteIds())
        note->LinkCollection.AddLink(source, target, noteBook->GetNoteName(target));
    emit indexChanged();
    // The source note is requested in the tree before the list is rebuilt, so showLinks reads the
    // selection that follows.
    emit noteRequested(source);
    showLinks();
}

void LinksPanel::deleteSelectedLink()
{
    QListWidgetItem* item = m_linkList->currentItem();
    // The item must be both current and selected, so a click that only deselected it leaves
    // nothing to delete.
    if (!item || !item->isSelected() || !item->data(Qt::UserRole).canConvert<TNode>())
        return;
    const TNode link = item->data(Qt::UserRole).value<TNode>();
    const QString owner = m_sources.selectedNote();
    // Only a link of the selected note is deleted: the first one to that target.
    TNoteBook* noteBook = m_sources.noteBook();
    const core::ObjectRef<TNote> note = (noteBook && !owner.isEmpty()) ? noteBook->NoteRef(owner) : nullptr;
    // A link with no parent id, or with the selected note as its parent, qualifies. The break
    // stops at the first match, so duplicate links to one target need one delete each.
    if (note && (link.ParentID.isEmpty() || link.ParentID == owner)) {
        for (int i = 0; i < note->LinkCollection.Count(); ++i) {
            if (note->LinkCollection.at(i)->ChildId == link.ID) {
                note->LinkCollection.Delete(i);
                break;
            }
        }
    }
    // The list is rebuilt, and indexChanged is emitted whenever a notebook is open, even when
    // nothing was deleted.
    showLinks();
    if (noteBook)
        emit indexChanged();
}

void LinksPanel::followSelectedLink()
{
    QListWidgetItem* item = m_linkList->currentItem();
    if (!item || !m_sources.noteBook() || !item->data(Qt::UserRole).canConvert<TNode>())
        return;
    // Only the target's id goes out; the window decides whether and how that note opens.
    emit noteRequested(item->data(Qt::UserRole).value<TNode>().ID);
}
