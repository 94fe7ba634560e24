// Writing and reading "Reminders.xml".
#include "core/reminders/ReminderFile.h"

#include "core/Clock.h"
#include "core/DateText.h"
#include "core/Log.h"
#include "core/reminders/Calendar.h"
#include "core/reminders/ReminderCollection.h"

#include <QDomDocument>
#include <QXmlStreamWriter>

namespace core::reminders {
namespace {

struct FileError {
    QString text;
};

class ElementReader {
public:
    ElementReader(const QDomElement& e, const QString& fileName) : m_e(e), m_fileName(fileName) {}

    QString text(const QString& name) const { return m_e.attribute(name); }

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

    [[noreturn]] void fail(const QString& why) const
    {
        throw FileError{QStringLiteral("%1:%2: %3").arg(m_fileName).arg(m_e.lineNumber()).arg(why)};
    }

private:
    QDomElement m_e;
    QString m_fileName;
};

std::unique_ptr<TReminder> readReminder(const QDomElement& e, const QString& fileName)
{
    ElementReader r(e, fileName);
    auto rem = std::make_unique<TReminder>();
    if (!e.hasAttribute(QStringLiteral("ID")) || e.attribute(QStringLiteral("ID")).isEmpty())
        r.fail(QStringLiteral("a reminder has no ID"));
    rem->ID = r.text(QStringLiteral("ID"));
    rem->Caption = r.text(QStringLiteral("Caption"));
    rem->Color = r.integer(QStringLiteral("Color"));

    const QString dateText = r.text(QStringLiteral("Date"));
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

    const QDomElement email = e.firstChildElement(QStringLiteral("Email"));
    if (!email.isNull()) {
        ElementReader m(email, fileName);
        rem->Email = {m.text(QStringLiteral("SMTP")), m.text(QStringLiteral("Login")),
                      m.text(QStringLiteral("Password")), m.text(QStringLiteral("Email"))};
    }
    const QDomElement scenario = e.firstChildElement(QStringLiteral("Scenario"));
    if (!scenario.isNull()) {
        ElementReader s(scenario, fileName);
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
    TPeriod p;
    const QDomElement period = e.firstChildElement(QStringLiteral("Period"));
    if (!period.isNull()) {
        const QDomElement days = period.firstChildElement(QStringLiteral("DayOfWeek"));
        if (!days.isNull()) {
            ElementReader d(days, fileName);
            for (int i = 1; i <= 7; ++i)
                p.DayOfWeek[i] = d.flag(QStringLiteral("day%1").arg(i));
        }
        const QDomElement weeks = period.firstChildElement(QStringLiteral("WeekOfMonth"));
        if (!weeks.isNull()) {
            ElementReader w(weeks, fileName);
            for (int i = 1; i <= 4; ++i)
                p.WeekOfMonth[i] = w.flag(QStringLiteral("week%1").arg(i));
        }
        const QDomElement months = period.firstChildElement(QStringLiteral("MonthOfYear"));
        if (!months.isNull()) {
            ElementReader m(months, fileName);
            for (int i = 1; i <= 12; ++i)
                p.MonthOfYear[i] = m.flag(QStringLiteral("month%1").arg(i));
        }
        ElementReader pr(period, fileName);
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
    return rem;
}

} // namespace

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
    if (!out.endsWith('\n'))
        out += '\n';
    return out;
}

bool parseRemindersFile(const QByteArray& text, const QString& fileName,
                        std::vector<std::unique_ptr<TReminder>>& out, QString* error)
{
    QDomDocument doc;
    QString message;
    int line = 0;
    int column = 0;
    if (!doc.setContent(text, &message, &line, &column)) {
        if (error)
            *error = QStringLiteral("%1:%2:%3: %4").arg(fileName).arg(line).arg(column).arg(message);
        return false;
    }
    try {
        const QDomElement list = doc.documentElement().firstChildElement(QStringLiteral("Reminders"));
        for (QDomElement e = list.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
            out.push_back(readReminder(e, fileName));
    } catch (const FileError& e) {
        if (error)
            *error = e.text;
        out.clear();
        return false;
    }
    return true;
}

} // namespace core::reminders
