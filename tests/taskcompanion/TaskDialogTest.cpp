// The task dialog both programs share: loading a task into it and saving it back.
#include "widgets/TaskDialog.h"

#include "core/projects/TSFProjectManager.h"
#include "tests/support/Controls.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimeEdit>

using testing_support::control;
using testing_support::TempDir;

namespace {

// One case: what is stored in the task before the dialog opens, what is typed into the dialog, and
// what the reread file must hold after SaveTask.
struct RoundTrip {
    const char* label;
    int progress;      // stored in the task
    int priority;      // stored in the task (9 bypasses the setter)
    const char* typed; // typed over the name; nullptr leaves it
    QDateTime start;   // put into the pickers; invalid leaves them
    QDateTime end;
    // expected after OK
    int savedProgress;
    int savedPriority;
    const char* savedName;
};

// Every date is in June 2025. Non-zero seconds are used so that the round trip checks second
// precision.
QDateTime dt(int d, int h, int m, int s)
{
    return QDateTime(QDate(2025, 6, d), QTime(h, m, s));
}

// Each case starts from a saved file holding one project with one task. The task has dates with
// seconds and a CRLF description, so the dialog's conversions show up.
class TaskDialogRoundTrip : public ::testing::TestWithParam<RoundTrip> {
protected:
    void SetUp() override
    {
        m_manager.setFileName(m_dir.file("Tasks.xml"));
        const QString pid = m_manager.AddProject("P");
        TSFProject* p = m_manager.Projects().Items(0);
        m_taskId = p->AddTask("Old name", pid);
        TSFTask* t = p->Tasks().Items(0);
        t->setStartDate(dt(1, 8, 30, 15));
        t->setEndDate(dt(2, 17, 45, 59));
        t->setDescription("first\r\nsecond");
        // The save puts the fixture on disk, so the test's edits to the file and the reread both
        // start from known content.
        ASSERT_TRUE(m_manager.Save());
    }
    TempDir m_dir;
    TSFProjectManager m_manager;
    QString m_taskId;
};

} // namespace

TEST_P(TaskDialogRoundTrip, OkStoresWhatTheControlsHoldThroughTheSetters)
{
    const RoundTrip& c = GetParam();
    TSFTask* task = TaskDialog::findTask(m_manager, m_taskId);
    task->setProgress(c.progress);
    // Only 1..5 goes through setPriority. For 9 the task keeps its default priority, which the
    // file writes as Priority="3", and that text is replaced below.
    if (c.priority >= 1 && c.priority <= 5)
        task->setPriority(c.priority);
    ASSERT_TRUE(m_manager.Save());
    // The replacement depends on the file writing the Priority attribute directly before Progress.
    // If the text is not found the file stays unchanged, and the ASSERT below fails.
    if (c.priority == 9) {
        // Only the file can hold a priority the setter refuses.
        m_dir.write("Tasks.xml", m_dir.read("Tasks.xml").replace("Priority=\"3\" Progress", "Priority=\"9\" Progress"));
        ASSERT_TRUE(m_manager.Load());
        ASSERT_EQ(TaskDialog::findTask(m_manager, m_taskId)->Priority(), 9);
    }

    TaskDialog dlg(&m_manager);
    dlg.SetTaskID(m_taskId);
    dlg.LoadTask();
    // The slider shows the stored progress in tenths; the expected value is capped at 10.
    EXPECT_EQ(control<QSlider>(dlg, "TrackBar1")->value(), qMin(c.progress, 10));
    // Priorities 1..5 select combo index priority-1. Any other value, such as 9 from the file,
    // leaves the combo with no current item (-1).
    EXPECT_EQ(control<QComboBox>(dlg, "cbPriority")->currentIndex(), c.priority >= 1 && c.priority <= 5 ? c.priority - 1 : -1);
    EXPECT_EQ(control<QLineEdit>(dlg, "edtName")->text(), "Old name");
    // The stored CRLF is shown as a plain LF in the memo.
    EXPECT_EQ(control<QPlainTextEdit>(dlg, "Memo1")->toPlainText(), "first\nsecond");
    // Each moment is split over a date picker and a time picker, and both must keep the seconds.
    EXPECT_EQ(QDateTime(control<QDateEdit>(dlg, "dtStart")->date(), control<QTimeEdit>(dlg, "tmStart")->time()), dt(1, 8, 30, 15));
    EXPECT_EQ(QDateTime(control<QDateEdit>(dlg, "dtEnd")->date(), control<QTimeEdit>(dlg, "tmEnd")->time()), dt(2, 17, 45, 59));

    // nullptr leaves the loaded name in place; any other text replaces it, blanks included.
    if (c.typed)
        control<QLineEdit>(dlg, "edtName")->setText(QString::fromUtf8(c.typed));
    // An invalid start leaves all four pickers as loaded. Otherwise start and end are set
    // together, even when the end is earlier than the start.
    if (c.start.isValid()) {
        control<QDateEdit>(dlg, "dtStart")->setDate(c.start.date());
        control<QTimeEdit>(dlg, "tmStart")->setTime(c.start.time());
        control<QDateEdit>(dlg, "dtEnd")->setDate(c.end.date());
        control<QTimeEdit>(dlg, "tmEnd")->setTime(c.end.time());
    }
    // SaveTask returns whether the task could be written. The reread below proves the write
    // reached the file.
    ASSERT_TRUE(dlg.SaveTask());

    // A separate manager reads the file, so the checks see what is on disk rather than the dialog
    // manager's memory.
    TSFProjectManager reread;
    reread.setFileName(m_dir.file("Tasks.xml"));
    ASSERT_TRUE(reread.Load());
    const TSFTask* saved = TaskDialog::findTask(reread, m_taskId);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->Progress(), c.savedProgress);
    EXPECT_EQ(saved->Priority(), c.savedPriority);
    EXPECT_EQ(saved->TaskName(), QString::fromUtf8(c.savedName));
    // The memo was not edited, so the description must come back with its CRLF restored.
    EXPECT_EQ(saved->Description(), "first\r\nsecond");
    EXPECT_EQ(saved->StartDate(), c.start.isValid() ? c.start : dt(1, 8, 30, 15));
    EXPECT_EQ(saved->EndDate(), c.start.isValid() ? c.end : dt(2, 17, 45, 59));
}

