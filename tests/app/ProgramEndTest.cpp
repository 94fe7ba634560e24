// The program's end on its own: what Exit, the session's end, the drive question and the automatic save
// do in which order, a failing step, what could not be saved, and an end while a script runs.
#include "app/ProgramEnd.h"
#include "core/Error.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "tests/support/TempDir.h"
#include "widgets/Prompts.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QWidget>

using widgets::Prompts;

namespace {

// The names a complete end records in order, with the notebook saved packed and no "stop script"
// because no script runs; expectations write it as "%saved".
const QString kSaved = QStringLiteral("note notebook(packed) settings stop projects recycle hide quit");

// Each test starts the core on a fresh temporary program folder with prompts unattended, and
// TearDown resets the prompts and the global CloseWithoutSaving so that a case that sets them does
// not carry into the next.
class ProgramEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        core::setProgramFolder(m_dir.path());
        core::startCore();
        Prompts::setUnattended(true);
    }
    void TearDown() override
    {
        Prompts::reset();
        CloseWithoutSaving = false;
        core::finishCore();
    }

    // Each step notes its name in 'done'; 'also' runs inside the named step (to fail it, say).
    ProgramEnd::Steps steps()
    {
        // note(name) builds a step that first appends its name and then runs the m_also hook of
        // that name. A hook can therefore throw, or call back into ProgramEnd, in the middle of
        // that step, after the step is already recorded.
        auto note = [this](const char* name) {
            return [this, name] {
                m_done << QLatin1String(name);
                if (const auto it = m_also.find(QLatin1String(name)); it != m_also.end())
                    it->second();
            };
        };
        ProgramEnd::Steps s;
        s.saveOpenNote = note("note");
        // Records "notebook(packed)" or "notebook" by the flag but looks up its hook under
        // "notebook" in both cases. The cases show Exit asks for the packed save and deactivated()
        // for the plain one.
        s.saveNotebook = [this](bool pack) {
            m_done << (pack ? QStringLiteral("notebook(packed)") : QStringLiteral("notebook"));
            if (const auto it = m_also.find(QStringLiteral("notebook")); it != m_also.end())
                it->second();
        };
        s.saveSettings = note("settings");
        s.saveProjects = note("projects");
        s.saveRecycle = note("recycle");
        // These read the fixture fields at each call, so a test can change m_loading or
        // m_scriptRuns between calls on the same ProgramEnd.
        s.loadingNotebook = [this] { return m_loading; };
        s.scriptRunning = [this] { return m_scriptRuns; };
        s.stopScript = note("stop script");
        s.stopWork = note("stop");
        s.hide = note("hide");
        s.quit = note("quit");
        return s;
    }
    // Joined with single spaces so it can be compared with kSaved or a case's expected string.
    QString done() const { return m_done.join(QLatin1Char(' ')); }
    QString log() const { return Log->Text(); }

    // m_window is declared before m_end, so the window exists when m_end is built and is destroyed
    // after it. The step lambdas only touch m_done and m_also when a step runs, so it does not
    // matter that those members are declared after m_end.
    testing_support::TempDir m_dir;
    QWidget m_window;
    ProgramEnd m_end{steps(), &m_window};
    QStringList m_done;
    std::map<QString, std::function<void()>> m_also;
    bool m_loading = false;
    bool m_scriptRuns = false;
};

// One row of the parameterised test.
struct EndCase {
    const char* name;
    // Set into the global before 'run'. closeWithoutSavingAfter is the value it must have
    // afterwards; the drive-gone close sets it to true.
    bool closeWithoutSaving;
    // The button the drive question is answered with, when it is asked.
    QMessageBox::StandardButton answer;
    // 'done' is the expected step string, where "%saved" expands to kSaved. 'closed' is the
    // expected isClosed().
    std::function<void(ProgramEnd&)> run;
    const char* done;
    bool closed;
    bool closeWithoutSavingAfter;
};

class Ends : public ProgramEndTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(Ends, SaveInTheirOrder)
{
    const EndCase& c = GetParam();
    CloseWithoutSaving = c.closeWithoutSaving;
    // NoButton queues no answer. Because pendingAnswers() must be 0 at the end, a queued answer
    // must be used up, so the drive question is asked exactly in the cases that give one.
    if (c.answer != QMessageBox::NoButton)
        Prompts::setNextAnswer(c.answer);
    c.run(m_end);
    // For example, "%saved" becomes "note notebook(packed) … hide quit", and "stop hide quit"
    // stays as it is.
    EXPECT_EQ(done().toStdString(), QString::fromLatin1(c.done).replace(QStringLiteral("%saved"), kSaved).toStdString());
    EXPECT_EQ(m_end.isClosed(), c.closed);
    EXPECT_EQ(CloseWithoutSaving, c.closeWithoutSavingAfter);
    EXPECT_EQ(Prompts::pendingAnswers(), 0);
}

