// Dorvane's window over a projects file: the list at chosen moments, the commands and the report.
#include "taskcompanion/TaskListWindow.h"

#include "core/Clock.h"
#include "core/Helpers.h"
#include "core/projects/TSFProjectManager.h"
#include "widgets/ProjectTreeModel.h"
#include "widgets/TaskDialog.h"
#include "taskcompanion/Images.h"
#include "TestConfig.h"
#include "tests/support/Controls.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TempDir.h"
#include "widgets/Prompts.h"
#include "widgets/TaskDialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTimeEdit>
#include <QToolBar>
#include <QTreeView>
#include <QUrl>
#include <QUrlQuery>

using testing_support::control;
using namespace dorvane;
using widgets::Prompts;
using testing_support::readFile;
using testing_support::TempDir;

namespace {

// Reads a file from the test data folder. A missing fixture gives an empty array, not an error.
QByteArray fixture(const char* name)
{
    return readFile(QStringLiteral(VARDELLE_TEST_DATA_DIR "/taskcompanion/") + QLatin1String(name));
}

// All moments fall in 2024. Seconds default to 0, and the exact-end cases pass 1.
QDateTime at(int month, int day, int h, int m, int s = 0)
{
    return QDateTime(QDate(2024, month, day), QTime(h, m, s));
}

// Receives the URLs the desktop would open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this slot by the name "open" once the object is registered as a URL
    // handler. It records the URL instead of starting a mail program.
    void open(const QUrl& url) { urls.append(url); }
};

// The program folder is the temporary folder, so the window reads and writes Notes/Tasks.xml and
// TaskTemplate.ini there. The clock is fixed, and the prompts are answered from queued values.
class TaskWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        core::setProgramFolder(m_dir.path());
        // 3/5 at 10:00 is the "today" of the fixture, and the expected reports carry the date
        // 3/5/2024.
        setNow(at(3, 5, 10, 0));
        // In unattended mode nothing is shown. Questions take their answers from the setNext...
        // calls, and every prompt is recorded for said().
        Prompts::setUnattended(true);
    }
    void TearDown() override
    {
        // A queued answer left over means the window asked fewer questions than the test prepared
        // for.
        EXPECT_EQ(Prompts::pendingAnswers(), 0);
        Prompts::reset();
        // The real clock and an empty program folder are restored, so later tests do not read this
        // test's folder or moment.
        core::Clock::setSource({});
        core::setProgramFolder(QString());
    }
    void setNow(const QDateTime& now)
    {
        m_now = now;
        // The source captures this and returns m_now on each call, so every later setNow is what
        // the window sees as the current time.
        core::Clock::setSource([this] { return m_now; });
    }
    void withFixture() { m_dir.write("Notes/Tasks.xml", fixture("Tasks.xml")); }

    // Each call builds a new window that reads the files at construction, so write fixtures before
    // opening.
    std::unique_ptr<TaskListWindow> open() { return std::make_unique<TaskListWindow>(); }
    // What the window said since the last call: the texts of its messages and errors (none was
    // answered), and "caption: text" of the questions it asked.
    static QStringList said()
    {
        QStringList out;
        // takeAsked hands over the log and empties it, so each call sees only what was said since
        // the previous one. The 20-character prefix "unanswered Dorvane: " is cut off, so messages
        // compare as their plain text.
        for (const QString& note : Prompts::takeAsked())
            out << (note.startsWith("unanswered Dorvane: ") ? note.mid(20) : note);
        return out;
    }
    // The next dialog is filled by 'fill', which says whether it closes with OK.
    static void answerDialog(std::function<bool(QDialog&)> fill)
    {
        // Only the next dialog is filled. fill's bool becomes Accepted or Rejected, as if OK or
        // Cancel had been pressed.
        Prompts::setNextDialog([fill](QDialog& d) { return fill(d) ? QDialog::Accepted : QDialog::Rejected; });
    }

    static QStringList names(const TaskListWindow& w)
    {
        QStringList out;
        const QAbstractItemModel* rows = control<QTreeView>(w, "List")->model();
        // Only top-level rows are read. Column 0 holds the task name, and a sub-task is one of
        // these plain rows too.
        for (int i = 0; i < rows->rowCount(); ++i)
            out << text(rows->index(i, 0), 0);
        return out;
    }
    // The list's row showing this task name; invalid when none does.
    static QModelIndex row(const TaskListWindow& w, const QString& name)
    {
        const QAbstractItemModel* rows = control<QTreeView>(w, "List")->model();
        // This returns the first row with that name, so names are expected to be unique in the
        // listed fixture.
        for (int i = 0; i < rows->rowCount(); ++i)
            if (text(rows->index(i, 0), 0) == name)
                return rows->index(i, 0);
        return QModelIndex();
    }
    // The same row at another column, read in the display role.
    static QString text(const QModelIndex& row, int column) { return row.siblingAtColumn(column).data().toString(); }
    static QIcon icon(const QModelIndex& row) { return row.data(Qt::DecorationRole).value<QIcon>(); }
    static void select(TaskListWindow& w, const QString& name)
    {
        const QModelIndex r = row(w, name);
        ASSERT_TRUE(r.isValid()) << name.toStdString();
        // Making the row current selects it, which is what the edit and delete commands act on.
        control<QTreeView>(w, "List")->setCurrentIndex(r);
    }
    // The tasks file as it is on disk now, read as UTF-8 text.
    QString tasksFile() const { return QString::fromUtf8(m_dir.read("Notes/Tasks.xml")); }

    TempDir m_dir;
    QDateTime m_now;
};

