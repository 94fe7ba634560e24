// Feeds any bytes to the reminders file reader, and writes back what it read.
#include "core/reminders/ReminderCollection.h"
#include "core/reminders/ReminderFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::vector<std::unique_ptr<TReminder>> read;
    QString error;
    if (!core::reminders::parseRemindersFile(text, QStringLiteral("fuzz.xml"), read, &error))
        return 0;
    TReminderCollection collection;
    for (auto& r : read)
        collection.append(std::move(r));
    const QByteArray written = core::reminders::remindersFileText(collection);
    std::vector<std::unique_ptr<TReminder>> again;
    if (!core::reminders::parseRemindersFile(written, QStringLiteral("again.xml"), again, &error) ||
        again.size() != static_cast<size_t>(collection.Count()))
        __builtin_trap();
    return 0;
}
