// The lock and unlock commands of the note tree: the lock dialog, the walk over a note and the notes
// below it, and the tree's context menu that offers Lock or Unlock.
#include "app/Main.h"

#include "app/LockDialog.h"
#include "app/WorkspaceEditor.h"
#include "core/AtomicFile.h"
#include "core/Error.h"
#include "core/Log.h"
#include "platform/rtf/Rtf.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QTextDocument>
#include <QTreeWidget>

#include <vector>

namespace {

const QString kProtectedText =
    QStringLiteral("This record protected by password. You should enter password to access record.");

// Why a note's lock flag could not reach the index on disk.
QString indexNotWritten(const TNoteBook& nb, const core::Failure& failure)
{
    const QString why = core::writeFailureReason(failure.detail, nb.FileName());
    return QStringLiteral("the notebook's index could not be written") + (why.isEmpty() ? QString() : QStringLiteral(": ") + why);
}

// A note whose last changes are only in memory (their write failed) keeps its form until they are
// written: locking or unlocking its file would put the kept bytes over a file of the other form.
const QString kChangesNotSaved =
    QStringLiteral("its latest changes could not be saved yet, so it is left as it is");

// The node and, when 'recursive', every node below it that carries data: each node before its
// children, children first to last.
std::vector<QTreeWidgetItem*> walkOrder(QTreeWidgetItem* node, bool recursive)
{
    std::vector<QTreeWidgetItem*> order;
    std::vector<QTreeWidgetItem*> stack{node};
    while (!stack.empty()) {
        QTreeWidgetItem* item = stack.back();
        stack.pop_back();
        order.push_back(item);
        if (!recursive)
            break;
        for (int i = item->childCount() - 1; i >= 0; --i)
            if (HasNodeData(item->child(i)))
                stack.push_back(item->child(i));
    }
    return order;
}

void setNodeLocked(TNoteBook& nb, QTreeWidgetItem* item, bool locked)
{
    TNode data = NodeData(item);
    data.Locked = locked;
    SetNodeData(item, data);
    nb.UpdateNodeImages(item);
}

// The notes changed in memory whose change the index on disk does not hold yet. Each write of the
// index writes it whole, so one that succeeds records every change made before it.
class UnrecordedChanges {
public:
    // Takes the result of the index write that followed the note's change.
    void changed(const QString& id, const core::Result<>& written)
    {
        if (written) {
            m_ids.clear();
        } else {
            m_ids << id;
            m_failure = written.error();
        }
    }
    const QStringList& ids() const { return m_ids; }
    // Why the last of them was not recorded.
    const core::Failure& failure() const { return m_failure; }

private:
    QStringList m_ids;
    core::Failure m_failure;
};

QString listOf(const QStringList& captions)
{
    return QStringLiteral("\n\n") + captions.join(QLatin1Char('\n'));
}

} // namespace

bool TfrmMain::isNodeLocked(const QTreeWidgetItem* node) const
{
    if (!node || !HasNodeData(node))
        return false;
    const TNode nodeData = NodeData(node);
    const TNote* note = NoteBook ? NoteBook->GetNoteByID(nodeData.ID) : nullptr;
    return nodeData.Locked || (note && note->Locked);
}

void TfrmMain::tbLockNoteClick()
{
    lockCommand(true);
}

void TfrmMain::tbUnlockNoteClick()
{
    lockCommand(false);
}

void TfrmMain::lockCommand(bool lockButton)
{
    QTreeWidgetItem* node = Tree->currentItem();
    if (!node || !HasNodeData(node) || !NoteBook)
        return;
    const QString id = NodeData(node).ID;
    const bool locked = isNodeLocked(node);
    if (lockButton == locked) {
        const QString question = locked ? QStringLiteral("This note already locked. Do you wish to unlock note?")
                                        : QStringLiteral("This note already unlocked. Do you wish to lock note?");
        if (QMessageBox::question(this, QStringLiteral("Confirm"), question, QMessageBox::Yes | QMessageBox::No,
                                  QMessageBox::Yes)
            != QMessageBox::Yes)
            return;
    }
    LockDialog dialog(this);
    if (locked)
        dialog.setUnlockForm();
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialogs let events through: the note may have gone or changed meanwhile.
    node = NoteBook->GetNode(id);
    if (!node || isNodeLocked(node) != locked)
        return;
    const QString password = dialog.password();
    if (!locked) {
        LockNoteTree(id, password, dialog.recursive(), node);
        return;
    }
    // A wrong password unlocks nothing.
    if (NoteBook->IsPasswordCorrect(id, password))
        UnlockNoteTree(id, password, dialog.recursive(), node);
}

