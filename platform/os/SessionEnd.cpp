// The end of the user's session.
#include "platform/os/SessionEnd.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace os {
namespace {

// The self-pipe is created by the first instance and shared through these globals by any later
// one. It is never closed.
int g_pipe[2] = {-1, -1};
const int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Writing one byte is all the handler does, which keeps it async-signal-safe. errno is restored
// because the signal can interrupt code that is about to read it. On a full pipe the nonblocking
// write simply fails and the byte is lost.
void onSignal(int sig)
{
    const int saved = errno;
    const unsigned char b = static_cast<unsigned char>(sig);
    [[maybe_unused]] ssize_t n = ::write(g_pipe[1], &b, 1);
    errno = saved;
}

} // namespace

SessionEnd::SessionEnd(QObject* parent) : QObject(parent)
{
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        g_pipe[0] = g_pipe[1] = -1;
    if (g_pipe[0] >= 0) {
        m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &SessionEnd::readSignal);
        for (int sig : kSignals) {
            struct sigaction sa {};
            sa.sa_handler = onSignal;
            sigemptyset(&sa.sa_mask);
            // SA_RESTART makes system calls interrupted by one of these signals resume instead of
            // failing with EINTR.
            sa.sa_flags = SA_RESTART;
            ::sigaction(sig, &sa, nullptr);
        }
    }
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Direct, so that ending() is emitted while the session manager's request is still being
        // handled.
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
            m_lastSignal = 0;
            emit ending();
        }, Qt::DirectConnection);
    }
}

SessionEnd::~SessionEnd()
{
    // Restores the default action, so these signals end the process again once the object is gone.
    for (int sig : kSignals)
        ::signal(sig, SIG_DFL);
}

void SessionEnd::readSignal()
{
    unsigned char b = 0;
    bool got = false;
    // Drains every queued byte, so several signals arriving together give one ending(), and the
    // last one is the number reported.
    while (::read(g_pipe[0], &b, 1) == 1)
        got = true;
    if (!got)
        return;
    m_lastSignal = b;
    emit ending();
}

} // namespace os
