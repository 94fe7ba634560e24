// Two project managers in one process sharing one file, as Vardelle and Dorvane do.
#include "ProjectsFixture.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace projects_test;
using testing_support::TempDir;

namespace {

// Each test here starts with two managers, a and b, loaded from the same copy of three-tasks.xml.
// One saves, then the other saves from memory that predates the first save, and a third manager
// reads what the file ends up holding.
class SharedFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file is written before either manager loads, so both start from the same four tasks:
        // T1, T2, its child T2a, and T3.
        m_dir.write("Tasks.xml", testing_support::readFile(VARDELLE_TEST_DATA_DIR "/projects/three-tasks.xml"));
        for (TSFProjectManager* pm : {&a, &b}) {
            pm->setFileName(m_dir.file("Tasks.xml"));
            // A fatal failure here returns from SetUp, and gtest then skips the test body.
            ASSERT_TRUE(pm->Load());
        }
    }
    // What the file holds now.
    void reload(TSFProjectManager& pm)
    {
        // Used on a fresh manager to see only what is on disk, not anything held in a or b's
        // memory.
        pm.setFileName(m_dir.file("Tasks.xml"));
        ASSERT_TRUE(pm.Load());
    }
    // The tests assume the file's first project, "P", sits at index 0.
    static TSFTaskCollection& tasks(TSFProjectManager& pm) { return pm.Projects().at(0)->Tasks(); }

    TempDir m_dir;
    TSFProjectManager a;
    TSFProjectManager b;
};

} // namespace

// b adds a child under T2, and then a deletes T2 with its children. Deleting T2 also removes T2a
// and b's new child, which a never saw, so only T1 and T3 remain.
TEST_F(SharedFile, DeletingATaskTakesWhatTheOtherAddedUnderIt)
{
    b.Projects().at(0)->AddTask("Ask the shop", "T2");
    ASSERT_TRUE(b.Save());
    tasks(a).DeleteChildTasks("T2");
    ASSERT_TRUE(a.Save());
    TSFProjectManager file;
    reload(file);
    EXPECT_EQ(taskIds(*file.Projects().at(0)), QStringList({"T1", "T3"}));
}

// T3 is gone by the time b saves, so b's rename of T3 is dropped. b's progress change on T1 is
// still kept, which shows the merge works task by task.
TEST_F(SharedFile, AChangeToATaskTheOtherDeletedIsDropped)
{
    tasks(a).DeleteChildTasks("T3");
    ASSERT_TRUE(a.Save());
    tasks(b).at(tasks(b).GetTaskIndex("T3"))->setTaskName("renamed");
    tasks(b).at(tasks(b).GetTaskIndex("T1"))->setProgress(9);
    ASSERT_TRUE(b.Save());
    TSFProjectManager file;
    reload(file);
    EXPECT_EQ(taskIds(*file.Projects().at(0)), QStringList({"T1", "T2", "T2a"}));
    EXPECT_EQ(tasks(file).at(0)->Progress(), 9);
    // The writer's memory now holds what it wrote.
    EXPECT_EQ(taskIds(*b.Projects().at(0)), QStringList({"T1", "T2", "T2a"}));
    // Saving replaces b's memory with the merged result, so the save leaves nothing unsaved.
    EXPECT_FALSE(b.hasUnsavedChanges());
}

// a's new project and b's deletion of P both survive. The file lists a's project first, then b's.
TEST_F(SharedFile, ProjectsAddedAndDeletedOnBothSides)
{
    const QString added = a.AddProject("Holidays");
    a.Projects().at(1)->AddTask("Book");
    ASSERT_TRUE(a.Save());
    b.DeleteProject("P");
    const QString other = b.AddProject("Car");
    ASSERT_TRUE(b.Save());
    TSFProjectManager file;
    reload(file);
    ASSERT_EQ(file.Projects().Count(), 2);
    EXPECT_EQ(file.Projects().at(0)->ID(), added);
    EXPECT_EQ(file.Projects().at(0)->Tasks().Count(), 1);
    EXPECT_EQ(file.Projects().at(1)->ID(), other);
}

