// The program-wide options of "Vardelle.ini" read before the main window exists.
#pragma once

// Reads [Options] (the legacy code page and the string key) and applies them.
void applyProgramOptions();
