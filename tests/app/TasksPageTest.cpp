// The tasks page of the main window: the task tree's cells, adding, editing and deleting projects
// and tasks with their dialogs answered, and what reaches Tasks.xml.
#include "app/SetupReminder.h"
#include "app/TasksPage.h"
#include "app/TaskTreeView.h"
#include "core/DateText.h"
#include "core/projects/TSFProjectManager.h"
#include "tests/app/SetupReminderAnswer.h"
#include "tests/app/WorkspaceFixture.h"
#include "tests/support/Controls.h"
#include "widgets/Prompts.h"
#include "widgets/TaskDialog.h"

#include <QAction>
#include <QComboBox>
#include <QDomDocument>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTreeView>

using testing_support::control;
using widgets::Prompts;
using namespace workspace_fixture;

namespace {

// These match the ID attributes in kTasksXml: projects Alpha and Beta, tasks "Write plan", "Later
// today" and "Review", and Beta's "Odd priority".
const QString kAlpha = QStringLiteral("A0000000000000000000000000000001");
const QString kPlan = QStringLiteral("A1000000000000000000000000000001");    // has the sub-task kReview
const QString kLater = QStringLiteral("A1000000000000000000000000000002");
const QString kReview = QStringLiteral("A1000000000000000000000000000003");
const QString kBeta = QStringLiteral("B0000000000000000000000000000001");
const QString kOdd = QStringLiteral("B1000000000000000000000000000001"); // priority 9 in the file

// Dates in the file are month/day/year, with an optional 12-hour time. The description's escaped
// carriage return and line feed appear in the cell as a space.
const QByteArray kTasksXml = R"(<Projects>
  <Project ID="A0000000000000000000000000000001" ProjectName="Alpha" Priority="3" StartDate="3/1/2024" Description="">
    <Tasks>
      <Task ID="A1000000000000000000000000000001" TaskName="Write plan" ProjectID="" Priority="3" Progress="10" StartDate="3/5/2024 9:00:00 AM" EndDate="3/5/2024 5:00:00 PM" Description="Outline &amp; scope&#xD;&#xA;second line" AssignedTo="-1" ParentID="A0000000000000000000000000000001">
        <Folders/>
        <Files/>
      </Task>
      <Task ID="A1000000000000000000000000000002" TaskName="Later today" ProjectID="" Priority="5" Progress="4" StartDate="3/5/2024 11:00:00 AM" EndDate="3/6/2024" Description="" AssignedTo="-1" ParentID="A0000000000000000000000000000001">
        <Folders/>
        <Files/>
      </Task>
      <Task ID="A1000000000000000000000000000003" TaskName="Review" ProjectID="" Priority="1" Progress="0" StartDate="3/1/2024" EndDate="3/10/2024 6:30:00 PM" Description="" AssignedTo="-1" ParentID="A1000000000000000000000000000001">
        <Folders/>
        <Files/>
      </Task>
    </Tasks>
  </Project>
  <Project ID="B0000000000000000000000000000001" ProjectName="Beta" Priority="3" StartDate="3/1/2024 8:15:00 AM" Description="">
    <Tasks>
      <Task ID="B1000000000000000000000000000001" TaskName="Odd priority" ProjectID="" Priority="9" Progress="7" StartDate="3/4/2024" EndDate="3/5/2024 10:00:00 AM" Description="" AssignedTo="-1" ParentID="B0000000000000000000000000000001">
        <Folders/>
        <Files/>
      </Task>
    </Tasks>
  </Project>
</Projects>
)";

// One task or project of the file, as the XML says it.
struct FileItem {
    // Each field is the attribute text as written. Projects leave the parent, progress and
    // priority empty.
    QString name;
    QString parentId; // tasks only
    QString progress;
    QString priority;
};

// The task dialog the answer got, or null (and the test fails).
TaskDialog* taskDialog(QDialog& d)
{
    // qobject_cast gives null for any other kind of dialog. The failure message then prints that
    // dialog's class name.
    auto* dialog = qobject_cast<TaskDialog*>(&d);
    EXPECT_NE(dialog, nullptr) << d.metaObject()->className();
    return dialog;
}

