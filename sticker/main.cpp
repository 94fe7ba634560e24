// Pellory's entry point.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pellory"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Pellory"));
    window.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    window.resize(240, 180);
    window.show();
    return app.exec();
}
