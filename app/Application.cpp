// Vardelle's application object.
#include "app/Application.h"

#include "core/Error.h"
#include "core/Log.h"

VardelleApplication::VardelleApplication(int& argc, char** argv) : QApplication(argc, argv)
{
}

bool VardelleApplication::notify(QObject* receiver, QEvent* event)
{
    // An exception from any handler is logged and swallowed here; the event then counts as not
    // handled and false is returned, so the event loop keeps running.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        core::writeLog(core::exceptionText(e));
    } catch (...) {
        core::writeLog(QStringLiteral("Unknown error"));
    }
    return false;
}
