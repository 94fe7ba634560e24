// Pellory's entry point: one sticker, set up from the command line; the program ends with its window.
#include "core/CodePage.h"
#include "core/Helpers.h"
#include "core/IniFile.h"
#include "platform/os/AtomicWrite.h"
#include "platform/os/CoreDumps.h"
#include "sticker/PelloryWindow.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Before anything holds a reminder's or a task's text in memory.
    os::disableCoreDumps();
    // A file-size limit makes a save fail and say so, rather than end the program.
    os::failWritesPastFileSizeLimit();
    // Staying on top, the place and leaving the task bar need X11 (XWayland under Wayland).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pellory"));
    // Its message boxes carry the program's icon too.
    QApplication::setWindowIcon(pellory::programIcon());
    // A snoozed sticker is hidden for a while: the program ends only when it is closed.
    QApplication::setQuitOnLastWindowClosed(false);
    core::setProgramFolder(QApplication::applicationDirPath());
    const QString codePage = core::IniFile(core::programFolder() + QStringLiteral("/Vardelle.ini"))
                                 .ReadString(QStringLiteral("Options"), QStringLiteral("CodePage"));
    if (!codePage.isEmpty())
        core::setLegacyCodePage(codePage);

    auto* window = new pellory::PelloryWindow;
    QObject::connect(window, &QObject::destroyed, &app, &QCoreApplication::quit);
    pellory::setUpFromArguments(*window, QApplication::arguments().mid(1), core::programFolder());
    window->move(pellory::startPlace(*window));
    window->show();
    return app.exec();
}
