// The command guard.
#include "core/CommandGuard.h"

#include "core/Error.h"
#include "core/Log.h"

namespace core {

// Both catch clauses end in the same false return, so the caller learns only that fn failed; the
// reason is in the log.
bool runGuarded(const std::function<void()>& fn)
{
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        writeLog(exceptionText(e));
    } catch (...) {
        writeLog(QStringLiteral("Unknown error"));
    }
    return false;
}

} // namespace core
