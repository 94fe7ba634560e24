// The end of the user's session: SIGTERM, SIGHUP, SIGINT and the session manager's request to save.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace os {

class SessionEnd : public QObject {
    Q_OBJECT
public:
    // Installs the signal handlers and follows the session manager. One instance per process.
    explicit SessionEnd(QObject* parent = nullptr);
    ~SessionEnd() override;

    // The signal number that ended the session, 0 for the session manager.
    int lastSignal() const { return m_lastSignal; }

signals:
    // From the event loop; the receiver saves and ends the program.
    void ending();

private:
    void readSignal();
    QSocketNotifier* m_notifier = nullptr;
    int m_lastSignal = 0;
};

} // namespace os
