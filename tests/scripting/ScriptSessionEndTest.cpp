// The program asked to end (the session's end, Exit) while a script runs: the script stops, the
// script editor closes without its question, everything is saved as Exit saves it.
#include "core/IniFile.h"
#include "platform/prompts/Prompts.h"
#include "tests/scripting/MainWindowFixture.h"
#include "tests/support/Controls.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

namespace {

class ScriptSessionEnd : public main_window_fixture::MainWindowScripts,
                         public ::testing::WithParamInterface<bool> {
protected:
    void TearDown() override
    {
        MainWindowScripts::TearDown();
        // The program's end stopped every event loop; one turn of the application's own loop lets
        // the next test's loops run again.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
    // Processes events until 'done' or a generous deadline.
    static bool waitFor(const std::function<bool()>& done)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
    // Calls 'end' once a script is running (the user's Exit or the session's end during the run).
    void whileRunning(const std::function<void()>& end)
    {
        auto* timer = new QTimer(frm.get());
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, frm.get(), [timer, end, this] {
            if (!frm->PaxScripter->running())
                return;
            timer->stop();
            timer->deleteLater();
            end();
        });
        timer->start();
    }
    bool settingsSaved() const
    {
        const core::IniFile ini(m_dir.file(QStringLiteral("Vardelle.ini")));
        return !ini.ReadString(QStringLiteral("Options"), QStringLiteral("CloseTime")).isEmpty();
    }
};

TEST_P(ScriptSessionEnd, SessionEndStopsARunningScriptAndSavesAsExitDoes)
{
    const bool fromEditor = GetParam();
    {
        const QString file = m_dir.file(QStringLiteral("Scripts/busy.js"));
        testing_support::writeFile(file, "Log.WriteLog(\"busy\");\nvar n = 0;\nwhile (true) { n++; }\n");
        QFile::remove(m_dir.file(QStringLiteral("Vardelle.ini")));
        // The signal arrives while the script runs (handled once the Stop window lets events through).
        whileRunning([this] { frm->sessionEnd(); });
        bool editorAsked = false;
        if (fromEditor) {
            auto editor = frm->makeScriptEditor();
            prompts::Prompts::setUnattended(true);
            auto* text = testing_support::control<scripting::ScriptTextEdit>(*editor, "Editor");
            text->setPlainText(QStringLiteral("var n = 0;\nwhile (true) { n++; }\n"));
            text->document()->setModified(true);
            testing_support::control<QComboBox>(*editor, "cbLanguage")->setCurrentIndex(3);
            QTimer::singleShot(0, editor.get(), [&] { editor->runScript(); });
            editor->exec();
            EXPECT_FALSE(editor->isVisible());
        } else {
            runScript(file, 1);
        }
        EXPECT_EQ(frm->PaxScripter->scripter().state(), script::Scripter::State::Terminated);
        EXPECT_TRUE(errors.empty());
        EXPECT_TRUE(waitFor([this] { return frm->isEnding(); })) << "the program did not go on to end";
        EXPECT_TRUE(settingsSaved());
        for (const QString& asked : prompts::Prompts::takeAsked())
            editorAsked = editorAsked || asked.startsWith(QLatin1String("unanswered Script Editor:"));
        prompts::Prompts::reset();
        EXPECT_FALSE(editorAsked) << "the script editor asked its question";
        EXPECT_FALSE(frm->PaxScripter->running());
    }
}

INSTANTIATE_TEST_SUITE_P(FromRunScriptAndFromTheEditor, ScriptSessionEnd, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& test) {
                             return std::string(test.param ? "ScriptEditor" : "RunScript");
                         });

TEST_F(ScriptSessionEnd, ExitWhileAScriptShowsBoxesStopsItAndExits)
{
    const QString file = m_dir.file(QStringLiteral("Scripts/boxes.pp"));
    testing_support::writeFile(file, "begin\n  while True do ShowMessage('again');\nend.\n");
    QFile::remove(m_dir.file(QStringLiteral("Vardelle.ini")));
    whileRunning([this] { frm->exitProgram(); });
    runScript(file, 1);
    EXPECT_EQ(frm->PaxScripter->scripter().state(), script::Scripter::State::Terminated);
    EXPECT_TRUE(waitFor([this] { return frm->isExiting(); }));
    EXPECT_TRUE(settingsSaved());
    EXPECT_TRUE(frm->PaxScripter->openBoxes().isEmpty());
}

} // namespace
