// The lock and unlock commands of the note tree: the lock dialog, the walk over a note and the notes
// below it, and the tree's context menu that offers Lock or Unlock.
#include "app/Main.h"

#include "app/EditorPanel.h"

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

// A note whose last changes are only in memory (their write failed) keeps its form until they are
// written: locking or unlocking its file would put the kept bytes over a file of the other form.
const QString kChangesNotSaved =
    QStringLiteral("its latest changes could not be saved yet, so it is left as it is");

// The notes' captions, one a line, after an empty line.
QString listOf(const TNoteBook& nb, const QStringList& ids)
{
    QStringList captions;
    for (const QString& id : ids)
        captions << (nb.NodeCaption(id).isEmpty() ? id : nb.NodeCaption(id));
    return QStringLiteral("\n\n") + captions.join(QLatin1Char('\n'));
}

} // namespace

bool MainWindow::isNodeLocked(const QTreeWidgetItem* node) const
{
    return node && HasNodeData(node) && NoteBook && NoteBook->IsNodeLocked(NodeData(node).ID);
}

void MainWindow::tbLockNoteClick()
{
    lockCommand(true);
}

void MainWindow::tbUnlockNoteClick()
{
    lockCommand(false);
}

void MainWindow::lockCommand(bool lockButton)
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
    if (!NoteBook->IsPlaced(id) || NoteBook->IsNodeLocked(id) != locked)
        return;
    const QString password = dialog.password();
    if (!locked) {
        LockNoteTree(id, password, dialog.recursive());
        return;
    }
    // A wrong password unlocks nothing.
    if (NoteBook->IsPasswordCorrect(id, password))
        UnlockNoteTree(id, password, dialog.recursive());
}

void MainWindow::LockNoteTree(const QString& NoteID, const QString& Password, bool Recursive)
{
    if (!NoteBook || !NoteBook->IsPlaced(NoteID))
        return;
    // What the editor shows is what gets locked: the open note is written first.
    const QString boundId = editorBinding().noteId();
    const EditorBinding::Kind boundKind = editorBinding().kind();
    writeBoundNote();

    const TNoteBook::LockOutcome outcome = NoteBook->LockNotes(
        NoteID, Password, Recursive, [this](const QString& id) -> core::Result<> {
            const QString path = NoteBook->GetFilePath(id);
            if (m_editorPanel->noteBodies().isUnsaved(path))
                return core::Failure{kChangesNotSaved, kChangesNotSaved};
            // A note never written has no file yet: it gets an empty document, which is then locked.
            if (!path.isEmpty() && !QFileInfo::exists(path)) {
                QTextDocument empty;
                QString error;
                if (!core::writeFileAtomic(path, rtf::writeRtf(&empty), &error))
                    return core::Failure{error, error};
            }
            return {};
        });

    // The note in the editor, locked now, stays open with the password it was locked with.
    if (outcome.changed.contains(boundId)) {
        if (boundKind == EditorBinding::Kind::Plain) {
            bindOpenLockedNote(boundId, Password);
        } else {
            m_editorPanel->unbind();
            editor()->showText(kProtectedText);
            bindEditor(EditorBinding::Kind::LockedClosed, boundId, NoteBook->GetFilePath(boundId));
        }
    }
    if (!outcome.failed.isEmpty())
        QMessageBox::warning(this, QStringLiteral("Warning"),
                             QStringLiteral("These notes could not be locked; the log tells why:")
                                 + listOf(*NoteBook, outcome.failed));
}

void MainWindow::UnlockNoteTree(const QString& NoteID, const QString& Password, bool Recursive)
{
    if (!NoteBook || !NoteBook->IsPlaced(NoteID))
        return;
    // The files are deciphered as they are on disk; the editor writes what it holds first and lets go,
    // so that no note's text can reach another note's file.
    releaseEditor();
    editor()->clearDocument();
    editor()->setReadOnly(true);

    const TNoteBook::LockOutcome outcome = NoteBook->UnlockNotes(
        NoteID, Password, Recursive, [this](const QString& id) -> core::Result<> {
            if (m_editorPanel->noteBodies().isUnsaved(NoteBook->GetFilePath(id)))
                return core::Failure{kChangesNotSaved, kChangesNotSaved};
            return {};
        });

    openNote(NoteID);
    if (!outcome.otherPassword.isEmpty())
        QMessageBox::information(this, QStringLiteral("Vardelle"),
                                 QStringLiteral("These notes were locked with another password and stay locked:")
                                     + listOf(*NoteBook, outcome.otherPassword));
    if (!outcome.failed.isEmpty())
        QMessageBox::warning(this, QStringLiteral("Warning"),
                             QStringLiteral("These notes could not be unlocked; the log tells why:")
                                 + listOf(*NoteBook, outcome.failed));
}

void MainWindow::PopupMenu3Popup()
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
