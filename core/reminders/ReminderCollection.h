// The reminders of the program: the reminders file, the minute timer, due tests and periodical rules.
#pragma once

#include "core/Object.h"
#include "core/reminders/Reminder.h"

#include <QDateTime>
#include <QPointer>
#include <QTreeWidget>
#include <QString>

#include <functional>
#include <memory>

class QTimer;

class TReminderCollection : public core::TypedCollection<TReminder> {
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
    // The category tree of the reminders page; not owned.
    void SetTree(QTreeWidget* tree) { m_tree = tree; }
    QTreeWidget* Tree() const { return m_tree; }

    // Reads FileName into fresh reminders and puts them in place of the present ones.
    // A missing file empties the collection (true). A file that cannot be read keeps the
    // present reminders, is logged, and is copied aside before the next Save writes;
    // the result is false and 'error' says where and why.
    bool Load(QString* error = nullptr);
    // Writes every reminder to FileName (nothing when the name is empty or its folder is
    // missing). A failure is logged and the result is false, 'error' naming the file; the
    // reminders stay as they are, to be written by the next save.
    bool Save(QString* error = nullptr);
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
    // Called after the timer or the missed-reminder pass changed reminders (and saved them).
    void setChangeHandler(std::function<void()> handler) { m_changeHandler = std::move(handler); }
    // Rebuilds the category nodes of the tree.
    void UpdateTree();

    static bool periodMatches(const TReminder& r, const QDateTime& aDate);
    static bool periodMatchesOn(const TReminder& r, const QDate& date, const QTime& time);
    static QDateTime nextPeriodicalDate(const TReminder& r, const QDateTime& aDate);

    const QTimer& timer() const { return *m_timer; }
    // Whether the last Load failed (the file is copied aside before the next Save).
    bool loadFailed() const { return m_loadFailed; }

private:
    // Runs what fell due from 'from' to 'to' (whole minutes); saves and tells when anything changed.
    void checkAll(const QDateTime& from, const QDateTime& to);
    // True when the reminder changed.
    bool checkOne(TReminder& r, const QDateTime& from, const QDateTime& to);
    void runDue(TReminder& r, const QDateTime& due);

    std::unique_ptr<QTimer> m_timer;
    QPointer<QTreeWidget> m_tree;
    QString m_fileName;
    QDateTime m_createdMinute;
    QDateTime m_lastChecked;
    bool m_loadFailed = false;
    bool m_checking = false;
    std::function<void()> m_changeHandler;
};
