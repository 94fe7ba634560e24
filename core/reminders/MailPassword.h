// The clear text of a reminder's stored mail password.
#pragma once

#include "core/Result.h"

#include <QString>

namespace core::reminders {

// Fails for a stored text that is not Base64 (a damaged file).
Result<QString> decodeMailPassword(const QString& stored);

} // namespace core::reminders