class TasksPageTest : public WorkspaceTest {
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        // A prompt no answer was given for is noted and cancelled.
        Prompts::setUnattended(true);
    }
    void TearDown() override
    {
        // The shared Prompts state is reset before the base fixture tears down.
        Prompts::reset();
        WorkspaceTest::TearDown();
    }
    void startWithTasks(const QByteArray& xml = kTasksXml)
    {
        // The file is written before start() so the manager loads it at start. The tab switch and
        // processEvents then make the tasks page shown and laid out, which the column width checks
        // rely on.
        testing_support::writeFile(tasksFile(), xml);
        start();
        control<QTabWidget>(*frm, "PageControl1")->setCurrentWidget(&page());
        QApplication::processEvents();
    }
    TasksPage& page() const { return *frm->tasksPage(); }
    QTreeView* tree() const { return control<QTreeView>(*frm, "vtTask"); }
    QString tasksFile() const { return userFolder() + QStringLiteral("/Tasks.xml"); }

    // The projects and tasks in Tasks.xml by identifier, read with the XML library alone.
    QMap<QString, FileItem> fileItems() const
    {
        // A file that fails to parse fails the test and yields an empty map. Projects carry only
        // their name.
        QDomDocument doc;
        EXPECT_TRUE(doc.setContent(testing_support::readFile(tasksFile())));
        QMap<QString, FileItem> items;
        for (QDomElement p = doc.documentElement().firstChildElement(QStringLiteral("Project")); !p.isNull();
             p = p.nextSiblingElement(QStringLiteral("Project"))) {
            items.insert(p.attribute(QStringLiteral("ID")), {p.attribute(QStringLiteral("ProjectName")), {}, {}, {}});
            const QDomElement tasks = p.firstChildElement(QStringLiteral("Tasks"));
            // Tasks and sub-tasks sit together in the project's flat Tasks list. A sub-task's
            // ParentID names its parent task instead of the project.
            for (QDomElement t = tasks.firstChildElement(QStringLiteral("Task")); !t.isNull();
                 t = t.nextSiblingElement(QStringLiteral("Task")))
                items.insert(t.attribute(QStringLiteral("ID")),
                             {t.attribute(QStringLiteral("TaskName")), t.attribute(QStringLiteral("ParentID")),
                              t.attribute(QStringLiteral("Progress")), t.attribute(QStringLiteral("Priority"))});
        }
        return items;
    }
    QString idNamed(const QString& name) const
    {
        const QMap<QString, FileItem> items = fileItems();
        for (auto it = items.cbegin(); it != items.cend(); ++it)
            if (it->name == name)
                return it.key();
        return QString();
    }

    // The row of the tree that shows the project or task.
    QModelIndex nodeOf(const QString& id) const { return page().model()->indexOf(id); }
    QString selectedId() const
    {
        const QModelIndexList s = tree()->selectionModel()->selectedRows();
        // An empty string means that nothing is selected; with several rows selected, the first
        // one is used.
        return s.isEmpty() ? QString() : page().model()->idOf(s.first());
    }
    void select(const QString& id)
    {
        const QModelIndex item = nodeOf(id);
        // scrollTo runs before the click so the item's rectangle lies inside the viewport; the
        // click lands at its centre.
        ASSERT_TRUE(item.isValid()) << id.toStdString();
        tree()->scrollTo(item);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualRect(item).center());
        // The click must actually have moved the selection to this item.
        ASSERT_EQ(selectedId(), id);
    }
    void doubleClick(const QString& id)
    {
        const QModelIndex item = nodeOf(id);
        // The item has to be in the tree before it can be clicked.
        ASSERT_TRUE(item.isValid()) << id.toStdString();
        tree()->scrollTo(item);
        // As the mouse does it: a click, then the second press arrives as a double click.
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualRect(item).center());
        QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualRect(item).center());
    }
    // The tree as text: name{children...} for every top-level node.
    QString shape(const QModelIndex& item) const
    {
        // Column 0 gives the name. A node without children is printed without braces, as in
        // "Alpha{Write plan{Review},Later today}".
        const QAbstractItemModel* model = tree()->model();
        QStringList kids;
        for (int i = 0; i < model->rowCount(item); ++i)
            kids << shape(model->index(i, 0, item));
        if (kids.isEmpty())
            return item.data().toString();
        return item.data().toString() + QLatin1Char('{') + kids.join(QLatin1Char(',')) + QLatin1Char('}');
    }
    QString treeShape() const
    {
        const QAbstractItemModel* model = tree()->model();
        QStringList tops;
        // Top-level nodes are joined by single spaces. An empty tree gives an empty string, and a
        // name with spaces keeps them, so "  Trip  " adds extra spaces.
        for (int i = 0; i < model->rowCount(); ++i)
            tops << shape(model->index(i, 0));
        return tops.join(QLatin1Char(' '));
    }
};

struct CellCase {
    QString id;
    // These are the texts expected in each column, in the order of the header list above.
    QStringList cells; // Name, Start Date, End Date, Priority, Progress, Description
};

