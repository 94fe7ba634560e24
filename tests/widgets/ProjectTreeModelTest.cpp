// The projects' item model: its rows in each shape, the texts of its cells, and how it follows
// what the projects announce, checked by Qt's model tester and against a model built afresh.
#include "widgets/ProjectTreeModel.h"

#include "core/projects/TSFProjectManager.h"
#include "tests/core/projects/ProjectsFixture.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalBlocker>
#include <QSignalSpy>

#include <functional>
#include <memory>
#include <optional>

using namespace projects_test;
using widgets::ProjectTreeModel;
using Shape = ProjectTreeModel::Shape;
using testing_support::TempDir;

namespace {

// "ID@depth" for every row in pre-order.
QStringList outline(const ProjectTreeModel& model, const QModelIndex& parent = QModelIndex(), int depth = 0)
{
    QStringList out;
    for (int r = 0; r < model.rowCount(parent); ++r) {
        const QModelIndex row = model.index(r, 0, parent);
        // One entry per row, such as "A1@2" for a task two levels below its project.
        out << QStringLiteral("%1@%2").arg(model.idOf(row)).arg(depth);
        out << outline(model, row, depth + 1);
    }
    return out;
}

// The first column's text for every row in pre-order.
QStringList names(const ProjectTreeModel& model, const QModelIndex& parent = QModelIndex())
{
    QStringList out;
    for (int r = 0; r < model.rowCount(parent); ++r) {
        const QModelIndex row = model.index(r, 0, parent);
        // Each row's caption is followed by the captions of its subtree, in the same order outline
        // uses.
        out << row.data().toString() << names(model, row);
    }
    return out;
}

// Every column's text for one row, read through its sibling in each column.
QStringList rowTexts(const ProjectTreeModel& model, const QModelIndex& row)
{
    QStringList out;
    for (int c = 0; c < model.columnCount(); ++c)
        out << row.siblingAtColumn(c).data().toString();
    return out;
}

// The tester is declared after the model, so it is built once the model exists, is destroyed
// first, and watches every change from construction on.
struct Followed {
    explicit Followed(TSFProjectManager* pm, Shape shape)
        : model(pm, shape, ProjectTreeModel::taskPageColumns()),
          tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal)
    {
    }
    ProjectTreeModel model;
    QAbstractItemModelTester tester;
};

// All three shapes, so each following test runs once per shape.
const Shape kShapes[] = {Shape::Tree, Shape::TreeWithStrays, Shape::Tasks};

} // namespace

TEST(ProjectTreeModel, RowsOfEachShape)
{
    TSFProjectManager pm;
    loadFixture(pm, "tree.xml");
    // Only tasks reachable from their project through a chain of known parents, with the depth of
    // each step.
    const QStringList placed = {"P@0", "A@1", "A1@2", "A1a@3", "A2@2", "B@1", "DUP@1", "Q@0", "C@1"};
    // Orphans, loops and a second task with a used identifier stand nowhere in the plain tree.
    EXPECT_EQ(outline(ProjectTreeModel(&pm, Shape::Tree, ProjectTreeModel::taskPageColumns())), placed);
    // With the strays: the orphan, and the loop from the task met first, under their project.
    EXPECT_EQ(outline(ProjectTreeModel(&pm, Shape::TreeWithStrays, ProjectTreeModel::taskPageColumns())),
              QStringList({"P@0", "A@1", "A1@2", "A1a@3", "A2@2", "B@1", "DUP@1", "O@1", "X@1", "Y@2", "Z@2", "Q@0",
                           "C@1"}));
    // The Tasks shape puts every task at depth 0, in the order the projects hold them and with
    // both DUP tasks; A2 is at(8) here and in the collection alike.
    EXPECT_EQ(outline(ProjectTreeModel(&pm, Shape::Tasks, ProjectTreeModel::taskPageColumns())),
              QStringList({"A@0", "B@0", "A1@0", "A1a@0", "O@0", "X@0", "Y@0", "Z@0", "A2@0", "DUP@0", "DUP@0",
                           "C@0"}));
}