// The clock's moment, the value put into the calendar picker, and the task names expected in list
// order.
struct MomentCase {
    QDateTime now;
    QDateTime picker;
    QStringList expected;
};

} // namespace

TEST_F(TaskWindow, ListsTheTasksActiveAtTheChosenMomentInProjectAndTaskOrder)
{
    withFixture();
    const QString rd = QStringLiteral("R&D #1 50% done? yes");
    // Two cases show that both ends of a task count, to the second. With the picker at 3/5 17:00
    // "Write plan" is listed, and at 17:00:01 it is not, so that task ends at exactly 17:00.
    const MomentCase cases[] = {
        // Today: now stands in for the picker's time; a task ending exactly now is listed, a sub-task is a plain row.
        {at(3, 5, 10, 0), at(3, 5, 10, 0), {"Write plan", "Review", "Odd priority", rd}},
        {at(3, 5, 10, 0), at(3, 5, 23, 0), {"Write plan", "Review", "Odd priority", rd}},
        // Later today the task that starts at 11:00 is listed and the one that ended at 10:00 is not.
        {at(3, 5, 11, 30), at(3, 5, 8, 0), {"Write plan", "Later today", "Review", rd}},
        // Another day: the picker's date and time; both ends of a task are included.
        {at(3, 5, 10, 0), at(3, 11, 10, 0), {"Next week", rd}},
        {at(3, 5, 10, 0), at(3, 4, 0, 0), {"Review", "Odd priority", rd}},
        {at(3, 20, 10, 0), at(3, 5, 17, 0), {"Write plan", "Later today", "Review", rd}},
        {at(3, 20, 10, 0), at(3, 5, 17, 0, 1), {"Later today", "Review", rd}},
        {at(3, 5, 10, 0), at(2, 1, 12, 0), {}},
    };
    // One window serves every case. Each setCalendarValue rebuilds the list for the picker and for
    // the clock set just before it.
    auto w = open();
    for (const MomentCase& c : cases) {
        setNow(c.now);
        w->setCalendarValue(c.picker);
        EXPECT_EQ(names(*w), c.expected) << c.now.toString().toStdString() << " / "
                                         << c.picker.toString().toStdString();
    }
}

