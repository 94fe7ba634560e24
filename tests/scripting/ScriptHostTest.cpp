// The script host: choosing the language, running files, errors, TerminateScript, Stop, and what a run leaves behind.
#include "ScriptFixture.h"

#include "core/Error.h"

#include <QApplication>
#include <QPushButton>
#include <QProgressDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <cstdio>

using namespace script_fixture;
using scripting::ScriptChoice;
using scripting::ScriptHost;

// Each row pairs a filter value and a path with what should run. With filter 1 the extension
// decides, in any letter case: "a.PC" gives paxC, ".pax" gives a project, and an unknown extension
// or none ("/s/pp") gives Nothing. A dot in a folder name ("/s.pp/file") does not count. Filters 2
// to 5 force Pascal, C, Basic and JavaScript whatever the extension, and 0 and 6 run nothing.
TEST(ScriptChoice, FilterAndExtensionDecideWhatRuns)
{
    struct Row {
        int filter;
        const char* file;
        ScriptChoice::Kind kind;
        const char* language;
    };
    const Row rows[] = {
        {1, "/s/a.pp", ScriptChoice::File, "paxPascal"},
        {1, "/s/a.PC", ScriptChoice::File, "paxC"},
        {1, "/s/a.pb", ScriptChoice::File, "paxBasic"},
        {1, "/s/hello.JS", ScriptChoice::File, "paxJavaScript"},
        {1, "/s/demo.pax", ScriptChoice::Project, ""},
        {1, "/s/notes.txt", ScriptChoice::Nothing, ""},
        {1, "/s/pp", ScriptChoice::Nothing, ""},
        {1, "/s.pp/file", ScriptChoice::Nothing, ""},
        {2, "/s/pascal.js", ScriptChoice::File, "paxPascal"},
        {3, "/s/x.txt", ScriptChoice::File, "paxC"},
        {4, "/s/x.pax", ScriptChoice::File, "paxBasic"},
        {5, "/s/x", ScriptChoice::File, "paxJavaScript"},
        {0, "/s/a.pp", ScriptChoice::Nothing, ""},
        {6, "/s/a.pp", ScriptChoice::Nothing, ""},
    };
    for (const Row& r : rows) {
        const ScriptChoice c = ScriptHost::choose(r.filter, QString::fromUtf8(r.file));
        EXPECT_EQ(c.kind, r.kind) << r.filter << " " << r.file;
        EXPECT_EQ(c.language, QString::fromUtf8(r.language)) << r.filter << " " << r.file;
    }
    // The first filter lists exactly the five extensions that filter 1 accepts.
    EXPECT_EQ(ScriptHost::scriptFilters().size(), 5);
    EXPECT_EQ(ScriptHost::scriptFilters().first(), QStringLiteral("All scripts (*.pax *.pp *.pc *.pb *.js)"));
}

TEST_F(ScriptTest, AScriptFileRunsAsMainScriptAndErrorsNameTheLine)
{
    const QString file = m_dir.file(QStringLiteral("Scripts/add.pp"));
    // The file has CRLF line ends and the UTF-8 bytes of "é". The expected message shows both are
    // read correctly, and that note "0" is named after the notebook, "Work".
    testing_support::writeFile(file, "begin\r\n  Log.WriteLog('h\xc3\xa9llo ' + NoteBook.GetNoteName('0'));\r\nend.\r\n");
    EXPECT_TRUE(host->runScriptFile(file, QStringLiteral("paxPascal"))) << lastError().toStdString();
    EXPECT_EQ(logged(), QStringList{QStringLiteral("h\u00e9llo Work")});
    // The script's module is named MainScript, not after its file, and it is the only module left
    // after the run.
    EXPECT_EQ(host->scripter().modules(), QStringList{QStringLiteral("MainScript")});

    // The whole module compiles before anything runs: nothing is logged.
    testing_support::writeFile(file, "Log.WriteLog(\"first\");\nx = ;\n");
    EXPECT_FALSE(host->runScriptFile(file, QStringLiteral("paxJavaScript")));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].kind, script::ScriptError::Kind::Compile);
    EXPECT_EQ(errors[0].module, QStringLiteral("MainScript"));
    EXPECT_EQ(errors[0].line, 2);
    EXPECT_EQ(errors[0].lineText, QStringLiteral("x = ;"));
    // The single line is the earlier run's message; the failed script added none.
    EXPECT_EQ(logged().size(), 1);
    EXPECT_TRUE(ScriptHost::errorText(errors[0]).contains(QLatin1String("Module: MainScript\nLine 2: x = ;")));
}