TEST(ProjectTreeModel, CellsOfProjectsAndTasks)
{
    TSFProjectManager pm;
    loadFixture(pm, "tree.xml");
    ProjectTreeModel model(&pm, Shape::TreeWithStrays, ProjectTreeModel::taskPageColumns());
    QStringList headers;
    for (int c = 0; c < model.columnCount(); ++c)
        headers << model.headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, QStringList({"Name", "Start Date", "End Date", "Priority", "Progress", "Description"}));
    // A project shows its computed end and no task columns.
    EXPECT_EQ(rowTexts(model, model.indexOf("P")), QStringList({"Garden", "3/1/2025", "4/1/2025 6:00:00 PM", "", "", ""}));
    EXPECT_EQ(rowTexts(model, model.indexOf("A1")), QStringList({"Dig", "3/1/2025", "3/3/2025", "Normal", "50%", ""}));
    // A task's ParentIdRole is its parent task, and a project's is "0".
    EXPECT_EQ(model.indexOf("A1").data(ProjectTreeModel::ParentIdRole).toString(), "A");
    EXPECT_EQ(model.indexOf("P").data(ProjectTreeModel::ParentIdRole).toString(), "0");
    EXPECT_TRUE(model.indexOf("P").data(ProjectTreeModel::IsProjectRole).toBool());
    EXPECT_FALSE(model.indexOf("nothing").isValid());

    // A column list picks both the columns and their headers; the Project column shows the name of
    // the task's own project.
    ProjectTreeModel list(&pm, Shape::Tasks,
                          {{ProjectTreeModel::Column::Name, "Task"},
                           {ProjectTreeModel::Column::Project, "Project"},
                           {ProjectTreeModel::Column::Progress, "Progress"}});
    EXPECT_EQ(rowTexts(list, list.indexOf("C")), QStringList({"Paint", "House", "10%"}));
    EXPECT_EQ(list.headerData(0, Qt::Horizontal).toString(), "Task");
}

namespace {

// One edit of the manager, with a name for failure messages.
struct ProjectChange {
    const char* name;
    std::function<void(TSFProjectManager&)> change;
};

// Changes of every kind the projects announce, one after the other from the tree fixture.
const std::vector<ProjectChange>& projectChanges()
{
    // The steps build on each other: each acts on what the steps before it left, so a position
    // such as at(0) or at(1) refers to that state and not to the fixture.
    static const std::vector<ProjectChange> steps = {
        {"add a project", [](TSFProjectManager& pm) { pm.AddProject("New"); }},
        {"add a task and a sub-task",
         [](TSFProjectManager& pm) {
             TSFProject* p = pm.Projects().at(0);
             // The value AddTask returns for "top" is passed as the parent of "sub".
             p->AddTask("sub", p->AddTask("top"));
         }},
        {"add a task under a sub-task", [](TSFProjectManager& pm) { pm.Projects().at(0)->AddTask("deeper", "A1"); }},
        {"add a task under nothing", [](TSFProjectManager& pm) { pm.Projects().at(1)->AddTask("lost", "NOPE"); }},
        {"rename a task", [](TSFProjectManager& pm) { pm.Projects().at(0)->Tasks().at(2)->setTaskName("Dug"); }},
        {"move a task", [](TSFProjectManager& pm) { pm.Projects().at(0)->Tasks().at(1)->setParentID("A1"); }},
        {"adopt an orphan", [](TSFProjectManager& pm) { pm.Projects().at(0)->Tasks().at(4)->setParentID("B"); }},
        {"delete a subtree", [](TSFProjectManager& pm) { pm.Projects().at(0)->Tasks().DeleteChildTasks("A"); }},
        {"delete a task without children", [](TSFProjectManager& pm) { pm.Projects().at(1)->DeleteTask("C"); }},
        {"delete into a loop", [](TSFProjectManager& pm) { pm.Projects().at(0)->Tasks().DeleteChildTasks("Y"); }},
        {"empty a project", [](TSFProjectManager& pm) { pm.Projects().at(0)->Tasks().ClearAll(); }},
        {"delete a project", [](TSFProjectManager& pm) { pm.DeleteProject("Q"); }},
        {"replace the projects",
         [](TSFProjectManager& pm) {
             // A second manager loaded from the fixture hands over all its projects, so the model
             // has to follow a wholesale replacement.
             TSFProjectManager other;
             loadFixture(other, "tree.xml");
             pm.setProjects(other.Projects());
         }},
        // What a script does through the generic collection calls (TCollection.Delete).
        {"delete a task with sub-tasks through the collection",
         [](TSFProjectManager& pm) { pm.Projects().at(0)->Tasks().Delete(0); }},
        {"empty a project through the collection", [](TSFProjectManager& pm) { pm.Projects().at(1)->Tasks().Clear(); }},
        {"delete a project through the collection", [](TSFProjectManager& pm) { pm.Projects().Delete(1); }},
        // Without prompts the loop's tasks are kept from the question, and go with their project.
        {"delete a project with a loop", [](TSFProjectManager& pm) { pm.DeleteProject("P"); }},
        {"replace the projects again",
         [](TSFProjectManager& pm) {
             TSFProjectManager other;
             loadFixture(other, "tree.xml");
             pm.setProjects(other.Projects());
         }},
        {"empty the projects through the collection", [](TSFProjectManager& pm) { pm.Projects().Clear(); }},
    };
    return steps;
}

} // namespace

