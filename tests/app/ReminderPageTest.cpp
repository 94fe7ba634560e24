// The reminders page: the rows listed by category and by calendar day from a reminders file, the
// list at start, Run, Complete and Delete with their questions, and the missed reminders at start.
#include "app/ReminderList.h"
#include "app/RemindersPage.h"
#include "app/SetupReminder.h"
#include "core/Clock.h"
#include "tests/app/SetupReminderAnswer.h"
#include "tests/app/WorkspaceFixture.h"
#include "tests/core/reminders/ReminderTestSupport.h"
#include "tests/support/Controls.h"
#include "widgets/Prompts.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimeEdit>
#include <QToolBar>
#include <QTreeView>

using testing_support::control;
using widgets::Prompts;
using namespace workspace_fixture;

namespace {

// Tuesday, 10 March 2026, 8:00.
const QDateTime kNow(QDate(2026, 3, 10), QTime(8, 0));

struct StoredReminder {
    QString id;
    QString caption;
    QString type; // as the file writes it
    QString date;
    QString next;
    bool completed = false;
    QString period = QStringLiteral(R"(DayCount="0" ByDays="False" RunOnceOnly="False" PeriodMeasure="Week")");
    QString days = QStringLiteral("FFFFFFF");  // Monday .. Sunday
    QString weeks = QStringLiteral("FFFF");
    QString months = QStringLiteral("TTTTTTTTTTTT");
    bool showText = false;
    QString actionType = QStringLiteral("StartProgram");
    QString actionFile = QString();
    bool runAction = false;
};

QString flags(const QString& name, const QString& pattern)
{
    QString out;
    for (int i = 0; i < pattern.size(); ++i)
        out += QStringLiteral(R"( %1%2="%3")").arg(name).arg(i + 1).arg(pattern[i] == QLatin1Char('T') ? "True" : "False");
    return out;
}

// A reminders file written by hand in the stored form (en_US date texts).
QByteArray remindersFile(const QList<StoredReminder>& stored)
{
    QString xml = QStringLiteral("<RemindersList>\n  <Reminders>\n");
    for (const StoredReminder& s : stored) {
        xml += QStringLiteral(R"(    <Reminder ID="%1" Caption="%2" Date="%3" Time="%3" NextDate="%4" NextTime="%4" Color="0" )"
                              R"(ReminderType="%5" StartInMinutes="0" Text="" EmailText="" SoundFile="" ScriptText="" )"
                              R"(ActionFile="%7" ActionType="%8" Completed="%6">)")
                   .arg(s.id, s.caption, s.date, s.next, s.type, s.completed ? "True" : "False", s.actionFile,
                        s.actionType);
        xml += QStringLiteral(R"(<Email SMTP="" Login="" Password="" Email=""/>)");
        xml += QStringLiteral(R"(<Scenario ShowText="%1" RunAction="%2" RunScript="False" SendMail="False" )"
                              R"(PlaySound="False" ApplyRepeat="False" RepeatTimes="0" RepeatMinutes="0"/>)")
                   .arg(s.showText ? "True" : "False", s.runAction ? "True" : "False");
        xml += QStringLiteral("<Period %1><DayOfWeek%2/><WeekOfMonth%3/><MonthOfYear%4/></Period>")
                   .arg(s.period, flags(QStringLiteral("day"), s.days), flags(QStringLiteral("week"), s.weeks),
                        flags(QStringLiteral("month"), s.months));
        xml += QStringLiteral("</Reminder>\n");
    }
    xml += QStringLiteral("  </Reminders>\n</RemindersList>\n");
    return xml.toUtf8();
}

const QString kByDays1 = QStringLiteral(R"(DayCount="1" ByDays="True" RunOnceOnly="False" PeriodMeasure="Week")");
const QString kMonth15 = QStringLiteral(R"(DayCount="15" ByDays="True" RunOnceOnly="False" PeriodMeasure="Month")");
const QString kWeek2 = QStringLiteral(R"(DayCount="2" ByDays="True" RunOnceOnly="False" PeriodMeasure="Week")");
const QString kYear100 = QStringLiteral(R"(DayCount="100" ByDays="True" RunOnceOnly="False" PeriodMeasure="Year")");

// One of each kind around the fixed day.
QList<StoredReminder> fixture()
{
    QList<StoredReminder> stored;
    stored << StoredReminder{"A", "Dentist", "Once", "3/10/2026 2:30:00 PM", "3/10/2026 2:30:00 PM"};
    stored << StoredReminder{"B", "Call Bob", "Once", "3/11/2026 9:00:00 AM", "3/11/2026 9:00:00 AM"};
    stored << StoredReminder{"C", "Done today", "Once", "3/10/2026 7:00:00 AM", "3/10/2026 7:00:00 AM", true};
    StoredReminder d{"D", "Tuesdays", "Periodical", "1/6/2026 6:00:00 PM", "12/29/1899"};
    d.days = QStringLiteral("FTFFFFF");
    d.weeks = QStringLiteral("TTTT");
    stored << d;
    StoredReminder e{"E", "Every day", "Periodical", "3/1/2026 7:00:00 AM", "3/11/2026 7:00:00 AM"};
    e.period = kByDays1;
    stored << e;
    stored << StoredReminder{"F", "Christmas", "Holiday", "12/25/2025 10:00:00 AM", "12/25/2026 10:00:00 AM"};
    stored << StoredReminder{"G", "Mum", "Birthday", "3/10/1950", "3/10/2026"};
    stored << StoredReminder{"H", "Tea", "StartIn", "3/10/2026 7:50:00 AM", "3/10/2026 8:15:00 AM"};
    StoredReminder i{"I", "Rent", "Periodical", "1/1/2026 9:00:00 AM", "3/15/2026 9:00:00 AM"};
    i.period = kMonth15;
    stored << i;
    StoredReminder j{"J", "First Mondays", "Periodical", "1/1/2026 9:00:00 AM", "4/6/2026 9:00:00 AM"};
    j.days = QStringLiteral("TFFFFFF");
    j.weeks = QStringLiteral("TFFF");
    stored << j;
    StoredReminder k{"K", "Tue Thu Sat", "Periodical", "1/1/2026 9:00:00 AM", "3/10/2026 9:00:00 AM", true};
    k.period = kWeek2;
    stored << k;
    StoredReminder l{"L", "Hundredth day", "Periodical", "1/1/2026 9:00:00 AM", "4/10/2026 9:00:00 AM"};
    l.period = kYear100;
    stored << l;
    return stored;
}

// The rows the list view shows, as "ID|Caption|Date|Next Date".
QStringList rowsText(QTreeView* view)
{
    QStringList out;
    const QAbstractItemModel* model = view->model();
    for (int i = 0; i < model->rowCount(); ++i) {
        QStringList cells{model->index(i, 0).data(Qt::UserRole).toString()};
        for (int column = 0; column < 3; ++column)
            cells << model->index(i, column).data().toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

QStringList rowsText(const QList<ReminderRow>& rows)
{
    QStringList out;
    for (const ReminderRow& r : rows)
        out << r.id + QLatin1Char('|') + r.caption + QLatin1Char('|') + r.date + QLatin1Char('|') + r.nextDate;
    return out;
}

QStringList ids(const QStringList& rows)
{
    QStringList out;
    for (const QString& r : rows)
        out << r.section(QLatin1Char('|'), 0, 0);
    return out;
}

class ReminderPage : public WorkspaceTest {
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        core::Clock::setSource([] { return kNow; });
        // A question no answer was given for is noted and answered with its escape button.
        Prompts::setUnattended(true);
    }
    void TearDown() override
    {
        Prompts::reset();
        WorkspaceTest::TearDown();
        core::Clock::setSource({});
    }
    // The Setup Reminder dialog, when it opens, notes what it shows, runs 'fill' and gives 'result'.
    struct Shown {
        int count = 0;
        QString caption;
        QString text;
        QDateTime picked;
    };
    std::shared_ptr<Shown> answerDialog(std::function<void(SetupReminderDialog&)> fill, int result)
    {
        auto shown = std::make_shared<Shown>();
        answerSetupReminder([shown, fill, result](SetupReminderDialog& d) {
            ++shown->count;
            shown->caption = control<QLineEdit>(d, "Edit7")->text();
            shown->text = control<QPlainTextEdit>(d, "TextMemo")->toPlainText();
            shown->picked = d.pickedDateTime();
            if (fill)
                fill(d);
            return result;
        });
        return shown;
    }
    QString remindersPath() const { return userFolder() + QStringLiteral("/Reminders.xml"); }
    void startWith(const QList<StoredReminder>& stored, const QByteArray& ini = QByteArray())
    {
        m_dir.write(QStringLiteral("Notes/Reminders.xml"), remindersFile(stored));
        start(ini);
    }
    RemindersPage& page() const { return *frm->remindersPage(); }
    QTreeView* list() const { return control<QTreeView>(*frm, "RView"); }
    QTreeView* categories() const { return control<QTreeView>(*frm, "RTree"); }
    QCalendarWidget* calendar() const { return control<QCalendarWidget>(*frm, "Calendar"); }
    // Runs the command with the answer to its one question; the questions asked.
    QStringList answered(QMessageBox::StandardButton answer, const std::function<void()>& command) const
    {
        Prompts::setNextAnswer(answer);
        command();
        EXPECT_EQ(Prompts::pendingAnswers(), 0);
        return Prompts::takeAsked();
    }
    void selectRow(const QString& id)
    {
        const QAbstractItemModel* model = list()->model();
        for (int i = 0; i < model->rowCount(); ++i) {
            if (model->index(i, 0).data(Qt::UserRole).toString() == id) {
                list()->setCurrentIndex(model->index(i, 0));
                return;
            }
        }
        ADD_FAILURE() << "no row " << id.toStdString();
    }
    // The category's row in the tree's model; invalid when the tree shows none of that name.
    QModelIndex category(const QString& top, const QString& child = QString()) const
    {
        const QAbstractItemModel* model = categories()->model();
        auto named = [model](const QString& name, const QModelIndex& parent) {
            for (int i = 0; i < model->rowCount(parent); ++i)
                if (model->index(i, 0, parent).data().toString() == name)
                    return model->index(i, 0, parent);
            return QModelIndex();
        };
        const QModelIndex found = named(top, QModelIndex());
        return child.isEmpty() || !found.isValid() ? found : named(child, found);
    }
    // Clicks the category node with the mouse.
    void clickCategory(const QString& top, const QString& child = QString())
    {
        const QModelIndex node = category(top, child);
        ASSERT_TRUE(node.isValid());
        if (node.parent().isValid())
            categories()->expand(node.parent());
        control<QTabWidget>(*frm, "PageControl1")->setCurrentWidget(&page());
        QApplication::processEvents();
        QTest::mouseClick(categories()->viewport(), Qt::LeftButton, {}, categories()->visualRect(node).center());
        QApplication::processEvents();
    }
    QAction* action(const QString& name) const { return frm->findChild<QAction*>(name); }
};

// At start the list shows the reminders of today: those due today, completed ones as "Never",
// and periodical ones whose day pattern holds today whatever their next date.
TEST_F(ReminderPage, AtStartTheListShowsTodaysReminders)
{
    startWith(fixture());
    EXPECT_EQ(calendar()->selectedDate(), kNow.date());
    EXPECT_EQ(rowsText(list()), (QStringList{
                                         "A|Dentist|3/10/2026 2:30:00 PM|3/10/2026 2:30:00 PM",
                                         "C|Done today|3/10/2026 7:00:00 AM|Never",
                                         "D|Tuesdays|1/6/2026 6:00:00 PM|Never",
                                         "E|Every day|3/1/2026 7:00:00 AM|3/11/2026 7:00:00 AM",
                                         "G|Mum|3/10/1950|3/10/2026",
                                         "H|Tea|3/10/2026 7:50:00 AM|3/10/2026 8:15:00 AM",
                                         "K|Tue Thu Sat|1/1/2026 9:00:00 AM|Never",
                                     }));
    // The date columns show the whole time (with the cell's margins).
    const QAbstractItemModel* model = list()->model();
    for (int i = 0; i < model->rowCount(); ++i)
        for (int column : {1, 2})
            EXPECT_GE(list()->columnWidth(column),
                      list()->fontMetrics().horizontalAdvance(model->index(i, column).data().toString()) + 8);
    ASSERT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Caption");
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Date");
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "Next Date");
}

// A calendar day lists the reminders due on it and the periodical ones whose rule holds on it.
TEST_F(ReminderPage, CalendarDaysListTheirReminders)
{
    startWith(fixture());
    struct Case {
        QDate day;
        QStringList ids;
    };
    const Case cases[] = {
        {QDate(2026, 3, 11), {"B", "E"}},      // Wednesday: due, and every day
        {QDate(2026, 3, 12), {"E", "K"}},      // Thursday: every day, and the 2nd, 4th, 6th week day
        {QDate(2026, 3, 17), {"D", "E", "K"}}, // a later Tuesday
        {QDate(2026, 3, 2), {"E", "J"}},       // the Monday of March's first week
        {QDate(2026, 2, 28), {"K"}},           // a Saturday before the every-day one started
        {QDate(2026, 3, 15), {"E", "I"}},      // the 15th
        {QDate(2025, 12, 30), {}},             // before every start: no rule holds yet
        {QDate(2026, 1, 1), {"K"}},            // a Thursday, the first day of one, due at its hour
        {QDate(2026, 12, 25), {"E", "F"}},     // Christmas
    };
    for (const Case& c : cases) {
        page().selectDay(c.day);
        page().showCalendarDay();
        EXPECT_EQ(ids(rowsText(list())), c.ids) << c.day.toString(Qt::ISODate).toStdString();
    }
}

// The categories list their kinds in collection order; "Today" lists completed reminders too,
// and the "Periodical" groups sort the periodical reminders by their period.
TEST_F(ReminderPage, CategoriesListTheirKinds)
{
    startWith(fixture());
    struct Case {
        QString top;
        QString child;
        QStringList ids;
    };
    const Case cases[] = {
        {"Today", "", {"A", "C", "G", "H", "K"}},
        {"Periodical", "", {"D", "E", "I", "J", "K", "L"}},
        {"Once", "", {"A", "B", "C"}},
        {"Holidays", "", {"F"}},
        {"Birthdays", "", {"G"}},
        {"Start in", "", {"H"}},
        {"Periodical", "Daily", {"E"}},
        {"Periodical", "Weekly", {"D", "K"}},
        {"Periodical", "Monthly", {"I", "J"}},
        {"Periodical", "Yearly", {"L"}},
    };
    for (const Case& c : cases) {
        clickCategory(c.top, c.child);
        EXPECT_EQ(ids(rowsText(list())), c.ids) << (c.top + '/' + c.child).toStdString();
    }
    // The category list shows the stored next date of a completed reminder, and "Never" for none.
    clickCategory("Once");
    EXPECT_EQ(rowsText(list()).at(2), "C|Done today|3/10/2026 7:00:00 AM|3/10/2026 7:00:00 AM");
    clickCategory("Periodical");
    EXPECT_EQ(rowsText(list()).at(0), "D|Tuesdays|1/6/2026 6:00:00 PM|Never");
}

// Category names are matched exactly, and the top-level names only on top-level nodes.
TEST(ReminderListing, CategoryNamesMatchExactly)
{
    TReminderCollection reminders;
    TReminder* r = reminders.CreateReminder();
    r->ReminderType = rtOnce;
    r->NextTime = kNow;
    const QDate today = kNow.date();
    EXPECT_EQ(remindersOfCategory(reminders, "Once", true, {}, today).size(), 1);
    EXPECT_TRUE(remindersOfCategory(reminders, "once", true, {}, today).isEmpty());
    EXPECT_TRUE(remindersOfCategory(reminders, "Once", false, "Periodical", today).isEmpty());
    EXPECT_TRUE(remindersOfCategory(reminders, "Today", false, "Periodical", today).isEmpty());
    EXPECT_TRUE(remindersOfCategory(reminders, "Daily", true, {}, today).isEmpty());
    EXPECT_EQ(remindersOfCategory(reminders, "Today", true, {}, today).size(), 1);
    // "Today" runs from midnight to the next midnight.
    r->NextTime = QDateTime(today.addDays(1), QTime(0, 0));
    EXPECT_TRUE(remindersOfCategory(reminders, "Today", true, {}, today).isEmpty());
    r->NextTime = QDateTime(today, QTime(0, 0));
    EXPECT_EQ(remindersOfCategory(reminders, "Today", true, {}, today).size(), 1);
    EXPECT_EQ(rowsText(remindersOfDay(reminders, today)).size(), 1);
}

// Delete asks; only Yes removes the reminder and writes the file. The list comes back without the
// row also when it showed a calendar day, so nothing can act on the removed reminder.
TEST_F(ReminderPage, DeleteAsksAndWritesTheFile)
{
    startWith(fixture());
    for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Cancel}) {
        selectRow("A");
        EXPECT_EQ(answered(answer, [this] { page().deleteSelectedReminder(); }),
                  QStringList{"Confirm: Do you wish to delete selected reminder?"});
        EXPECT_NE(frm->ReminderCollection->GetById("A"), nullptr);
    }
    EXPECT_TRUE(m_dir.read("Notes/Reminders.xml").contains("ID=\"A\""));

    selectRow("A");
    answered(QMessageBox::Yes, [this] { page().deleteSelectedReminder(); });
    EXPECT_EQ(frm->ReminderCollection->GetById("A"), nullptr);
    EXPECT_FALSE(ids(rowsText(list())).contains("A"));
    EXPECT_EQ(ids(rowsText(list())).first(), "C");
    const QByteArray file = m_dir.read("Notes/Reminders.xml");
    EXPECT_FALSE(file.contains("ID=\"A\""));
    EXPECT_TRUE(file.contains("ID=\"B\""));

    // Nothing selected now: the commands on a row do nothing and ask nothing.
    list()->clearSelection();
    answerSetupReminder([](SetupReminderDialog&) {
        ADD_FAILURE() << "a dialog opened";
        return int(QDialog::Rejected);
    });
    page().deleteSelectedReminder();
    page().runSelectedReminder();
    page().completeSelectedReminder();
    page().editSelectedReminder();
    EXPECT_EQ(Prompts::takeAsked(), QStringList());
}

