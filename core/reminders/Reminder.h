// One reminder: when it falls due, what it shows and does, and its element in the reminders file.
#pragma once

#include "core/Object.h"
#include "core/Result.h"
#include "core/reminders/ReminderTypes.h"

#include <QDateTime>
#include <QString>

class QXmlStreamWriter;
class TReminderCollection;

class TReminder : public core::CollectionItem {
public:
    // Every text empty, every number, date and flag zero or false, rtPeriodical,
    // atStartProgram. TReminderCollection::CreateReminder adds one with a fresh ID.
    TReminder();
    QString className() const override { return QStringLiteral("TReminder"); }

    QString Caption;
    QString SoundFile;
    QString ScriptText;
    QString Text;
    QString EmailText;
    TActionType ActionType = atStartProgram;
    QDateTime DateTime;
    TEmail Email;
    TReminderType ReminderType = rtPeriodical;
    TScenario Scenario;
    QString ActionFile;
    QString ID;
    TPeriod Period;
    bool Completed = false;
    QDateTime NextTime;
    std::int32_t StartAtMinutes = 0;
    // 0x00BBGGRR, or a system colour with the high bit set (negative).
    std::int32_t Color = 0;

    void SetCaption(const QString& v) { Caption = v; }
    void SetSoundFile(const QString& v) { SoundFile = v; }
    void SetScriptText(const QString& v) { ScriptText = v; }
    void SetText(const QString& v) { Text = v; }
    void SetEmailText(const QString& v) { EmailText = v; }
    void SetActionType(TActionType v) { ActionType = v; }
    void SetDateTime(const QDateTime& v) { DateTime = v; }
    void SetEmail(const TEmail& v) { Email = v; }
    void SetReminderType(TReminderType v) { ReminderType = v; }
    void SetScenario(const TScenario& v) { Scenario = v; }
    void SetActionFile(const QString& v) { ActionFile = v; }
    void SetID(const QString& v) { ID = v; }
    void SetPeriod(const TPeriod& v) { Period = v; }
    void SetCompleted(bool v) { Completed = v; }
    void SetNextTime(const QDateTime& v) { NextTime = v; }
    void SetStartAtMinutes(std::int32_t v) { StartAtMinutes = v; }
    void SetColor(std::int32_t v) { Color = v; }

    // The collection holding this reminder, or null.
    TReminderCollection* reminderCollection() const;

    // Appends one "Reminder" element (with its children) to the element being written.
    void Save(QXmlStreamWriter& xml) const;

    // Runs the steps of the scenario, then marks once and start-in reminders completed
    // and applies a repetition. A step that fails is logged and the next one still runs.
    void Run();
    // The two halves of Run: the steps of the scenario, and what follows a run (completed,
    // repetition). The timer stores the second before it does the first.
    void runSteps();
    void finishRun();
    // Starts Pellory beside the program with "-ID" and the ID, or else calls the
    // sticker-window hook (see ReminderActions.h). Fails when neither can show it.
    core::Result<> ShowText();
    // The action of ActionType on ActionFile; fails when it cannot be done.
    core::Result<> DoAction();
    // Does nothing: the script text is stored only.
    void RunScript();
    // Sends the reminder mail; fails when it cannot be sent.
    core::Result<> SendMail();
    // Plays SoundFile when it exists; silent otherwise. Fails when it cannot play.
    core::Result<> PlaySoundFile();

    // Whether the reminder is due at aDate (false when completed).
    bool Check(const QDateTime& aDate) const;
    // Has no effect.
    void SetNextDate();

    // The due minute the timer last ran this reminder for; invalid when it never ran. The
    // reminders file keeps it, so that a restart does not run a due moment again.
    const QDateTime& lastRunMinute() const { return m_lastRunMinute; }
    void setLastRunMinute(const QDateTime& minute) { m_lastRunMinute = minute; }

private:
    QDateTime m_lastRunMinute;
};