// Whatever the projects announce, the rows end as a model built afresh has them, and Qt's model
// tester sees every step keep the model's rules.
TEST(ProjectTreeModel, FollowsTheProjectsAsAModelBuiltAfresh)
{
    const std::vector<ProjectChange>& steps = projectChanges();
    for (const Shape shape : kShapes) {
        // Each run starts again from the fixture and a new followed model, replays the steps up to
        // upTo, and compares the two models after every step.
        for (size_t upTo = 0; upTo < steps.size(); ++upTo) {
            TSFProjectManager pm;
            loadFixture(pm, "tree.xml");
            Followed followed(&pm, shape);
            for (size_t i = 0; i <= upTo; ++i) {
                steps[i].change(pm);
                // The reference: a model built only from the manager's state at this moment.
                const ProjectTreeModel fresh(&pm, shape, ProjectTreeModel::taskPageColumns());
                // ASSERT stops the test at the first mismatch, and the message names the shape and
                // the step.
                ASSERT_EQ(outline(followed.model), outline(fresh))
                    << "shape " << static_cast<int>(shape) << " after " << steps[i].name;
                ASSERT_EQ(names(followed.model), names(fresh)) << steps[i].name;
            }
        }
    }
}

// A model showing some projects only shows them in the order given, each identifier once, and
// follows every change as a model built afresh with the same projects shown.
TEST(ProjectTreeModel, ShowsTheProjectsGivenInTheirOrder)
{
    TSFProjectManager pm;
    loadFixture(pm, "tree.xml");
    Followed followed(&pm, Shape::Tree);
    struct Case {
        // nullopt shows every project, an empty list shows none, and an identifier that is unknown
        // or repeated adds nothing.
        std::optional<QStringList> shown;
        QStringList outline;
    };
    const Case cases[] = {
        {QStringList{"Q"}, {"Q@0", "DUP@1", "C@1"}},
        // The task identifier Q shows first is passed over under P.
        {QStringList{"Q", "P"}, {"Q@0", "DUP@1", "C@1", "P@0", "A@1", "A1@2", "A1a@3", "A2@2", "B@1"}},
        {QStringList{"none", "Q", "Q"}, {"Q@0", "DUP@1", "C@1"}},
        {QStringList{}, {}},
        {std::nullopt, {"P@0", "A@1", "A1@2", "A1a@3", "A2@2", "B@1", "DUP@1", "Q@0", "C@1"}},
    };
    for (const Case& c : cases) {
        followed.model.setShownProjects(c.shown);
        EXPECT_EQ(outline(followed.model), c.outline) << (c.shown ? c.shown->join(',') : "all").toStdString();
    }
    // A list of tasks shows every project's.
    ProjectTreeModel tasks(&pm, Shape::Tasks, ProjectTreeModel::taskPageColumns());
    // The Tasks shape ignores the shown list: shownProjects() stays empty, and all 12 task rows
    // remain.
    tasks.setShownProjects(QStringList{"Q"});
    EXPECT_FALSE(tasks.shownProjects());
    EXPECT_EQ(tasks.rowCount(), 12);

    const std::vector<ProjectChange>& steps = projectChanges();
    // The same replay as above, now with only some projects shown in the followed model and in the
    // reference alike.
    for (const QStringList& shown : {QStringList{"Q", "P"}, QStringList{"Q"}}) {
        for (size_t upTo = 0; upTo < steps.size(); ++upTo) {
            TSFProjectManager changed;
            loadFixture(changed, "tree.xml");
            Followed some(&changed, Shape::Tree);
            some.model.setShownProjects(shown);
            for (size_t i = 0; i <= upTo; ++i) {
                steps[i].change(changed);
                ProjectTreeModel fresh(&changed, Shape::Tree, ProjectTreeModel::taskPageColumns());
                fresh.setShownProjects(shown);
                ASSERT_EQ(outline(some.model), outline(fresh)) << shown.join(',').toStdString() << " after " << steps[i].name;
                ASSERT_EQ(names(some.model), names(fresh)) << steps[i].name;
            }
        }
    }
}