// The last argument names each instance after EndCase::name.
INSTANTIATE_TEST_SUITE_P(
    Cases, Ends,
    ::testing::Values(
        EndCase{"Exit", false, QMessageBox::NoButton, [](ProgramEnd& e) { e.exit(); }, "%saved", true, false},
        EndCase{"SessionEnd", false, QMessageBox::NoButton, [](ProgramEnd& e) { e.sessionEnd(); }, "%saved", true, false},
        // Nothing may be written any more (the program's drive is gone).
        EndCase{"SessionEndWithoutSaving", true, QMessageBox::NoButton, [](ProgramEnd& e) { e.sessionEnd(); },
                "stop hide quit", true, true},
        EndCase{"DriveGoneClosed", false, QMessageBox::Yes, [](ProgramEnd& e) { e.programFileMissing(); },
                "stop hide quit", true, true},
        EndCase{"DriveGoneKeptOpen", false, QMessageBox::No, [](ProgramEnd& e) { e.programFileMissing(); }, "", false,
                false},
        EndCase{"Autosave", false, QMessageBox::NoButton, [](ProgramEnd& e) { e.deactivated(); }, "note notebook",
                false, false},
        EndCase{"SecondExit", false, QMessageBox::NoButton,
                [](ProgramEnd& e) {
                    // Once the first Exit has closed the program, every later request adds no
                    // step, so kSaved appears once.
                    e.exit();
                    e.exit();
                    e.sessionEnd();
                    e.deactivated();
                    e.programFileMissing();
                },
                "%saved", true, false}),
    [](const ::testing::TestParamInfo<EndCase>& p) { return std::string(p.param.name); });

// The note step records the name before the hook throws, so the full list still shows. A
// core::Error is logged under "Exit:" and a std::runtime_error under its step's name.
TEST_F(ProgramEndTest, AStepThatFailsIsLoggedAndTheOthersStillRun)
{
    m_also[QStringLiteral("notebook")] = [] { throw core::Error(QStringLiteral("the disk is full")); };
    m_also[QStringLiteral("projects")] = [] { throw std::runtime_error("no projects"); };
    m_end.exit();
    EXPECT_EQ(done(), kSaved);
    EXPECT_TRUE(log().contains(QStringLiteral("\t Exit: the disk is full"))) << log().toStdString();
    EXPECT_TRUE(log().contains(QStringLiteral("\t Save projects: no projects"))) << log().toStdString();
}

