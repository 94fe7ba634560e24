// A reminder's element in the reminders file and what it does when it runs.
#include "core/reminders/Reminder.h"

#include "core/DateText.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "core/reminders/Calendar.h"
#include "core/reminders/ReminderActions.h"
#include "core/reminders/ReminderCollection.h"
#include "core/reminders/ReminderMail.h"

#include <QFileInfo>
#include <QXmlStreamWriter>

namespace {

// Flags are written as the words "True" and "False".
QString boolText(bool v)
{
    return v ? QStringLiteral("True") : QStringLiteral("False");
}

// Both fields of the Failure carry the same text.
core::Failure failure(const QString& text)
{
    return core::Failure{text, text};
}

// A step that failed is logged; the next one still runs.
void logFailure(const core::Result<>& step)
{
    if (!step)
        core::writeLog(step.error());
}

} // namespace

TReminder::TReminder() : DateTime(core::zeroDateTime()), NextTime(core::zeroDateTime()) {}

TReminderCollection* TReminder::reminderCollection() const
{
    // Null both when the item has no collection and when its collection is of another type.
    return dynamic_cast<TReminderCollection*>(collection());
}

void TReminder::Save(QXmlStreamWriter& xml) const
{
    xml.writeStartElement(QStringLiteral("Reminder"));
    xml.writeAttribute(QStringLiteral("ID"), ID);
    xml.writeAttribute(QStringLiteral("Caption"), Caption);
    // The full date-time text goes into both Date and Time, and the next one into both NextDate
    // and NextTime, so each pair holds the same value.
    const QString when = core::dateTimeToText(DateTime);
    xml.writeAttribute(QStringLiteral("Date"), when);
    xml.writeAttribute(QStringLiteral("Time"), when);
    const QString next = core::dateTimeToText(NextTime);
    xml.writeAttribute(QStringLiteral("NextDate"), next);
    xml.writeAttribute(QStringLiteral("NextTime"), next);
    xml.writeAttribute(QStringLiteral("Color"), QString::number(Color));
    xml.writeAttribute(QStringLiteral("ReminderType"), core::reminders::reminderTypeText(ReminderType));
    // StartAtMinutes is written under the name StartInMinutes.
    xml.writeAttribute(QStringLiteral("StartInMinutes"), QString::number(StartAtMinutes));
    xml.writeAttribute(QStringLiteral("Text"), Text);
    xml.writeAttribute(QStringLiteral("EmailText"), EmailText);
    xml.writeAttribute(QStringLiteral("SoundFile"), SoundFile);
    xml.writeAttribute(QStringLiteral("ScriptText"), ScriptText);
    xml.writeAttribute(QStringLiteral("ActionFile"), ActionFile);
    xml.writeAttribute(QStringLiteral("ActionType"), core::reminders::actionTypeText(ActionType));
    xml.writeAttribute(QStringLiteral("Completed"), boolText(Completed));
    // A reminder that never ran gets no LastRun attribute at all.
    if (m_lastRunMinute.isValid())
        xml.writeAttribute(QStringLiteral("LastRun"), core::dateTimeToText(m_lastRunMinute));

    xml.writeStartElement(QStringLiteral("Email"));
    xml.writeAttribute(QStringLiteral("SMTP"), Email.SMTP);
    xml.writeAttribute(QStringLiteral("Login"), Email.Login);
    xml.writeAttribute(QStringLiteral("Password"), Email.Password);
    xml.writeAttribute(QStringLiteral("Email"), Email.Email);
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("Scenario"));
    xml.writeAttribute(QStringLiteral("ShowText"), boolText(Scenario.ShowText));
    xml.writeAttribute(QStringLiteral("RunAction"), boolText(Scenario.RunAction));
    xml.writeAttribute(QStringLiteral("RunScript"), boolText(Scenario.RunScript));
    xml.writeAttribute(QStringLiteral("SendMail"), boolText(Scenario.SendMail));
    xml.writeAttribute(QStringLiteral("PlaySound"), boolText(Scenario.PlaySound));
    xml.writeAttribute(QStringLiteral("ApplyRepeat"), boolText(Scenario.ApplyRepeat));
    xml.writeAttribute(QStringLiteral("RepeatTimes"), QString::number(Scenario.RepeatTimes));
    xml.writeAttribute(QStringLiteral("RepeatMinutes"), QString::number(Scenario.RepeatMinutes));
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("Period"));
    xml.writeAttribute(QStringLiteral("DayCount"), QString::number(Period.DayCount));
    xml.writeAttribute(QStringLiteral("ByDays"), boolText(Period.ByDays));
    xml.writeAttribute(QStringLiteral("RunOnceOnly"), boolText(Period.RunOnceOnly));
    xml.writeAttribute(QStringLiteral("PeriodMeasure"), core::reminders::periodMeasureText(Period.PeriodMeasure));
    xml.writeAttribute(QStringLiteral("LastWeek"), boolText(Period.LastWeek));
    xml.writeStartElement(QStringLiteral("DayOfWeek"));
    // The day, week and month flags are read from index 1 upward: day1 to day7, week1 to week4 and
    // month1 to month12. The last week is kept as the separate LastWeek flag.
    for (int i = 1; i <= 7; ++i)
        xml.writeAttribute(QStringLiteral("day%1").arg(i), boolText(Period.DayOfWeek[i]));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("WeekOfMonth"));
    for (int i = 1; i <= 4; ++i)
        xml.writeAttribute(QStringLiteral("week%1").arg(i), boolText(Period.WeekOfMonth[i]));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("MonthOfYear"));
    for (int i = 1; i <= 12; ++i)
        xml.writeAttribute(QStringLiteral("month%1").arg(i), boolText(Period.MonthOfYear[i]));
    xml.writeEndElement();
    xml.writeEndElement(); // Period

    xml.writeEndElement(); // Reminder
}