// A reminder removed behind the list's back (by a script): its row goes at once and no other row
// takes its selection, so Run and Delete do nothing and ask nothing.
TEST_F(ReminderPage, RowOfARemovedReminderIsHarmless)
{
    startWith(fixture());
    control<QTabWidget>(*frm, "PageControl1")->setCurrentWidget(&page());
    selectRow("H");
    frm->ReminderCollection->Delete(frm->ReminderCollection->GetById("H")->index());
    const int count = frm->ReminderCollection->Count();
    page().runSelectedReminder();
    EXPECT_FALSE(ids(rowsText(list())).contains("H"));

    clickCategory("Start in");
    EXPECT_TRUE(rowsText(list()).isEmpty());
    clickCategory("Once");
    selectRow("B");
    frm->ReminderCollection->Delete(frm->ReminderCollection->GetById("B")->index());
    EXPECT_EQ(ids(rowsText(list())), (QStringList{"A", "C"}));
    EXPECT_TRUE(page().selectedReminderId().isEmpty());
    page().deleteSelectedReminder();
    EXPECT_EQ(Prompts::takeAsked(), QStringList());
    EXPECT_EQ(frm->ReminderCollection->Count(), count - 1);
    EXPECT_EQ(ids(rowsText(list())), (QStringList{"A", "C"}));
}