TEST_F(TasksPageTest, CellsShowTheRecordsWithTaskColumnsOnlyForTasks)
{
    startWithTasks();
    // "Review" sits under "Write plan" because of its ParentID, not under the project.
    ASSERT_EQ(treeShape(), QStringLiteral("Alpha{Write plan{Review},Later today} Beta{Odd priority}"));
    QStringList headers;
    for (int c = 0; c < tree()->model()->columnCount(); ++c)
        headers << tree()->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, QStringList({"Name", "Start Date", "End Date", "Priority", "Progress", "Description"}));

    // Progress is shown as ten times the file value, so 10 becomes "100%" and 4 becomes "40%".
    // Priorities 3, 5 and 1 show "Normal", "Critical" and "Lowest", while 9 shows nothing.
    // Projects leave priority, progress and description empty.
    const QList<CellCase> cases = {
        // A project ends with the latest end of its tasks, a sub-task's included.
        {kAlpha, {"Alpha", "3/1/2024", "3/10/2024 6:30:00 PM", "", "", ""}},
        {kPlan, {"Write plan", "3/5/2024 9:00:00 AM", "3/5/2024 5:00:00 PM", "Normal", "100%",
                 "Outline & scope second line"}},
        {kLater, {"Later today", "3/5/2024 11:00:00 AM", "3/6/2024", "Critical", "40%", ""}},
        {kReview, {"Review", "3/1/2024", "3/10/2024 6:30:00 PM", "Lowest", "0%", ""}},
        {kBeta, {"Beta", "3/1/2024 8:15:00 AM", "3/5/2024 10:00:00 AM", "", "", ""}},
        {kOdd, {"Odd priority", "3/4/2024", "3/5/2024 10:00:00 AM", "", "70%", ""}},
    };
    // The tree must be drawn by the page's own delegate.
    ASSERT_NE(dynamic_cast<taskpage::TaskTreeDelegate*>(tree()->itemDelegate()), nullptr);
    for (const CellCase& c : cases) {
        const QModelIndex node = nodeOf(c.id);
        ASSERT_TRUE(node.isValid()) << c.id.toStdString();
        for (int column = 0; column < c.cells.size(); ++column)
            EXPECT_EQ(page().cellText(node, column), c.cells.at(column)) << c.id.toStdString() << " " << column;
        // Projects and tasks show their images in the first column only.
        EXPECT_FALSE(node.data(Qt::DecorationRole).value<QIcon>().isNull());
        EXPECT_FALSE(node.siblingAtColumn(1).data(Qt::DecorationRole).isValid());
        // The date columns are wide enough for the whole time (and the cell's margins).
        for (int column : {1, 2})
            EXPECT_GE(tree()->columnWidth(column),
                      tree()->fontMetrics().horizontalAdvance(c.cells.at(column)) + 8)
                << c.cells.at(column).toStdString();
        const bool project = c.id == kAlpha || c.id == kBeta;
        // Projects use image 0, tasks use image 10, and the second column has none (-1).
        EXPECT_EQ(page().cellImageIndex(node, 0), project ? 0 : 10);
        EXPECT_EQ(page().cellImageIndex(node, 1), -1);
    }

    // A task deleted from the projects leaves the tree at once, also through the generic
    // collection call (a script's TCollection.Delete).
    frm->PM->Projects().at(0)->Tasks().DeleteChildTasks(kLater);
    // The node for kLater disappears with no reload of the page.
    EXPECT_FALSE(nodeOf(kLater).isValid());
    EXPECT_EQ(treeShape(), QStringLiteral("Alpha{Write plan{Review}} Beta{Odd priority}"));
    // Index 0 of Beta's tasks is kOdd, its only task.
    frm->PM->Projects().at(1)->Tasks().Delete(0);
    EXPECT_FALSE(nodeOf(kOdd).isValid());
    EXPECT_EQ(treeShape(), QStringLiteral("Alpha{Write plan{Review}} Beta"));
}

TEST_F(TasksPageTest, AddProjectThenTaskThenSubTaskEachWrittenAtOnce)
{
    startWithTasks();
    tree()->clearSelection();
    // With nothing selected, addTask only shows a message, which this Ok answers.
    Prompts::setNextAnswer(QMessageBox::Ok);
    page().addTask();
    EXPECT_EQ(Prompts::takeAsked(), QStringList("Vardelle: You should select a project before adding a task."));

    Prompts::setNextText(QStringLiteral("  Trip  "));
    page().addProject();
    EXPECT_EQ(Prompts::takeAsked(), QStringList("Add New Project: Enter Project Name"));
    // The name is stored without trimming, so the search uses the padded text.
    const QString trip = idNamed(QStringLiteral("  Trip  ")); // stored as typed
    ASSERT_FALSE(trip.isEmpty());
    // The new project is selected, so the next addTask adds under it.
    EXPECT_EQ(selectedId(), trip);

    Prompts::setNextText(QStringLiteral("Book train"));
    page().addTask();
    EXPECT_EQ(Prompts::takeAsked(), QStringList("Adding Task to Project : Enter Task Name"));
    const QString train = idNamed(QStringLiteral("Book train"));
    ASSERT_FALSE(train.isEmpty());
    // A task added with a project selected gets the project as its parent and is written at once,
    // since fileItems reads the disk.
    EXPECT_EQ(fileItems().value(train).parentId, trip);
    EXPECT_EQ(selectedId(), train);

    Prompts::setNextText(QStringLiteral("Compare fares"));
    page().addTask();
    const QString fares = idNamed(QStringLiteral("Compare fares"));
    // With a task selected, the new task becomes a sub-task of that task.
    EXPECT_EQ(fileItems().value(fares).parentId, train);
    EXPECT_EQ(selectedId(), fares);
    // Trip is the third project. Its second task is "Compare fares", which carries the task image
    // 10.
    EXPECT_EQ(frm->PM->Projects().at(2)->Tasks().at(1)->ImageIndex(), 10);
    EXPECT_EQ(treeShape(),
              QStringLiteral("Alpha{Write plan{Review},Later today} Beta{Odd priority}"
                             "   Trip  {Book train{Compare fares}}"));
    // The file holds the rest untouched.
    EXPECT_EQ(fileItems().value(kOdd).priority, "9");
    // The count is the six items of kTasksXml plus the three added.
    EXPECT_EQ(fileItems().size(), 9);
}

