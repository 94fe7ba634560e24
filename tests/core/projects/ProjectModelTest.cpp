// The projects model: defaults, setters, attached folders and files, finding and deleting.
#include "ProjectsFixture.h"

#include "core/Clock.h"
#include "core/Helpers.h"
#include "tests/support/TempDir.h"

using testing_support::TempDir;

#include <gtest/gtest.h>

#include <QDir>

#include <stdexcept>
#include <utility>

using namespace projects_test;

// FixedClock pins the current time to kNow, so start dates compare exactly; identifiers are 32
// characters long.
TEST(ProjectModel, NewProjectsAndTasksGetTheirDefaults)
{
    FixedClock clock;
    TSFProjectManager pm;
    const QString pid = pm.AddProject("Garden");
    ASSERT_EQ(pm.Projects().Count(), 1);
    TSFProject* p = pm.Projects().at(0);
    EXPECT_EQ(p->ID(), pid);
    EXPECT_EQ(pid.size(), 32);
    EXPECT_EQ(p->ProjectName(), "Garden");
    EXPECT_EQ(p->StartDate(), kNow);
    EXPECT_EQ(p->Priority(), 3);
    EXPECT_EQ(p->ImageIndex(), 0);

    const QString tid = p->AddTask("Dig");
    TSFTask* t = p->Tasks().at(0);
    EXPECT_EQ(t->ID(), tid);
    EXPECT_NE(tid, pid);
    EXPECT_EQ(t->Priority(), 3);
    EXPECT_EQ(t->Progress(), 0);
    EXPECT_EQ(t->StartDate(), kNow);
    // The same moment as kNow plus one day, as the CreateParented test states it.
    EXPECT_EQ(t->EndDate(), QDateTime(QDate(2025, 6, 15), QTime(10, 20, 30)));
    // AddTask leaves ProjectID empty, unlike CreateParented, which sets it.
    EXPECT_TRUE(t->ProjectID().isEmpty());
    EXPECT_EQ(t->FileCount(), 0);
    EXPECT_EQ(t->Folders().Count(), 0);
    EXPECT_EQ(t->AssignedTo(), nullptr);
    EXPECT_EQ(t->ImageIndex(), 10);
}

TEST(ProjectModel, TopLevelTasksHangUnderTheProjectAndSubTasksUnderTheirParent)
{
    TSFProjectManager pm;
    pm.AddProject("x");
    TSFProject* p = pm.Projects().at(0);
    const QString a = p->AddTask("a");
    // Passing the project's own ID as parent is the same as passing none: both tasks hang under
    // the project.
    const QString b = p->AddTask("b", p->ID());
    const QString c = p->AddTask("c", a);
    EXPECT_EQ(p->Tasks().at(0)->ParentID(), p->ID());
    EXPECT_EQ(p->Tasks().at(1)->ParentID(), p->ID());
    EXPECT_EQ(p->Tasks().at(2)->ParentID(), a);
    // HasChild asks whether any task names the given ID as its parent: only a has a sub-task here.
    EXPECT_TRUE(p->Tasks().HasChild(a));
    EXPECT_FALSE(p->Tasks().HasChild(b));
    EXPECT_FALSE(p->Tasks().HasChild(c));
}

TEST(ProjectModel, TheCompanionGivesTasksItsOwnImage)
{
    // The task image index is global and read when a task is made, so putting 10 back afterwards
    // leaves this task at 1 and keeps later tests at the default.
    core::projects::setTaskImageIndex(1);
    TSFProjectManager pm;
    pm.AddProject("x");
    pm.Projects().at(0)->AddTask("t");
    core::projects::setTaskImageIndex(10);
    EXPECT_EQ(pm.Projects().at(0)->Tasks().at(0)->ImageIndex(), 1);
}

struct SetterCase {
    const char* what;
    int value;
    int expected; // -999: the old value stays
};

class TaskSetters : public ::testing::TestWithParam<SetterCase> {};

TEST_P(TaskSetters, OutOfRangeValuesAreIgnored)
{
    const SetterCase& c = GetParam();
    // Both start in range, at 4 and 7, so a refused value shows as the old one staying.
    auto task = TSFTask::CreateParented("P1");
    task->setPriority(4);
    task->setProgress(7);
    const bool priority = QString(c.what) == "Priority";
    if (priority)
        task->setPriority(c.value);
    else
        task->setProgress(c.value);
    const int old = priority ? 4 : 7;
    EXPECT_EQ(priority ? task->Priority() : task->Progress(), c.expected == -999 ? old : c.expected);
}

