// Commands of the notes workspace: the tree, the editor, notebooks, locks, tags and search.
#include "app/Main.h"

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
    Q_UNUSED(text);
}
