// The user's own running processes by name, and ending one through a process file descriptor.
#pragma once

#include <QList>
#include <QString>

namespace platform::os {

struct ProcessEntry {
    // The program file's name without its folder and last extension.
    QString name;
    qint64 pid = 0;
    // Start time in clock ticks after boot: tells a process from a later one with the same id.
    quint64 startTime = 0;
};

// Appends the running processes of the current user (same real user id), ascending by id,
// zombies left out. Returns how many were appended.
int ListProcesses(QList<ProcessEntry>& list);

// Ends the process at once (SIGKILL) through a process file descriptor, after checking
// that the id still names the same process of the same user.
// 0 when the signal was sent; -2 when the process is gone, belongs to another user or is
// no longer the one listed; -3 when the signal could not be sent.
int KillProcess(const ProcessEntry& entry);

} // namespace platform::os