// a deleted P, but b added a task to it afterwards. P is kept, holding b's new task, rather than
// dropped with that task.
TEST_F(SharedFile, TasksAddedToAProjectTheOtherDeletedKeepTheirProject)
{
    a.DeleteProject("P");
    ASSERT_TRUE(a.Save());
    const QString kept = b.Projects().at(0)->AddTask("Still needed");
    ASSERT_TRUE(b.Save());
    TSFProjectManager file;
    reload(file);
    ASSERT_EQ(file.Projects().Count(), 1);
    EXPECT_GE(file.Projects().at(0)->Tasks().GetTaskIndex(kept), 0);
}

// The description and T1's priority come from a, and T3's priority (index 3) from b. Changes to
// different fields and tasks all survive.
TEST_F(SharedFile, ProjectFieldsAndTasksChangedOnBothSides)
{
    a.Projects().at(0)->setDescription("from a");
    tasks(a).at(0)->setPriority(1);
    ASSERT_TRUE(a.Save());
    tasks(b).at(3)->setPriority(2);
    ASSERT_TRUE(b.Save());
    TSFProjectManager file;
    reload(file);
    EXPECT_EQ(file.Projects().at(0)->Description(), "from a");
    EXPECT_EQ(tasks(file).at(0)->Priority(), 1);
    EXPECT_EQ(tasks(file).at(3)->Priority(), 2);
}

// Load succeeds even though the file does not exist yet. b's save still keeps the project a wrote
// first.
TEST(SharedNewFile, TwoProgramsThatStartedWithoutAFileBothKeepTheirProjects)
{
    TempDir dir;
    TSFProjectManager a;
    TSFProjectManager b;
    for (TSFProjectManager* pm : {&a, &b}) {
        pm->setFileName(dir.file("Tasks.xml"));
        ASSERT_TRUE(pm->Load());
    }
    a.AddProject("one");
    ASSERT_TRUE(a.Save());
    b.AddProject("two");
    ASSERT_TRUE(b.Save());
    TSFProjectManager file;
    file.setFileName(dir.file("Tasks.xml"));
    ASSERT_TRUE(file.Load());
    ASSERT_EQ(file.Projects().Count(), 2);
    EXPECT_EQ(file.Projects().at(0)->ProjectName(), "one");
    EXPECT_EQ(file.Projects().at(1)->ProjectName(), "two");
}

TEST_F(SharedFile, AFileTheOtherLeftUnreadableIsCopiedAsideFirst)
{
    // The file is made unreadable after both managers loaded it.
    m_dir.write("Tasks.xml", "<Projects><Proj");
    a.AddProject("mine");
    // a's save first copies the unreadable bytes to Tasks.xml.bad, then writes its own memory.
    // That leaves the fixture's project plus "mine".
    ASSERT_TRUE(a.Save());
    EXPECT_EQ(m_dir.read("Tasks.xml.bad"), "<Projects><Proj");
    TSFProjectManager file;
    reload(file);
    ASSERT_EQ(file.Projects().Count(), 2);
    EXPECT_EQ(file.Projects().at(1)->ProjectName(), "mine");
}

// Refresh returns false and does nothing while the file is unchanged. After a's save it reads the
// file in and clears both flags.
TEST_F(SharedFile, RefreshBringsInWhatTheOtherWrote)
{
    EXPECT_FALSE(b.fileChangedOnDisk());
    EXPECT_FALSE(b.Refresh().value());
    const QString added = a.Projects().at(0)->AddTask("From a");
    ASSERT_TRUE(a.Save());
    EXPECT_TRUE(b.fileChangedOnDisk());
    EXPECT_TRUE(b.Refresh().value());
    EXPECT_GE(tasks(b).GetTaskIndex(added), 0);
    EXPECT_FALSE(b.fileChangedOnDisk());
    EXPECT_FALSE(b.hasUnsavedChanges());

    // Unsaved changes of this program stay and are written with the other's.
    tasks(b).DeleteChildTasks("T1");
    // This time b holds an unsaved deletion of T1 when it refreshes. Afterwards the deletion is
    // still there, nothing is marked unsaved, and the file shows both the deletion and a's task.
    tasks(a).at(0)->setDescription("edited by a");
    ASSERT_TRUE(a.Save());
    EXPECT_TRUE(b.Refresh().value());
    EXPECT_EQ(tasks(b).GetTaskIndex("T1"), -1);
    EXPECT_FALSE(b.hasUnsavedChanges());
    TSFProjectManager file;
    reload(file);
    EXPECT_EQ(tasks(file).GetTaskIndex("T1"), -1);
    EXPECT_GE(tasks(file).GetTaskIndex(added), 0);
}

