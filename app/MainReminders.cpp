// Commands of the reminders page.
#include "app/Main.h"
#include "app/ReminderSticker.h"

void TfrmMain::tbAddReminderClick() {}
void TfrmMain::New3Click() {}
void TfrmMain::Edit1Click() {}
void TfrmMain::Delete2Click() {}
void TfrmMain::mnuNewStickerClick() { openNewSticker(); }
void TfrmMain::CalendarClick() {}