// Complete asks; Yes marks the reminder completed, keeps it so in the file, and the list shows it
// as such; No and Cancel change nothing.
TEST_F(ReminderPage, CompleteAsksAndKeepsTheStateInTheFile)
{
    startWith(fixture());
    for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Cancel}) {
        selectRow("E");
        EXPECT_EQ(answered(answer, [this] { page().completeSelectedReminder(); }),
                  QStringList{"Confirm: Do you wish to complete selected reminder?"});
        EXPECT_FALSE(frm->ReminderCollection->GetById("E")->Completed);
    }
    selectRow("E");
    answered(QMessageBox::Yes, [this] { page().completeSelectedReminder(); });
    EXPECT_TRUE(frm->ReminderCollection->GetById("E")->Completed);
    EXPECT_TRUE(rowsText(list()).contains("E|Every day|3/1/2026 7:00:00 AM|Never"));

    // What the file holds is what a fresh start reads.
    exitProgram();
    frm.reset();
    start();
    EXPECT_TRUE(frm->ReminderCollection->GetById("E")->Completed);
    EXPECT_FALSE(frm->ReminderCollection->GetById("D")->Completed);
}

// Run runs the reminder at once whatever its due time: a once reminder is completed by it.
TEST_F(ReminderPage, RunRunsTheSelectedReminderAtOnce)
{
    startWith(fixture());
    selectRow("A");
    page().runSelectedReminder();
    EXPECT_TRUE(frm->ReminderCollection->GetById("A")->Completed);
    EXPECT_FALSE(frm->ReminderCollection->GetById("B")->Completed);
}