// A kill inside a save leaves its temporary file; the next start removes such leftovers of our own
// naming, and nothing else, before the task list is read.
TEST_F(TaskWindow, StartRemovesStaleTemporariesOfOurNamingOnly)
{
    withFixture();
    const QString hex = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    // Stale are a six-character suffix after "Tasks.xml." and a 32-digit upper-case hexadecimal
    // ".tmp" suffix, on either file. Kept are other suffixes, other base names, a name without the
    // dot and lower-case hex. Only the naming pattern together with age decides removal.
    const QStringList stale = {"Notes/Tasks.xml.Ab12Cd", "Notes/Tasks.xml." + hex + ".tmp",
                               "Dorvane.ini." + hex + ".tmp"};
    const QStringList kept = {"Notes/Tasks.xml.bad", "Notes/notes.tmp", "Notes/holiday.jpg.Ab12Cd",
                              "Notes/Tasks.xmlAb12Cd", "Notes/Tasks.xml." + hex.toLower() + ".tmp"};
    const QString fresh = QStringLiteral("Notes/Tasks.xml.Zz99Yy"); // a save of another copy may be running
    // Every file except the fresh one is aged by 600 seconds, so the age check passes for them.
    // The fresh file keeps its current time and must survive, as a save that may still be running.
    for (const QString& name : stale + kept + QStringList{fresh}) {
        m_dir.write(name, "cut short");
        if (name != fresh) {
            QFile f(m_dir.file(name));
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            // The file must be open for setFileTime to change its modification time.
            ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime));
        }
    }
    // Constructing the window does the cleanup.
    auto w = open();
    for (const QString& name : stale)
        EXPECT_FALSE(m_dir.exists(name)) << name.toStdString();
    for (const QString& name : kept + QStringList{fresh})
        EXPECT_TRUE(m_dir.exists(name)) << name.toStdString();
    // The real tasks file is untouched by the cleanup, and no message was shown.
    EXPECT_EQ(m_dir.read("Notes/Tasks.xml"), fixture("Tasks.xml"));
    EXPECT_EQ(said(), QStringList());
}

// At 11:30 four tasks are listed. The id is not one of the three columns but is read through
// IdRole, and the image follows the task's priority.
TEST_F(TaskWindow, RowsShowProjectProgressHiddenIdAndPriorityImage)
{
    withFixture();
    setNow(at(3, 5, 11, 30));
    auto w = open();
    ASSERT_EQ(control<QTreeView>(*w, "List")->model()->columnCount(), 3);
    struct Expected {
        const char* name;
        const char* project;
        const char* progress;
        const char* id;
        int image;
    } rows[] = {
        {"Write plan", "Alpha", "100%", "A1000000000000000000000000000001", 0},
        {"Later today", "Alpha", "40%", "A1000000000000000000000000000002", 1},
        {"Review", "Alpha", "0%", "A1000000000000000000000000000003", 2},
        {"R&D #1 50% done? yes", "Gamma", "50%", "C1000000000000000000000000000001", 2},
    };
    ASSERT_EQ(control<QTreeView>(*w, "List")->model()->rowCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const QModelIndex r = control<QTreeView>(*w, "List")->model()->index(i, 0);
        EXPECT_EQ(text(r, 0), rows[i].name);
        EXPECT_EQ(text(r, 1), rows[i].project);
        EXPECT_EQ(text(r, 2), rows[i].progress);
        EXPECT_EQ(r.data(widgets::ProjectTreeModel::IdRole).toString(), rows[i].id);
        // The icons are compared as 16-pixel images, since QIcon objects cannot be compared
        // directly.
        EXPECT_EQ(icon(r).pixmap(16).toImage(), priorityImage(rows[i].image).pixmap(16).toImage()) << rows[i].name;
    }
    // "Odd priority" is listed only at 10:00. Its priority has no image, so the icon is null, and
    // its progress shows as "70%".
    setNow(at(3, 5, 10, 0));
    w->setCalendarValue(at(3, 5, 10, 0));
    EXPECT_TRUE(icon(row(*w, "Odd priority")).isNull());
    EXPECT_EQ(text(row(*w, "Odd priority"), 2), "70%");
}

// Both an icon theme that does not exist and a real one must give every picture. The window icon
// and each non-separator toolbar action must render at the size asked for.
TEST_F(TaskWindow, TheWindowAndEveryToolHaveAPictureWithOrWithoutAnIconTheme)
{
    const QString theme = QIcon::themeName();
    for (const char* name : {"no-such-icon-theme", "Adwaita"}) {
        QIcon::setThemeName(QLatin1String(name));
        // A new window is made for each theme, so its icons are looked up under that theme.
        auto w = open();
        EXPECT_FALSE(w->windowIcon().pixmap(32, 32).isNull()) << name;
        for (QAction* a : control<QToolBar>(*w, "ToolBar1")->actions()) {
            if (a->isSeparator())
                continue;
            EXPECT_FALSE(a->icon().pixmap(24, 24).isNull()) << name << ": " << a->toolTip().toStdString();
        }
    }
    // The theme is global, so it is restored for the tests that follow.
    QIcon::setThemeName(theme);
}

