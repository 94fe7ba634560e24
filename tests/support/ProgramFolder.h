// A fresh folder holding copies of the built programs: run one there and read what it wrote.
#pragma once

#include "tests/support/TempDir.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

namespace testing_support {

class ProgramFolder {
public:
    // Copies Vardelle, Dorvane and Pellory from the build's program folder.
    ProgramFolder();

    const QString& path() const { return m_dir.path(); }
    QString file(const QString& relative) const { return m_dir.file(relative); }
    QByteArray read(const QString& relative) const { return m_dir.read(relative); }
    void write(const QString& relative, const QByteArray& data) const { m_dir.write(relative, data); }
    bool exists(const QString& relative) const { return m_dir.exists(relative); }

    // The environment programs get: the test's own, a runtime folder of this program folder's own
    // (so that programs in other folders are not taken for a running instance), plus the given variables.
    QProcessEnvironment environment() const;
    void setEnv(const QString& name, const QString& value) { m_extraEnv.insert(name, value); }

    struct Result {
        bool finished = false;
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };
    // Runs the program to its end (killed after timeoutMs).
    Result run(const QString& program, const QStringList& args = {}, int timeoutMs = 60000) const;
    // Starts the program and leaves it running; the caller ends it.
    std::unique_ptr<QProcess> start(const QString& program, const QStringList& args = {}) const;

private:
    TempDir m_dir;
    TempDir m_runtimeDir; // the programs' private runtime folder: their single-instance lock lives there
    QProcessEnvironment m_extraEnv;
};

// Waits (processing events) until cond() holds or the time is up.
bool waitUntil(const std::function<bool()>& cond, int timeoutMs = 10000);

// Waits until the event loop has handled every event posted and every zero timer started before the
// call, and what those posted in turn ('rounds' deep): the state "nothing queued is left", in place of
// a fixed pause that guesses how long that takes. False when that did not come within a minute.
bool settle(int rounds = 3);

// Waits until the timer has fired 'ticks' more times: whatever a tick does has been done that often.
// False when it did not within the (generous) time.
bool waitForTicks(QTimer& timer, int ticks, int timeoutMs = 60000);

// Sends SIGTERM and waits for the end; SIGKILL when it does not end in time.
bool terminateAndWait(QProcess& process, int timeoutMs = 60000);

} // namespace testing_support