// The page's buttons, menus and the reminder menu's items reach the commands.
TEST_F(ReminderPage, ButtonsAndMenusReachTheCommands)
{
    startWith(fixture());
    struct Case {
        QString action;
        QString question;
    };
    const Case cases[] = {
        {"tbMakeComplete", "Confirm: Do you wish to complete selected reminder?"},
        {"Complete1", "Confirm: Do you wish to complete selected reminder?"},
        {"tbDeleteReminder", "Confirm: Do you wish to delete selected reminder?"},
        {"Delete2", "Confirm: Do you wish to delete selected reminder?"},
        {"Delete3", "Confirm: Do you wish to delete selected reminder?"},
    };
    for (const Case& c : cases) {
        QAction* a = action(c.action);
        ASSERT_NE(a, nullptr) << c.action.toStdString();
        selectRow("A");
        EXPECT_EQ(answered(QMessageBox::No, [a] { a->trigger(); }), QStringList{c.question}) << c.action.toStdString();
    }
    for (const char* name : {"tbReminder", "tbEditReminder", "tbRunReminder", "New4", "Run1", "Run2", "New3", "Edit1"})
        EXPECT_NE(action(name), nullptr) << name;
    EXPECT_EQ(action("tbRunReminder")->toolTip(), "Run Selected Reminder");
    EXPECT_EQ(control<QMenu>(*frm, "ReminderPopup")->defaultAction(), action("Run1"));

    selectRow("A");
    action("Run2")->trigger();
    EXPECT_TRUE(frm->ReminderCollection->GetById("A")->Completed);
}

