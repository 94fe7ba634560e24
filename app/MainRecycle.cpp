// The recycle bin under the note tree: notes dropped on its image move to the recycle notebook,
// whose tree shows them in place of the note tree; a recycled note can be viewed (read-only),
// restored into the open notebook, or deleted for good. A note that cannot be moved or restored
// whole stays where it was, and the user is told.
#include "app/Main.h"
#include "app/NoteTreePane.h"

#include "app/RecycleImage.h"
#include "app/WorkspaceEditor.h"
#include "platform/icons/Icons.h"
#include "core/AtomicFile.h"
#include "core/CommandGuard.h"
#include "core/Log.h"
#include "core/crypto/SecureWipe.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kRoot = QStringLiteral("0");
const QString kProtectedText =
    QStringLiteral("This record protected by password. You should enter password to access record.");
const QString kShowCaption = QStringLiteral("Deleted Notes");
const QString kHideCaption = QStringLiteral("Hide Recycled Notes");

// ": <why>" for a write of the notebook's index that failed.
QString reasonOf(const TNoteBook& nb, const core::Result<>& written)
{
    const QString why = written ? QString() : core::writeFailureReason(written.error().detail, nb.FileName());
    return why.isEmpty() ? QString() : QStringLiteral(": ") + why;
}

// True when the notebook can take a note: it is open, read, and its root is in its hierarchy.
bool canTakeNotes(const TNoteBook* nb)
{
    return nb && !nb->FileName().isEmpty() && !nb->IsLoadBlocked() && nb->Find(kRoot) >= 0 && nb->IsPlaced(kRoot);
}

// Copies a note's body file to 'to', replacing it; a note without a file has nothing to copy.
// False, with the reason, when the file exists and could not be copied whole.
bool copyBody(const QString& from, const QString& to, QString* error)
{
    if (from.isEmpty() || to.isEmpty()) {
        *error = QStringLiteral("no file name for the note");
        return false;
    }
    if (!QFileInfo::exists(from))
        return true;
    QFile file(from);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = from + QStringLiteral(": ") + file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = from + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return core::writeFileAtomic(to, bytes, error);
}

} // namespace

void MainWindow::createRecycleArea()
{
    auto* treeLayout = qobject_cast<QVBoxLayout*>(tsTree->layout());
    Panel8 = new QWidget(tsTree);
    Panel8->setObjectName(QStringLiteral("Panel8"));
    Panel8->setFixedHeight(41);
    auto* panelLayout = new QHBoxLayout(Panel8);
    panelLayout->setContentsMargins(4, 2, 4, 2);
    imgRecycle = new RecycleImage(Panel8);
    imgRecycle->setObjectName(QStringLiteral("imgRecycle"));
    imgRecycle->setToolTip(QStringLiteral("Drag deleting notes here"));
    imgRecycle->setPixmap(icons::get(QStringLiteral("user-trash")).pixmap(32, 32));
    // Only a note dragged from the note tree is taken.
    imgRecycle->acceptsFrom = [this](QObject* source) { return m_notePane->isOwnDrag(source); };
    SpeedButton1 = new QToolButton(Panel8);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setText(kShowCaption);
    panelLayout->addWidget(imgRecycle);
    panelLayout->addWidget(SpeedButton1);
    panelLayout->addStretch(1);

    // The recycle tree takes the note tree's place while the recycled notes are shown.
    RecycleTree->setParent(tsTree);
    RecycleTree->setFrameShape(QFrame::NoFrame);
    RecycleTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RecycleTree->setDragEnabled(false);
    RecycleTree->setAcceptDrops(false);
    RecycleTree->hide();
    treeLayout->addWidget(RecycleTree, 1);
    treeLayout->addWidget(Panel8);

    RecycleMenu = new QMenu(this);
    RecycleMenu->setObjectName(QStringLiteral("RecycleMenu"));
    QAction* a = act(QStringLiteral("mnuRestore"), QStringLiteral("Restore"));
    addCommand(a, [this] { mnuRestoreClick(); });
    RecycleMenu->addAction(a);
    a = act(QStringLiteral("mnuDelete5"), QStringLiteral("Delete"));
    addCommand(a, [this] { mnuDelete5Click(); });
    RecycleMenu->addAction(a);
    RecycleMenu->addSeparator();
    a = act(QStringLiteral("mnuDeleteAll"), QStringLiteral("Delete All"));
    addCommand(a, [this] { mnuDeleteAllClick(); });
    RecycleMenu->addAction(a);
    RecycleTree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(RecycleTree, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (QTreeWidgetItem* item = RecycleTree->itemAt(pos))
            RecycleTree->setCurrentItem(item);
        RecycleMenu->popup(RecycleTree->viewport()->mapToGlobal(pos));
    });

    connect(SpeedButton1, &QToolButton::clicked, this, [this] { core::runGuarded([this] { SpeedButton1Click(); }); });
    connect(imgRecycle, &RecycleImage::clicked, this, [this] { core::runGuarded([this] { SpeedButton1Click(); }); });
    connect(imgRecycle, &RecycleImage::dropped, this, [this](QObject* source) {
        // The tree is still inside its drag: the note moves once the drag is over.
        QPointer<QObject> from = source;
        QTimer::singleShot(0, this, [this, from] { core::runGuarded([&] { imgRecycleDragDrop(from.data()); }); });
    });
    connect(RecycleTree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem*, int) { core::runGuarded([this] { RecycleTreeClick(); }); });
}

