// The reminder collection's signals: every change of its list and of its reminders, told in order,
// each "about to" while the old state is still whole and each "done" once the new one is in place.
#include "core/reminders/ReminderCollection.h"
#include "tests/core/reminders/ReminderTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

using reminder_testing::FakeClock;
using reminder_testing::MemoryLog;
using testing_support::TempDir;

namespace {

// Records each signal as a line, with the collection's size and, where an index is given, the ID
// found there at the moment the signal came. Its connections end with it.
class Recorder : public QObject {
public:
    explicit Recorder(TReminderCollection& c) : m_c(c)
    {
        auto atIndex = [this](const char* what) {
            return [this, what](int i) {
                // An index outside the list gives "-". For example, aboutToAdd at index 3 in a
                // list of 3 finds nothing there yet.
                const QString id = i >= 0 && i < m_c.Count() ? m_c.at(i)->ID : QStringLiteral("-");
                lines << QStringLiteral("%1 %2 %3 n=%4").arg(QLatin1String(what)).arg(i).arg(id).arg(m_c.Count());
            };
        };
        auto plain = [this](const char* what) {
            return [this, what] { lines << QStringLiteral("%1 n=%2").arg(QLatin1String(what)).arg(m_c.Count()); };
        };
        connect(&c, &TReminderCollection::reminderAboutToBeAdded, this, atIndex("aboutToAdd"));
        connect(&c, &TReminderCollection::reminderAdded, this, atIndex("added"));
        connect(&c, &TReminderCollection::reminderAboutToBeRemoved, this, atIndex("aboutToRemove"));
        connect(&c, &TReminderCollection::reminderRemoved, this, atIndex("removed"));
        connect(&c, &TReminderCollection::reminderChanged, this, atIndex("changed"));
        connect(&c, &TReminderCollection::aboutToBeReset, this, plain("aboutToReset"));
        connect(&c, &TReminderCollection::reset, this, plain("reset"));
        connect(&c, &TReminderCollection::loaded, this, plain("loaded"));
    }
    QStringList lines;

private:
    TReminderCollection& m_c;
};

// Add announces the reminder before this sets its ID, so the signals coming from Add see an empty
// ID.
TReminder* addWithId(TReminderCollection& c, const QString& id)
{
    TReminder* r = c.Add();
    r->ID = id;
    return r;
}

// act runs on a collection holding A, B and C; want lists the Recorder's lines in the order they
// must come.
struct Case {
    const char* name;
    std::function<void(TReminderCollection&)> act;
    QStringList want;
};

class ReminderSignals : public ::testing::TestWithParam<Case> {
protected:
    MemoryLog log;
};

TEST_P(ReminderSignals, AreToldInOrderAroundTheChange)
{
    TReminderCollection c;
    for (const char* id : {"A", "B", "C"})
        addWithId(c, QLatin1String(id));
    // Connected after the three reminders are added, so their additions are not recorded.
    Recorder rec(c);
    GetParam().act(c);
    EXPECT_EQ(rec.lines, GetParam().want) << rec.lines.join('\n').toStdString();
}

// "added 3  n=4" has two blanks because Add gives no ID. Delete(1) sees B before the removal and C
// at index 1 after it. move(0, 2) removes A at 0, leaving two reminders, and then inserts it at 2.
INSTANTIATE_TEST_SUITE_P(
    Changes, ReminderSignals,
    ::testing::Values(
        // The new reminder has no ID yet when it is announced (Add) or already has it (append).
        Case{"AddAppends", [](TReminderCollection& c) { c.Add(); }, {"aboutToAdd 3 - n=3", "added 3  n=4"}},
        Case{"InsertInTheMiddle",
             [](TReminderCollection& c) {
                 auto r = std::make_unique<TReminder>();
                 r->ID = QStringLiteral("X");
                 // The collection takes ownership of the reminder and places it at index 1, ahead
                 // of B.
                 c.insertItem(std::move(r), 1);
             },
             {"aboutToAdd 1 B n=3", "added 1 X n=4"}},
        Case{"DeleteTellsWhileTheReminderIsThere", [](TReminderCollection& c) { c.Delete(1); },
             {"aboutToRemove 1 B n=3", "removed 1 C n=2"}},
        Case{"TakeItemAsAScriptFreesAnItem",
             [](TReminderCollection& c) {
                 // takeItem is called through core::Collection; resetting what it returns frees
                 // the reminder at once, so "removed" finds nothing at index 2.
                 core::Collection& base = c;
                 base.takeItem(2).reset();
             },
             {"aboutToRemove 2 C n=3", "removed 2 - n=2"}},
        Case{"MoveIsARemovalAndAnInsertion", [](TReminderCollection& c) { c.move(0, 2); },
             {"aboutToRemove 0 A n=3", "removed 0 B n=2", "aboutToAdd 2 - n=2", "added 2 A n=3"}},
        Case{"ClearIsOneReset", [](TReminderCollection& c) { c.Clear(); }, {"aboutToReset n=3", "reset n=0"}},
        Case{"ChangedNamesTheReminder", [](TReminderCollection& c) { c.notifyChanged(c.at(2)); },
             {"changed 2 C n=3"}},
        Case{"ChangeOfAReminderElsewhereIsNotTold",
             [](TReminderCollection& c) {
                 // Neither a reminder outside the collection nor nullptr gives a signal.
                 TReminder stray;
                 c.notifyChanged(&stray);
                 c.notifyChanged(nullptr);
             },
             {}},
        Case{"OutOfRangeDeleteTellsNothing",
             [](TReminderCollection& c) { EXPECT_THROW(c.Delete(3), std::out_of_range); }, {}}),
    [](const auto& test) { return std::string(test.param.name); });

class ReminderSignalsOnFile : public ::testing::Test {
protected:
    QString file() const { return dir.file(QStringLiteral("Reminders.xml")); }
    MemoryLog log;
    TempDir dir;
};

TEST_F(ReminderSignalsOnFile, LoadIsOneResetThenLoaded)
{
    {
        TReminderCollection out;
        out.SetFileName(file());
        addWithId(out, QStringLiteral("F1"));
        addWithId(out, QStringLiteral("F2"));
        ASSERT_TRUE(out.Save());
    }
    TReminderCollection c;
    c.SetFileName(file());
    // The existing reminder makes aboutToReset show n=1. After the reset the two reminders from
    // the file are in place, and loaded follows.
    addWithId(c, QStringLiteral("old"));
    Recorder rec(c);
    ASSERT_TRUE(c.Load());
    EXPECT_EQ(rec.lines, (QStringList{"aboutToReset n=1", "reset n=2", "loaded n=2"}));
}

TEST_F(ReminderSignalsOnFile, MissingFileEmptiesWithAResetAndNoLoad)
{
    TReminderCollection c;
    c.SetFileName(file());
    addWithId(c, QStringLiteral("old"));
    Recorder rec(c);
    // A missing file still loads successfully: the list is emptied with a reset, but no loaded
    // signal is sent.
    ASSERT_TRUE(c.Load());
    EXPECT_EQ(rec.lines, (QStringList{"aboutToReset n=1", "reset n=0"}));
}

TEST_F(ReminderSignalsOnFile, DamagedFileChangesNothingAndTellsNothing)
{
    // A truncated XML file fails to load; the old reminder stays, and no signals are sent.
    dir.write("Reminders.xml", "<RemindersList><Reminders><Reminder");
    TReminderCollection c;
    c.SetFileName(file());
    addWithId(c, QStringLiteral("old"));
    Recorder rec(c);
    EXPECT_FALSE(c.Load());
    EXPECT_TRUE(rec.lines.isEmpty()) << rec.lines.join('\n').toStdString();
    EXPECT_EQ(c.Count(), 1);
}

// The timer tells each reminder it ran or moved on, after the file is written; the others are not told.
TEST_F(ReminderSignalsOnFile, TimerTellsWhatItChanged)
{
    FakeClock clock(QDateTime(QDate(2026, 3, 10), QTime(8, 0)));
    // Records the due reminder's actions instead of letting them reach the system.
    reminder_testing::FakeServices services(dir.path());
    TReminderCollection c;
    c.SetFileName(file());
    for (const char* id : {"idle", "due"}) {
        TReminder* r = addWithId(c, QLatin1String(id));
        r->ReminderType = rtOnce;
        // "due" fires at 8:01 and "idle" at 9:01, so the check at 8:01:30 runs only "due".
        r->DateTime = r->NextTime = QDateTime(QDate(2026, 3, 10), QTime(id == QLatin1String("due") ? 8 : 9, 1));
    }
    QStringList savedWhenTold;
    QObject context;
    // Reads the file at the moment of the signal; Completed="True" appears there only once the due
    // reminder has been saved.
    QObject::connect(&c, &TReminderCollection::reminderChanged, &context, [&](int i) {
        savedWhenTold << c.at(i)->ID + (dir.read("Reminders.xml").contains("Completed=\"True\"") ? " saved" : " unsaved");
    });
    clock.set(QDateTime(QDate(2026, 3, 10), QTime(8, 1, 30)));
    c.CheckReminders();
    EXPECT_EQ(savedWhenTold, QStringList{"due saved"});
    EXPECT_TRUE(c.GetById("due")->Completed);
    // Nothing more is due: nothing is told.
    clock.set(QDateTime(QDate(2026, 3, 10), QTime(8, 2, 30)));
    c.CheckReminders();
    EXPECT_EQ(savedWhenTold.size(), 1);
}

// Views let go of the reminders before they are freed.
TEST(ReminderSignalsAtTheEnd, DestroyingTheCollectionResetsWhileTheRemindersLive)
{
    // Allocated on the heap so the test can run the destructor and still check what the handlers
    // saw: the reminder is still readable in aboutToBeReset, and Count is 0 in reset.
    auto* c = new TReminderCollection;
    addWithId(*c, QStringLiteral("A"));
    QStringList seen;
    QObject::connect(c, &TReminderCollection::aboutToBeReset, [&] { seen << c->at(0)->ID; });
    QObject::connect(c, &TReminderCollection::reset, [&] { seen << QString::number(c->Count()); });
    delete c;
    EXPECT_EQ(seen, (QStringList{"A", "0"}));
}

} // namespace
