// Dorvane's entry point: the task list window, several copies may run side by side.
#include "widgets/DesktopPrompts.h"
#include "taskcompanion/Images.h"
#include "taskcompanion/TaskListWindow.h"
#include "platform/os/AtomicWrite.h"
#include "platform/os/CoreDumps.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char* argv[])
{
    // Before anything holds a reminder's or a task's text in memory.
    os::disableCoreDumps();
    // A file-size limit makes a save fail and say so, rather than end the program.
    os::failWritesPastFileSizeLimit();
    // The window's place and staying on top need X11 (or XWayland).
    if (!std::getenv("QT_QPA_PLATFORM") && std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dorvane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Dorvane"));
    // Its dialogs and message boxes carry the program's icon too.
    QApplication::setWindowIcon(dorvane::programIcon());
    widgets::DesktopPrompts prompts;
    core::setUserPrompts(&prompts);
    int rc = 0;
    {
        dorvane::TaskListWindow frmMain;
        frmMain.show();
        rc = app.exec();
    }
    core::setUserPrompts(nullptr);
    return rc;
}
