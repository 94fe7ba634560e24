// Scripts: the languages and the objects scripts see, running a script file, the script editor.
#include "app/Main.h"

void TfrmMain::setUpScripts() {}
void TfrmMain::RunScript1Click() {}
void TfrmMain::AlignCenter3Click() {}
