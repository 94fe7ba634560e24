// Feeds any bytes to the reminders file reader, and writes back what it read.
#include "core/reminders/ReminderCollection.h"
#include "core/reminders/ReminderFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    auto read = core::reminders::readRemindersFile(text, QStringLiteral("fuzz.xml"));
    // Input the reader refuses is an expected outcome and just ends this run.
    if (!read)
        return 0;
    TReminderCollection collection;
    // Each read reminder is moved into the collection. The read list is not used again.
    for (auto& r : read.value())
        collection.append(std::move(r));
    const QByteArray written = core::reminders::remindersFileText(collection);
    const auto again = core::reminders::readRemindersFile(written, QStringLiteral("again.xml"));
    // Writing and reading again must succeed and give back as many reminders as were written.
    // Otherwise the run traps, which the fuzzer reports as a crash.
    if (!again || again.value().size() != static_cast<size_t>(collection.Count()))
        __builtin_trap();
    return 0;
}
