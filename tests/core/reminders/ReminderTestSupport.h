// Shared pieces of the reminder tests: a fake clock, a log in memory and fake system services.
#pragma once

#include "core/Clock.h"
#include "core/Log.h"
#include "core/reminders/ReminderActions.h"
#include "core/reminders/ReminderMail.h"

#include <QDateTime>
#include <QStringList>

#include <memory>

namespace reminder_testing {

// A clock the test moves by hand; the system clock comes back when it goes.
class FakeClock {
public:
    explicit FakeClock(const QDateTime& start) : m_now(std::make_shared<QDateTime>(start))
    {
        auto now = m_now;
        core::Clock::setSource([now] { return *now; });
    }
    ~FakeClock() { core::Clock::setSource({}); }
    void set(const QDateTime& t) { *m_now = t; }
    QDateTime now() const { return *m_now; }

private:
    std::shared_ptr<QDateTime> m_now;
};

// The global log, kept in memory for the test.
class MemoryLog {
public:
    MemoryLog()
    {
        m_previous = Log;
        Log = &m_log;
    }
    ~MemoryLog() { Log = m_previous; }
    bool contains(const QString& part) const
    {
        for (const QString& line : m_log.lines()) {
            if (line.contains(part))
                return true;
        }
        return false;
    }
    QStringList lines() const { return m_log.lines(); }
    // The messages of the lines (what follows the date, the TAB and the blank).
    QStringList messages() const
    {
        QStringList out;
        for (const QString& line : m_log.lines())
            out << line.mid(line.indexOf(QLatin1String("\t ")) + 2);
        return out;
    }
    void clear() { m_log.Clear(); }

private:
    TLog m_log;
    TLog* m_previous = nullptr;
};

// Fakes for every service that reaches the system; each call is recorded as a line.
class FakeServices {
public:
    explicit FakeServices(const QString& programFolder)
    {
        auto calls = m_calls;
        auto& s = core::reminders::reminderServices();
        s.startProgram = [calls](const QString& p, const QStringList& a, const QString& w) {
            calls->append(QStringLiteral("start %1 [%2] in %3").arg(p, a.join(QLatin1Char('|')), w));
            return true;
        };
        s.openDocument = [calls](const QString& f) {
            calls->append(QStringLiteral("open ") + f);
            return true;
        };
        s.printFile = [calls](const QString& f) {
            calls->append(QStringLiteral("print ") + f);
            return true;
        };
        s.powerOff = [calls] {
            calls->append(QStringLiteral("poweroff"));
            return true;
        };
        s.closeProgram = [calls](const QString& n) {
            calls->append(QStringLiteral("close ") + n);
            return 0;
        };
        s.playSound = [calls](const QString& f) -> core::Result<> {
            calls->append(QStringLiteral("sound ") + f);
            return {};
        };
        s.sendMail = [calls](const core::reminders::MailMessage& m) -> core::Result<> {
            calls->append(QStringLiteral("mail %1 %2").arg(m.to, m.subject));
            return {};
        };
        s.programFolder = [programFolder] { return programFolder; };
        core::reminders::setStickerWindowHook([calls](TReminder& r) {
            calls->append(QStringLiteral("sticker ") + r.Caption);
        });
    }
    ~FakeServices()
    {
        core::reminders::restoreReminderServices();
        core::reminders::setStickerWindowHook({});
    }
    const QStringList& calls() const { return *m_calls; }
    void clear() { m_calls->clear(); }
    int count(const QString& prefix) const
    {
        int n = 0;
        for (const QString& c : *m_calls)
            n += c.startsWith(prefix) ? 1 : 0;
        return n;
    }

private:
    std::shared_ptr<QStringList> m_calls = std::make_shared<QStringList>();
};

} // namespace reminder_testing
