// The application log: every line in memory, the whole file rewritten after each line.
#pragma once

#include "core/Object.h"
#include "core/Result.h"

#include <QString>

class TLog : public core::StringList {
public:
    QString className() const override { return QStringLiteral("TLog"); }
    ~TLog() override;

    QString FileName;

    // Adds "<date> <time>\t <Msg>" and saves.
    void WriteLog(const QString& Msg);
    // Writes every line to FileName, unless CloseWithoutSaving is set or the
    // folder is missing; failures are ignored.
    void Save();
};

// The one log of the run (null before startCore and after finishCore).
extern TLog* Log;

namespace core {

// Writes to the global log when there is one.
void writeLog(const QString& message);
// Writes a failure there: its message, then its detail when that tells more.
void writeLog(const Failure& failure);

// The start and end of the core: the log opens with "Application started",
// and closes with "Application finished".
void startCore();
void finishCore();

} // namespace core