TEST(PriorityImages, EachPriorityHasItsImage)
{
    // Priorities 1 and 2 map to image 2, 3 maps to 0, and 4 and 5 map to 1. Priorities 0, 6 and 7
    // have no image (-1).
    const int expected[] = {-1, 2, 2, 0, 1, 1, -1, -1};
    for (int p = 0; p <= 7; ++p)
        EXPECT_EQ(priorityImageIndex(p), expected[p]) << p;
    // Exactly three images exist; index 3 gives a null icon.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(priorityImage(i).isNull());
    EXPECT_NE(priorityImage(0).pixmap(16).toImage(), priorityImage(1).pixmap(16).toImage());
    EXPECT_TRUE(priorityImage(3).isNull());
}

TEST_F(TaskWindow, MakeReportWritesTheListedTasksByteForByte)
{
    withFixture();
    m_dir.write("TaskTemplate.ini", fixture("TaskTemplate.ini"));
    auto w = open();
    // The queued file name answers the save chooser. The chooser is recorded as a two-character
    // prefix, then the proposed path, then " [filter]", which the next lines take apart.
    Prompts::setNextFileName(m_dir.file("Report.txt"));
    w->makeReport();
    const QStringList asked = said();
    ASSERT_EQ(asked.size(), 1) << asked.join('\n').toStdString();
    // cleanPath removes differences in separators and doubled slashes between the two paths.
    EXPECT_EQ(QDir::cleanPath(asked[0].mid(2).section(" [", 0, 0)), QDir::cleanPath(m_dir.file("Report.txt")));
    EXPECT_TRUE(asked[0].endsWith(" [Text files (*.txt)]")) << asked[0].toStdString();
    // The saved report must equal the expected file byte for byte, CRLF endings included.
    EXPECT_EQ(m_dir.read("Report.txt"), fixture("Report.expected.txt"));
}

TEST_F(TaskWindow, CancelledSaveDialogWritesNoReport)
{
    withFixture();
    auto w = open();
    // An empty name stands for Cancel in the save chooser.
    Prompts::setNextFileName(QString());
    w->makeReport();
    EXPECT_FALSE(m_dir.exists("Report.txt"));
}

TEST_F(TaskWindow, MakeReportToAnUnwritablePlaceIsAnError)
{
    withFixture();
    auto w = open();
    Prompts::setNextFileName(m_dir.file("missing/Report.txt"));
    w->makeReport();
    // Two notes are recorded, the chooser and the error, and no exception or silence.
    EXPECT_EQ(said().size(), 2); // the chooser and the error
}

TEST_F(TaskWindow, SendReportHandsTheDesktopAMailtoUrlThatDecodesToTheSameReport)
{
    withFixture();
    m_dir.write("TaskTemplate.ini", fixture("TaskTemplate.ini"));
    auto w = open();
    UrlCatcher catcher;
    // The catcher receives every mailto URL that the window asks the desktop to open.
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
    w->sendReport();
    // The handler is removed before the catcher goes out of scope, so no later test can call it.
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    ASSERT_EQ(catcher.urls.size(), 1);
    const QUrl url = catcher.urls.first();
    const QString encoded = QString::fromLatin1(url.toEncoded());
    // The fixture template gives an address and a bcc but no cc, so bcc directly follows the '?'.
    // Commas, slashes and CRLF appear as %2C, %2F and %0D%0A.
    EXPECT_TRUE(encoded.startsWith("mailto:boss@example.com?bcc=audit@example.com&subject=Daily%20report%203%2F5%2F2024"
                                   "&body=Hello%203%2F5%2F2024%2C%20team%0D%0A%0D%0A"))
        << encoded.toStdString();
    EXPECT_TRUE(encoded.contains("R%26D%20%231%2050%25%20done%3F%20yes")) << encoded.toStdString();
    const QUrlQuery query(url);
    // The three items are bcc, subject and body. The decoded body equals the saved report file, so
    // sending and saving share one text.
    EXPECT_EQ(query.queryItems().size(), 3);
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "Daily report 3/5/2024");
    EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded).toUtf8(), fixture("Report.expected.txt"));
}