// New opens the dialog at the present moment; on OK the new reminder is saved and the list shows
// the calendar's day with it. A text and a moment given by another command serve that add only.
TEST_F(ReminderPage, NewAddsThroughTheDialogAndListsTheDay)
{
    startWith(fixture());
    clickCategory("Holidays");
    auto shown = answerDialog(
        [](SetupReminderDialog& d) {
            control<QLineEdit>(d, "Edit7")->setText("Plumber");
            d.setPickedDateTime(QDateTime(QDate(2026, 3, 10), QTime(16, 0)));
        },
        QDialog::Accepted);
    action("tbReminder")->trigger();
    EXPECT_EQ(shown->count, 1);
    EXPECT_EQ(shown->picked, kNow);
    EXPECT_EQ(shown->text, "");
    EXPECT_EQ(frm->ReminderCollection->Count(), fixture().size() + 1);
    EXPECT_GE(rowsText(list()).indexOf(QRegularExpression("^[0-9A-F]{32}\\|Plumber\\|3/10/2026 4:00:00 PM\\|.*")), 0)
        << rowsText(list()).join('\n').toStdString();
    EXPECT_TRUE(m_dir.read("Notes/Reminders.xml").contains("Caption=\"Plumber\""));

    // A text and a moment from another command, then Cancel: nothing added, and the next New
    // opens with neither.
    shown = answerDialog({}, QDialog::Rejected);
    page().addReminder("Call back", QDateTime(QDate(2026, 4, 1), QTime(11, 30)));
    EXPECT_EQ(shown->text, "Call back");
    EXPECT_EQ(shown->picked, QDateTime(QDate(2026, 4, 1), QTime(11, 30)));
    EXPECT_EQ(frm->ReminderCollection->Count(), fixture().size() + 1);
    int count = shown->count;
    // The reminder menu's, the list's, the main tool bar's and the tray's New.
    for (const char* name : {"New3", "New4", "tbAddReminder", "mnuNewRemainder"}) {
        action(name)->trigger();
        EXPECT_EQ(shown->count, ++count) << name;
        EXPECT_EQ(shown->text, "") << name;
        EXPECT_EQ(shown->picked, kNow) << name;
    }
    EXPECT_EQ(frm->ReminderCollection->Count(), fixture().size() + 1);
}