TEST_F(TasksPageTest, BlankNamesAndCancelAddNothingAndWriteNothing)
{
    startWithTasks();
    WriteCounter writes(userFolder());
    // kPlan is selected, so the two addTask calls would create sub-tasks if they got a name.
    select(kPlan);
    // The answers are taken in order: blanks and a cancel for the two projects, then an empty name
    // and a cancel for the two tasks.
    Prompts::setNextText(QStringLiteral("   "));
    Prompts::setNextText(std::nullopt);
    Prompts::setNextText(QString());
    Prompts::setNextText(std::nullopt);
    page().addProject();
    page().addProject();
    page().addTask();
    page().addTask();
    // Each queued answer was used, so each of the four commands asked, and none of them wrote.
    EXPECT_EQ(Prompts::pendingAnswers(), 0);
    EXPECT_EQ(writes.count(QStringLiteral("Tasks.xml")), 0);
    EXPECT_EQ(fileItems().size(), 6);
    EXPECT_EQ(frm->PM->Projects().Count(), 2);
}

TEST_F(TasksPageTest, DoubleClickEditsATaskAndNeverAProject)
{
    startWithTasks();
    doubleClick(kAlpha);
    // A double click on a project opens no dialog.
    EXPECT_EQ(Prompts::takeAsked(), QStringList()); // no dialog

    QString title;
    Prompts::setNextDialog([&title](QDialog& d) {
        TaskDialog* dialog = taskDialog(d);
        if (!dialog)
            return int(QDialog::Rejected);
        title = dialog->windowTitle();
        // The project choice is hidden when an existing task is edited. The fields start from the
        // file: progress 4 and priority "Critical" for "Later today".
        EXPECT_TRUE(control<QComboBox>(*dialog, "cbProject")->isHidden());
        EXPECT_EQ(control<QLineEdit>(*dialog, "edtName")->text(), "Later today");
        EXPECT_EQ(control<QSlider>(*dialog, "TrackBar1")->value(), 4);
        EXPECT_EQ(control<QComboBox>(*dialog, "cbPriority")->currentText(), "Critical");
        control<QLineEdit>(*dialog, "edtName")->setText(QStringLiteral("Tomorrow"));
        control<QSlider>(*dialog, "TrackBar1")->setValue(7);
        // Priority index 1 is saved as "2" and shown as "Low", as the checks below require.
        control<QComboBox>(*dialog, "cbPriority")->setCurrentIndex(1);
        // Button2 saves the changes; Button1 below closes the dialog without saving.
        control<QPushButton>(*dialog, "Button2")->click();
        return dialog->result();
    });
    doubleClick(kLater);
    EXPECT_EQ(Prompts::pendingAnswers(), 0);
    EXPECT_EQ(title, "Task Properties");
    const FileItem saved = fileItems().value(kLater);
    EXPECT_EQ(saved.name, "Tomorrow");
    EXPECT_EQ(saved.progress, "7");
    EXPECT_EQ(saved.priority, "2");
    EXPECT_EQ(selectedId(), kLater);
    // The new progress of 7 is shown as "70%".
    EXPECT_EQ(page().cellText(nodeOf(kLater), taskpage::ColProgress), "70%");
    EXPECT_EQ(page().cellText(nodeOf(kLater), taskpage::ColPriority), "Low");

    // Cancel changes nothing and writes nothing.
    WriteCounter writes(userFolder());
    Prompts::setNextDialog([](QDialog& d) {
        TaskDialog* dialog = taskDialog(d);
        if (!dialog)
            return int(QDialog::Rejected);
        control<QLineEdit>(*dialog, "edtName")->setText(QStringLiteral("Not this"));
        control<QPushButton>(*dialog, "Button1")->click();
        return dialog->result();
    });
    select(kReview);
    page().editSelectedTask();
    EXPECT_EQ(Prompts::pendingAnswers(), 0);
    EXPECT_EQ(writes.count(QStringLiteral("Tasks.xml")), 0);
    EXPECT_EQ(fileItems().value(kReview).name, "Review");
}