void TReminder::Run()
{
    runSteps();
    finishRun();
}

void TReminder::runSteps()
{
    // The steps go in a fixed order: text, action, script, mail, sound. A failure is logged and
    // does not stop the rest; RunScript returns nothing to log.
    if (Scenario.ShowText)
        logFailure(ShowText());
    if (Scenario.RunAction)
        logFailure(DoAction());
    if (Scenario.RunScript)
        RunScript();
    if (Scenario.SendMail)
        logFailure(SendMail());
    if (Scenario.PlaySound)
        logFailure(PlaySoundFile());
}

void TReminder::finishRun()
{
    // The repetition below overrides this. With RepeatTimes 3 and RepeatMinutes 10, a run at
    // NextTime 9:00 moves it to 9:10, leaves 2 repeats and keeps even a once reminder open. The
    // qint64 cast keeps minutes times 60 from overflowing int. Because RepeatTimes is lowered in
    // Scenario, Save writes the count that is left.
    Completed = ReminderType == rtOnce || ReminderType == rtStartIn;
    if (Scenario.ApplyRepeat && Scenario.RepeatTimes > 0) {
        NextTime = NextTime.addSecs(qint64(Scenario.RepeatMinutes) * 60);
        --Scenario.RepeatTimes;
        Completed = false;
    }
}

core::Result<> TReminder::ShowText()
{
    auto& services = core::reminders::reminderServices();
    const QString pellory = services.programFolder() + QStringLiteral("/Pellory");
    // Pellory is started with an empty working folder. A path that is a folder or is missing falls
    // through to the hook.
    if (QFileInfo(pellory).isFile()) {
        if (!services.startProgram(pellory, {QStringLiteral("-ID"), ID}, QString()))
            return failure(QStringLiteral("Can't start %1 to show the reminder %2.").arg(pellory, Caption));
        return {};
    }
    const auto& hook = core::reminders::stickerWindowHook();
    if (!hook)
        return failure(QStringLiteral("No sticker window can show the reminder %1.").arg(Caption));
    hook(*this);
    return {};
}

core::Result<> TReminder::DoAction()
{
    auto& services = core::reminders::reminderServices();
    switch (ActionType) {
    case atStartProgram:
        // An empty ActionFile does nothing and is not a failure.
        if (ActionFile.isEmpty())
            return {};
        // isProgramFile decides between starting the file directly, with its own folder as working
        // folder, and handing it to the desktop's handler.
        if (core::reminders::isProgramFile(ActionFile)) {
            if (!services.startProgram(ActionFile, {}, QFileInfo(ActionFile).absolutePath()))
                return failure(QStringLiteral("Can't start %1.").arg(ActionFile));
        } else if (!services.openDocument(ActionFile)) {
            return failure(QStringLiteral("Can't open %1.").arg(ActionFile));
        }
        return {};
    case atPrint:
        if (ActionFile.isEmpty())
            return {};
        if (!services.printFile(ActionFile))
            return failure(QStringLiteral("Can't print %1.").arg(ActionFile));
        return {};
    case atShutdownSystem:
        if (!services.powerOff())
            return failure(QStringLiteral("The computer could not be switched off."));
        return {};
    case atCloseProgram: {
        QString name = ActionFile;
        // Keeps what follows the last '/' or '\\', whichever comes later. With neither,
        // lastIndexOf gives -1 and the whole name stays; "C:\\Apps\\Notes.exe" keeps "Notes.exe"
        // before TruncExt.
        name = name.mid(qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
        name = TruncExt(name);
        // The result of closeProgram is dropped, so a program that is not running is not reported.
        if (!name.isEmpty())
            services.closeProgram(name);
        return {};
    }
    }
    // Any other ActionType value does nothing and succeeds.
    return {};
}

void TReminder::RunScript() {}

core::Result<> TReminder::SendMail()
{
    const core::Result<core::reminders::MailMessage> message = core::reminders::reminderMailMessage(*this);
    // A message that cannot be built is returned as the failure, and nothing is sent.
    if (!message)
        return message.error();
    return core::reminders::reminderServices().sendMail(message.value());
}

core::Result<> TReminder::PlaySoundFile()
{
    if (SoundFile.isEmpty() || !QFileInfo(SoundFile).isFile())
        return {};
    return core::reminders::reminderServices().playSound(SoundFile);
}

bool TReminder::Check(const QDateTime& aDate) const
{
    if (Completed)
        return false;
    // Holidays and birthdays are due on their month and day in any year, at any time of that day.
    // Every other type needs the same date, hour and minute, with seconds ignored.
    if (ReminderType == rtHoliday || ReminderType == rtBirthday)
        return DateEqual(aDate, NextTime);
    return DateTimeEqual(aDate, NextTime);
}

void TReminder::SetNextDate() {}
