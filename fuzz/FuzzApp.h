// A QApplication for fuzz targets that fill widgets, made once, with the offscreen platform.
#pragma once

#include <QApplication>
#include <QByteArray>

namespace fuzz {

inline void makeWidgetApplication(int* argc, char*** argv)
{
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int appArgc = 1;
    static char name[] = "fuzz";
    static char* appArgv[] = {argc && *argc > 0 ? (*argv)[0] : name, nullptr};
    static QApplication* app = new QApplication(appArgc, appArgv);
    (void)app;
}

} // namespace fuzz

// The font configuration library keeps its caches to the end of the program.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