TEST_F(ScriptTest, FailuresOutsideTheScriptAreThrownToTheCaller)
{
    // A missing file and an unknown language name both throw to the caller instead of reaching the
    // error sink. The name must be the full "paxJavaScript".
    EXPECT_THROW(host->runScriptFile(m_dir.file(QStringLiteral("missing.pp")), QStringLiteral("paxPascal")), core::Error);
    testing_support::writeFile(m_dir.file(QStringLiteral("a.js")), "Log.WriteLog(\"x\");");
    try {
        host->runScriptFile(m_dir.file(QStringLiteral("a.js")), QStringLiteral("JavaScript"));
        FAIL();
    } catch (const script::EngineError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unregistered language JavaScript"));
    }
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(logged().isEmpty());
}

TEST_F(ScriptTest, TerminateScriptEndsTheScriptQuietlyInEachLanguage)
{
    // One script for each language, in kLanguages order. In JavaScript TerminateScript is called
    // inside a function, and it still ends the whole script, so "b" is never logged.
    const char* const scripts[] = {
        "begin\n  Log.WriteLog('a');\n  TerminateScript;\n  Log.WriteLog('b');\nend.",
        "Log.WriteLog \"a\"\nTerminateScript\nLog.WriteLog \"b\"",
        "Log.WriteLog(\"a\");\nTerminateScript();\nLog.WriteLog(\"b\");",
        "function f() { TerminateScript(); }\nLog.WriteLog(\"a\");\nf();\nLog.WriteLog(\"b\");",
    };
    for (int i = 0; i < 4; ++i) {
        // Clearing the log lets each language's check see only its own "a".
        Log->Clear();
        // TerminateScript is no error: run returns true, and only the state Terminated tells this
        // run apart from a normal finish.
        EXPECT_TRUE(run(QLatin1String(kLanguages[i]), QLatin1String(scripts[i]))) << lastError().toStdString();
        EXPECT_EQ(host->scripter().state(), script::Scripter::State::Terminated) << kLanguages[i];
        EXPECT_EQ(logged(), QStringList{QStringLiteral("a")}) << kLanguages[i];
    }
    EXPECT_TRUE(errors.empty());
    // The next run starts afresh.
    EXPECT_TRUE(run(QStringLiteral("paxPascal"), QStringLiteral("begin Log.WriteLog('c'); end.")));
    // The Terminated state does not carry over; a plain run after it ends as Finished.
    EXPECT_EQ(host->scripter().state(), script::Scripter::State::Finished);
}

TEST_F(ScriptTest, ObjectsAreReadWhenTheScriptRuns)
{
    // The fixture's noteBook getter reads nb.get() on every call, so each run sees whatever nb
    // holds at that moment.
    const QString script = QStringLiteral("Log.WriteLog NoteBook.FileName");
    EXPECT_TRUE(run(QStringLiteral("paxBasic"), script)) << lastError().toStdString();
    auto other = std::make_unique<TNoteBook>();
    other->NewNotebook(UserFolder + QStringLiteral("/Other/Other.ntb"));
    // After the swap the same script names Other.ntb, although it was written while Work.ntb was
    // current.
    std::swap(nb, other);
    EXPECT_TRUE(run(QStringLiteral("paxBasic"), script)) << lastError().toStdString();
    // With nb empty the getter wraps a null pointer, which the Basic script sees as Nothing.
    nb.reset();
    EXPECT_TRUE(run(QStringLiteral("paxBasic"), QStringLiteral("If NoteBook Is Nothing Then Log.WriteLog \"none\"")))
        << lastError().toStdString();
    EXPECT_EQ(logged(), (QStringList{UserFolder + QStringLiteral("/Work/Work.ntb"),
                                     UserFolder + QStringLiteral("/Other/Other.ntb"), QStringLiteral("none")}));
}

TEST_F(ScriptTest, WhatAScriptMadeIsGoneWhenItEnds)
{
    const QString logFile = m_dir.file(QStringLiteral("own.log"));
    // The script creates four objects and frees only P. The count of 0 checked below therefore
    // shows that the host frees L, C and B when the run ends.
    ASSERT_TRUE(run(QStringLiteral("paxPascal"),
                    QStringLiteral("var L: TLog; C: TReminderCollection; B: TButton; P: TSFProjectManager;\nbegin\n"
                                   "  L := TLog.Create;\n  L.FileName := '%1';\n  L.WriteLog('own');\n"
                                   "  C := TReminderCollection.Create;\n  B := TButton.Create(nil);\n"
                                   "  P := TSFProjectManager.Create;\n  P.Free;\n"
                                   "  Log.WriteLog(L.ClassName + ' ' + B.ClassName + ' ' + Editor.ClassName + ' ' + Tree.ClassName);\nend.")
                        .arg(logFile)))
        << lastError().toStdString();
    EXPECT_EQ(logged(), QStringList{QStringLiteral("TLog TButton TRichViewEdit TTreeView")});
    EXPECT_EQ(scripting::ScriptObjects::count(), 0);
    // L wrote its line to its own file before the host freed it.
    EXPECT_TRUE(testing_support::readFile(logFile).contains("own"));
    // The TButton created with no parent was a top-level widget; none of its kind may remain.
    for (QWidget* w : QApplication::allWidgets())
        EXPECT_EQ(qobject_cast<QPushButton*>(w), nullptr) << "the script's button is gone";
    // A script that fails leaves nothing behind either.
    EXPECT_FALSE(run(QStringLiteral("paxJavaScript"), QStringLiteral("var n = TNoteBook.Create();\nn.Nothing();")));
    // The call to a method that does not exist makes the run fail, yet the TNoteBook it created is
    // still freed.
    EXPECT_EQ(scripting::ScriptObjects::count(), 0);
}

