// A fresh folder holding copies of the built programs.
#include "tests/support/ProgramFolder.h"

#include "tests/support/ChildProcesses.h"

#include "TestConfig.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QThread>

#include <signal.h>

namespace testing_support {

ProgramFolder::ProgramFolder()
{
    for (const char* name : {"Vardelle", "Dorvane", "Pellory"}) {
        const QString from = QStringLiteral(VARDELLE_BIN_DIR "/") + QLatin1String(name);
        const QString to = file(QLatin1String(name));
        EXPECT_TRUE(QFile::copy(from, to)) << "cannot copy " << from.toStdString();
        QFile::setPermissions(to, QFile::permissions(from));
    }
}

QProcessEnvironment ProgramFolder::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtimeDir.path());
    env.insert(m_extraEnv);
    return env;
}

ProgramFolder::Result ProgramFolder::run(const QString& program, const QStringList& args, int timeoutMs) const
{
    QProcess p;
    endWithTest(p);
    p.setProcessEnvironment(environment());
    p.setWorkingDirectory(path());
    p.start(file(program), args);
    Result r;
    if (!p.waitForStarted(timeoutMs))
        return r;
    r.finished = p.waitForFinished(timeoutMs);
    if (!r.finished) {
        p.kill();
        p.waitForFinished(5000);
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

std::unique_ptr<QProcess> ProgramFolder::start(const QString& program, const QStringList& args) const
{
    auto p = std::make_unique<QProcess>();
    endWithTest(*p);
    p->setProcessEnvironment(environment());
    p->setWorkingDirectory(path());
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(file(program), args);
    EXPECT_TRUE(p->waitForStarted(10000)) << program.toStdString();
    return p;
}

bool waitUntil(const std::function<bool()>& cond, int timeoutMs)
{
    // A loaded machine (a small CI box running tests side by side) is slow to start
    // programs and map windows: allow four times the time asked for. Waits end as
    // soon as the condition holds, so this costs nothing when things are quick.
    const qint64 limit = qint64(timeoutMs) * 4;
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > limit)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return true;
}

bool settle(int rounds)
{
    for (int i = 0; i < rounds; ++i) {
        // The marker's context ends with this call, so that a marker that came too late never fires.
        QObject context;
        bool reached = false;
        QTimer::singleShot(0, &context, [&] { reached = true; });
        if (!QTest::qWaitFor([&] { return reached; }, 60000))
            return false;
    }
    return true;
}

bool waitForTicks(QTimer& timer, int ticks, int timeoutMs)
{
    int fired = 0;
    QObject context;
    QObject::connect(&timer, &QTimer::timeout, &context, [&] { ++fired; });
    return QTest::qWaitFor([&] { return fired >= ticks; }, timeoutMs);
}

bool terminateAndWait(QProcess& process, int timeoutMs)
{
    if (process.state() == QProcess::NotRunning)
        return true;
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    if (process.waitForFinished(timeoutMs))
        return true;
    process.kill();
    process.waitForFinished(5000);
    return false;
}

} // namespace testing_support
