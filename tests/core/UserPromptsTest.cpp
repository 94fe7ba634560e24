// The model reaches the user only through the prompts the program lends it: questions, messages and
// the busy state; without prompts it asks nobody.
#include "core/UserPrompts.h"

#include "core/Log.h"
#include "core/projects/ProjectHost.h"
#include "tests/core/notebook/NotebookFixture.h"
#include "tests/core/projects/ProjectsFixture.h"

#include <gtest/gtest.h>

namespace {

struct RecordedPrompts : core::UserPrompts {
    bool answer = false;
    QStringList questions;
    QStringList messages;
    QStringList busy; // "on" and "off" in the order they came
    bool confirm(const QString& question) override
    {
        questions << question;
        return answer;
    }
    void message(const QString& text) override { messages << text; }
    void setBusy(bool on) override { busy << (on ? QStringLiteral("on") : QStringLiteral("off")); }
};

// Lends the prompts for one test.
struct Lent {
    explicit Lent(core::UserPrompts* p) { core::setUserPrompts(p); }
    ~Lent() { core::setUserPrompts(nullptr); }
};

} // namespace

TEST(UserPrompts, WithoutPromptsNoQuestionIsAnsweredYesAndMessagesGoToTheLog)
{
    TLog* old = Log;
    Log = new TLog;
    EXPECT_FALSE(core::confirm(QStringLiteral("Delete?")));
    core::showMessage(QStringLiteral("disk full"));
    EXPECT_TRUE(Log->lines().join('\n').contains(QStringLiteral("disk full")));
    { core::BusyScope busy; } // nothing to show it on
    delete Log;
    Log = old;
}

TEST(UserPrompts, ATaskWithSubTasksIsDeletedOnlyAfterThePromptsItWasGivenSayYes)
{
    using namespace projects_test;
    for (bool answer : {false, true}) {
        TSFProjectManager pm;
        loadFixture(pm, "tree.xml");
        TSFProject* p = pm.Projects().at(0);
        const QStringList before = taskIds(*p);
        RecordedPrompts prompts;
        prompts.answer = answer;
        p->DeleteTask("A", &prompts);
        ASSERT_EQ(prompts.questions.size(), 1);
        EXPECT_EQ(prompts.questions.at(0),
                  "Are you sure you want to delete selected task and all the children tasks?");
        EXPECT_EQ(taskIds(*p) == before, !answer);
    }
}

TEST(UserPrompts, TheProjectsAskOnlyThePromptsTheCallerGives)
{
    using namespace projects_test;
    TSFProjectManager pm;
    loadFixture(pm, "tree.xml");
    TSFProject* p = pm.Projects().at(0);
    const QStringList before = taskIds(*p);
    // The program's prompts are not asked behind the caller's back: without prompts of its own
    // the question has no answer, and the task stays.
    RecordedPrompts programs;
    programs.answer = true;
    Lent lent(&programs);
    p->DeleteTask("A");
    EXPECT_TRUE(programs.questions.isEmpty());
    EXPECT_EQ(taskIds(*p), before);
}

class PromptsNotebook : public notebook_test::NotebookTest {};

TEST_F(PromptsNotebook, PackingShowsTheBusyStateOnceAndEndsIt)
{
    makeWork();
    RecordedPrompts prompts;
    Lent lent(&prompts);
    nb->Close();
    ASSERT_TRUE(QFile::exists(notes(QStringLiteral("Work.vrk"))));
    EXPECT_EQ(prompts.busy, QStringList({"on", "off"}));
    EXPECT_TRUE(prompts.questions.isEmpty());
}

TEST(UserPrompts, ABusyStateEndsWhereItBeganWhenThePromptsChangeMeanwhile)
{
    RecordedPrompts first;
    RecordedPrompts second;
    {
        Lent lent(&first);
        core::BusyScope busy;
        core::setUserPrompts(&second);
    }
    EXPECT_EQ(first.busy, QStringList({"on", "off"}));
    EXPECT_TRUE(second.busy.isEmpty());
}
