// The reminders file, the minute timer, the due tests and the periodical rules.
#include "core/reminders/ReminderCollection.h"

#include "core/AtomicFile.h"
#include "core/Clock.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "core/reminders/Calendar.h"
#include "core/reminders/ReminderFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

using namespace core::reminders;

namespace {

// Far enough for any rule: a year-day count of 366 comes round within eight years.
constexpr int kNextDateSearchDays = 366 * 9;
// How many days back a late tick looks for a periodical reminder's due minute.
constexpr int kLateTickDays = 400;

bool isAnnual(const TReminder& r)
{
    return r.ReminderType == rtHoliday || r.ReminderType == rtBirthday;
}

// Whether the reminder's first moment, to the minute, is not later than the day and time (compared
// field by field: building date-times of the local zone for every day tested is slow).
bool startedBy(const TReminder& r, const QDate& day, const QTime& time)
{
    const QDate first = r.DateTime.date();
    if (first != day)
        return first < day;
    const QTime at = r.DateTime.time();
    return at.hour() * 60 + at.minute() <= time.hour() * 60 + time.minute();
}

// Whether day = k * n for some k from 1 to (daysInPeriod div n) + 1.
bool isCountedDay(int day, int n, int daysInPeriod, bool onlyFirst)
{
    if (n <= 0)
        return false;
    if (day == n)
        return true;
    if (onlyFirst)
        return false;
    const int last = daysInPeriod / n + 1;
    for (int k = 2; k <= last; ++k) {
        if (day == k * n)
            return true;
    }
    return false;
}

// The first moment whose minute is later than 'after', at the time of day 'at', on which the
// reminder's day pattern holds; noNextDate() when there is none.
QDateTime firstDueAfter(const TReminder& r, const QDateTime& after, const QTime& at)
{
    for (int i = 0; i <= kNextDateSearchDays; ++i) {
        const QDateTime candidate(after.date().addDays(i), at);
        if (minuteOf(candidate) > after && TReminderCollection::periodMatchesOn(r, candidate.date(), at))
            return candidate;
    }
    return noNextDate();
}

// Rolls an annual reminder's next date forward by whole years until it is not before 'day'.
void rollAnnual(TReminder& r, const QDate& day)
{
    for (int i = 0; i < 10000 && r.NextTime.date() < day; ++i)
        r.NextTime = oneYearLater(r.NextTime);
}

} // namespace

TReminderCollection::TReminderCollection() : m_timer(std::make_unique<QTimer>())
{
    m_createdMinute = minuteOf(core::Clock::now());
    m_timer->setInterval(60000);
    m_timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), [this] { CheckReminders(); });
    m_timer->start();
}

TReminder* TReminderCollection::CreateReminder()
{
    TReminder* r = Add();
    r->ID = GetGUID();
    return r;
}

TReminderCollection::~TReminderCollection()
{
    // The views let go of the reminders while the collection is still whole.
    Clear();
}

core::CollectionItem* TReminderCollection::insertItem(std::unique_ptr<core::CollectionItem> item, int position)
{
    if (m_resetting)
        return TypedCollection::insertItem(std::move(item), position);
    const int at = position < 0 || position >= Count() ? Count() : position;
    Q_EMIT reminderAboutToBeAdded(at);
    core::CollectionItem* added = TypedCollection::insertItem(std::move(item), at);
    Q_EMIT reminderAdded(at);
    return added;
}

std::unique_ptr<core::CollectionItem> TReminderCollection::takeItem(int index)
{
    if (m_resetting || index < 0 || index >= Count())
        return TypedCollection::takeItem(index);
    Q_EMIT reminderAboutToBeRemoved(index);
    auto taken = TypedCollection::takeItem(index);
    Q_EMIT reminderRemoved(index);
    return taken;
}

