// The clear text of a reminder's stored mail password.
#pragma once

#include <QString>

namespace core::reminders {

QString decodeMailPassword(const QString& stored);

} // namespace core::reminders
