// The reminders of the program: the reminders file, the minute timer, due tests and periodical rules.
#pragma once

#include "core/Object.h"
#include "core/Result.h"
#include "core/reminders/Reminder.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>

class QTimer;

// The collection announces every change of its list and of its reminders as signals, so that
// lists and trees of any kind can follow it; it knows none of them.
class TReminderCollection : public QObject, public core::TypedCollection<TReminder> {
    Q_OBJECT
public:
    // Starts the minute timer at once: the first tick comes 60 seconds later and
    // covers the minute of creation too.
    TReminderCollection();
    ~TReminderCollection() override;
    QString className() const override { return QStringLiteral("TReminderCollection"); }

    // Adds a reminder with a fresh ID (the other fields empty).
    TReminder* CreateReminder();

    void SetFileName(const QString& fileName) { m_fileName = fileName; }
    const QString& FileName() const { return m_fileName; }

    // Reads FileName into fresh reminders and puts them in place of the present ones (one reset).
    // A missing file empties the collection (done). A file that cannot be read keeps the
    // present reminders, is logged, and is copied aside before the next Save writes; the
    // failure's detail says where and why.
    core::Result<> Load();
    // Writes every reminder to FileName (nothing when the name is empty or its folder is
    // missing). A failure is logged, its message naming the file; the reminders stay as they
    // are, to be written by the next save.
    core::Result<> Save();
    // The first reminder with exactly this ID, or null.
    TReminder* GetById(const QString& id) const;

    // The timer's tick: runs every reminder that fell due since the previous tick, each at
    // most once per due minute (a day for holidays and birthdays). A failing reminder is
    // logged and the others still run.
    void CheckReminders();
    // Whether the day pattern of the reminder holds on aDate.
    bool ChekPeriodicalDate(const QString& reminderId, const QDateTime& aDate) const;
    // The first later day (at aDate's time of day) on which the reminder's day pattern
    // holds; noNextDate() when there is none.
    QDateTime GetNextPeriodicalDate(const QString& reminderId, const QDateTime& aDate) const;
    // Runs the reminders that fell due after aCloseTime's minute and before the current one,
    // each due moment once (what ran is kept in the file).
    void CheckMissedReminders(const QDateTime& aCloseTime);

    // A reminder's fields are plain members: whoever changes them outside the collection (a
    // dialog, a command, a script) says so here, and reminderChanged goes out.
    void notifyChanged(const TReminder* reminder);

    core::CollectionItem* insertItem(std::unique_ptr<core::CollectionItem> item, int position = -1) override;
    std::unique_ptr<core::CollectionItem> takeItem(int index) override;
    // Empties the collection as one reset.
    void Clear() override;

    static bool periodMatches(const TReminder& r, const QDateTime& aDate);
    static bool periodMatchesOn(const TReminder& r, const QDate& date, const QTime& time);
    static QDateTime nextPeriodicalDate(const TReminder& r, const QDateTime& aDate);

    const QTimer& timer() const { return *m_timer; }
    // Whether the last Load failed (the file is copied aside before the next Save).
    bool loadFailed() const { return m_loadFailed; }

Q_SIGNALS:
    void reminderAboutToBeAdded(int index);
    void reminderAdded(int index);
    void reminderAboutToBeRemoved(int index);
    void reminderRemoved(int index);
    // The reminder at 'index' changed: a run, the timer, a dialog or a command.
    void reminderChanged(int index);
    // The whole list is replaced (a load, an emptying).
    void aboutToBeReset();
    void reset();
    // A load from the file has put its reminders in place (after the reset): trees of the
    // categories are built again.
    void loaded();

private:
    // Runs what fell due from 'from' to 'to' (whole minutes); saves and tells when anything changed.
    void checkAll(const QDateTime& from, const QDateTime& to);
    // True when the reminder changed.
    bool checkOne(TReminder& r, const QDateTime& from, const QDateTime& to);
    void runDue(TReminder& r, const QDateTime& due);

    std::unique_ptr<QTimer> m_timer;
    QString m_fileName;
    QDateTime m_createdMinute;
    QDateTime m_lastChecked;
    bool m_loadFailed = false;
    bool m_checking = false;
    // While a reset is under way the single changes are not announced.
    bool m_resetting = false;
};