// The cases are: nothing changed; the top progress and priority with a new name; a name of only
// blanks, which keeps the old name; a name with surrounding spaces, which is kept untrimmed,
// together with a file priority of 9, which survives because the combo has no item for it; and an
// end before the start, which is stored as given.
INSTANTIATE_TEST_SUITE_P(
    Cases, TaskDialogRoundTrip,
    ::testing::Values(
        RoundTrip{"unchanged", 4, 2, nullptr, {}, {}, 4, 2, "Old name"},
        RoundTrip{"done, critical", 10, 5, "New", {}, {}, 10, 5, "New"},
        RoundTrip{"zero, lowest, blank name keeps", 0, 1, "   ", {}, {}, 0, 1, "Old name"},
        RoundTrip{"priority from file outside the list stays", 3, 9, " spaced ", {}, {}, 3, 9, " spaced "},
        RoundTrip{"end before start is kept", 5, 3, nullptr, dt(20, 23, 59, 58), dt(10, 0, 0, 1), 5, 3, "Old name"}),
    [](const auto& test) { return "Case" + std::to_string(test.index); });

// For an id that is not in the manager, the controls show the defaults (Normal, 0). SaveTask
// returns false and creates no file.
TEST(TaskDialogForm, UnknownTaskShowsDefaultsAndOkWritesNothing)
{
    TempDir dir;
    TSFProjectManager manager;
    manager.setFileName(dir.file("Tasks.xml"));
    TaskDialog dlg(&manager);
    dlg.SetTaskID("NO SUCH TASK");
    dlg.LoadTask();
    EXPECT_EQ(control<QComboBox>(dlg, "cbPriority")->currentText(), "Normal");
    EXPECT_EQ(control<QSlider>(dlg, "TrackBar1")->value(), 0);
    EXPECT_FALSE(dlg.SaveTask());
    EXPECT_FALSE(dir.exists("Tasks.xml"));
}