TEST(ProjectTreeModel, AChangedTaskUpdatesItsRowAndItsProjectsEnd)
{
    TSFProjectManager pm;
    loadFixture(pm, "tree.xml");
    Followed followed(&pm, Shape::Tree);
    QSignalSpy changed(&followed.model, &QAbstractItemModel::dataChanged);
    TSFTask* sow = pm.Projects().at(0)->Tasks().at(8);
    ASSERT_EQ(sow->ID(), "A2");
    // A2's end date feeds P's computed end, so both rows must be announced as changed.
    sow->setEndDate(QDateTime(QDate(2025, 6, 1), QTime(12, 0)));
    ASSERT_GE(changed.count(), 2);
    QSet<QString> rows;
    for (const QList<QVariant>& signal : changed)
        rows << followed.model.idOf(signal.at(0).toModelIndex());
    EXPECT_EQ(rows, QSet<QString>({"A2", "P"}));
    // Column 2 is End Date, which now shows A2's new end.
    EXPECT_EQ(followed.model.indexOf("P").siblingAtColumn(2).data().toString(), "6/1/2025 12:00:00 PM");
}

// A script's TCollection.Delete removes the rows of what it deletes, and nothing else.
TEST(ProjectTreeModel, TheGenericCollectionCallsAreAnnounced)
{
    TSFProjectManager pm;
    loadFixture(pm, "tree.xml");
    Followed followed(&pm, Shape::Tree);
    QSignalSpy removed(&followed.model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy resets(&followed.model, &QAbstractItemModel::modelReset);
    // At this point at(1) is project Q, and task 1 in its collection is C.
    pm.Projects().at(1)->Tasks().Delete(1);
    EXPECT_FALSE(followed.model.indexOf("C").isValid());
    // Exactly one rowsRemoved and no reset: the deletion is announced row by row, not by
    // rebuilding the model.
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(resets.count(), 0);
    pm.Projects().Delete(0);
    EXPECT_FALSE(followed.model.indexOf("P").isValid());
    EXPECT_FALSE(followed.model.indexOf("A1a").isValid());
    // Deleting P takes its whole subtree, which leaves Q with only DUP.
    EXPECT_EQ(outline(followed.model), QStringList({"Q@0", "DUP@1"}));
}

TEST(ProjectTreeModel, ARowWhoseItemWentUnannouncedShowsNothing)
{
    TSFProjectManager pm;
    loadFixture(pm, "tree.xml");
    ProjectTreeModel model(&pm, Shape::Tree, ProjectTreeModel::taskPageColumns());
    {
        // A change the projects do not announce.
        const QSignalBlocker quiet(&pm);
        // The manager's signals are blocked, so the model never hears that C is gone.
        pm.Projects().at(1)->Tasks().Delete(1);
    }
    const QModelIndex paint = model.indexOf("C");
    ASSERT_TRUE(paint.isValid());
    EXPECT_EQ(model.idOf(paint), "C");
    // The row still carries C's identifier, but its data and its task come back empty because the
    // task no longer exists.
    EXPECT_FALSE(paint.data().isValid());
    EXPECT_EQ(model.taskOf(paint), nullptr);

    // Nor does a manager that is destroyed leave rows behind.
    auto owned = std::make_unique<TSFProjectManager>();
    loadFixture(*owned, "tree.xml");
    Followed followed(owned.get(), Shape::TreeWithStrays);
    // Destroying the manager leaves the followed model with no rows.
    owned.reset();
    EXPECT_EQ(followed.model.rowCount(), 0);
}

TEST(ProjectTreeModel, ALoadIsOneReset)
{
    TempDir dir;
    dir.write("Tasks.xml", testing_support::readFile(VARDELLE_TEST_DATA_DIR "/projects/tree.xml"));
    TSFProjectManager pm;
    pm.setFileName(dir.file("Tasks.xml"));
    Followed followed(&pm, Shape::Tree);
    QSignalSpy resets(&followed.model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&followed.model, &QAbstractItemModel::rowsInserted);
    // A load replaces every project at once; the model tells views with a single reset and no row
    // insertions, and afterwards shows P and Q as its two top rows.
    ASSERT_TRUE(pm.Load());
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(followed.model.rowCount(), 2);
}