// Task priority is taken only from 1 to 5 and progress only from 0 to 10, both ends included.
INSTANTIATE_TEST_SUITE_P(Ranges, TaskSetters,
                         ::testing::Values(SetterCase{"Priority", 0, -999}, SetterCase{"Priority", 6, -999},
                                           SetterCase{"Priority", -1, -999}, SetterCase{"Priority", 1, 1},
                                           SetterCase{"Priority", 5, 5}, SetterCase{"Progress", 11, -999},
                                           SetterCase{"Progress", -1, -999}, SetterCase{"Progress", 0, 0},
                                           SetterCase{"Progress", 10, 10}));

// Unlike a task's, a project's priority has no range: every value, negative or large, is stored.
TEST(ProjectModel, AProjectKeepsAnyPriority)
{
    TSFProjectManager pm;
    pm.AddProject("x");
    for (int v : {0, 6, -1, 1000}) {
        pm.Projects().at(0)->setPriority(v);
        EXPECT_EQ(pm.Projects().at(0)->Priority(), v);
    }
}

TEST(ProjectModel, CreateParentedMakesALooseTaskOfTheProject)
{
    FixedClock clock;
    auto task = TSFTask::CreateParented("PRJ");
    EXPECT_EQ(task->ProjectID(), "PRJ");
    // The task belongs to no collection; its project is known only through ProjectID.
    EXPECT_EQ(task->collection(), nullptr);
    EXPECT_EQ(task->Priority(), 3);
    EXPECT_EQ(task->EndDate(), kNow.addDays(1));
}

TEST(ProjectModel, CreateAddsAProjectWithAnIdentifierButNoDefaults)
{
    TSFProjectCollection projects;
    // Create appends a bare project: only the identifier is set, with priority 0 and no start
    // date, while AddProject fills in 3 and the clock's time.
    TSFProject* p = TSFProject::Create(&projects);
    ASSERT_EQ(projects.Count(), 1);
    EXPECT_EQ(projects.at(0), p);
    EXPECT_EQ(p->ID().size(), 32);
    EXPECT_EQ(p->Priority(), 0);
    EXPECT_FALSE(p->StartDate().isValid());
}

TEST(ProjectModel, TheProjectEndsWithItsLatestTaskButNeverBeforeItsStart)
{
    TSFProjectManager pm;
    pm.AddProject("x");
    TSFProject* p = pm.Projects().at(0);
    const QDateTime start(QDate(2025, 3, 1), QTime(12, 0));
    p->setStartDate(start);
    EXPECT_EQ(p->EndDate(), start);
    p->AddTask("early");
    p->Tasks().at(0)->setEndDate(start.addDays(-3));
    EXPECT_EQ(p->EndDate(), start);
    p->AddTask("late");
    p->Tasks().at(1)->setEndDate(start.addDays(9));
    p->AddTask("middle");
    p->Tasks().at(2)->setEndDate(start.addDays(4));
    // EndDate is the later of the start and the latest task end: tasks at -3, +9 and +4 days give
    // +9, while the -3 task alone left the start.
    EXPECT_EQ(p->EndDate(), start.addDays(9));
}

TEST(ProjectModel, FoldersAndFilesOfATask)
{
    TempDir dir;
    QDir().mkpath(dir.file("Docs"));
    auto task = TSFTask::CreateParented("P");
    task->AddFolder(dir.file("Docs"), "Docs");
    // Folder paths compare ignoring case, so "DOCS" after "Docs" is dropped and the first name
    // stays.
    task->AddFolder(dir.file("DOCS"), "again");
    ASSERT_EQ(task->Folders().Count(), 1);
    EXPECT_EQ(task->Folders().at(0)->TaskID(), task->ID());
    EXPECT_EQ(task->Folders().at(0)->Name(), "Docs");
    EXPECT_EQ(task->Folders().at(0)->ID().size(), 32);
    EXPECT_EQ(task->GetFolderIndex(dir.file("docs")), 0);
    EXPECT_EQ(task->GetFolderIndex(dir.file("none")), -1);

    // A folder's path given as a file makes a folder; a file may be listed twice.
    QDir().mkpath(dir.file("Pics"));
    // AddFile given a folder's path adds a folder instead; files are kept even when repeated, so
    // a.txt twice makes two files.
    task->AddFile(dir.file("Pics"), "Pics");
    task->AddFile(dir.file("a.txt"), "");
    task->AddFile(dir.file("a.txt"), "");
    EXPECT_EQ(task->Folders().Count(), 2);
    EXPECT_EQ(task->FileCount(), 2);
    // File lookup ignores case as well and returns the first match.
    EXPECT_EQ(task->GetFileIndex(dir.file("A.TXT")), 0);
    EXPECT_EQ(task->GetFileIndex(dir.file("b.txt")), -1);

    // Out-of-range indexes read as empty and are ignored on write; index 1 replaces the second
    // a.txt with b.txt.
    EXPECT_EQ(task->Files(5), "");
    EXPECT_EQ(task->Files(-1), "");
    task->setFiles(5, "x");
    task->setFiles(1, dir.file("b.txt"));
    EXPECT_EQ(task->fileList(), QStringList({dir.file("a.txt"), dir.file("b.txt")}));

    // Out-of-range folder indexes are ignored, while an out-of-range file index throws.
    task->RemoveFolder(7);
    task->RemoveFolder(-1);
    EXPECT_EQ(task->Folders().Count(), 2);
    task->RemoveFolder(0);
    EXPECT_EQ(task->Folders().at(0)->Name(), "Pics");
    EXPECT_THROW(task->RemoveFile(2), std::out_of_range);
    task->RemoveFile(0);
    EXPECT_EQ(task->fileList(), QStringList({dir.file("b.txt")}));
}