// layout()->activate() computes the geometries without showing the window, so the positions below
// can be compared offscreen.
TEST(TaskDialogForm, LayoutsAndTheProgressHint)
{
    // Vardelle's form: the name label above a name field as wide as the description.
    TaskDialog vardelle(nullptr);
    vardelle.layout()->activate();
    EXPECT_EQ(vardelle.windowTitle(), "Task Properties");
    EXPECT_TRUE(control<QComboBox>(vardelle, "cbProject")->isHidden());
    // The label's bottom edge must not pass below the name field's top, so the label sits above
    // the field.
    EXPECT_LE(control<QLabel>(vardelle, "Label1")->geometry().bottom(), control<QLineEdit>(vardelle, "edtName")->geometry().top());
    EXPECT_EQ(control<QLineEdit>(vardelle, "edtName")->geometry().left(), control<QPlainTextEdit>(vardelle, "Memo1")->geometry().left());
    EXPECT_EQ(control<QLineEdit>(vardelle, "edtName")->width(), control<QPlainTextEdit>(vardelle, "Memo1")->width());
    EXPECT_GE(control<QPlainTextEdit>(vardelle, "Memo1")->width(), 305);
    EXPECT_GT(control<QSlider>(vardelle, "TrackBar1")->geometry().top(), control<QLineEdit>(vardelle, "edtName")->geometry().bottom());

    // Dorvane's form: every label in a column left of its field, on the field's row.
    TaskDialog dorvane(nullptr, TaskDialog::Layout::WithProjectSelector);
    // Choosing the WithProjectSelector layout does not by itself show the selector; the test turns
    // it on explicitly.
    dorvane.setProjectSelectorVisible(true);
    dorvane.layout()->activate();
    // Each label is paired with the control of its row: project, name, progress, priority, start
    // and end.
    const QList<std::pair<QWidget*, QWidget*>> rows = {{control<QLabel>(dorvane, "Label7"), control<QComboBox>(dorvane, "cbProject")},
                                                       {control<QLabel>(dorvane, "Label1"), control<QLineEdit>(dorvane, "edtName")},
                                                       {control<QLabel>(dorvane, "Label2"), control<QSlider>(dorvane, "TrackBar1")},
                                                       {control<QLabel>(dorvane, "Label3"), control<QComboBox>(dorvane, "cbPriority")},
                                                       {control<QLabel>(dorvane, "Label4"), control<QDateEdit>(dorvane, "dtStart")},
                                                       {control<QLabel>(dorvane, "Label5"), control<QDateEdit>(dorvane, "dtEnd")}};
    for (const auto& [label, field] : rows) {
        EXPECT_LT(label->geometry().right(), field->geometry().left()) << label->objectName().toStdString();
        // Centres within 2 pixels count as the same row, which allows for differing control
        // heights.
        EXPECT_LE(std::abs(label->geometry().center().y() - field->geometry().center().y()), 2)
            << label->objectName().toStdString();
    }
    // The time picker sits right of its date picker, both buttons come below the memo, and Button2
    // sits left of Button1.
    EXPECT_LT(control<QDateEdit>(dorvane, "dtStart")->geometry().right(), control<QTimeEdit>(dorvane, "tmStart")->geometry().left());
    EXPECT_LT(control<QPlainTextEdit>(dorvane, "Memo1")->geometry().bottom(), control<QPushButton>(dorvane, "Button2")->geometry().top());
    EXPECT_LT(control<QPushButton>(dorvane, "Button2")->geometry().right(), control<QPushButton>(dorvane, "Button1")->geometry().left());
    EXPECT_FALSE(control<QComboBox>(dorvane, "cbProject")->isHidden());
    EXPECT_FALSE(control<QLabel>(dorvane, "Label7")->isHidden());

    // The tooltip shows the slider in percent: 7 tenths gives "70 %".
    control<QSlider>(dorvane, "TrackBar1")->setValue(7);
    EXPECT_EQ(control<QSlider>(dorvane, "TrackBar1")->toolTip(), "70 %");
    QStringList items;
    for (int i = 0; i < control<QComboBox>(dorvane, "cbPriority")->count(); ++i)
        items << control<QComboBox>(dorvane, "cbPriority")->itemText(i);
    // The items are in ascending order, so combo index i stands for priority i+1, as the
    // round-trip cases expect.
    EXPECT_EQ(items, QStringList({"Lowest", "Low", "Normal", "High", "Critical"}));
}