// Edit opens the dialog on the selected row's reminder and writes it back on OK.
TEST_F(ReminderPage, EditChangesTheSelectedReminder)
{
    startWith(fixture());
    auto shown = answerDialog([](SetupReminderDialog& d) { control<QLineEdit>(d, "Edit7")->setText("Dentist at 3"); }, QDialog::Accepted);
    control<QTabWidget>(*frm, "PageControl1")->setCurrentWidget(&page());
    QApplication::processEvents();
    selectRow("A");
    const QPoint at = list()->visualRect(list()->currentIndex()).center();
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(shown->count, 1);
    EXPECT_EQ(shown->caption, "Dentist");
    EXPECT_EQ(frm->ReminderCollection->GetById("A")->Caption, "Dentist at 3");
    EXPECT_TRUE(m_dir.read("Notes/Reminders.xml").contains("Caption=\"Dentist at 3\""));

    for (const char* name : {"tbEditReminder", "Edit1", "Run1"}) {
        selectRow("H");
        action(name)->trigger();
    }
    EXPECT_EQ(shown->count, 4);
    EXPECT_EQ(frm->ReminderCollection->GetById("H")->Caption, "Dentist at 3");
}

// After an edit, Delete and Complete still list the category that was listed.
TEST_F(ReminderPage, CategoryListStaysAfterTheTreeIsRebuilt)
{
    startWith(fixture());
    clickCategory("Periodical", "Weekly");
    answerDialog([](SetupReminderDialog& d) { control<QLineEdit>(d, "Edit7")->setText("Tuesday evenings"); }, QDialog::Accepted);
    selectRow("D");
    page().editSelectedReminder();
    EXPECT_EQ(frm->ReminderCollection->GetById("D")->Caption, "Tuesday evenings");
    selectRow("K");
    answered(QMessageBox::Yes, [this] { page().deleteSelectedReminder(); });
    EXPECT_EQ(ids(rowsText(list())), QStringList{"D"}) << rowsText(list()).join('\n').toStdString();
    EXPECT_TRUE(rowsText(list()).first().startsWith("D|Tuesday evenings|"));
    EXPECT_EQ(categories()->currentIndex(), category("Periodical", "Weekly"));
}

