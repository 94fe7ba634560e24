// Error records of the script engine.
#include "ScriptError.h"

namespace script {

QString ScriptError::toString() const
{
    return QStringLiteral("%1:%2: %3").arg(module).arg(line).arg(description);
}

} // namespace script