TEST_F(TasksPageTest, DeletingATaskTakesItsBranchAfterOneQuestionAndIsWrittenAtOnce)
{
    startWithTasks();
    const QStringList question{"Confirm: Do you wish to delete selected item?"};
    select(kPlan);
    Prompts::setNextAnswer(QMessageBox::No);
    // Answering No keeps the task in the file.
    page().deleteSelectedItem();
    EXPECT_EQ(Prompts::takeAsked(), question);
    EXPECT_TRUE(fileItems().contains(kPlan));
    Prompts::setNextAnswer(QMessageBox::Yes);
    page().deleteSelectedItem();
    EXPECT_EQ(Prompts::takeAsked(), question);
    QMap<QString, FileItem> items = fileItems();
    // A Yes removes the task together with its sub-task kReview, while its sibling kLater stays.
    EXPECT_FALSE(items.contains(kPlan));
    EXPECT_FALSE(items.contains(kReview));
    EXPECT_TRUE(items.contains(kLater));
    EXPECT_EQ(treeShape(), QStringLiteral("Alpha{Later today} Beta{Odd priority}"));

    select(kBeta);
    Prompts::setNextAnswer(QMessageBox::Yes);
    // Deleting a project takes its tasks with it.
    page().deleteSelectedItem();
    items = fileItems();
    EXPECT_FALSE(items.contains(kBeta));
    EXPECT_FALSE(items.contains(kOdd));
    EXPECT_EQ(treeShape(), QStringLiteral("Alpha{Later today}"));

    // A project whose sub-tasks stand before their parents goes after the one question too.
    TSFProject* alpha = frm->PM->Projects().at(0);
    const QString parent = alpha->AddTask(QStringLiteral("Parent"));
    const QString child = alpha->AddTask(QStringLiteral("Child"), parent);
    // The child is moved to the front of the list, so it comes before its parent.
    alpha->Tasks().insertItem(alpha->Tasks().takeItem(alpha->Tasks().GetTaskIndex(child)), 0);
    ASSERT_EQ(alpha->Tasks().at(0)->ID(), child);
    select(kAlpha);
    // This clears the question left over from the Beta deletion, so the next check sees only one
    // question.
    Prompts::takeAsked();
    Prompts::setNextAnswer(QMessageBox::Yes);
    page().deleteSelectedItem();
    EXPECT_EQ(Prompts::takeAsked(), question);
    // The file is empty after this, because Beta was deleted above and Alpha was the last project.
    EXPECT_TRUE(fileItems().isEmpty());
    EXPECT_EQ(treeShape(), QString());
}

TEST_F(TasksPageTest, WhatAnotherProgramWroteMeanwhileIsKeptAndShown)
{
    startWithTasks();
    // Dorvane adds a project to the file while Vardelle runs.
    TSFProjectManager other;
    // A second manager on the same file plays the part of another program writing to it.
    other.setFileName(tasksFile());
    ASSERT_TRUE(other.Load());
    const QString fromDorvane = other.AddProject(QStringLiteral("From Dorvane"));
    ASSERT_TRUE(other.Save());

    // Opening the page again shows it.
    control<QTabWidget>(*frm, "PageControl1")->setCurrentWidget(control<QWidget>(*frm, "tsNotes"));
    control<QTabWidget>(*frm, "PageControl1")->setCurrentWidget(&page());
    EXPECT_TRUE(nodeOf(fromDorvane).isValid());

    // Dorvane deletes a task while Vardelle adds a project: both changes reach the file.
    ASSERT_TRUE(other.Load());
    other.Projects().at(0)->Tasks().DeleteChildTasks(kLater);
    ASSERT_TRUE(other.Save());
    Prompts::setNextText(QStringLiteral("From Vardelle"));
    // Adding a project must not write back the old task list. The other program's deletion of
    // kLater survives next to the new project.
    page().addProject();
    const QMap<QString, FileItem> items = fileItems();
    EXPECT_TRUE(items.contains(fromDorvane));
    EXPECT_FALSE(items.contains(kLater));
    EXPECT_FALSE(idNamed(QStringLiteral("From Vardelle")).isEmpty());
    EXPECT_FALSE(nodeOf(kLater).isValid());
    EXPECT_EQ(treeShape(),
              QStringLiteral("Alpha{Write plan{Review}} Beta{Odd priority} From Dorvane From Vardelle"));
}