bool MainWindow::recycledNotesShown() const
{
    return RecycleTree && !RecycleTree->isHidden();
}

void MainWindow::hideRecycledNotes()
{
    RecycleTree->hide();
    m_notePane->show();
    SpeedButton1->setText(kShowCaption);
}

void MainWindow::SpeedButton1Click()
{
    if (recycledNotesShown()) {
        hideRecycledNotes();
        // The editor shows the tree's selected note again, whatever the recycle bin left in it (a
        // recycled note, or nothing after a restore, a deletion or a click on the bin's root).
        if (!m_binding.isBound() || m_binding.kind() == EditorBinding::Kind::RecycleView
            || m_binding.noteId() != selectedNoteId())
            TreeClick();
        return;
    }
    m_notePane->hide();
    RecycleTree->show();
    RecycleTree->expandAll();
    SpeedButton1->setText(kHideCaption);
}

void MainWindow::imgRecycleDragDrop(QObject* source)
{
    // Only a note dragged from the note tree moves; it is the selected node (a press selects).
    if (!m_notePane->isOwnDrag(source) || !NoteBook)
        return;
    const QString id = selectedNoteId();
    // The notebook's root never goes to the bin, and nothing is said about it.
    if (id.isEmpty() || id == kRoot || !NoteBook->IsPlaced(id))
        return;
    if (NoteBook->ChildCount(id) > 0) {
        QMessageBox::warning(this, QStringLiteral("Warning"),
                             QStringLiteral("You can't move this note to recycle bin, because it has child notes."));
        return;
    }
    if (NoteBook->IsNodeLocked(id)) {
        QMessageBox::warning(this, QStringLiteral("Warning"),
            QStringLiteral("You can't delete any locked record. You should unlock a record before deleting. "));
        return;
    }
    moveToRecycle(id);
}

bool MainWindow::moveToRecycle(const QString& noteId)
{
    if (!NoteBook || !NoteBook->IsPlaced(noteId) || noteId == kRoot || NoteBook->ChildCount(noteId) > 0
        || NoteBook->IsNodeLocked(noteId))
        return false;
    if (!canTakeNotes(Recycle.get())) {
        QMessageBox::warning(this, QStringLiteral("Warning"),
                             QStringLiteral("The recycle bin can't be used now; the note stays where it is."));
        return false;
    }
    const QString caption = NoteBook->NodeCaption(noteId);
    QString failure;
    // The editor writes the note first: the file that moves is the note as it was last shown.
    rebuildingTree([&] {
        const QString newId = Recycle->Add(caption, kRoot)->ID;
        // Written whole: once it succeeds, the index on disk lists the note.
        const core::Result<> written = Recycle->Save(false);
        reportNotebookResult(written);
        if (!written) {
            failure = QStringLiteral("the recycle bin's index could not be written") + reasonOf(*Recycle, written);
        } else if (!copyBody(NoteBook->GetFilePath(noteId), Recycle->GetFilePath(newId), &failure)) {
            // 'failure' says why.
        } else {
            NoteBook->DeleteNote(noteId);
            reportNotebookResult(NoteBook->Save(false));
            reportNotebookResult(Recycle->Save(false));
            return;
        }
        // Taken back: the note stays in the open notebook only.
        Recycle->DeleteNote(newId);
        reportNotebookResult(Recycle->Save(false));
    });
    TreeClick();
    if (!failure.isEmpty()) {
        core::writeLog(QStringLiteral("Move note \"") + caption + QStringLiteral("\" to the recycle bin: ") + failure);
        QMessageBox::warning(this, QStringLiteral("Warning"),
                             QStringLiteral("The note \"") + caption
                                 + QStringLiteral("\" could not be moved to the recycle bin and stays where it is: ")
                                 + failure);
        return false;
    }
    return true;
}