void TReminderCollection::Clear()
{
    if (m_resetting) {
        TypedCollection::Clear();
        return;
    }
    Q_EMIT aboutToBeReset();
    m_resetting = true;
    TypedCollection::Clear();
    m_resetting = false;
    Q_EMIT reset();
}

void TReminderCollection::notifyChanged(const TReminder* reminder)
{
    const int index = reminder ? indexOf(reminder) : -1;
    if (index >= 0 && !m_resetting)
        Q_EMIT reminderChanged(index);
}

core::Result<> TReminderCollection::Load()
{
    if (!QFileInfo(m_fileName).isFile()) {
        Clear();
        core::writeLog(m_fileName + QStringLiteral(" file not found (reminders info)"));
        return {};
    }
    core::Result<std::vector<std::unique_ptr<TReminder>>> read = readRemindersFile(m_fileName);
    if (!read) {
        core::writeLog(read.error().message);
        core::writeLog(read.error().detail);
        m_loadFailed = true;
        return read.error();
    }
    std::vector<std::unique_ptr<TReminder>>& fresh = read.value();
    const QDate today = core::Clock::today();
    Q_EMIT aboutToBeReset();
    m_resetting = true;
    TypedCollection::Clear();
    for (auto& r : fresh) {
        // Annual reminders whose next date lies in an earlier year come to this year.
        if (isAnnual(*r) && r->NextTime.date().isValid() && r->NextTime.date().year() < today.year())
            rollAnnual(*r, QDate(today.year(), 1, 1));
        append(std::move(r));
    }
    m_resetting = false;
    m_loadFailed = false;
    Q_EMIT reset();
    Q_EMIT loaded();
    return {};
}

core::Result<> TReminderCollection::Save()
{
    if (m_fileName.isEmpty() || CloseWithoutSaving)
        return {};
    if (!QFileInfo(m_fileName).absoluteDir().exists())
        return {};
    if (m_loadFailed && QFileInfo::exists(m_fileName)) {
        const core::Result<QString> aside = core::copyAside(m_fileName);
        if (!aside || aside.value().isEmpty()) {
            const QString message = QStringLiteral("Can't save reminders to the ") + m_fileName +
                                    QStringLiteral(" file: it failed to load and could not be copied aside.");
            core::writeLog(message);
            return core::Failure{message,
                                 aside ? QStringLiteral("Save: %1 is gone").arg(m_fileName) : aside.error().detail};
        }
        core::writeLog(QStringLiteral("The reminders file that failed to load is kept as ") + aside.value());
    }
    m_loadFailed = false;
    const core::Result<> written = core::writeFileAtomic(m_fileName, remindersFileText(*this));
    if (!written) {
        const QString message = QStringLiteral("Can't save reminders to the ") + m_fileName + QStringLiteral(" file.");
        if (Log)
            Log->Add(message);
        return core::Failure{message, written.error().detail};
    }
    return {};
}

TReminder* TReminderCollection::GetById(const QString& id) const
{
    for (int i = 0; i < Count(); ++i) {
        if (at(i)->ID == id)
            return at(i);
    }
    return nullptr;
}

void TReminderCollection::CheckReminders()
{
    if (m_checking)
        return;
    const QDateTime now = minuteOf(core::Clock::now());
    // From the minute after the last check to this one. This minute is always looked at
    // (a call right after a reminder was added, a clock that went back): the reminders'
    // own last-run minutes keep a minute from running twice.
    QDateTime from = m_lastChecked.isValid() ? m_lastChecked.addSecs(60) : m_createdMinute;
    if (from > now)
        from = now;
    checkAll(from, now);
    m_lastChecked = now;
}

void TReminderCollection::checkAll(const QDateTime& from, const QDateTime& to)
{
    if (m_checking)
        return;
    m_checking = true;
    std::vector<core::ObjectRef<TReminder>> changed;
    for (int i = 0; i < Count(); ++i) {
        TReminder* r = at(i);
        if (!r->Completed)
            if (checkOne(*r, from, to))
                changed.emplace_back(r);
    }
    m_checking = false;
    if (changed.empty())
        return;
    Save();
    // A run's steps may have removed reminders (a script): only those still here are told.
    for (const auto& r : changed) {
        if (TReminder* still = r.get())
            notifyChanged(still);
    }
}

