// Commands of the tasks page.
#include "app/Main.h"

void TfrmMain::tbNewProject2Click() {}
void TfrmMain::tbNewTaskClick() {}
void TfrmMain::tbEditTaskClick() {}
void TfrmMain::tbDeleteItemClick() {}
void TfrmMain::mnuNewTaskClick() {}