TEST_F(TaskWindow, WithoutTemplateTheReportUsesTheDefaults)
{
    withFixture();
    auto w = open();
    // No template file exists, and the picker is set to a moment with no tasks. The intro still
    // carries 3/5/2024, the clock's date, and not the picker's.
    w->setCalendarValue(at(2, 1, 12, 0));
    const QStringList lines = w->BuildReport(false);
    EXPECT_EQ(lines,
              QStringList({"Hello, Boss!", "", "This is my daily report 3/5/2024", "", "", "Best Regards, My Name"}));
}

TEST_F(TaskWindow, OptionsDialogWritesTheTemplateOnOkOnly)
{
    auto w = open();
    answerDialog([](QDialog& d) {
        d.findChild<QLineEdit*>("edtHello")->setText("Hi #date#");
        return false;
    });
    // Cancel must write nothing, even after a field was changed.
    w->showOptions();
    EXPECT_FALSE(m_dir.exists("TaskTemplate.ini"));
    answerDialog([](QDialog& d) {
        d.findChild<QLineEdit*>("edtHello")->setText("Hi #date#");
        return true;
    });
    w->showOptions();
    // After OK the next report uses the new hello at once. The other fields were empty, so their
    // keys are written empty, RegardsText among them.
    EXPECT_EQ(w->BuildReport(false).first(), "Hi 3/5/2024");
    EXPECT_TRUE(m_dir.read("TaskTemplate.ini").contains("RegardsText=\r\n"));
}

TEST_F(TaskWindow, AddTaskProposesAStartJustBeforeNowAndAnEndADayLater)
{
    struct Case {
        QDateTime now;
        QDateTime start;
    } cases[] = {
        {at(3, 5, 10, 0), at(3, 5, 9, 45, 36)},
        {at(3, 5, 0, 5), at(3, 4, 23, 50, 36)}, // just after midnight the start is yesterday evening
    };
    for (const Case& c : cases) {
        setNow(c.now);
        auto w = open();
        QDateTime start, end;
        QStringList projects;
        bool selectorShown = false;
        answerDialog([&](QDialog& d) {
            auto& dlg = dynamic_cast<TaskDialog&>(d);
            start = QDateTime(control<QDateEdit>(dlg, "dtStart")->date(), control<QTimeEdit>(dlg, "tmStart")->time());
            end = QDateTime(control<QDateEdit>(dlg, "dtEnd")->date(), control<QTimeEdit>(dlg, "tmEnd")->time());
            for (int i = 0; i < control<QComboBox>(dlg, "cbProject")->count(); ++i)
                projects << control<QComboBox>(dlg, "cbProject")->itemText(i);
            selectorShown = !control<QComboBox>(dlg, "cbProject")->isHidden() && !control<QLabel>(dlg, "Label7")->isHidden();
            // With no projects loaded the selector is empty and has no current item, while the
            // priority defaults to Normal.
            EXPECT_EQ(control<QComboBox>(dlg, "cbProject")->currentIndex(), -1);
            EXPECT_EQ(control<QComboBox>(dlg, "cbPriority")->currentText(), "Normal");
            // Rejecting keeps the proposal from being saved.
            return false;
        });
        w->addTask();
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.now.addDays(1));
        EXPECT_TRUE(projects.isEmpty());
        EXPECT_TRUE(selectorShown);
    }
}

TEST_F(TaskWindow, AddTaskAsksForANameFirstThenForAProject)
{
    auto w = open();
    // First an empty name, then a name but no project: the name is checked before the project.
    // Neither attempt writes a file.
    answerDialog([](QDialog&) { return true; });
    w->addTask();
    answerDialog([](QDialog& d) {
        control<QLineEdit>(d, "edtName")->setText("  x ");
        return true;
    });
    w->addTask();
    EXPECT_EQ(said(),
              QStringList({"You should enter task name.", "You should enter a project before adding a task."}));
    EXPECT_FALSE(m_dir.exists("Notes/Tasks.xml"));
}