TEST_F(ScriptTest, StopEndsAScriptThatDoesNotEnd)
{
    // A delay of 0 shows the Stop window at once, so the timer can find it during the endless
    // loop.
    host->setStopWindowDelay(0);
    bool windowSeen = false;
    QTimer timer;
    timer.setInterval(20);
    // The timer fires only if the host processes events while the script runs. Cancelling the
    // dialog does what the user's Stop press does.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (QProgressDialog* w = host->stopWindow()) {
            windowSeen = w->isVisible() && w->labelText() == QLatin1String("Script running...");
            w->cancel();
        }
    });
    timer.start();
    // The loop never ends by itself, yet run returns true with no error: a Stop ends the run like
    // TerminateScript.
    EXPECT_TRUE(run(QStringLiteral("paxJavaScript"), QStringLiteral("Log.WriteLog(\"start\");\nwhile (true) {}\n")));
    EXPECT_TRUE(windowSeen);
    EXPECT_EQ(host->scripter().state(), script::Scripter::State::Terminated);
    EXPECT_EQ(host->stopWindow(), nullptr) << "the window goes with the run";
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(logged(), QStringList{QStringLiteral("start")});
}

// Stop stays usable above the script's own boxes and ends a loop of boxes at once.
TEST_F(ScriptTest, StopEndsALoopOfMessageBoxes)
{
    host->setStopWindowDelay(0);
    int answered = 0;
    bool pressed = false;
    QElapsedTimer sincePress, total;
    total.start();
    QTimer timer;
    timer.setInterval(20);
    // Every 20 ms this plays the user. After 60 s it forces a stop so that a hang fails instead of
    // blocking the test. Until Stop is pressed, each box is answered so the loop keeps turning.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const QList<QMessageBox*> boxes = host->openBoxes();
        if (total.elapsed() > 60000) {
            host->stopRunning(); // the deadline: the test fails below
            return;
        }
        QProgressDialog* stop = host->stopWindow();
        if (!stop || boxes.isEmpty()) {
            // Once Stop has been pressed, open boxes are left alone, so the host itself must close
            // them and end the loop.
            if (!boxes.isEmpty() && !pressed) {
                ++answered;
                boxes.first()->accept();
            }
            return;
        }
        // A box is open above the Stop window: Stop is pressed as the user presses it.
        if (auto* button = stop->findChild<QPushButton*>()) {
            // The clock starts on the first click only; later ticks click again while a box stays
            // open.
            if (!pressed)
                sincePress.start();
            pressed = true;
            QTest::mouseClick(button, Qt::LeftButton);
        }
    });
    timer.start();
    EXPECT_TRUE(run(QStringLiteral("paxJavaScript"),
                    QStringLiteral("var n = 0;\nwhile (true) {\n  n++;\n  ShowMessage(\"turn \" + n);\n}\n")));
    // The time from the first click until run returned, or -1 when Stop was never pressed.
    const qint64 stopTook = pressed ? sincePress.elapsed() : -1;
    timer.stop();
    EXPECT_TRUE(pressed);
    EXPECT_LT(total.elapsed(), 60000) << "Stop did not end the script";
    EXPECT_EQ(host->scripter().state(), script::Scripter::State::Terminated);
    EXPECT_TRUE(host->openBoxes().isEmpty());
    // The time is recorded and printed but not asserted; only the 60 s deadline fails the test.
    RecordProperty("stop_ms", static_cast<int>(stopTook));
    std::printf("Stop ended the loop of boxes %lld ms after it was pressed (aim: under 2000 ms)\n",
                static_cast<long long>(stopTook));
    // At least one answered box shows the loop had turned before Stop was pressed.
    EXPECT_GE(answered, 1);
}
