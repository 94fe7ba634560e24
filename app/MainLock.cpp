// Locking and unlocking a note and the notes below it, as the note tree asks for it: the editor's note
// is written first and follows the change.
#include "app/Main.h"

#include "app/EditorPanel.h"
#include "app/WorkspaceEditor.h"
#include "core/AtomicFile.h"
#include "core/Error.h"
#include "core/Log.h"
#include "platform/rtf/Rtf.h"
#include "widgets/Prompts.h"

#include <QFileInfo>
#include <QTextDocument>

#include <vector>

using widgets::Prompts;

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
                return core::writeFileAtomic(path, rtf::writeRtf(&empty));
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
        Prompts::warning(this, QStringLiteral("Warning"),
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
        Prompts::information(this, QStringLiteral("Vardelle"),
                                 QStringLiteral("These notes were locked with another password and stay locked:")
                                     + listOf(*NoteBook, outcome.otherPassword));
    if (!outcome.failed.isEmpty())
        Prompts::warning(this, QStringLiteral("Warning"),
                             QStringLiteral("These notes could not be unlocked; the log tells why:")
                                 + listOf(*NoteBook, outcome.failed));
}