TEST_F(TasksPageTest, EditAndAddTaskWorkOnWhatTheFileHoldsNow)
{
    startWithTasks();
    // Dorvane renames one task and deletes another while the tree still shows the old state.
    TSFProjectManager other;
    other.setFileName(tasksFile());
    ASSERT_TRUE(other.Load());
    // The rename and the deletion happen only in the file; the tree still shows the old names.
    TaskDialog::findTask(other, kLater)->setTaskName(QStringLiteral("Renamed by Dorvane"));
    other.Projects().at(0)->Tasks().DeleteChildTasks(kPlan);
    ASSERT_TRUE(other.Save());

    select(kLater);
    Prompts::setNextDialog([](QDialog& d) {
        TaskDialog* dialog = taskDialog(d);
        if (!dialog)
            return int(QDialog::Rejected);
        // The dialog starts from the name now in the file, not from the tree's name.
        EXPECT_EQ(control<QLineEdit>(*dialog, "edtName")->text(), "Renamed by Dorvane");
        control<QSlider>(*dialog, "TrackBar1")->setValue(9);
        return int(QDialog::Accepted);
    });
    page().editSelectedTask();
    // Saving keeps the other program's name and stores the new progress of 9.
    EXPECT_EQ(fileItems().value(kLater).name, "Renamed by Dorvane");
    EXPECT_EQ(fileItems().value(kLater).progress, "9");

    // Dorvane deletes the task the tree still shows; a sub-task added under it is refused.
    ASSERT_TRUE(other.Load());
    other.Projects().at(0)->Tasks().DeleteChildTasks(kLater);
    ASSERT_TRUE(other.Save());
    select(kLater);
    WriteCounter writes(userFolder());
    Prompts::setNextText(QStringLiteral("Under a deleted task"));
    // Two prompts are queued: the task name, then the message about the deleted task, answered Ok.
    Prompts::setNextAnswer(QMessageBox::Ok);
    page().addTask();
    EXPECT_EQ(Prompts::takeAsked(), (QStringList{"Adding Task to Project : Enter Task Name",
                                                 "Vardelle: The selected item no longer exists: it was deleted meanwhile."}));
    EXPECT_TRUE(idNamed(QStringLiteral("Under a deleted task")).isEmpty());
    // The stale node is removed from the tree, and nothing is written.
    EXPECT_FALSE(nodeOf(kLater).isValid());
    EXPECT_FALSE(fileItems().contains(kLater));
    EXPECT_EQ(writes.count(QStringLiteral("Tasks.xml")), 0);
}

// Dorvane deletes the task while Vardelle's dialog edits it: OK says that the edit went nowhere,
// as Dorvane says in the mirror case.
TEST_F(TasksPageTest, AnEditOfATaskDeletedWhileTheDialogWasOpenIsReported)
{
    startWithTasks();
    select(kLater);
    Prompts::setNextDialog([this](QDialog& d) {
        TaskDialog* dialog = taskDialog(d);
        if (!dialog)
            return int(QDialog::Rejected);
        // The deletion is saved while the dialog is still open, before it returns Accepted.
        TSFProjectManager other;
        other.setFileName(tasksFile());
        EXPECT_TRUE(other.Load());
        other.Projects().at(0)->Tasks().DeleteChildTasks(kLater);
        EXPECT_TRUE(other.Save());
        control<QSlider>(*dialog, "TrackBar1")->setValue(9);
        return int(QDialog::Accepted);
    });
    Prompts::setNextAnswer(QMessageBox::Ok);
    page().editSelectedTask();
    EXPECT_EQ(Prompts::takeAsked(),
              QStringList("Vardelle: The task could not be saved: The task no longer exists: it was deleted meanwhile."));
    EXPECT_FALSE(fileItems().contains(kLater));
    EXPECT_FALSE(nodeOf(kLater).isValid());
}

// Each button and menu item asks its command's first question; none answered, nothing is written.
TEST_F(TasksPageTest, ButtonsMenusAndPopupRunTheirCommands)
{
    startWithTasks();
    // Unattended prompts are recorded with the prefix "unanswered" and cancelled, so each command
    // stops after its first question.
    const QString addProject = QStringLiteral("unanswered Add New Project: Enter Project Name");
    const QString addTask = QStringLiteral("unanswered Adding Task to Project : Enter Task Name");
    const QString edit = QStringLiteral("unanswered dialog: Task Properties");
    const QString remove = QStringLiteral("unanswered Confirm: Do you wish to delete selected item?");
    const QList<QPair<QString, QString>> cases = {
        {"tbNewProject2", addProject}, {"tbAddProject", addProject}, {"AddProject1", addProject},
        {"mnuNewProject1", addProject}, {"tbNewTask", addTask},      {"AddTask1", addTask},
        {"mnuAddTask2", addTask},       {"tbEditTask", edit},        {"EditTask1", edit},
        {"mnuEdit2", edit},             {"tbDeleteItem", remove},    {"DeleteTask1", remove},
        {"mnuDelete4", remove},
    };
    WriteCounter writes(userFolder());
    for (const auto& c : cases) {
        // The selection is made again each time, so every command finds kPlan selected.
        select(kPlan);
        auto* action = frm->findChild<QAction*>(c.first);
        ASSERT_NE(action, nullptr) << c.first.toStdString();
        action->trigger();
        EXPECT_EQ(Prompts::takeAsked(), QStringList(c.second)) << c.first.toStdString();
    }
    EXPECT_EQ(writes.count(QStringLiteral("Tasks.xml")), 0);
    EXPECT_EQ(fileItems().size(), 6);
    // The edit item must also be in the tree's context menu.
    EXPECT_TRUE(control<QMenu>(*frm, "PopupMenu6")->actions().contains(frm->findChild<QAction*>(QStringLiteral("mnuEdit2"))));
}

