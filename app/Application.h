// Vardelle's application object: no exception escapes an event handler.
#pragma once

#include <QApplication>

class VardelleApplication : public QApplication {
    Q_OBJECT
public:
    VardelleApplication(int& argc, char** argv);
    // Delivers the event; an exception a handler throws goes to the log as its message alone.
    bool notify(QObject* receiver, QEvent* event) override;
};