// What Exit could not save is told once, in one box, after the last save and before the window goes;
// the session's end tells the log alone.
TEST_F(ProgramEndTest, WhatTheEndCouldNotSaveIsToldOnceOrLogged)
{
    // The same two reports are given under Exit and under the session's end, and the resulting
    // step orders differ.
    const struct {
        const char* how;
        std::function<void(ProgramEnd&)> end;
        const char* done;
    } cases[] = {
        {"Exit", [](ProgramEnd& e) { e.exit(); },
         "note notebook(packed) settings stop projects recycle box:Settings not saved\n\nRecycle not saved hide quit"},
        {"the session's end", [](ProgramEnd& e) { e.sessionEnd(); }, "note notebook(packed) settings stop projects recycle hide quit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        m_done.clear();
        // A fresh ProgramEnd for each case; the hooks capture it by reference.
        ProgramEnd end(steps(), &m_window);
        m_also[QStringLiteral("settings")] = [&] { end.reportNotSaved(QStringLiteral("Settings not saved")); };
        m_also[QStringLiteral("recycle")] = [&] { end.reportNotSaved(QStringLiteral("Recycle not saved")); };
        // The box's text goes into m_done so that its place in the order is checked: after
        // "recycle" and before "hide". Its text joins both reports, separated by a blank line.
        Prompts::setNextDialog([this](QDialog& box) {
            EXPECT_EQ(box.objectName(), QStringLiteral("NotSavedAtExit"));
            EXPECT_EQ(box.parentWidget(), &m_window);
            m_done << QStringLiteral("box:") + static_cast<QMessageBox&>(box).text();
            return int(QDialog::Accepted);
        });
        c.end(end);
        EXPECT_EQ(done().toStdString(), c.done);
        EXPECT_TRUE(log().contains(QStringLiteral("\t Settings not saved"))) << log().toStdString();
        EXPECT_TRUE(log().contains(QStringLiteral("\t Recycle not saved"))) << log().toStdString();
        // A box handled by setNextDialog is not counted among the asked prompts.
        EXPECT_EQ(Prompts::takeAsked().size(), 0);
        // Prompts::reset clears unattended mode, so it is switched on again for the next case.
        Prompts::reset();
        Prompts::setUnattended(true);
    }
}

// The session ends while Exit still saves (a question of a save was open): nobody is there for the box.
TEST_F(ProgramEndTest, TheSessionEndingDuringExitShowsNoBox)
{
    // std::exchange lets the hook act only on its first call. If the nested session end runs the
    // notebook step again, it neither reports nor re-enters.
    bool once = true;
    m_also[QStringLiteral("notebook")] = [&] {
        if (!std::exchange(once, false))
            return;
        m_end.reportNotSaved(QStringLiteral("Notebook not saved"));
        m_end.sessionEnd();
    };
    m_end.exit();
    EXPECT_TRUE(m_end.isEnding());
    EXPECT_TRUE(m_end.isClosed());
    EXPECT_EQ(Prompts::takeAsked(), QStringList());
    EXPECT_TRUE(log().contains(QStringLiteral("\t Notebook not saved"))) << log().toStdString();
    // Two ends were asked for, yet the program quits once.
    EXPECT_EQ(m_done.filter(QStringLiteral("quit")).size(), 1);
}

TEST_F(ProgramEndTest, WhileTheProgramRunsEachFileNotSavedHasItsBox)
{
    // Without an end in progress, each report becomes its own prompt, which the unattended prompts
    // record as unanswered, and it is also logged.
    m_end.reportNotSaved(QStringLiteral("Note not saved"));
    m_end.reportNotSaved(QStringLiteral("Tasks not saved"));
    EXPECT_EQ(Prompts::takeAsked(), (QStringList{QStringLiteral("unanswered Vardelle: Note not saved"),
                                                 QStringLiteral("unanswered Vardelle: Tasks not saved")}));
    EXPECT_TRUE(log().contains(QStringLiteral("\t Note not saved")));
    EXPECT_TRUE(m_done.isEmpty());
}

// Exit or the session's end while a script runs stops the script and saves nothing yet; once the script
// has returned, the end goes on, and the session's end wins over an Exit asked for meanwhile.
TEST_F(ProgramEndTest, AnEndWhileAScriptRunsWaitsForTheScript)
{
    const struct {
        const char* how;
        std::function<void(ProgramEnd&)> asked;
        bool ending;
    } cases[] = {
        {"Exit", [](ProgramEnd& e) { e.exit(); }, false},
        {"the session's end", [](ProgramEnd& e) { e.sessionEnd(); }, true},
        {"the session's end, then Exit", [](ProgramEnd& e) { e.sessionEnd(); e.exit(); }, true},
        {"Exit, then the session's end", [](ProgramEnd& e) { e.exit(); e.sessionEnd(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        m_done.clear();
        // Set before the request so scriptRunning() answers true when the end checks it.
        m_scriptRuns = true;
        ProgramEnd end(steps(), &m_window);
        c.asked(end);
        EXPECT_TRUE(end.waitsForScript());
        EXPECT_FALSE(end.isClosed());
        EXPECT_FALSE(m_done.filter(QStringLiteral("stop script")).isEmpty());
        // Every recorded step is "stop script", so nothing was saved while the script runs.
        EXPECT_EQ(m_done.filter(QStringLiteral("stop script")).size(), m_done.size()) << done().toStdString();
        m_done.clear();
        m_scriptRuns = false;
        // The end resumes only after this; qWaitFor runs the event loop for up to 60 s until the
        // program closes.
        end.scriptRunEnded();
        EXPECT_TRUE(QTest::qWaitFor([&] { return end.isClosed(); }, 60000));
        EXPECT_EQ(done(), kSaved);
        // True whenever the session's end was asked for, whether before or after Exit; isExiting()
        // is true in all four cases.
        EXPECT_EQ(end.isEnding(), c.ending);
        EXPECT_TRUE(end.isExiting());
        EXPECT_FALSE(end.waitsForScript());
    }
}

TEST_F(ProgramEndTest, AScriptThatEndsWithNoEndAskedForEndsNothing)
{
    // processEvents lets any continuation queued by scriptRunEnded run before the checks.
    m_end.scriptRunEnded();
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_end.isClosed());
    EXPECT_TRUE(m_done.isEmpty());
}

// The close button only hides the window while the program runs; once it ends, closing goes on ending it.
TEST_F(ProgramEndTest, TheCloseButtonEndsTheProgramOnlyWhileItEnds)
{
    // Before an end, closing is not an end and runs no step. After exit(), m_done is cleared, so
    // the empty list after the second query shows closing started no second end.
    EXPECT_FALSE(m_end.closeEndsProgram());
    EXPECT_TRUE(m_done.isEmpty());
    m_end.exit();
    m_done.clear();
    EXPECT_TRUE(m_end.closeEndsProgram());
    EXPECT_TRUE(m_done.isEmpty()) << "ended once";
}

TEST_F(ProgramEndTest, NoAutosaveWhileANotebookIsReadOrAfterTheEnd)
{
    // Three blocks are checked in turn: a notebook being read, CloseWithoutSaving, and an end
    // already done. The steps of sessionEnd itself are cleared before the last deactivation.
    m_loading = true;
    m_end.deactivated();
    EXPECT_TRUE(m_done.isEmpty());
    m_loading = false;
    CloseWithoutSaving = true;
    m_end.deactivated();
    EXPECT_TRUE(m_done.isEmpty());
    CloseWithoutSaving = false;
    m_end.sessionEnd();
    m_done.clear();
    m_end.deactivated();
    EXPECT_TRUE(m_done.isEmpty());
}

} // namespace