void MainWindow::RecycleTreeClick()
{
    // Whatever the editor held goes back to its own note first; a recycled note is only viewed.
    releaseEditor();
    Editor->clearDocument();
    Editor->setReadOnly(true);
    QTreeWidgetItem* item = RecycleTree->currentItem();
    if (!item || !HasNodeData(item) || !Recycle)
        return;
    const QString id = NodeData(item).ID;
    const QString path = Recycle->GetFilePath(id);
    if (path.isEmpty())
        return;

    if (Recycle->IsNodeLocked(id)) {
        Editor->showText(kProtectedText);
        bindEditor(EditorBinding::Kind::RecycleView, id, path);
        if (m_loadingNotebook)
            return;
        QString password;
        if (!AskPassword(password))
            return;
        // The prompt let events through: the view may have moved on meanwhile.
        if (RecycleTree->currentItem() != item || m_binding.noteId() != id)
            return;
        if (password.trimmed().isEmpty() || !Recycle->IsPasswordCorrect(id, password)) {
            QMessageBox::information(this, QStringLiteral("Vardelle"), QStringLiteral("Invalid password!"));
            return;
        }
        QByteArray rtf;
        if (QFileInfo(path).isFile()) {
            try {
                rtf = Recycle->LoadDecrypted(path, password);
            } catch (const std::exception& e) {
                core::writeLog(core::exceptionText(e));
                return;
            }
        }
        Editor->clearDocument();
        QString error;
        if (!rtf.isEmpty() && !Editor->loadRtf(rtf, &error))
            core::writeLog(QStringLiteral("The recycled note ") + id + QStringLiteral(": ") + error);
        core::crypto::secureZero(rtf);
        bindEditor(EditorBinding::Kind::RecycleView, id, path);
        ShowNoteTags(id);
        return;
    }

    if (QFileInfo(path).isFile())
        openNoteFile(EditorBinding::Kind::RecycleView, id, path);
    else
        bindEditor(EditorBinding::Kind::RecycleView, id, path);
    ShowNoteTags(id);
}

void MainWindow::mnuRestoreClick()
{
    QTreeWidgetItem* item = RecycleTree->currentItem();
    if (!item || !item->parent() || !HasNodeData(item) || !Recycle)
        return;
    if (!m_noteBookReady || !canTakeNotes(NoteBook.get())) {
        QMessageBox::warning(this, QStringLiteral("Warning"),
                             QStringLiteral("There is no open notebook to restore the note into."));
        return;
    }
    const QString recycledId = NodeData(item).ID;
    const QString caption = Recycle->NodeCaption(recycledId);
    const TNote* recycled = Recycle->GetNoteByID(recycledId);
    const bool locked = recycled && recycled->Locked;
    const QString checkValue = recycled ? recycled->PasswordHash : QString();
    QString newId;
    QString failure;
    // The note is made and its file copied before anything opens it, so that no write of an empty
    // editor can come over the copied content.
    rebuildingTree([&] {
        newId = NoteBook->Add(caption, kRoot)->ID;
        // A locked note stays locked: its file is enciphered.
        if (locked)
            NoteBook->SetNoteLocked(newId, true, checkValue);
        // Written whole: once it succeeds, the index on disk lists the note (and its lock).
        const core::Result<> written = NoteBook->Save(false);
        reportNotebookResult(written);
        if (!written) {
            failure = QStringLiteral("the notebook's index could not be written") + reasonOf(*NoteBook, written);
        } else if (copyBody(Recycle->GetFilePath(recycledId), NoteBook->GetFilePath(newId), &failure)) {
            Recycle->DeleteNote(recycledId);
            reportNotebookResult(Recycle->Save(false));
            reportNotebookResult(NoteBook->Save(false));
            return;
        }
        // Taken back: the note stays in the recycle bin only.
        NoteBook->DeleteNote(newId);
        reportNotebookResult(NoteBook->Save(false));
        newId.clear();
    });
    if (!failure.isEmpty()) {
        TreeClick();
        core::writeLog(QStringLiteral("Restore note \"") + caption + QStringLiteral("\": ") + failure);
        QMessageBox::warning(this, QStringLiteral("Warning"),
                             QStringLiteral("The note \"") + caption
                                 + QStringLiteral("\" could not be restored and stays in the recycle bin: ") + failure);
        return;
    }
    if (recycledNotesShown())
        hideRecycledNotes();
    openNote(newId);
}

// The view of a recycled note that is about to go is dropped first.
void MainWindow::dropRecycleView()
{
    if (m_binding.kind() != EditorBinding::Kind::RecycleView)
        return;
    m_binding.clear();
    Editor->clearDocument();
    Editor->setReadOnly(true);
}

void MainWindow::mnuDelete5Click()
{
    QTreeWidgetItem* item = RecycleTree->currentItem();
    if (!item || !item->parent() || !HasNodeData(item) || !Recycle)
        return;
    const QString id = NodeData(item).ID;
    if (QMessageBox::question(this, QStringLiteral("Confirm"),
                              QStringLiteral("Do you wish to delete selected note irretrievably?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        != QMessageBox::Yes)
        return;
    if (!Recycle->IsPlaced(id))
        return; // gone while the question was open
    dropRecycleView();
    Recycle->DeleteNote(id);
    // Written at once: a note deleted for good does not come back at the next start.
    reportNotebookResult(Recycle->Save(false));
}

void MainWindow::mnuDeleteAllClick()
{
    if (!Recycle)
        return;
    if (Recycle->ChildCount(kRoot) == 0)
        return;
    if (QMessageBox::question(this, QStringLiteral("Confirm"),
                              QStringLiteral("Do you wish to delete all the notes from recycled bin?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        != QMessageBox::Yes)
        return;
    dropRecycleView();
    for (const QString& id : Recycle->ChildrenOf(kRoot))
        Recycle->DeleteNote(id);
    reportNotebookResult(Recycle->Save(false));
}