void TfrmMain::LockNoteTree(const QString& NoteID, const QString& Password, bool Recursive, QTreeWidgetItem* Node)
{
    if (!NoteBook || !Node || !HasNodeData(Node) || NodeData(Node).ID != NoteID)
        return;
    // What the editor shows is what gets locked: the open note is written first.
    const QString boundId = m_binding.noteId();
    const EditorBinding::Kind boundKind = m_binding.kind();
    writeBoundNote();

    QStringList failed;
    QStringList lockedNow;
    UnrecordedChanges unrecorded;
    for (QTreeWidgetItem* item : walkOrder(Node, Recursive)) {
        if (isNodeLocked(item)) {
            // Passed over: it keeps its own password. The node shows the lock its note has.
            if (!NodeData(item).Locked)
                setNodeLocked(*NoteBook, item, true);
            continue;
        }
        const QString id = NodeData(item).ID;
        try {
            if (!NoteBook->GetNoteByID(id))
                throw core::Error(QStringLiteral("There is no note with the ID \"%1\".").arg(id));
            // A note never written has no file yet: it gets an empty document, which is then locked.
            const QString path = NoteBook->GetFilePath(id);
            if (m_noteBodies.isUnsaved(path))
                throw core::Error(kChangesNotSaved);
            if (!path.isEmpty() && !QFileInfo::exists(path)) {
                QTextDocument empty;
                QString error;
                if (!core::writeFileAtomic(path, rtf::writeRtf(&empty), &error))
                    throw core::Error(error);
            }
            const core::Result<> written = NoteBook->EncryptNote(id, Password);
            // A note left unlocked: its file could not be enciphered.
            if (const TNote* note = NoteBook->GetNoteByID(id); !note || !note->Locked)
                throw core::Error(written.error().message);
            reportNotebookResult(written);
            setNodeLocked(*NoteBook, item, true);
            lockedNow << id;
            unrecorded.changed(id, written);
        } catch (const std::exception& e) {
            core::writeLog(QStringLiteral("Lock note \"") + item->text(0) + QStringLiteral("\": ")
                           + core::exceptionText(e));
            failed << item->text(0);
        }
    }

    // The index on disk must say which notes are locked, or their files would later be read as plain
    // notes. A note the index could not take goes back to plain, so that file and index agree.
    for (const QString& id : unrecorded.ids()) {
        QTreeWidgetItem* item = NoteBook->GetNode(id);
        const QString caption = item ? item->text(0) : id;
        const core::Result<> undone = NoteBook->DecryptNote(id, Password);
        if (const TNote* note = NoteBook->GetNoteByID(id); note && !note->Locked) {
            reportNotebookResult(undone);
            if (item)
                setNodeLocked(*NoteBook, item, false);
        } else if (!undone) {
            core::writeLog(QStringLiteral("Lock note \"") + caption + QStringLiteral("\": ") + undone.error().message);
        }
        core::writeLog(QStringLiteral("Lock note \"") + caption
                       + QStringLiteral("\": ") + indexNotWritten(*NoteBook, unrecorded.failure()));
        failed << caption;
        lockedNow.removeAll(id);
    }

    // The note in the editor, locked now, stays open with the password it was locked with.
    if (lockedNow.contains(boundId)) {
        if (boundKind == EditorBinding::Kind::Plain) {
            bindOpenLockedNote(boundId, Password);
        } else {
            m_binding.clear();
            Editor->showText(kProtectedText);
            bindEditor(EditorBinding::Kind::LockedClosed, boundId, NoteBook->GetFilePath(boundId));
        }
    }
    if (!failed.isEmpty())
        QMessageBox::warning(this, QStringLiteral("Warning"),
                             QStringLiteral("These notes could not be locked; the log tells why:") + listOf(failed));
}

