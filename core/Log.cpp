// The application log.
#include "core/Log.h"

#include "core/AtomicFile.h"
#include "core/Clock.h"
#include "core/DateText.h"
#include "core/Helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TLog* Log = nullptr;

TLog::~TLog()
{
    // Saving here also writes lines added with Add that no WriteLog has saved yet.
    Save();
}

void TLog::WriteLog(const QString& Msg)
{
    Add(core::dateTimeToText(core::Clock::now()) + QStringLiteral("\t ") + Msg);
    Save();
}

void TLog::Save()
{
    if (CloseWithoutSaving || FileName.isEmpty())
        return;
    // A missing folder is not created; the line stays in memory only.
    if (!QFileInfo(FileName).absoluteDir().exists())
        return;
    // Replaced whole: a full disk keeps the log as it was rather than cutting it off.
    (void)core::writeFileAtomicUnsynced(FileName, Text().toUtf8());
}

namespace core {

void writeLog(const QString& message)
{
    if (Log)
        Log->WriteLog(message);
}

void writeLog(const Failure& failure)
{
    writeLog(failure.message);
    // The detail is logged only when it differs from the message.
    if (failure.detail != failure.message)
        writeLog(failure.detail);
}

void startCore()
{
    // A second call leaves the existing log untouched.
    if (Log)
        return;
    Log = new TLog;
    Log->setOwnedByProgram(true);
    Log->FileName = programFolder() + QStringLiteral("/Vardelle.log");
    Log->WriteLog(QStringLiteral("Application started"));
}

void finishCore()
{
    if (Log) {
        Log->WriteLog(QStringLiteral("Application finished"));
        delete Log;
        Log = nullptr;
    }
    // UserFolder is cleared, so DeleteFolder again protects program folder + "/Notes".
    UserFolder.clear();
}

} // namespace core
