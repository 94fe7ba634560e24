// How the main window tells what a notebook file operation gave back: the user reads the
// message, the log keeps the detail.
#pragma once

#include "core/Result.h"

// Tells the user why a notebook's file could not be written or packed and logs the detail: a box
// while the program runs, the one box of Exit at its end, the log alone at the session's end.
// Nothing for a result that succeeded.
void reportNotebookResult(const core::Result<>& result);
// Logs why a notebook could not be read; nothing for a result that succeeded.
void logNotebookResult(const core::Result<>& result);