void TfrmMain::UnlockNoteTree(const QString& NoteID, const QString& Password, bool Recursive, QTreeWidgetItem* Node)
{
    if (!NoteBook || !Node || !HasNodeData(Node) || NodeData(Node).ID != NoteID)
        return;
    // The files are deciphered as they are on disk; the editor writes what it holds first and lets go,
    // so that no note's text can reach another note's file.
    releaseEditor();
    Editor->clearDocument();
    Editor->setReadOnly(true);

    QStringList otherPassword;
    QStringList failed;
    UnrecordedChanges unrecorded;
    for (QTreeWidgetItem* item : walkOrder(Node, Recursive)) {
        if (!isNodeLocked(item))
            continue;
        const QString id = NodeData(item).ID;
        TNote* note = NoteBook->GetNoteByID(id);
        if (!note)
            continue;
        if (!note->Locked) {
            setNodeLocked(*NoteBook, item, false); // the node was out of step with its note
            continue;
        }
        // A note locked with another password is left as it is: deciphering it with this one would
        // destroy its content.
        if (!NoteBook->IsPasswordCorrect(id, Password)) {
            otherPassword << item->text(0);
            continue;
        }
        try {
            const QString path = NoteBook->GetFilePath(id);
            if (m_noteBodies.isUnsaved(path))
                throw core::Error(kChangesNotSaved);
            core::Result<> written;
            if (QFileInfo::exists(path)) {
                written = NoteBook->DecryptNote(id, Password);
                // A note still locked: its file could not be deciphered.
                if (note->Locked)
                    throw core::Error(written.error().message);
            } else {
                // Nothing to decipher: the note simply is not locked any more.
                note->Locked = false;
                note->PasswordHash.clear();
                written = NoteBook->Save(false);
            }
            reportNotebookResult(written);
            setNodeLocked(*NoteBook, item, false);
            unrecorded.changed(id, written);
        } catch (const std::exception& e) {
            core::writeLog(QStringLiteral("Unlock note \"") + item->text(0) + QStringLiteral("\": ")
                           + core::exceptionText(e));
            failed << item->text(0);
        }
    }

    // A note whose index entry still says locked is locked again, so that file and index agree.
    for (const QString& id : unrecorded.ids()) {
        QTreeWidgetItem* item = NoteBook->GetNode(id);
        const QString caption = item ? item->text(0) : id;
        try {
            if (QFileInfo::exists(NoteBook->GetFilePath(id))) {
                const core::Result<> redone = NoteBook->EncryptNote(id, Password);
                if (const TNote* note = NoteBook->GetNoteByID(id); note && !note->Locked)
                    throw core::Error(redone.error().message);
                reportNotebookResult(redone);
            } else if (TNote* note = NoteBook->GetNoteByID(id)) {
                note->Locked = true;
                note->PasswordHash = NoteBook->HashPassword(Password);
            }
            if (item)
                setNodeLocked(*NoteBook, item, true);
        } catch (const std::exception& e) {
            core::writeLog(QStringLiteral("Unlock note \"") + caption + QStringLiteral("\": ")
                           + core::exceptionText(e));
        }
        core::writeLog(QStringLiteral("Unlock note \"") + caption
                       + QStringLiteral("\": ") + indexNotWritten(*NoteBook, unrecorded.failure()));
        failed << caption;
    }

    openNote(NoteID);
    if (!otherPassword.isEmpty())
        QMessageBox::information(this, QStringLiteral("Vardelle"),
                                 QStringLiteral("These notes were locked with another password and stay locked:")
                                     + listOf(otherPassword));
    if (!failed.isEmpty())
        QMessageBox::warning(this, QStringLiteral("Warning"),
                             QStringLiteral("These notes could not be unlocked; the log tells why:") + listOf(failed));
}

void TfrmMain::PopupMenu3Popup()
{
    QTreeWidgetItem* node = Tree->currentItem();
    if (!node || !HasNodeData(node))
        return;
    if (auto* lock = findChild<QAction*>(QStringLiteral("mnuLock"))) {
        const bool locked = isNodeLocked(node);
        lock->setText(locked ? QStringLiteral("Unlock") : QStringLiteral("Lock"));
        lock->setData(locked); // the item runs the unlock command for a locked note
    }
    if (auto* tags = findChild<QAction*>(QStringLiteral("mnuTagEditor")))
        tags->setEnabled(node->parent() != nullptr);
}