// A task here is matched by more than its ID. Each copy of "DUP" gets only the changes made to it:
// progress 8 on the second project's copy, and 0 on the first project's copy.
TEST(SharedFileWithRepeatedIds, EachCopyOfARepeatedIdentifierKeepsItsOwnValues)
{
    TempDir dir;
    dir.write("Tasks.xml", testing_support::readFile(VARDELLE_TEST_DATA_DIR "/projects/tree.xml"));
    TSFProjectManager a;
    TSFProjectManager b;
    for (TSFProjectManager* pm : {&a, &b}) {
        pm->setFileName(dir.file("Tasks.xml"));
        ASSERT_TRUE(pm->Load());
    }
    // The tree holds the identifier "DUP" in both projects, and a cycle of parents.
    a.Projects().at(1)->Tasks().at(0)->setProgress(8);
    ASSERT_TRUE(a.Save());
    b.Projects().at(0)->Tasks().DeleteChildTasks("X");
    ASSERT_TRUE(b.Save());

    TSFProjectManager file;
    file.setFileName(dir.file("Tasks.xml"));
    ASSERT_TRUE(file.Load());
    ASSERT_EQ(file.Projects().Count(), 2);
    EXPECT_EQ(taskIds(*file.Projects().at(0)), QStringList({"A", "B", "A1", "A1a", "O", "A2", "DUP"}));
    EXPECT_EQ(file.Projects().at(0)->Tasks().at(6)->TaskName(), "Shared id, first");
    EXPECT_EQ(file.Projects().at(0)->Tasks().at(6)->Progress(), 0);
    EXPECT_EQ(file.Projects().at(1)->Tasks().at(0)->TaskName(), "Shared id, second");
    EXPECT_EQ(file.Projects().at(1)->Tasks().at(0)->Progress(), 8);
}

// Two tasks share the ID "D" in one project. b's rename of the second "D" lands on that copy, and
// a's rename of E is kept alongside it.
TEST(SharedFileWithRepeatedIds, RepeatedTaskIdentifiersInOneProject)
{
    const QByteArray xml = "<Projects><Project ID=\"P\"><Tasks>"
                           "<Task ID=\"D\" TaskName=\"one\" ParentID=\"P\"/>"
                           "<Task ID=\"D\" TaskName=\"two\" ParentID=\"P\"/>"
                           "<Task ID=\"E\" TaskName=\"three\" ParentID=\"P\"/>"
                           "</Tasks></Project></Projects>";
    TempDir dir;
    dir.write("Tasks.xml", xml);
    TSFProjectManager a;
    TSFProjectManager b;
    for (TSFProjectManager* pm : {&a, &b}) {
        pm->setFileName(dir.file("Tasks.xml"));
        ASSERT_TRUE(pm->Load());
    }
    a.Projects().at(0)->Tasks().at(2)->setTaskName("THREE");
    ASSERT_TRUE(a.Save());
    b.Projects().at(0)->Tasks().at(1)->setTaskName("TWO");
    ASSERT_TRUE(b.Save());
    TSFProjectManager file;
    file.setFileName(dir.file("Tasks.xml"));
    ASSERT_TRUE(file.Load());
    const TSFTaskCollection& tasks = file.Projects().at(0)->Tasks();
    ASSERT_EQ(tasks.Count(), 3);
    EXPECT_EQ(tasks.at(0)->TaskName(), "one");
    EXPECT_EQ(tasks.at(1)->TaskName(), "TWO");
    EXPECT_EQ(tasks.at(2)->TaskName(), "THREE");
}
