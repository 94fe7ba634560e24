// Keeping the programs' memory out of core dumps.
#include "platform/os/CoreDumps.h"

#include <QStringList>

#include <cerrno>
#include <cstring>

#include <sys/prctl.h>
#include <sys/resource.h>

namespace os {

// Each failing step adds its own reason, read from errno right after that call. When both fail,
// the message reads "(the core size limit: …; the dumpable flag: …)". The error is written only on
// failure and only when a pointer is given.
bool disableCoreDumps(QString* error)
{
    QStringList failures;
    const rlimit none {0, 0};
    if (::setrlimit(RLIMIT_CORE, &none) != 0)
        failures << QStringLiteral("the core size limit: ") + QString::fromLocal8Bit(std::strerror(errno));
    if (::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0)
        failures << QStringLiteral("the dumpable flag: ") + QString::fromLocal8Bit(std::strerror(errno));
    if (!failures.isEmpty() && error)
        *error = QStringLiteral("Core dumps could not be turned off (%1)").arg(failures.join(QStringLiteral("; ")));
    return failures.isEmpty();
}

} // namespace os