TEST(ProjectModel, SettingAWholeCollectionCopiesIt)
{
    auto a = TSFTask::CreateParented("P");
    a->AddFolder("/one", "one");
    auto b = TSFTask::CreateParented("P");
    // setFolders makes new folder objects, so renaming or removing a's folder leaves b's copy as
    // it was.
    b->setFolders(a->Folders());
    ASSERT_EQ(b->Folders().Count(), 1);
    EXPECT_NE(b->Folders().at(0), a->Folders().at(0));
    a->Folders().at(0)->setName("changed");
    a->RemoveFolder(0);
    EXPECT_EQ(b->Folders().at(0)->Name(), "one");
    // Setting a collection from itself keeps its one folder.
    b->setFolders(b->Folders());
    EXPECT_EQ(b->Folders().Count(), 1);

    TSFProjectManager pm;
    loadFixture(pm, "tree.xml");
    TSFProjectManager other;
    // Projects are copied with their tasks, so clearing pm afterwards leaves other's two projects
    // whole.
    other.setProjects(pm.Projects());
    pm.Projects().Clear();
    ASSERT_EQ(other.Projects().Count(), 2);
    EXPECT_EQ(other.Projects().at(0)->Tasks().Count(), 10);
    // setTasks copies too: the same IDs in the same order, but separate objects.
    other.Projects().at(1)->setTasks(other.Projects().at(0)->Tasks());
    EXPECT_EQ(taskIds(*other.Projects().at(1)), taskIds(*other.Projects().at(0)));
    EXPECT_NE(other.Projects().at(1)->Tasks().at(0), other.Projects().at(0)->Tasks().at(0));
}

TEST(ProjectModel, FindingProjectsAndTasks)
{
    TSFProjectManager pm;
    loadFixture(pm, "tree.xml");
    const TSFProjectCollection& ps = pm.Projects();
    // GetProjectIndex finds a project by its own ID or by the ID of any of its tasks,
    // case-sensitively; C is a task of Q at 1, and DUP, in both, resolves to the first project.
    EXPECT_EQ(ps.GetProjectIndex("Q"), 1);
    EXPECT_EQ(ps.GetProjectIndex("C"), 1);
    EXPECT_EQ(ps.GetProjectIndex("A1a"), 0);
    EXPECT_EQ(ps.GetProjectIndex("DUP"), 0);
    EXPECT_EQ(ps.GetProjectIndex("none"), -1);
    EXPECT_EQ(ps.GetProjectIndex("q"), -1);
    // IsProject matches project IDs only: A is a task.
    EXPECT_TRUE(pm.IsProject("P"));
    EXPECT_FALSE(pm.IsProject("A"));

    QString project = "unchanged";
    EXPECT_FALSE(pm.IsTask("Q", project));
    EXPECT_FALSE(pm.IsTask("none", project));
    // The out-parameter is written only when the ID is a task's; for DUP, in both projects, it
    // gets the first, P.
    EXPECT_EQ(project, "unchanged");
    EXPECT_TRUE(pm.IsTask("C", project));
    EXPECT_EQ(project, "Q");
    EXPECT_TRUE(pm.IsTask("DUP", project));
    EXPECT_EQ(project, "P");
    EXPECT_EQ(ps.at(0)->Tasks().GetTaskIndex("A1"), 2);
    // A1 is third in P's task list; task lookup is case-sensitive too.
    EXPECT_EQ(ps.at(0)->Tasks().GetTaskIndex("a1"), -1);
}

