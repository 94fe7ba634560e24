// Notices when the program's own file disappears.
#include "platform/os/DriveWatch.h"

#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

namespace os {

DriveWatch::DriveWatch(const QString& programFile, int intervalMs, QObject* parent)
    : QObject(parent), m_file(programFile)
{
    // The kernel marks /proc/self/mountinfo exceptional (POLLPRI) whenever the mount table changes.
    m_mountsFd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (m_mountsFd >= 0) {
        m_mounts = new QSocketNotifier(m_mountsFd, QSocketNotifier::Exception, this);
        connect(m_mounts, &QSocketNotifier::activated, this, [this] {
            // Read to the end so that the next change is signalled again.
            char buf[4096];
            ::lseek(m_mountsFd, 0, SEEK_SET);
            while (::read(m_mountsFd, buf, sizeof buf) > 0) {
            }
            check(true);
        });
    }
    m_timer = new QTimer(this);
    m_timer->setInterval(intervalMs);
    connect(m_timer, &QTimer::timeout, this, [this] { check(false); });
    m_timer->start();
}

DriveWatch::~DriveWatch()
{
    delete m_mounts;
    if (m_mountsFd >= 0)
        ::close(m_mountsFd);
}

void DriveWatch::check(bool mountChanged)
{
    if (QFileInfo::exists(m_file)) {
        m_reported = false;
        return;
    }
    if (m_reported && !mountChanged)
        return;
    m_reported = true;
    emit programFileMissing();
}

} // namespace os