TEST_F(TaskWindow, AddedTaskIsSavedWithTheDialogsValuesAndListedAtOnce)
{
    withFixture();
    setNow(at(3, 5, 10, 0));
    auto w = open();
    answerDialog([](QDialog& d) {
        auto& dlg = dynamic_cast<TaskDialog&>(d);
        // The dialog proposes the first project, already selected. Index 1 chooses Beta instead.
        EXPECT_EQ(control<QComboBox>(dlg, "cbProject")->itemText(0), "Alpha");
        EXPECT_EQ(control<QComboBox>(dlg, "cbProject")->currentIndex(), 0);
        control<QComboBox>(dlg, "cbProject")->setCurrentIndex(1);
        control<QLineEdit>(dlg, "edtName")->setText(" New one ");
        control<QSlider>(dlg, "TrackBar1")->setValue(3);
        control<QComboBox>(dlg, "cbPriority")->setCurrentIndex(3);
        control<QPlainTextEdit>(dlg, "Memo1")->setPlainText("two\nlines");
        return true;
    });
    w->addTask();
    EXPECT_EQ(said(), QStringList());
    // The name is kept with its spaces. Slider 3 shows as "30%" in the list. Combo index 3 is
    // stored as priority 4, and the memo's LF is saved as CRLF.
    const QModelIndex r = row(*w, " New one ");
    ASSERT_TRUE(r.isValid());
    EXPECT_EQ(text(r, 1), "Beta");
    EXPECT_EQ(text(r, 2), "30%");

    TSFProjectManager other;
    other.setFileName(m_dir.file("Notes/Tasks.xml"));
    ASSERT_TRUE(other.Load());
    const TSFTask* task = TaskDialog::findTask(other, r.data(widgets::ProjectTreeModel::IdRole).toString());
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->TaskName(), " New one ");
    EXPECT_EQ(task->Priority(), 4);
    EXPECT_EQ(task->Progress(), 3);
    EXPECT_EQ(task->Description(), "two\r\nlines");
    // The start and end are the dialog's unchanged proposal for 10:00, so the new task is active
    // now and is listed without changing the picker.
    EXPECT_EQ(task->StartDate(), at(3, 5, 9, 45, 36));
    EXPECT_EQ(task->EndDate(), at(3, 6, 10, 0));
    EXPECT_EQ(task->ParentID(), "B0000000000000000000000000000001");
}

TEST_F(TaskWindow, AddTaskToAProjectDeletedMeanwhileIsRefused)
{
    withFixture();
    auto w = open();
    answerDialog([&w](QDialog& d) {
        auto& dlg = dynamic_cast<TaskDialog&>(d);
        control<QLineEdit>(dlg, "edtName")->setText("Late");
        // The project is removed from the window's own manager while the dialog is open, so the
        // add must check again that the chosen project still exists.
        w->ProjectManager().DeleteProject("A0000000000000000000000000000001");
        return true;
    });
    w->addTask();
    EXPECT_EQ(said(), QStringList({"The project \"Alpha\" no longer exists; the task was not added."}));
    EXPECT_FALSE(row(*w, "Late").isValid());
}

TEST_F(TaskWindow, EditTaskLoadsTheTaskAndSavesTheChanges)
{
    withFixture();
    auto w = open();
    // With no current selection the command does nothing and shows no dialog.
    control<QTreeView>(*w, "List")->clearSelection();
    w->editSelectedTask();
    EXPECT_EQ(said(), QStringList()) << "no dialog without a selected row";

    select(*w, "Write plan");
    answerDialog([](QDialog& d) {
        auto& dlg = dynamic_cast<TaskDialog&>(d);
        EXPECT_TRUE(control<QComboBox>(dlg, "cbProject")->isHidden());
        EXPECT_EQ(control<QLineEdit>(dlg, "edtName")->text(), "Write plan");
        EXPECT_EQ(control<QSlider>(dlg, "TrackBar1")->value(), 10);
        EXPECT_EQ(control<QComboBox>(dlg, "cbPriority")->currentText(), "Normal");
        EXPECT_EQ(control<QPlainTextEdit>(dlg, "Memo1")->toPlainText(), "Outline & scope\nsecond line");
        EXPECT_EQ(control<QTimeEdit>(dlg, "tmEnd")->time(), QTime(17, 0));
        // A blank name leaves the old name, while the slider's 6 becomes Progress="6" in the file
        // and "60%" in the list.
        control<QLineEdit>(dlg, "edtName")->setText("   ");
        control<QSlider>(dlg, "TrackBar1")->setValue(6);
        return true;
    });
    w->editSelectedTask();
    EXPECT_EQ(text(row(*w, "Write plan"), 2), "60%");
    EXPECT_TRUE(tasksFile().contains("TaskName=\"Write plan\""));
    EXPECT_TRUE(tasksFile().contains("Progress=\"6\""));
}