// parent is the ID whose subtree is deleted; remaining is the task IDs left, in order.
struct SubtreeCase {
    const char* parent;
    QStringList remaining;
};

class DeleteChildTasks : public ::testing::TestWithParam<SubtreeCase> {};

TEST_P(DeleteChildTasks, RemovesTheTaskAndEveryDescendantAndNothingElse)
{
    TSFProjectManager pm;
    loadFixture(pm, "tree.xml");
    TSFProject* p = pm.Projects().at(0);
    p->Tasks().DeleteChildTasks(GetParam().parent);
    EXPECT_EQ(taskIds(*p), GetParam().remaining);
}

// Deleting A takes A1, A1a and A2 with it; P, the project's ID, takes every task whose chain of
// parents reaches it, leaving only O and the X, Y, Z cycle.
INSTANTIATE_TEST_SUITE_P(
    Tree, DeleteChildTasks,
    ::testing::Values(SubtreeCase{"A", {"B", "O", "X", "Y", "Z", "DUP"}},
                      SubtreeCase{"A1a", {"A", "B", "A1", "O", "X", "Y", "Z", "A2", "DUP"}},
                      // A cycle of parents ends the walk.
                      SubtreeCase{"X", {"A", "B", "A1", "A1a", "O", "A2", "DUP"}},
                      SubtreeCase{"Y", {"A", "B", "A1", "A1a", "O", "A2", "DUP"}},
                      // An identifier no task has: only what hangs under it goes.
                      SubtreeCase{"NOPE", {"A", "B", "A1", "A1a", "X", "Y", "Z", "A2", "DUP"}},
                      SubtreeCase{"P", {"O", "X", "Y", "Z"}}));

TEST(ProjectModel, DeletingATaskWithSubTasksAsksFirst)
{
    TSFProjectManager pm;
    loadFixture(pm, "tree.xml");
    TSFProject* p = pm.Projects().at(0);
    const QStringList before = taskIds(*p);
    {
        ScriptedConfirm no(false);
        // DeleteTask asks only when the task has sub-tasks; a no leaves every task in place.
        p->DeleteTask("A", &no);
        ASSERT_EQ(no.questions.size(), 1);
        EXPECT_EQ(no.questions.at(0), "Are you sure you want to delete selected task and all the children tasks?");
        EXPECT_EQ(taskIds(*p), before);
    }
    {
        ScriptedConfirm yes(true);
        p->DeleteTask("A", &yes);
        EXPECT_EQ(taskIds(*p), QStringList({"B", "O", "X", "Y", "Z", "DUP"}));
        p->DeleteTask("B", &yes);
        // B, with no sub-tasks, goes without a question, and an unknown ID does nothing, so one
        // question was asked in all.
        p->DeleteTask("none", &yes);
        EXPECT_EQ(yes.questions.size(), 1);
        EXPECT_EQ(taskIds(*p), QStringList({"O", "X", "Y", "Z", "DUP"}));
    }
}

TEST(ProjectModel, DeletingAProjectWithACycleOfParentsEnds)
{
    // Whatever the answer, the project P itself is removed and the walk through its cyclic tasks
    // ends.
    for (bool answer : {true, false}) {
        TSFProjectManager pm;
        loadFixture(pm, "tree.xml");
        ScriptedConfirm confirm(answer);
        pm.DeleteProject("P", &confirm);
        ASSERT_EQ(pm.Projects().Count(), 1);
        EXPECT_EQ(pm.Projects().at(0)->ID(), "Q");
    }
}

TEST(ProjectModel, DeletingAProjectByATaskOfIt)
{
    TSFProjectManager pm;
    loadFixture(pm, "tree.xml");
    ScriptedConfirm yes(true);
    // The ID of one of Q's tasks deletes Q; no question is asked here, and an unknown ID removes
    // nothing.
    pm.DeleteProject("C", &yes);
    ASSERT_EQ(pm.Projects().Count(), 1);
    EXPECT_EQ(pm.Projects().at(0)->ID(), "P");
    pm.DeleteProject("nothing", &yes);
    EXPECT_EQ(pm.Projects().Count(), 1);
    EXPECT_TRUE(yes.questions.isEmpty());
}

TEST(ProjectModel, AContactIsAReferenceThatDiesWithItsObject)
{
    auto task = TSFTask::CreateParented("P");
    {
        // The contact lives only in this block; once it is destroyed, AssignedTo reads null.
        TSFContact contact;
        contact.setName("Ann");
        task->setAssignedTo(&contact);
        EXPECT_EQ(task->AssignedTo(), &contact);
    }
    EXPECT_EQ(task->AssignedTo(), nullptr);
}

