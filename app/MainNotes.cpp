// Commands of the notes workspace: the tree, the editor, notebooks, locks, tags and search.
#include "app/Main.h"

#include "core/AtomicFile.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "platform/rtf/Rtf.h"

#include <QFile>
#include <QTextCursor>
#include <QTextDocument>

void TfrmMain::tbAddNoteClick() {}
void TfrmMain::tbRenameNoteClick() {}
void TfrmMain::tbDeleteNoteClick() {}
void TfrmMain::mnuAddNote1Click() {}
void TfrmMain::mnuNewandPasteClick() {}
void TfrmMain::mnuFindClick() {}
void TfrmMain::mnuTagEditorClick() {}
void TfrmMain::tbLockNoteClick() {}
void TfrmMain::tbUnlockNoteClick() {}
void TfrmMain::Notebook1Click() {}
void TfrmMain::New2Click() {}
void TfrmMain::SaveNotesClick() {}
void TfrmMain::LoadHelp1Click() {}
void TfrmMain::PopupMenu1Popup() {}
void TfrmMain::EditorExit() {}
void TfrmMain::TreeClick() {}
void TfrmMain::insertIntoEditor(const QString& text)
{
    // With no editor on the Notes page yet, the text is added to the end of the selected
    // note's file; a locked note is never written in clear.
    if (!NoteBook || text.isEmpty())
        return;
    const QString id = selectedNoteId();
    const TNote* note = NoteBook->GetNoteByID(id);
    const QString path = NoteBook->GetFilePath(id);
    if (!note || note->Locked || path.isEmpty() || CloseWithoutSaving)
        return;
    QTextDocument doc;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        rtf::readRtf(f.readAll(), &doc);
    f.close();
    QTextCursor cursor(&doc);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    QString error;
    if (!core::writeFileAtomic(path, rtf::writeRtf(&doc), &error))
        core::writeLog(error);
}
