// Keeping the programs' memory (the plain text of locked notes, passwords) out of core dumps.
#pragma once

#include <QString>

namespace os {

// Turns core dumps off for this process, as password managers do: the core size limit
// (soft and hard) goes to 0, and the process is marked not dumpable. The mark is needed
// because a core pattern that pipes to a collector (systemd-coredump, apport) ignores the
// limit; it also keeps other processes of the same user from reading this one's memory
// (ptrace, /proc/<pid>/mem), which is wanted here. Call it first thing in main(); it holds
// until the process ends (a program it starts sets its own). False with the reason when a
// step failed; the other step is still taken.
bool disableCoreDumps(QString* error = nullptr);

} // namespace os