TEST(ProjectModel, PriorityNames)
{
    // Only 1 to 5 have names; 0, 6 and -1 give an empty string.
    const QStringList names{"", "Lowest", "Low", "Normal", "High", "Critical", ""};
    for (int p = 0; p <= 6; ++p)
        EXPECT_EQ(core::projects::priorityName(p), names.at(p)) << p;
    EXPECT_EQ(core::projects::priorityName(-1), "");
}

namespace {

// What the manager announced, one line per signal: "name args...".
class Announcements : public QObject {
public:
    // Each handler is connected with this as its context, so it stops with this object; say
    // appends one line to lines.
    explicit Announcements(TSFProjectManager& pm)
    {
        auto say = [this](const QString& line) { lines << line; };
        connect(&pm, &TSFProjectManager::projectAboutToBeAdded, this,
                [say](int index) { say(QStringLiteral("about to add project %1").arg(index)); });
        connect(&pm, &TSFProjectManager::projectAdded, this, [say](const QString& id) { say("project added " + id); });
        connect(&pm, &TSFProjectManager::taskAboutToBeAdded, this,
                [say](const QString& p, const QString& parent) { say("about to add task " + p + " " + parent); });
        connect(&pm, &TSFProjectManager::taskAdded, this,
                [say](const QString& p, const QString& id) { say("task added " + p + " " + id); });
        connect(&pm, &TSFProjectManager::itemsAboutToBeRemoved, this,
                [say](const QStringList& ids) { say("about to remove " + ids.join(',')); });
        connect(&pm, &TSFProjectManager::itemsRemoved, this,
                [say](const QStringList& ids) { say("removed " + ids.join(',')); });
        connect(&pm, &TSFProjectManager::itemChanged, this, [say](const QString& id) { say("changed " + id); });
        connect(&pm, &TSFProjectManager::modelAboutToBeReset, this, [say] { say("about to reset"); });
        connect(&pm, &TSFProjectManager::modelReset, this, [say] { say("reset"); });
    }
    // Returns what was said and empties the list, so each check sees only the signals since the
    // last take.
    QStringList take() { return std::exchange(lines, {}); }
    QStringList lines;
};

} // namespace

TEST(ProjectModel, ChangesAreAnnouncedByIdentifier)
{
    TSFProjectManager pm;
    loadFixture(pm, "tree.xml");
    Announcements said(pm);
    const QString p = pm.AddProject("New");
    // The index is the position the new project will take, after the fixture's two.
    EXPECT_EQ(said.take(), QStringList({"about to add project 2", "project added " + p}));
    TSFProject* garden = pm.Projects().at(0);
    const QString t = garden->AddTask("Water", "A1");
    // Before adding, the signal gives the project and the parent; after, the project and the new
    // task's ID.
    EXPECT_EQ(said.take(), QStringList({"about to add task P A1", "task added P " + t}));

    garden->Tasks().at(2)->setProgress(7);
    garden->Tasks().at(2)->setProgress(11); // refused: nothing changed, nothing said
    garden->setProjectName("Yard");
    // One itemChanged per accepted change, by the changed item's ID.
    EXPECT_EQ(said.take(), QStringList({"changed A1", "changed P"}));

    // A subtree goes as one removal, the task asked for with everything under it.
    garden->Tasks().DeleteChildTasks("A1");
    // The task first, then A1a, then the task t just added under A1.
    EXPECT_EQ(said.take(), QStringList({"about to remove A1,A1a," + t, "removed A1,A1a," + t}));

    // A task kept from the question is not announced; a project goes after its tasks.
    ScriptedConfirm no(false);
    pm.DeleteProject("Q", &no);
    // Even with a no, each of Q's tasks goes in its own removal, before Q.
    EXPECT_EQ(said.take(),
              QStringList({"about to remove C", "removed C", "about to remove DUP", "removed DUP", "about to remove Q",
                           "removed Q"}));
    garden->DeleteTask("X", &no);
    // X has sub-tasks, so the question came and the no kept it: nothing is announced.
    EXPECT_TRUE(said.take().isEmpty());

    TSFProjectCollection other;
    // Replacing all projects is announced as one reset pair, not as removals and adds.
    pm.setProjects(other);
    EXPECT_EQ(said.take(), QStringList({"about to reset", "reset"}));
    // A copy of the projects (being read or merged) announces nothing.
    other.Add()->Init();
    TSFProject::Create(&other)->AddTask("quiet");
    EXPECT_TRUE(said.take().isEmpty());
}