// "Add Note Reminder" opens the dialog with the selected note's text (wrapped lines joined), and
// with an empty text for an empty note; a locked note that is not open gives no text.
TEST_F(ReminderPage, NoteReminderTakesTheNotesText)
{
    const QString a = id('A'), b = id('B'), l = id('C');
    makeNotebook(userFolder(), QStringLiteral("Default"),
                 {{a, "0", "Shopping", "Milk, eggs and a loaf of rye bread from the baker", {}, {}},
                  {b, "0", "Empty", {}, {}, {}},
                  {l, "0", "Locked", "secret words", "pw", {}}});
    startWith({});
    auto shown = answerDialog({}, QDialog::Rejected);
    QAction* noteReminder = action("mnuAddReminder");
    ASSERT_NE(noteReminder, nullptr);
    click(a);
    noteReminder->trigger();
    EXPECT_EQ(shown->count, 1);
    EXPECT_EQ(shown->text, "Milk, eggs and a loaf of rye\nbread from the baker");
    EXPECT_EQ(shown->picked, kNow);
    click(b);
    noteReminder->trigger();
    EXPECT_EQ(shown->count, 2);
    EXPECT_EQ(shown->text, "");
    // The password question is cancelled: the note stays closed.
    widgets::Prompts::setNextDialog([](QDialog& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("PasswordDialog"));
        return int(QDialog::Rejected);
    });
    click(l);
    EXPECT_EQ(widgets::Prompts::pendingAnswers(), 0);
    noteReminder->trigger();
    EXPECT_EQ(shown->count, 3);
    EXPECT_EQ(shown->text, "");
    // No temporary file holds the note's text.
    EXPECT_FALSE(anyFileHolds(m_dir.file("Temp"), "rye bread"));
}

// At start the reminders that fell due since the close time kept in the settings run; without a
// close time nothing counts as missed.
TEST_F(ReminderPage, MissedRemindersRunAtStart)
{
    struct Case {
        QByteArray ini;
        bool ran;
    };
    const Case cases[] = {
        {"[Options]\r\nCloseTime=3/10/2026 7:40:00 AM\r\n", true},
        {"[Options]\r\nCloseTime=3/10/2026 7:56:00 AM\r\n", false},
        {"[Options]\r\n", false},
    };
    for (const Case& c : cases) {
        QList<StoredReminder> stored{StoredReminder{"M", "Missed", "Once", "3/10/2026 7:55:00 AM", "3/10/2026 7:55:00 AM"}};
        startWith(stored, c.ini);
        EXPECT_EQ(frm->ReminderCollection->GetById("M")->Completed, c.ran) << c.ini.toStdString();
        // Shown as done in today's list.
        EXPECT_EQ(rowsText(list()).first().endsWith("|Never"), c.ran);
        frm.reset();
    }
}

