// The recycle bin under the note tree. A recycled note keeps its caption and its body only; a
// note that cannot be moved or restored whole stays where it was, and the user is told why.
#include "app/RecyclePanel.h"

#include "app/NotebookResult.h"
#include "app/RecycleImage.h"
#include "core/notebook/RecycleMoves.h"
#include "core/notebook/TNoteBook.h"
#include "platform/icons/Icons.h"
#include "scripting/NoteTreeView.h"
#include "widgets/NoteTreeModel.h"
#include "widgets/Prompts.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QItemSelectionModel>
#include <QTreeView>
#include <QVBoxLayout>

using widgets::Prompts;

namespace {

const QString kRoot = QStringLiteral("0");
const QString kShowCaption = QStringLiteral("Deleted Notes");
const QString kHideCaption = QStringLiteral("Hide Recycled Notes");

} // namespace

RecyclePanel::RecyclePanel(Links links, QWidget* parent) : QWidget(parent), m_links(std::move(links))
{
    setObjectName(QStringLiteral("RecyclePanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The recycle tree takes the note tree's place while the recycled notes are shown.
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("RecycleTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setFrameShape(QFrame::NoFrame);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setDragEnabled(false);
    m_tree->setAcceptDrops(false);
    m_tree->hide();

    m_strip = new QWidget(this);
    m_strip->setObjectName(QStringLiteral("Panel8"));
    m_strip->setFixedHeight(41);
    auto* strip = new QHBoxLayout(m_strip);
    strip->setContentsMargins(4, 2, 4, 2);
    m_image = new RecycleImage(m_strip);
    m_image->setObjectName(QStringLiteral("imgRecycle"));
    m_image->setToolTip(QStringLiteral("Drag deleting notes here"));
    m_image->setPixmap(icons::get(QStringLiteral("user-trash")).pixmap(32, 32));
    m_image->acceptsFrom = [this](QObject* source) { return source && m_links.isNoteTree(source); };
    m_showButton = new QToolButton(m_strip);
    m_showButton->setObjectName(QStringLiteral("SpeedButton1"));
    m_showButton->setAutoRaise(true);
    m_showButton->setText(kShowCaption);
    strip->addWidget(m_image);
    strip->addWidget(m_showButton);
    strip->addStretch(1);

    layout->addWidget(m_tree, 1);
    layout->addWidget(m_strip);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("RecycleMenu"));
    auto command = [this](const char* name, const QString& text, void (RecyclePanel::*run)()) {
        auto* action = new QAction(text, this);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, [this, run] { (this->*run)(); });
        m_menu->addAction(action);
    };
    command("mnuRestore", QStringLiteral("Restore"), &RecyclePanel::restoreSelected);
    command("mnuDelete5", QStringLiteral("Delete"), &RecyclePanel::deleteSelected);
    m_menu->addSeparator();
    command("mnuDeleteAll", QStringLiteral("Delete All"), &RecyclePanel::deleteAll);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (const QModelIndex row = m_tree->indexAt(pos); row.isValid())
            m_tree->setCurrentIndex(row);
        m_menu->popup(m_tree->viewport()->mapToGlobal(pos));
    });

    connect(m_showButton, &QToolButton::clicked, this, [this] { toggleRecycledNotes(); });
    connect(m_image, &RecycleImage::clicked, this, [this] { toggleRecycledNotes(); });
    connect(m_image, &RecycleImage::dropped, this, [this](QObject* source) {
        // The tree is still inside its drag: the note moves once the drag is over.
        QPointer<QObject> from = source;
        QTimer::singleShot(0, this, [this, from] { noteDropped(from.data()); });
    });
    connect(m_tree, &QTreeView::clicked, this, [this] { emit recycledNoteChosen(selectedRecycledId()); });
}

void RecyclePanel::showNotebook(TNoteBook* recycle, const QList<QIcon>& images)
{
    QItemSelectionModel* oldSelection = m_tree->selectionModel();
    auto* model = new widgets::NoteTreeModel(recycle, this);
    model->setImages(images);
    m_tree->setModel(model);
    delete oldSelection;
    delete m_model;
    m_model = model;
    // A script's Recycle.GoToNote selects the recycled note, and Recycle.Tree is this tree.
    connect(recycle->TreeEvents(), &NoteTreeEvents::currentRequested, model, [this, model](const QString& id) {
        if (const QModelIndex row = model->indexOf(id); row.isValid())
            m_tree->setCurrentIndex(row);
    });
    scripting::setNoteTreeView(*recycle, m_tree);
}

