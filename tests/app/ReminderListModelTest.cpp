// The reminders list model without a view: its rows follow the collection's signals and always
// equal what the listing holds (the list functions are the oracle), under Qt's model checker.
#include "app/ReminderList.h"
#include "app/ReminderListModel.h"
#include "core/reminders/Calendar.h"
#include "core/reminders/ReminderCollection.h"
#include "tests/core/reminders/ReminderTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>

#include <functional>

using reminder_testing::FakeClock;
using reminder_testing::MemoryLog;

namespace {

// The fixed day that both the fixture clock and the oracle treat as today; the oracle's category
// rows are only right while the clock stays on this day.
const QDate kToday(2026, 3, 10);

// at(12) gives 12 March 2026 at 9:00, and at(10, 14) gives 10 March at 14:00.
QDateTime at(int day, int hour = 9)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, 0));
}

// Builds a reminder whose caption is derived from its ID and whose DateTime is fixed, then hands
// ownership to the collection; append places it at the end, so it comes last in collection order.
TReminder* add(TReminderCollection& c, const QString& id, TReminderType type, const QDateTime& next)
{
    auto r = std::make_unique<TReminder>();
    r->ID = id;
    r->Caption = QStringLiteral("Caption ") + id;
    r->ReminderType = type;
    r->DateTime = QDateTime(QDate(2026, 1, 1), QTime(9, 0));
    r->NextTime = next;
    return c.append(std::move(r));
}

