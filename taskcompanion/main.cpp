// Dorvane's entry point.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dorvane"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Dorvane"));
    window.setWindowFlag(Qt::WindowStaysOnTopHint);
    window.resize(320, 400);
    window.show();
    return app.exec();
}
