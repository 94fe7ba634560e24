// Processes a test starts: ended with the test, however it ends, and read until what the test waits for.
#include "tests/support/ChildProcesses.h"

#include <QElapsedTimer>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace testing_support {

void endWithTest(QProcess& process)
{
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) // the test ended before the line above took effect
            ::_exit(127);
    });
}

bool readUntil(QProcess& process, QByteArray& out, const QByteArray& marker, int timeoutMs)
{
    const qint64 limit = qint64(timeoutMs) * 4; // as waitUntil: room for a loaded machine
    QElapsedTimer t;
    t.start();
    for (;;) {
        out += process.readAllStandardOutput();
        if (out.contains(marker))
            return true;
        const qint64 left = limit - t.elapsed();
        if (left <= 0 || process.state() == QProcess::NotRunning)
            return false;
        process.waitForReadyRead(int(qMin<qint64>(left, 1000)));
    }
}

} // namespace testing_support
