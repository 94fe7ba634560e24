// Writing and reading "Reminders.xml".
#include "core/reminders/ReminderFile.h"

#include "core/Clock.h"
#include "core/DateText.h"
#include "core/Log.h"
#include "core/reminders/Calendar.h"
#include "core/reminders/ReminderCollection.h"

#include <QDomDocument>
#include <QFile>
#include <QXmlStreamWriter>

namespace core::reminders {
namespace {

// Reads the attributes of one element. The first value that cannot be read becomes the failure
// ("<file>:<line>: <why>", shared by the readers of one reminder); it reads as zero or false.
class ElementReader {
public:
    // The failure string is held by reference, so every reader made for one reminder (the reminder
    // itself, its Email, Scenario and Period elements and the Period's children) writes into the
    // same caller's string, and that string must outlive the reader.
    ElementReader(const QDomElement& e, const QString& fileName, QString& failure)
        : m_e(e), m_fileName(fileName), m_failure(failure)
    {
    }

    QString text(const QString& name) const { return m_e.attribute(name); }

    // A missing or blank attribute reads as 0 and records nothing; the value is trimmed first, so
    // " 12 " gives 12, while "12a" records a failure and, as toInt does when it fails, gives 0.
    int integer(const QString& name) const
    {
        const QString v = m_e.attribute(name).trimmed();
        if (v.isEmpty())
            return 0;
        bool ok = false;
        const int n = v.toInt(&ok);
        if (!ok)
            fail(QStringLiteral("\"%1\" of \"%2\" is not a number: %3").arg(name, m_e.tagName(), v));
        return n;
    }