void TReminderCollection::runDue(TReminder& r, const QDateTime& due)
{
    // What the run changes is stored before its steps start: an action that switches the
    // computer off, or a crash, does not bring the same due moment round again.
    r.setLastRunMinute(due);
    r.finishRun();
    if (isAnnual(r))
        r.NextTime = oneYearLater(r.NextTime);
    else if (r.ReminderType == rtPeriodical)
        r.NextTime = nextPeriodicalDate(r, due);
    Save();
    r.runSteps();
}

bool TReminderCollection::checkOne(TReminder& r, const QDateTime& from, const QDateTime& to)
{
    switch (r.ReminderType) {
    case rtOnce:
    case rtStartIn: {
        bool ran = false;
        // A repetition that falls in the same late window runs too, each minute once.
        for (int guard = 0; guard < 1000 && !r.Completed; ++guard) {
            const QDateTime due = minuteOf(r.NextTime);
            if (due < from || due > to)
                break;
            if (r.lastRunMinute() == due) {
                // Ran, but what follows the run was not stored (the program ended meanwhile).
                r.finishRun();
                ran = true;
                if (minuteOf(r.NextTime) == due)
                    break;
                continue;
            }
            runDue(r, due);
            ran = true;
        }
        return ran;
    }
    case rtHoliday:
    case rtBirthday: {
        if (!r.NextTime.date().isValid())
            return false;
        bool changed = false;
        // A day that passed while nobody watched is not run late: the next year's is due. On its
        // own day a holiday or birthday still runs after its hour (set up for an earlier hour,
        // or the program started late).
        for (int i = 0; i < 10000 && minuteOf(r.NextTime) < from && r.NextTime.date() < to.date(); ++i) {
            r.NextTime = oneYearLater(r.NextTime);
            changed = true;
        }
        const QDateTime due = minuteOf(r.NextTime);
        if (due > to)
            return changed;
        if (r.lastRunMinute() == due) {
            r.NextTime = oneYearLater(r.NextTime);
            return true;
        }
        runDue(r, due);
        return true;
    }
    case rtPeriodical: {
        if (isNoNextDate(r.NextTime))
            return false;
        // The next date is the earliest the pattern can be due again.
        const QDateTime earliest = std::max(from, minuteOf(r.NextTime));
        const QTime at(r.NextTime.time().hour(), r.NextTime.time().minute());
        QDateTime due;
        for (int back = 0; back <= kLateTickDays; ++back) {
            const QDate day = to.date().addDays(-back);
            if (day < earliest.date())
                break;
            const QDateTime candidate(day, at);
            if (candidate < earliest || candidate > to)
                continue;
            if (periodMatches(r, candidate)) {
                due = candidate;
                break;
            }
        }
        if (due.isValid() && r.lastRunMinute() != due) {
            runDue(r, due);
            return true;
        }
        // Nothing to run. A next date that is no due moment (set up for a day the pattern leaves
        // out) or that the minutes looked at have passed (due while the program was not running)
        // moves on to the first due moment from there, so that the list and the file show when the
        // reminder really comes.
        const QDateTime stored = minuteOf(r.NextTime);
        if (stored > to && periodMatches(r, stored))
            return false;
        const QDateTime next = firstDueAfter(r, std::max(to, stored.addSecs(-60)), r.NextTime.time());
        if (next == r.NextTime)
            return false;
        r.NextTime = next;
        return true;
    }
    }
    return false;
}

bool TReminderCollection::periodMatches(const TReminder& r, const QDateTime& aDate)
{
    return periodMatchesOn(r, aDate.date(), aDate.time());
}

