// Processes a test starts: ended with the test, however it ends, and read until what the test waits for.
#pragma once

#include <QByteArray>
#include <QProcess>

namespace testing_support {

// The process started next by 'process' gets SIGKILL when the test process ends, also when the test
// crashes or is killed, so that no helper or program outlives a test run.
void endWithTest(QProcess& process);

// Reads the process's standard output into 'out' until it holds 'marker' (true), the process ends or
// the time is up. The time is a generous deadline, scaled for a loaded machine as waitUntil does.
bool readUntil(QProcess& process, QByteArray& out, const QByteArray& marker, int timeoutMs = 15000);

} // namespace testing_support