TEST_F(TasksPageTest, TasksWhoseParentIsGoneShowUnderTheirProjectAndCanBeDeleted)
{
    // Left by a program that deleted a task without its sub-tasks, and a loop of parents.
    auto task = [](const char* id, const char* name, const char* parent) {
        // The ParentID is taken as given, so it can name a missing task or form a loop.
        return QByteArray("<Task ID=\"") + id + "\" TaskName=\"" + name + "\" ProjectID=\"\" Priority=\"3\" "
               "Progress=\"0\" StartDate=\"3/1/2024\" EndDate=\"3/2/2024\" Description=\"\" AssignedTo=\"-1\" "
               "ParentID=\"" + parent + "\"><Folders/><Files/></Task>";
    };
    const QByteArray xml = "<Projects><Project ID=\"P1\" ProjectName=\"P\" Priority=\"3\" StartDate=\"3/1/2024\" "
                           "Description=\"\"><Tasks>" +
                           task("T1", "Kept", "P1") + task("T2", "Orphan kid", "T3") + task("T3", "Orphan", "GONE") +
                           task("T4", "Loop a", "T5") + task("T5", "Loop b", "T4") + task("T6", "Kept kid", "T1") +
                           "</Tasks></Project></Projects>";
    startWithTasks(xml);
    // Orphans move up under the project. In the T4/T5 loop, "Loop a" comes up top and "Loop b"
    // stays below it.
    EXPECT_EQ(treeShape(), QStringLiteral("P{Kept{Kept kid},Orphan{Orphan kid},Loop a{Loop b}}"));
    // T2 carries the file's priority 3, which shows "Normal".
    EXPECT_EQ(page().cellText(nodeOf(QStringLiteral("T2")), taskpage::ColPriority), "Normal");

    select(QStringLiteral("T3"));
    Prompts::setNextAnswer(QMessageBox::Yes);
    page().deleteSelectedItem();
    // Deleting the orphan takes its child with it.
    EXPECT_EQ(treeShape(), QStringLiteral("P{Kept{Kept kid},Loop a{Loop b}}"));
    EXPECT_FALSE(fileItems().contains(QStringLiteral("T2")));
    EXPECT_FALSE(fileItems().contains(QStringLiteral("T3")));
}

TEST_F(TasksPageTest, ASaveThatFailsIsReported)
{
    startWithTasks();
    // Nothing can be written where the file was.
    ASSERT_TRUE(QFile::remove(tasksFile()));
    // A folder now stands at the file's path, so saving the file fails.
    ASSERT_TRUE(QDir().mkpath(tasksFile() + QStringLiteral("/in the way")));
    Prompts::setNextText(QStringLiteral("Lost?"));
    Prompts::setNextAnswer(QMessageBox::Ok);
    page().addProject();
    const QStringList asked = Prompts::takeAsked();
    // The first prompt is the project name; the second is the save error, answered Ok.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked.at(1).startsWith("Vardelle: The new project could not be saved: ")) << asked.at(1).toStdString();
    // Kept in memory and shown, so that a later save can still write it.
    EXPECT_EQ(frm->PM->Projects().Count(), 3);
    EXPECT_TRUE(frm->PM->hasUnsavedChanges());
}

TEST_F(TasksPageTest, TrayNewTaskAsksForAProjectAndOpensTheTasksPage)
{
    startWithTasks();
    control<QTabWidget>(*frm, "PageControl1")->setCurrentWidget(control<QWidget>(*frm, "tsNotes"));
    frm->hide();
    Prompts::setNextText(QStringLiteral("From the tray"));
    frm->findChild<QAction*>(QStringLiteral("mnuNewTask"))->trigger();
    EXPECT_EQ(Prompts::takeAsked(), QStringList("Add New Project: Enter Project Name"));
    EXPECT_EQ(control<QTabWidget>(*frm, "PageControl1")->currentWidget(), &page());
    EXPECT_TRUE(frm->isVisible());
    EXPECT_FALSE(idNamed(QStringLiteral("From the tray")).isEmpty());

    // Cancel still opens the page.
    control<QTabWidget>(*frm, "PageControl1")->setCurrentWidget(control<QWidget>(*frm, "tsNotes"));
    Prompts::setNextText(std::nullopt);
    // Calls the same action directly; cancelling the name still switches to the tasks page.
    frm->newTask();
    EXPECT_EQ(control<QTabWidget>(*frm, "PageControl1")->currentWidget(), &page());
}

struct PresetCase {
    const char* label;
    QString id;
    // atEnd asks for the end date instead of the start; found is the expected return value.
    bool atEnd;
    bool found;
    QString text;
    QDateTime date;
};

