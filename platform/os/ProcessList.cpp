// The process list from /proc and termination by process file descriptor.
#include "platform/os/ProcessList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace platform::os {
namespace {

// ok becomes true only once the real uid has been parsed. A process that vanished or could not be
// read keeps ok false and is treated as absent.
struct ProcInfo {
    bool ok = false;
    uid_t realUid = 0;
    char state = '?';
    quint64 startTime = 0;
    QString comm;
};

// Reads at most 16384 bytes. An empty array means the file could not be opened, for example
// because the process has ended.
QByteArray readSmall(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(16384);
}

ProcInfo readProc(qint64 pid)
{
    ProcInfo info;
    const QString dir = QStringLiteral("/proc/%1/").arg(pid);
    const QByteArray stat = readSmall(dir + QStringLiteral("stat"));
    // The command name may itself contain spaces and parentheses, so it is cut between the first
    // '(' and the last ')'. For example, "42 (a) b) S …" gives "a) b".
    const int open = stat.indexOf('(');
    const int close = stat.lastIndexOf(')');
    if (open < 0 || close < open)
        return info;
    info.comm = QString::fromUtf8(stat.mid(open + 1, close - open - 1));
    // Fields after the name: state is field 3, start time field 22.
    const QList<QByteArray> rest = stat.mid(close + 2).split(' ');
    if (rest.size() < 20 || rest.at(0).isEmpty())
        return info;
    info.state = rest.at(0).at(0);
    info.startTime = rest.at(19).toULongLong();
    const QByteArray status = readSmall(dir + QStringLiteral("status"));
    for (const QByteArray& line : status.split('\n')) {
        // The Uid line lists the real, effective, saved and filesystem ids, and the first one, the
        // real id, is kept.
        if (line.startsWith("Uid:")) {
            const QList<QByteArray> ids = line.mid(4).simplified().split(' ');
            bool okUid = false;
            info.realUid = static_cast<uid_t>(ids.value(0).toULong(&okUid));
            info.ok = okUid;
            break;
        }
    }
    return info;
}

// Uses the executable link when it can be read and falls back to the command name otherwise. The
// kernel's " (deleted)" suffix is cut off. Only a dot past the first character ends the name, so
// "python3.11" gives "python3" while ".hidden" stays whole.
QString programName(qint64 pid, const QString& comm)
{
    QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    const QString deleted = QStringLiteral(" (deleted)");
    if (exe.endsWith(deleted))
        exe.chop(deleted.size());
    QString name = exe.isEmpty() ? comm : QFileInfo(exe).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        name.truncate(dot);
    return name;
}

// Both are raw system calls that return -1 with errno set on failure. A kernel without them gives
// ENOSYS.
int pidfdOpen(qint64 pid)
{
    return static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
}

int pidfdSendSignal(int fd, int sig)
{
    return static_cast<int>(::syscall(SYS_pidfd_send_signal, fd, sig, nullptr, 0));
}

} // namespace

int ListProcesses(QList<ProcessEntry>& list)
{
    const uid_t me = ::getuid();
    QList<qint64> pids;
    // Only the numeric entries of /proc are processes. Sorting them gives the ascending order, and
    // entries that vanish before they are read are skipped.
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& e : entries) {
        bool ok = false;
        const qint64 pid = e.toLongLong(&ok);
        if (ok && pid > 0)
            pids.append(pid);
    }
    std::sort(pids.begin(), pids.end());
    int count = 0;
    for (qint64 pid : pids) {
        const ProcInfo info = readProc(pid);
        // 'X' (dead) is left out along with zombies.
        if (!info.ok || info.realUid != me || info.state == 'Z' || info.state == 'X')
            continue;
        list.append({programName(pid, info.comm), pid, info.startTime});
        ++count;
    }
    return count;
}

int KillProcess(const ProcessEntry& entry)
{
    if (entry.pid <= 0)
        return -2;
    const int fd = pidfdOpen(entry.pid);
    if (fd < 0) {
        // Any other failure, such as ESRCH for a process that has ended, is reported as gone (-2).
        if (errno != ENOSYS)
            return -2;
        // No process file descriptors here: check, then signal by id.
        const ProcInfo info = readProc(entry.pid);
        if (!info.ok || info.realUid != ::getuid() || info.startTime != entry.startTime)
            return -2;
        return ::kill(static_cast<pid_t>(entry.pid), SIGKILL) == 0 ? 0 : -3;
    }
    // The descriptor holds this very process; check it is still the one listed.
    const ProcInfo info = readProc(entry.pid);
    int result = 0;
    if (!info.ok || info.realUid != ::getuid() || info.startTime != entry.startTime)
        result = -2;
    else if (pidfdSendSignal(fd, SIGKILL) != 0)
        result = -3;
    ::close(fd);
    return result;
}

} // namespace platform::os
