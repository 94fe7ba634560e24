// Vardelle's entry point: the log, the single-instance guard, the main window and its event loop.
#include "app/Application.h"
#include "widgets/DesktopPrompts.h"
#include "app/Main.h"
#include "app/Options.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "platform/os/AtomicWrite.h"
#include "platform/os/CoreDumps.h"
#include "platform/os/SingleInstance.h"

int main(int argc, char* argv[])
{
    // Before anything holds a note or a password in memory.
    QString coreDumps;
    os::disableCoreDumps(&coreDumps);
    // A file-size limit makes a save fail and say so, rather than end the program.
    os::failWritesPastFileSizeLimit();
    VardelleApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vardelle"));
    QApplication::setQuitOnLastWindowClosed(false);
    core::setProgramFolder(QApplication::applicationDirPath());
    core::startCore();
    widgets::DesktopPrompts prompts;
    core::setUserPrompts(&prompts);
    if (!coreDumps.isEmpty())
        core::writeLog(coreDumps);

    int rc = 0;
    os::SingleInstance instance(QStringLiteral("OmbrinMutex"));
    if (!instance.isAlreadyRunning()) {
        if (!instance.errorString().isEmpty())
            core::writeLog(instance.errorString());
        applyProgramOptions();
        MainWindow frm;
        frm.startUp(QApplication::arguments().mid(1));
        if (!frm.isClosed()) {
            frm.showAtStart();
            rc = app.exec();
        }
    }

    core::setUserPrompts(nullptr);
    core::finishCore();
    return rc;
}