    // Accepts True or False in any letter case, and otherwise a whole number where anything but
    // zero is true: "1" reads true, "0" false, and "yes" records a failure and reads false.
    bool flag(const QString& name) const
    {
        const QString v = m_e.attribute(name).trimmed();
        if (v.isEmpty() || v.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0)
            return false;
        if (v.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
            return true;
        bool ok = false;
        const int n = v.toInt(&ok);
        if (!ok)
            fail(QStringLiteral("\"%1\" of \"%2\" is not True or False: %3").arg(name, m_e.tagName(), v));
        return n != 0;
    }

    // Only the first failure is kept, so the detail a caller gets always points at the earliest
    // bad value read; the line is the element's line in the parsed text, e.g. "Reminders.xml:14:
    // ...".
    void fail(const QString& why) const
    {
        if (m_failure.isEmpty())
            m_failure = QStringLiteral("%1:%2: %3").arg(m_fileName).arg(m_e.lineNumber()).arg(why);
    }

private:
    QDomElement m_e;
    QString m_fileName;
    QString& m_failure;
};

// What the user is told of a file that cannot be read.
QString notRemindersFile(const QString& fileName)
{
    return QStringLiteral("Specified file ") + fileName + QStringLiteral("is not reminders file");
}

// A missing or empty ID stops the reading at once. Bad numbers and flags do not stop it: they are
// only recorded, and the whole reminder is refused at the end.
core::Result<std::unique_ptr<TReminder>> readReminder(const QDomElement& e, const QString& fileName)
{
    QString failure;
    ElementReader r(e, fileName, failure);
    if (!e.hasAttribute(QStringLiteral("ID")) || e.attribute(QStringLiteral("ID")).isEmpty()) {
        r.fail(QStringLiteral("a reminder has no ID"));
        return core::Failure{notRemindersFile(fileName), failure};
    }
    auto rem = std::make_unique<TReminder>();
    rem->ID = r.text(QStringLiteral("ID"));
    rem->Caption = r.text(QStringLiteral("Caption"));
    rem->Color = r.integer(QStringLiteral("Color"));

    const QString dateText = r.text(QStringLiteral("Date"));
    // Both the date text and the time text must be readable for the stored moment to be used;
    // otherwise the failure is only logged, not recorded, and the moment becomes one minute before
    // the clock's now.
    if (auto m = readReminderMoment(dateText, r.text(QStringLiteral("Time")))) {
        rem->DateTime = *m;
    } else {
        core::writeLog(QStringLiteral("#101 Can't decode date ") + dateText);
        rem->DateTime = core::Clock::now().addSecs(-60);
    }
    const QString nextText = r.text(QStringLiteral("NextDate"));
    if (auto m = readReminderMoment(nextText, r.text(QStringLiteral("NextTime")))) {
        rem->NextTime = *m;
    } else {
        core::writeLog(QStringLiteral("#102 Can't decode (next) date ") + nextText);
        rem->NextTime = core::Clock::now().addSecs(-60);
    }

    rem->ReminderType = reminderTypeFromText(r.text(QStringLiteral("ReminderType")));
    rem->StartAtMinutes = r.integer(QStringLiteral("StartInMinutes"));
    rem->Text = r.text(QStringLiteral("Text"));
    rem->EmailText = r.text(QStringLiteral("EmailText"));
    rem->SoundFile = r.text(QStringLiteral("SoundFile"));
    rem->ScriptText = r.text(QStringLiteral("ScriptText"));
    rem->ActionFile = r.text(QStringLiteral("ActionFile"));
    rem->ActionType = actionTypeFromText(r.text(QStringLiteral("ActionType")));

    // Only the first Email child is read; without one the reminder keeps the mail settings a new
    // TReminder has.
    const QDomElement email = e.firstChildElement(QStringLiteral("Email"));
    if (!email.isNull()) {
        ElementReader m(email, fileName, failure);
        rem->Email = {m.text(QStringLiteral("SMTP")), m.text(QStringLiteral("Login")),
                      m.text(QStringLiteral("Password")), m.text(QStringLiteral("Email"))};
    }
    // Without a Scenario element the reminder keeps the scenario a new TReminder has, not one with
    // every flag false.
    const QDomElement scenario = e.firstChildElement(QStringLiteral("Scenario"));
    if (!scenario.isNull()) {
        ElementReader s(scenario, fileName, failure);
        TScenario sc;
        sc.ShowText = s.flag(QStringLiteral("ShowText"));
        sc.RunAction = s.flag(QStringLiteral("RunAction"));
        sc.RunScript = s.flag(QStringLiteral("RunScript"));
        sc.SendMail = s.flag(QStringLiteral("SendMail"));
        sc.PlaySound = s.flag(QStringLiteral("PlaySound"));
        sc.ApplyRepeat = s.flag(QStringLiteral("ApplyRepeat"));
        sc.RepeatTimes = s.integer(QStringLiteral("RepeatTimes"));
        sc.RepeatMinutes = s.integer(QStringLiteral("RepeatMinutes"));
        rem->Scenario = sc;
    }
    // A missing Period, or a missing DayOfWeek, WeekOfMonth or MonthOfYear inside it, leaves the
    // values of a new TPeriod; the readers fill the indexes from 1 up (day1 to day7, week1 to
    // week4, month1 to month12).
    TPeriod p;
    const QDomElement period = e.firstChildElement(QStringLiteral("Period"));
    if (!period.isNull()) {
        const QDomElement days = period.firstChildElement(QStringLiteral("DayOfWeek"));
        if (!days.isNull()) {
            ElementReader d(days, fileName, failure);
            for (int i = 1; i <= 7; ++i)
                p.DayOfWeek[i] = d.flag(QStringLiteral("day%1").arg(i));
        }
        const QDomElement weeks = period.firstChildElement(QStringLiteral("WeekOfMonth"));
        if (!weeks.isNull()) {
            ElementReader w(weeks, fileName, failure);
            for (int i = 1; i <= 4; ++i)
                p.WeekOfMonth[i] = w.flag(QStringLiteral("week%1").arg(i));
        }
        const QDomElement months = period.firstChildElement(QStringLiteral("MonthOfYear"));
        if (!months.isNull()) {
            ElementReader m(months, fileName, failure);
            for (int i = 1; i <= 12; ++i)
                p.MonthOfYear[i] = m.flag(QStringLiteral("month%1").arg(i));
        }
        // The Period element's own attributes, read after its children; a failure here is still
        // recorded only when no earlier one was.
        ElementReader pr(period, fileName, failure);
        p.DayCount = pr.integer(QStringLiteral("DayCount"));
        p.ByDays = pr.flag(QStringLiteral("ByDays"));
        p.RunOnceOnly = pr.flag(QStringLiteral("RunOnceOnly"));
        p.PeriodMeasure = periodMeasureFromText(pr.text(QStringLiteral("PeriodMeasure")));
        p.LastWeek = pr.flag(QStringLiteral("LastWeek"));
    }
    rem->Period = p;
    rem->Completed = r.flag(QStringLiteral("Completed"));
    // Absent in files of older versions: never ran. A text that cannot be read counts the same.
    if (const auto lastRun = core::textToDateTime(r.text(QStringLiteral("LastRun"))))
        rem->setLastRunMinute(minuteOf(*lastRun));
    // A failure recorded by any of the readers above, including those of the child elements,
    // discards the whole reminder.
    if (!failure.isEmpty())
        return core::Failure{notRemindersFile(fileName), failure};
    return rem;
}

} // namespace

// Only the date part of the first text is used. The second text is tried as a full date-time
// first, taking just its time of day, and then as a time alone.
std::optional<QDateTime> readReminderMoment(const QString& dateText, const QString& timeText)
{
    const auto d = core::textToDateTime(dateText);
    if (!d)
        return std::nullopt;
    auto t = core::textToDateTime(timeText);
    QTime time;
    if (t) {
        time = t->time();
    } else {
        const auto only = core::textToTime(timeText);
        if (!only)
            return std::nullopt;
        time = *only;
    }
    return QDateTime(d->date(), time);
}

// Each reminder writes its own element through its Save; the two end elements close "Reminders"
// and then "RemindersList".
QByteArray remindersFileText(const TReminderCollection& reminders)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartElement(QStringLiteral("RemindersList"));
    xml.writeStartElement(QStringLiteral("Reminders"));
    for (int i = 0; i < reminders.Count(); ++i)
        reminders.at(i)->Save(xml);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    // Without a declaration the writer starts with a line break of its own.
    while (out.startsWith('\n'))
        out.remove(0, 1);
    // The text always ends in exactly one added line break when the writer left none.
    if (!out.endsWith('\n'))
        out += '\n';
    return out;
}

// A parse failure gives the line and column the XML parser reports. The reminders are the child
// elements of the root's first "Reminders" element, whatever their tag names; with no such element
// the result is an empty list, not a failure.
core::Result<std::vector<std::unique_ptr<TReminder>>> readRemindersFile(const QByteArray& text, const QString& fileName)
{
    QDomDocument doc;
    QString message;
    int line = 0;
    int column = 0;
    if (!doc.setContent(text, &message, &line, &column))
        return core::Failure{notRemindersFile(fileName),
                             QStringLiteral("%1:%2:%3: %4").arg(fileName).arg(line).arg(column).arg(message)};
    std::vector<std::unique_ptr<TReminder>> read;
    const QDomElement list = doc.documentElement().firstChildElement(QStringLiteral("Reminders"));
    for (QDomElement e = list.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        core::Result<std::unique_ptr<TReminder>> reminder = readReminder(e, fileName);
        // One unreadable reminder fails the whole read: none of the reminders read so far are
        // returned.
        if (!reminder)
            return reminder.error();
        read.push_back(std::move(reminder.value()));
    }
    return read;
}

// The whole file is read into memory before parsing; a file that cannot be opened gets the same
// message as one that is not a reminders file.
core::Result<std::vector<std::unique_ptr<TReminder>>> readRemindersFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return core::Failure{notRemindersFile(fileName), QStringLiteral("%1: %2").arg(fileName, file.errorString())};
    return readRemindersFile(file.readAll(), fileName);
}

} // namespace core::reminders