bool RecyclePanel::recycledNotesShown() const
{
    return !m_tree->isHidden();
}

QString RecyclePanel::selectedRecycledId() const
{
    return widgets::NoteTreeModel::noteOf(m_tree->currentIndex());
}

void RecyclePanel::hideRecycledNotes()
{
    if (!recycledNotesShown())
        return;
    m_tree->hide();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_showButton->setText(kShowCaption);
    emit recycledNotesShownChanged(false);
}

void RecyclePanel::toggleRecycledNotes()
{
    if (recycledNotesShown()) {
        hideRecycledNotes();
        emit treeNoteWanted();
        return;
    }
    m_tree->show();
    m_tree->expandAll();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_showButton->setText(kHideCaption);
    emit recycledNotesShownChanged(true);
}

void RecyclePanel::noteDropped(QObject* source)
{
    // Only a note dragged from the note tree moves; it is the selected node (a press selects).
    if (!source || !m_links.isNoteTree(source))
        return;
    const QString id = m_links.selectedNoteId();
    TNoteBook* noteBook = m_links.noteBook();
    // The notebook's root never goes to the bin, and nothing is said about it.
    if (id.isEmpty() || id == kRoot || !noteBook || !noteBook->IsPlaced(id))
        return;
    moveToRecycle(id);
}

bool RecyclePanel::moveToRecycle(const QString& noteId)
{
    TNoteBook* noteBook = m_links.noteBook();
    TNoteBook* recycle = m_links.recycle();
    if (!noteBook || !recycle)
        return false;
    // A refusal changes nothing, not even the note the editor shows.
    if (const core::Result<> can = core::notebook::checkMoveToRecycle(*noteBook, noteId, *recycle); !can) {
        Prompts::warning(this, QStringLiteral("Warning"), can.error().message);
        return false;
    }
    core::Result<QString> moved = QString();
    m_links.changingNotes([&] { moved = core::notebook::moveToRecycle(*noteBook, noteId, *recycle); });
    emit treeNoteWanted();
    if (!moved) {
        Prompts::warning(this, QStringLiteral("Warning"), moved.error().message);
        return false;
    }
    return true;
}

void RecyclePanel::restoreSelected()
{
    TNoteBook* recycle = m_links.recycle();
    const QString id = selectedRecycledId();
    if (!recycle || id.isEmpty() || id == kRoot)
        return;
    TNoteBook* noteBook = m_links.noteBook();
    if (!noteBook) {
        Prompts::warning(this, QStringLiteral("Warning"),
                         QStringLiteral("There is no open notebook to restore the note into."));
        return;
    }
    // The note is made and its file copied before anything opens it, so that no write of an empty
    // editor can come over the copied content.
    if (const core::Result<> can = core::notebook::checkRestore(*recycle, id, *noteBook); !can) {
        Prompts::warning(this, QStringLiteral("Warning"), can.error().message);
        return;
    }
    core::Result<QString> result = QString();
    m_links.changingNotes([&] { result = core::notebook::restoreFromRecycle(*recycle, id, *noteBook); });
    if (!result) {
        emit treeNoteWanted();
        Prompts::warning(this, QStringLiteral("Warning"), result.error().message);
        return;
    }
    hideRecycledNotes();
    emit restored(result.value());
}

void RecyclePanel::deleteSelected()
{
    TNoteBook* recycle = m_links.recycle();
    const QString id = selectedRecycledId();
    if (!recycle || id.isEmpty() || id == kRoot)
        return;
    if (!Prompts::confirm(this, QStringLiteral("Confirm"),
                          QStringLiteral("Do you wish to delete selected note irretrievably?"), QMessageBox::Yes))
        return;
    if (!recycle->IsPlaced(id))
        return; // gone while the question was open
    emit aboutToDeleteRecycled();
    recycle->DeleteNote(id);
    // Written at once: a note deleted for good does not come back at the next start.
    reportNotebookResult(recycle->Save(false));
}

void RecyclePanel::deleteAll()
{
    TNoteBook* recycle = m_links.recycle();
    if (!recycle || recycle->ChildCount(kRoot) == 0)
        return;
    if (!Prompts::confirm(this, QStringLiteral("Confirm"),
                          QStringLiteral("Do you wish to delete all the notes from recycled bin?"), QMessageBox::Yes))
        return;
    emit aboutToDeleteRecycled();
    for (const QString& id : recycle->ChildrenOf(kRoot))
        recycle->DeleteNote(id);
    reportNotebookResult(recycle->Save(false));
}