// Each row becomes "id|cell|cell|…", with the ID taken from column 0's IdRole, so the result
// equals oracleRows' "id|caption|date|nextDate" only while the model's columns are caption, date
// and next date in that order.
QStringList modelRows(const ReminderListModel& m)
{
    QStringList out;
    for (int i = 0; i < m.rowCount(); ++i) {
        QStringList cells{m.index(i, 0).data(ReminderListModel::IdRole).toString()};
        for (int column = 0; column < m.columnCount(); ++column)
            cells << m.index(i, column).data().toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

QStringList oracleRows(const TReminderCollection& c, const ReminderListing& l)
{
    // A Day listing needs only its day; a category listing also needs its top-level flag, its
    // parent and a today, which here is always kToday.
    const QList<ReminderRow> rows = l.kind == ReminderListing::Kind::Day
                                        ? remindersOfDay(c, l.day)
                                        : remindersOfCategory(c, l.category, l.topLevel, l.parent, kToday);
    QStringList out;
    for (const ReminderRow& r : rows)
        out << QStringList{r.id, r.caption, r.date, r.nextDate}.join(QLatin1Char('|'));
    return out;
}

class ReminderListModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Collection order O1, P1, O2, H1: on kToday, the 10th, only P1 and O2 fall due, so
        // "Today" lists those two and "Once" lists O1 and O2.
        add(c, "O1", rtOnce, at(12));
        add(c, "P1", rtPeriodical, at(10));
        add(c, "O2", rtOnce, at(10, 14));
        add(c, "H1", rtHoliday, at(20));
        // Attaching the collection comes after the four adds, so the model's first rows come from
        // a full collection.
        model.setReminders(&c);
    }
    // The rows equal the oracle's after every step.
    void expectInStep(const char* step)
    {
        EXPECT_EQ(modelRows(model), oracleRows(c, model.listing())) << step;
    }
    // Declaration order builds the clock and log before the collection and model, and destroys
    // them after.
    FakeClock clock{QDateTime(kToday, QTime(8, 0))};
    MemoryLog log;
    TReminderCollection c;
    ReminderListModel model;
    // Declared after the model so it checks that model from the start; Fatal mode aborts the test
    // on the first inconsistency instead of only logging it.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

// The name is printed when the rows differ; act changes the shared collection.
struct Step {
    const char* name;
    std::function<void(TReminderCollection&)> act;
};

// Each listing against each change of the collection: the rows follow, in collection order.
TEST_F(ReminderListModelTest, RowsFollowEveryChangeOfTheCollection)
{
    const std::vector<Step> steps = {
        {"a listed reminder added in the middle",
         [](TReminderCollection& rc) {
             auto r = std::make_unique<TReminder>();
             r->ID = QStringLiteral("O3");
             r->ReminderType = rtOnce;
             r->NextTime = at(10, 18);
             // Index 1 places O3 between O1 and P1; because it falls due on kToday at 18:00, it
             // lands inside the "Once", "Today" and day listings.
             rc.insertItem(std::move(r), 1);
         }},
        {"an unlisted reminder added", [](TReminderCollection& rc) { add(rc, "B1", rtBirthday, at(3)); }},
        {"a periodical becomes once",
         [](TReminderCollection& rc) {
             rc.GetById("P1")->ReminderType = rtOnce;
             // The field is written directly, so notifyChanged is what tells the model that P1
             // changed.
             rc.notifyChanged(rc.GetById("P1"));
         }},
        {"a once reminder moves to another day",
         [](TReminderCollection& rc) {
             // Moving O2 to the 11th takes it out of "Today" and the day listing, while it stays
             // in "Once".
             rc.GetById("O2")->NextTime = at(11);
             rc.notifyChanged(rc.GetById("O2"));
         }},
        {"completed", [](TReminderCollection& rc) {
             rc.GetById("O1")->Completed = true;
             rc.notifyChanged(rc.GetById("O1"));
         }},
        {"a listed reminder deleted", [](TReminderCollection& rc) { rc.Delete(rc.GetById("O1")->index()); }},
        {"moved to the front", [](TReminderCollection& rc) { rc.move(rc.Count() - 1, 0); }},
        {"moved to the end", [](TReminderCollection& rc) { rc.move(0, rc.Count() - 1); }},
        {"emptied", [](TReminderCollection& rc) { rc.Clear(); }},
        {"filled again", [](TReminderCollection& rc) {
             add(rc, "N1", rtOnce, at(10, 20));
             add(rc, "N2", rtPeriodical, at(10, 21));
         }},
    };
    const std::vector<ReminderListing> listings = {
        ReminderListing::ofCategory(QStringLiteral("Once"), true, {}),
        ReminderListing::ofCategory(QStringLiteral("Today"), true, {}),
        ReminderListing::ofCategory(QStringLiteral("Periodical"), true, {}),
        ReminderListing::ofDay(kToday),
    };
    for (const ReminderListing& listing : listings) {
        // The steps end with only N1 and N2, so each listing starts again from the four reminders
        // of SetUp.
        c.Clear();
        add(c, "O1", rtOnce, at(12));
        add(c, "P1", rtPeriodical, at(10));
        add(c, "O2", rtOnce, at(10, 14));
        add(c, "H1", rtHoliday, at(20));
        // The listing is set after the refill, so the rows are first built anew and then each step
        // checks that they follow.
        model.setListing(listing);
        expectInStep("listed");
        for (const Step& step : steps) {
            step.act(c);
            expectInStep(step.name);
        }
    }
}

// A change keeps the rows that stay, so a view keeps its selection; another listing makes the
// rows anew.
TEST_F(ReminderListModelTest, RowsThatStayKeepTheirIndexes)
{
    model.setListing(ReminderListing::ofCategory(QStringLiteral("Once"), true, {}));
    // In the "Once" listing, O1 and O2 are the rows, in collection order, so O2 sits at row 1.
    ASSERT_EQ(model.rowOfId("O2"), 1);
    QPersistentModelIndex o2(model.index(1, 0));
    // Adding O0 at the end and then deleting O1 leaves O2, O0, so the kept index must move to row
    // 0 and keep its data.
    add(c, "O0", rtOnce, at(9));
    c.Delete(c.GetById("O1")->index());
    c.GetById("O2")->Caption = QStringLiteral("renamed");
    c.notifyChanged(c.GetById("O2"));
    ASSERT_TRUE(o2.isValid());
    EXPECT_EQ(o2.data().toString(), "renamed");
    EXPECT_EQ(o2.row(), 0);
    // A refresh within the same listing keeps the index; only a switch to another listing drops
    // it.
    model.refresh();
    EXPECT_TRUE(o2.isValid());
    model.setListing(ReminderListing::ofDay(kToday));
    EXPECT_FALSE(o2.isValid());
}

// The "Next Date" column: "Never" without a next date; in a day's list also for a completed reminder.
TEST_F(ReminderListModelTest, NextDateTextDependsOnTheListing)
{
    c.GetById("O2")->Completed = true;
    c.GetById("P1")->NextTime = core::reminders::noNextDate();
    c.GetById("P1")->Period.ByDays = true;
    c.GetById("P1")->Period.DayCount = 1;
    model.setListing(ReminderListing::ofCategory(QStringLiteral("Once"), true, {}));
    // In a category listing, a completed reminder still shows its stored next date.
    EXPECT_NE(model.index(model.rowOfId("O2"), ReminderListModel::NextDateColumn).data().toString(), "Never");
    model.setListing(ReminderListing::ofDay(kToday));
    EXPECT_EQ(model.index(model.rowOfId("O2"), ReminderListModel::NextDateColumn).data().toString(), "Never");
    // P1 has no next date, yet its daily rule of one day holds on kToday, so the day's list shows
    // it with "Never".
    EXPECT_EQ(model.index(model.rowOfId("P1"), ReminderListModel::NextDateColumn).data().toString(), "Never");
    EXPECT_EQ(model.headerData(ReminderListModel::NextDateColumn, Qt::Horizontal).toString(), "Next Date");
}

// "Today" is the clock's day when the rows are made: a refresh on the next day lists that day's.
TEST_F(ReminderListModelTest, TodayFollowsTheClockOnRefresh)
{
    model.setListing(ReminderListing::ofCategory(QStringLiteral("Today"), true, {}));
    // At the clock's 10 March, P1 at 9:00 and O2 at 14:00 make the two rows.
    EXPECT_EQ(model.rowCount(), 2);
    clock.set(QDateTime(QDate(2026, 3, 12), QTime(0, 1)));
    model.refresh();
    // After the clock moves to 12 March at 0:01, only O1, due on the 12th, remains.
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.idAt(0), "O1");
}

TEST_F(ReminderListModelTest, LoadAndTheCollectionsEndEmptyOrRefillTheRows)
{
    testing_support::TempDir dir;
    model.setListing(ReminderListing::ofCategory(QStringLiteral("Once"), true, {}));
    c.SetFileName(dir.file("Reminders.xml"));
    ASSERT_TRUE(c.Save());
    // Removes O1 from memory only; Load then reads all four back from the saved file, which gives
    // the two "Once" rows.
    c.Delete(0);
    ASSERT_TRUE(c.Load());
    EXPECT_EQ(modelRows(model).size(), 2);
    expectInStep("loaded");

    auto other = std::make_unique<TReminderCollection>();
    add(*other, "X", rtOnce, at(10));
    model.setReminders(other.get());
    EXPECT_EQ(model.rowCount(), 1);
    // Destroying the attached collection empties the rows and detaches the model, so reminders()
    // is null afterwards.
    other.reset();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.reminders(), nullptr);
}

} // namespace