TEST(TaskReminderPreset, NamesAndDatesOfProjectsAndTasks)
{
    // A manager with no file name, built only in memory.
    TSFProjectManager m;
    const QString empty = m.AddProject(QStringLiteral("Empty"));
    const QDateTime emptyStart(QDate(2024, 3, 1), QTime(8, 0));
    m.Projects().at(0)->setStartDate(emptyStart);
    const QString full = m.AddProject(QStringLiteral("Full"));
    TSFProject* p = m.Projects().at(1);
    p->setStartDate(QDateTime(QDate(2024, 3, 2), QTime(9, 0)));
    const QString task = p->AddTask(QStringLiteral("Task"));
    const QString sub = p->AddTask(QStringLiteral("Sub"), task);
    p->Tasks().at(0)->setStartDate(QDateTime(QDate(2024, 3, 3), QTime(10, 0)));
    p->Tasks().at(0)->setEndDate(QDateTime(QDate(2024, 3, 4), QTime(11, 0)));
    p->Tasks().at(1)->setStartDate(QDateTime(QDate(2024, 3, 5), QTime(12, 0)));
    p->Tasks().at(1)->setEndDate(QDateTime(QDate(2024, 3, 9), QTime(13, 30)));

    // The project Full ends at the latest end of its tasks, which is the sub-task's 13:30 on the
    // ninth. A project without tasks ends at its start.
    const QList<PresetCase> cases = {
        {"project start", full, false, true, "Full", QDateTime(QDate(2024, 3, 2), QTime(9, 0))},
        {"project end: its latest task end", full, true, true, "Full", QDateTime(QDate(2024, 3, 9), QTime(13, 30))},
        {"project without tasks ends at its start", empty, true, true, "Empty", emptyStart},
        {"task start", task, false, true, "Task", QDateTime(QDate(2024, 3, 3), QTime(10, 0))},
        {"task end", task, true, true, "Task", QDateTime(QDate(2024, 3, 4), QTime(11, 0))},
        {"sub-task end", sub, true, true, "Sub", QDateTime(QDate(2024, 3, 9), QTime(13, 30))},
        {"unknown", QStringLiteral("NOPE"), false, false, {}, {}},
    };
    for (const PresetCase& c : cases) {
        QString text;
        QDateTime date;
        EXPECT_EQ(taskpage::reminderPreset(m, c.id, c.atEnd, text, date), c.found) << c.label;
        // When the call returns false, the text and date it gives back are not checked.
        if (c.found) {
            EXPECT_EQ(text, c.text) << c.label;
            EXPECT_EQ(date, c.date) << c.label;
        }
    }
}

} // namespace

namespace {

TEST_F(TasksPageTest, ReminderCommandsOpenTheReminderDialogWithTheNameAndDate)
{
    startWithTasks();
    QStringList shown;
    bool confirm = false;
    answerSetupReminder([&](SetupReminderDialog& d) {
        // Each call records the reminder text and the picked date. Nothing is added while
        // 'confirm' is false, because the dialog is rejected.
        shown << control<QPlainTextEdit>(d, "TextMemo")->toPlainText() + QStringLiteral(" @ ") + core::dateTimeToText(d.pickedDateTime());
        if (!confirm)
            return int(QDialog::Rejected);
        control<QLineEdit>(d, "Edit7")->setText(QStringLiteral("Plan ends"));
        return int(QDialog::Accepted);
    });
    const int before = frm->ReminderCollection->Count();

    // The context menu's items and the tool bar's button.
    auto trigger = [this](const char* name) { frm->findChild<QAction*>(QLatin1String(name))->trigger(); };
    select(kLater);
    trigger("mnuOnStart");
    trigger("mnuOnEnd");
    select(kAlpha);
    trigger("tbLinkReminder");
    page().remindBeforeEnd(); // a project ends with its latest task
    // Start and end for the task "Later today" come first, then start and end for Alpha. Alpha's
    // end is Review's end, the latest of its tasks.
    EXPECT_EQ(shown, QStringList({"Later today @ 3/5/2024 11:00:00 AM", "Later today @ 3/6/2024",
                                  "Alpha @ 3/1/2024", "Alpha @ 3/10/2024 6:30:00 PM"}));
    EXPECT_EQ(frm->ReminderCollection->Count(), before);

    // Confirmed, the reminder joins the reminders and their file.
    confirm = true;
    select(kPlan);
    // With 'confirm' set, the dialog is accepted with a title typed into Edit7.
    page().remindBeforeEnd();
    // The handler is cleared so it is not used again.
    answerSetupReminder({});
    ASSERT_EQ(frm->ReminderCollection->Count(), before + 1);
    EXPECT_TRUE(testing_support::readFile(userFolder() + QStringLiteral("/Reminders.xml")).contains("Write plan"))
        << "the task's name is the reminder's text";
}

} // namespace
