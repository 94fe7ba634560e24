// How the main window tells what a notebook file operation gave back.
#include "app/NotebookResult.h"

#include "app/Main.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "widgets/Prompts.h"

void reportNotebookResult(const core::Result<>& result)
{
    if (result)
        return;
    const core::Failure& failure = result.error();
    if (failure.detail != failure.message)
        core::writeLog(failure.detail);
    // While the program ends nobody is there to answer a box; what Exit could not save is
    // shown once at its end.
    MainWindow* window = MainWindow::current();
    if (window && window->isExiting() && !window->isEnding()) {
        window->reportNotSaved(failure.message);
        return;
    }
    if (!window || window->isEnding() || CloseWithoutSaving) {
        core::writeLog(failure.message);
        return;
    }
    widgets::Prompts::information(nullptr, QStringLiteral("Vardelle"), failure.message);
}

void logNotebookResult(const core::Result<>& result)
{
    if (result)
        return;
    const core::Failure& failure = result.error();
    if (failure.detail != failure.message)
        core::writeLog(failure.detail);
    core::writeLog(failure.message);
}