// Vardelle deletes the task while Dorvane's dialog edits it (before Dorvane saw the file change).
TEST_F(TaskWindow, AnEditOfATaskDeletedWhileTheDialogWasOpenIsReported)
{
    withFixture();
    auto w = open();
    select(*w, "Write plan");
    const QString file = m_dir.file("Notes/Tasks.xml");
    // Inside the dialog a second manager deletes the edited task from the file and saves. The
    // window's save must then find the task gone, report it, and drop it from the list.
    answerDialog([&file](QDialog& d) {
        TSFProjectManager other;
        other.setFileName(file);
        EXPECT_TRUE(other.Load());
        QString projectId;
        const QString id = dynamic_cast<TaskDialog&>(d).TaskID();
        EXPECT_TRUE(other.IsTask(id, projectId));
        TSFProject* project = other.Projects().Items(other.Projects().GetProjectIndex(projectId));
        project->Tasks().DeleteChildTasks(id);
        EXPECT_TRUE(other.Save());
        control<QSlider>(d, "TrackBar1")->setValue(3);
        return true;
    });
    w->editSelectedTask();
    EXPECT_EQ(said(),
              QStringList({"The task could not be saved: The task no longer exists: it was deleted meanwhile."}));
    EXPECT_FALSE(tasksFile().contains("TaskName=\"Write plan\""));
    EXPECT_FALSE(row(*w, "Write plan").isValid());
}

TEST_F(TaskWindow, DeleteTaskAsksAndRemovesTheTaskWithItsSubTasks)
{
    withFixture();
    auto w = open();
    select(*w, "Write plan");
    // Cancel leaves the task in the file. Ok then removes "Write plan" together with its sub-task
    // "Review". "Later today" stays in the file but is not listed at 10:00.
    Prompts::setNextAnswer(QMessageBox::Cancel);
    w->deleteSelectedTask();
    EXPECT_EQ(said(), QStringList({"Task deleting: Do you wish to delete the task?"}));
    EXPECT_TRUE(tasksFile().contains("Write plan"));

    Prompts::setNextAnswer(QMessageBox::Ok);
    w->deleteSelectedTask();
    EXPECT_EQ(names(*w), QStringList({"Odd priority", "R&D #1 50% done? yes"}));
    const QString file = tasksFile();
    EXPECT_FALSE(file.contains("Write plan"));
    EXPECT_FALSE(file.contains("\"Review\""));
    EXPECT_TRUE(file.contains("Later today"));
}

TEST_F(TaskWindow, CreateProjectSavesAsItsMessageSays)
{
    withFixture();
    auto w = open();
    const QString asked = "Create New Project: Enter Project Name";
    // A blank-only text and a cancelled question (nullopt) both just ask again and add nothing. "
    // Omega " is added with its spaces, and the message quotes it.
    Prompts::setNextText(QStringLiteral("   "));
    w->createProject();
    Prompts::setNextText(std::nullopt);
    w->createProject();
    EXPECT_EQ(said(), QStringList({asked, asked}));
    Prompts::setNextText(QStringLiteral(" Omega "));
    w->createProject();
    EXPECT_EQ(said(), QStringList({asked, "Project \" Omega \" successfully added."}));
    // The file is read only after the window is destroyed.
    w.reset();
    EXPECT_TRUE(tasksFile().contains("ProjectName=\" Omega \""));
}

TEST_F(TaskWindow, AFailedSaveIsReportedNotSilent)
{
    // No "Notes" folder beside the program: nothing can be written.
    auto w = open();
    Prompts::setNextText(QStringLiteral("Omega"));
    w->createProject();
    const QStringList asked = said();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[1].startsWith("The tasks could not be saved: ")) << asked[1].toStdString();
    EXPECT_FALSE(QDir(m_dir.file("Notes")).exists());
}