bool TReminderCollection::periodMatchesOn(const TReminder& r, const QDate& date, const QTime& time)
{
    const TPeriod& p = r.Period;
    const int n = p.DayCount;
    // No rule holds before the reminder's first moment.
    if (!startedBy(r, date, time))
        return false;
    if (n == 1 && p.ByDays)
        return true;
    if (p.ByDays) {
        switch (p.PeriodMeasure) {
        case pmWeek: {
            const int d = date.dayOfWeek();
            return d == n || (!p.RunOnceOnly && (d == 2 * n || d == 3 * n));
        }
        case pmMonth: {
            const WeekDate wd = weekDateOf(date);
            return isCountedDay(date.day(), n, QDate(wd.Year, wd.Month, 1).daysInMonth(), p.RunOnceOnly);
        }
        case pmYear: {
            const WeekDate wd = weekDateOf(date);
            return isCountedDay(date.dayOfYear(), n, QDate(wd.Year, 1, 1).daysInYear(), p.RunOnceOnly);
        }
        default:
            return false;
        }
    }
    const WeekDate wd = weekDateOf(date);
    if (!p.MonthOfYear[wd.Month] || !p.DayOfWeek[wd.Day])
        return false;
    // Week 5 has no box of its own; only the last-week box can take it. The last week is that of
    // the month the day's week belongs to, so a ticked week covers all seven of its days, also
    // those that fall into the next or the previous calendar month.
    if (wd.Week <= 4 && p.WeekOfMonth[wd.Week])
        return true;
    return p.LastWeek && wd.Week == lastWeekOfMonth(wd.Year, wd.Month);
}

QDateTime TReminderCollection::nextPeriodicalDate(const TReminder& r, const QDateTime& aDate)
{
    const TPeriod& p = r.Period;
    if (p.RunOnceOnly && !p.ByDays)
        return noNextDate();
    if (p.ByDays) {
        const int limit = p.PeriodMeasure == pmWeek ? 7 : p.PeriodMeasure == pmMonth ? 31 : 366;
        if (p.DayCount != 1 && (p.PeriodMeasure > pmYear || p.DayCount < 1 || p.DayCount > limit))
            return noNextDate();
    } else {
        bool anyDay = false, anyMonth = false, anyWeek = p.LastWeek;
        for (int i = 1; i <= 7; ++i)
            anyDay = anyDay || p.DayOfWeek[i];
        for (int i = 1; i <= 12; ++i)
            anyMonth = anyMonth || p.MonthOfYear[i];
        for (int i = 1; i <= 4; ++i)
            anyWeek = anyWeek || p.WeekOfMonth[i];
        if (!anyDay || !anyMonth || !anyWeek)
            return noNextDate();
    }
    for (int i = 1; i <= kNextDateSearchDays; ++i) {
        const QDate day = aDate.date().addDays(i);
        if (periodMatchesOn(r, day, aDate.time()))
            return QDateTime(day, aDate.time());
    }
    return noNextDate();
}

bool TReminderCollection::ChekPeriodicalDate(const QString& reminderId, const QDateTime& aDate) const
{
    const TReminder* r = GetById(reminderId);
    return r && periodMatches(*r, aDate);
}

QDateTime TReminderCollection::GetNextPeriodicalDate(const QString& reminderId, const QDateTime& aDate) const
{
    const TReminder* r = GetById(reminderId);
    return r ? nextPeriodicalDate(*r, aDate) : noNextDate();
}

void TReminderCollection::CheckMissedReminders(const QDateTime& aCloseTime)
{
    // The minutes after the close time's up to the one before this: this minute is the
    // timer's first.
    const QDateTime now = minuteOf(core::Clock::now());
    const QDateTime from = minuteOf(aCloseTime).addSecs(60);
    const QDateTime to = now.addSecs(-60);
    if (from > to)
        return;
    checkAll(from, to);
}