// A holiday, a birthday and a weekly reminder due on one day, with actions that must never run
// twice (a document, a print, switching the computer off): the start runs the two that fell due
// before it, the timer the third at its minute, and two restarts that day (the first after a crash,
// with the old close time still in the settings) run nothing again. The file then holds the next
// dates, and the list shows them.
TEST_F(ReminderPage, AnnualAndWeeklyRemindersRunOncePerDueMomentAcrossRestarts)
{
    auto now = std::make_shared<QDateTime>(QDateTime(QDate(2026, 3, 10), QTime(7, 45, 10)));
    core::Clock::setSource([now] { return *now; });
    reminder_testing::FakeServices services(m_dir.path());
    m_dir.write(QStringLiteral("party.txt"), "x");
    m_dir.write(QStringLiteral("card.txt"), "x");

    StoredReminder holiday{"H", "Party", "Holiday", "3/10/2020 7:30:00 AM", "3/10/2026 7:30:00 AM"};
    holiday.runAction = true;
    holiday.actionFile = m_dir.file(QStringLiteral("party.txt"));
    StoredReminder birthday{"B", "Ann", "Birthday", "3/10/1980", "3/10/2026"};
    birthday.runAction = true;
    birthday.actionType = QStringLiteral("Print");
    birthday.actionFile = m_dir.file(QStringLiteral("card.txt"));
    // Set up a week ago; its next date was never stored since.
    StoredReminder weekly{"W", "Backup", "Periodical", "3/3/2026 8:00:00 AM", "3/3/2026 8:00:00 AM"};
    weekly.days = QStringLiteral("FTFFFFF");
    weekly.weeks = QStringLiteral("TTTT");
    weekly.runAction = true;
    weekly.actionType = QStringLiteral("Shutdown");
    const QByteArray ini = "[Options]\r\nCloseTime=3/9/2026 10:00:00 PM\r\n";
    startWith({holiday, birthday, weekly}, ini);
    EXPECT_EQ(services.calls(), (QStringList{"open " + holiday.actionFile, "print " + birthday.actionFile}));

    // The timer's minutes up to a quarter past eight: the weekly reminder at eight. The list shown
    // follows without a click, its selected row kept.
    clickCategory(QStringLiteral("Periodical"));
    selectRow(QStringLiteral("W"));
    // Its next date, last week's, moved on to today's due moment.
    EXPECT_EQ(rowsText(list()), QStringList{"W|Backup|3/3/2026 8:00:00 AM|3/10/2026 8:00:00 AM"});
    for (QDateTime t = *now; t <= QDateTime(QDate(2026, 3, 10), QTime(8, 15)); t = t.addSecs(60)) {
        *now = t;
        frm->ReminderCollection->CheckReminders();
    }
    EXPECT_EQ(services.count("poweroff"), 1);
    EXPECT_EQ(rowsText(list()), QStringList{"W|Backup|3/3/2026 8:00:00 AM|3/17/2026 8:00:00 AM"});
    ASSERT_TRUE(list()->currentIndex().isValid());
    EXPECT_EQ(list()->currentIndex().siblingAtColumn(0).data().toString(), "Backup");

    // The list follows: the holidays show next year's date.
    clickCategory(QStringLiteral("Holidays"));
    EXPECT_EQ(rowsText(list()), QStringList{"H|Party|3/10/2020 7:30:00 AM|3/10/2027 7:30:00 AM"});

    // A crash: the settings keep yesterday's close time.
    frm.reset();
    *now = QDateTime(QDate(2026, 3, 10), QTime(8, 20, 5));
    start();
    for (int i = 0; i < 3; ++i) {
        *now = now->addSecs(60);
        frm->ReminderCollection->CheckReminders();
    }
    frm.reset();
    *now = QDateTime(QDate(2026, 3, 10), QTime(20, 1, 30));
    m_dir.write(QStringLiteral("Vardelle.ini"), "[Options]\r\nCloseTime=3/10/2026 7:58:00 PM\r\n");
    start();
    *now = now->addSecs(60);
    frm->ReminderCollection->CheckReminders();
    frm.reset();

    EXPECT_EQ(services.count("open "), 1);
    EXPECT_EQ(services.count("print "), 1);
    EXPECT_EQ(services.count("poweroff"), 1);

    // The file holds the moved dates (and the due moments that ran), so the older program reads it.
    TReminderCollection reread;
    reread.SetFileName(remindersPath());
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(reread.GetById("H")->NextTime, QDateTime(QDate(2027, 3, 10), QTime(7, 30)));
    EXPECT_EQ(reread.GetById("B")->NextTime, QDateTime(QDate(2027, 3, 10), QTime(0, 0)));
    EXPECT_EQ(reread.GetById("W")->NextTime, QDateTime(QDate(2026, 3, 17), QTime(8, 0)));
    EXPECT_EQ(reread.GetById("W")->lastRunMinute(), QDateTime(QDate(2026, 3, 10), QTime(8, 0)));
    const QByteArray text = m_dir.read(QStringLiteral("Notes/Reminders.xml"));
    EXPECT_TRUE(text.contains(R"(NextDate="3/17/2026 8:00:00 AM" NextTime="3/17/2026 8:00:00 AM")")) << text.constData();
}

} // namespace