TEST_F(TaskWindow, AFileThatFailedToLoadIsShownAndCopiedAsideBeforeAnyWrite)
{
    // The manager cannot load this text. The window shows one message and an empty list, and the
    // first write copies the original bytes to Tasks.xml.bad before writing Tasks.xml.
    m_dir.write("Notes/Tasks.xml", "<Projects><Project ID=\"X\" Priority=\"high\"><Tasks/></Project>");
    auto w = open();
    EXPECT_EQ(said().size(), 1);
    EXPECT_EQ(control<QTreeView>(*w, "List")->model()->rowCount(), 0);
    Prompts::setNextText(QStringLiteral("Omega"));
    w->createProject();
    EXPECT_EQ(m_dir.read("Notes/Tasks.xml.bad"), "<Projects><Project ID=\"X\" Priority=\"high\"><Tasks/></Project>");
}

TEST_F(TaskWindow, AChangeMadeByAnotherWriterBetweenLoadAndSaveIsKept)
{
    withFixture();
    auto w = open();

    // Vardelle, standing in as the other writer, adds a project with a task and edits one of Dorvane's.
    TSFProjectManager vardelle;
    vardelle.setFileName(m_dir.file("Notes/Tasks.xml"));
    ASSERT_TRUE(vardelle.Load());
    const QString pid = vardelle.AddProject("From Vardelle");
    TSFProject* p = vardelle.Projects().Items(vardelle.Projects().GetProjectIndex(pid));
    const QString tid = p->AddTask("Vardelle's task");
    p->Tasks().Items(p->Tasks().GetTaskIndex(tid))->setStartDate(at(3, 1, 0, 0));
    p->Tasks().Items(p->Tasks().GetTaskIndex(tid))->setEndDate(at(3, 30, 0, 0));
    TaskDialog::findTask(vardelle, "C1000000000000000000000000000001")->setDescription("changed in Vardelle");
    ASSERT_TRUE(vardelle.Save());

    // Dorvane then edits another task and deletes one.
    select(*w, "Odd priority");
    answerDialog([](QDialog& d) {
        control<QSlider>(d, "TrackBar1")->setValue(9);
        return true;
    });
    w->editSelectedTask();
    select(*w, "Write plan");
    Prompts::setNextAnswer(QMessageBox::Ok);
    w->deleteSelectedTask();
    EXPECT_EQ(said(), QStringList({"Task deleting: Do you wish to delete the task?"}));

    // The reread must hold both writers' changes. The other writer's new task and description are
    // there, along with the window's progress 9 on "Odd priority", and "Write plan" is deleted.
    TSFProjectManager check;
    check.setFileName(m_dir.file("Notes/Tasks.xml"));
    ASSERT_TRUE(check.Load());
    EXPECT_NE(TaskDialog::findTask(check, tid), nullptr);
    ASSERT_NE(TaskDialog::findTask(check, "C1000000000000000000000000000001"), nullptr);
    EXPECT_EQ(TaskDialog::findTask(check, "C1000000000000000000000000000001")->Description(), "changed in Vardelle");
    ASSERT_NE(TaskDialog::findTask(check, "B1000000000000000000000000000001"), nullptr);
    EXPECT_EQ(TaskDialog::findTask(check, "B1000000000000000000000000000001")->Progress(), 9);
    EXPECT_EQ(TaskDialog::findTask(check, "A1000000000000000000000000000001"), nullptr);
    // Dorvane's list shows the other writer's task after its own save.
    EXPECT_TRUE(row(*w, "Vardelle's task").isValid());
}

TEST_F(TaskWindow, WhatAnotherProgramWritesShowsInTheList)
{
    withFixture();
    auto w = open();
    TSFProjectManager vardelle;
    vardelle.setFileName(m_dir.file("Notes/Tasks.xml"));
    ASSERT_TRUE(vardelle.Load());
    TSFProject* p = vardelle.Projects().Items(0);
    const QString tid = p->AddTask("Written elsewhere");
    p->Tasks().Items(p->Tasks().GetTaskIndex(tid))->setStartDate(at(3, 1, 0, 0));
    ASSERT_TRUE(vardelle.Save());
    // The window sees the other writer's save within 5 seconds without any command. After
    // reloading, it has no unsaved changes of its own.
    EXPECT_TRUE(testing_support::waitUntil([&] { return row(*w, "Written elsewhere").isValid(); }, 5000));
    EXPECT_FALSE(w->ProjectManager().hasUnsavedChanges());
}

#include "TaskWindowTest.moc"
