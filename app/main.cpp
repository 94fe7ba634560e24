// Vardelle's entry point.
#include "core/Helpers.h"
#include "core/Log.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vardelle"));
    core::setProgramFolder(QApplication::applicationDirPath());
    core::startCore();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Vardelle"));
    window.resize(800, 600);
    window.show();
    const int rc = app.exec();

    core::finishCore();
    return rc;
}
