// The main window's start-up hands scripts its objects, and Run Script runs the chosen file.
#include "app/EditorPanel.h"
#include "app/Main.h"
#include "app/WorkspaceEditor.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "tests/scripting/MainWindowFixture.h"
#include "tests/support/TempDir.h"
#include "widgets/Prompts.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QMessageBox>

namespace {

// Adds nothing to the fixture; m_dir, frm, runScript, errors and loggedSince all come from
// MainWindowScripts.
class StartupScripts : public main_window_fixture::MainWindowScripts {};

// The script joins each object's ClassName, the notebook's file name and one comparison into a
// single log line, so a single expected string checks every name at once.
TEST_F(StartupScripts, ScriptsSeeTheWindowsObjectsByTheirNames)
{
    const QString file = m_dir.file(QStringLiteral("Scripts/names.js"));
    // The Notes folder path is pasted into the script as a string literal, so the comparison logs
    // true only when UserFolder equals that path exactly.
    testing_support::writeFile(file, "Log.WriteLog(NoteBook.ClassName() + \" \" + Recycle.ClassName() + \" \" +\n"
                                     "  ReminderCollection.ClassName() + \" \" + PM.ClassName() + \" \" + Editor.ClassName() + \" \" +\n"
                                     "  Tree.ClassName() + \" \" + NoteBook.FileName + \" \" + (UserFolder == \"" +
                                         m_dir.file(QStringLiteral("Notes")).toUtf8() + "\"));\n");
    // The log's count before the run lets loggedSince(from) return only the lines this script
    // added.
    const int from = Log->Count();
    runScript(file, 1);
    // errors[0] is read only when the list is not empty; reading it on an empty list would be out
    // of range.
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0].toString().toStdString());
    EXPECT_EQ(loggedSince(from),
              QStringList{QStringLiteral("TNoteBook TNoteBook TReminderCollection TSFProjectManager TRichViewEdit "
                                         "TTreeView %1 true")
                              .arg(frm->NoteBook->FileName())});
}

// Cancelling the chooser still leaves a Scripts folder behind, and the one prompt names that
// folder and the whole filter list.
TEST_F(StartupScripts, RunScriptGoesByTheFilterAndMakesTheScriptsFolder)
{
    EXPECT_FALSE(QFileInfo::exists(m_dir.file(QStringLiteral("Scripts"))));
    // An empty file name makes the chooser answer as if the user cancelled.
    widgets::Prompts::setNextFileName(QString());
    frm->chooseAndRunScript();
    EXPECT_TRUE(QFileInfo(m_dir.file(QStringLiteral("Scripts"))).isDir());
    EXPECT_EQ(widgets::Prompts::takeAsked(),
              QStringList{QStringLiteral("Run Script: ") + m_dir.file(QStringLiteral("Scripts")) +
                          QStringLiteral(" [All scripts (*.pax *.pp *.pc *.pb *.js);;paxPascal (*.pp);;paxC (*.pc);;"
                                         "paxBasic (*.pb);;JavaScript (*.js)]")});

    // Pascal text in a file named .js: run as Pascal under its own filter, a compile error under "All scripts".
    const QString pascal = m_dir.file(QStringLiteral("Scripts/pascal.js"));
    testing_support::writeFile(pascal, "begin Log.WriteLog('pp via filter'); end.");
    const int from = Log->Count();
    // The second argument picks the filter, counted from one: 2 is paxPascal, so the .js file runs
    // as Pascal and logs its line.
    runScript(pascal, 2);
    EXPECT_EQ(loggedSince(from), QStringList{QStringLiteral("pp via filter")});
    EXPECT_TRUE(errors.empty());
    // Under 1, All scripts, the same text is taken by its .js ending and fails to compile.
    runScript(pascal, 1);
    // ASSERT stops the test here so errors[0] below is never read from an empty list.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].module, QStringLiteral("MainScript"));
    EXPECT_EQ(errors[0].line, 1);

    const QString text = m_dir.file(QStringLiteral("Scripts/notes.txt"));
    testing_support::writeFile(text, "Log.WriteLog(\"no\");");
    runScript(text, 1);
    // from was taken before both runs, so only the earlier Pascal line is expected: the .txt file
    // matches no script filter and runs nothing.
    EXPECT_EQ(loggedSince(from), QStringList{QStringLiteral("pp via filter")});
    // The error count is unchanged, so the unrun text file adds no error either.
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(StartupScripts, AScriptFileThatCannotBeReadIsToldInAPAXScriptBox)
{
    const QString file = m_dir.file(QStringLiteral("Scripts/absent.pp"));
    const QString told = "Cannot open file \"" + file + "\". No such file or directory";
    const int from = Log->Count();
    // scriptFilters().value(1) is passed as the chosen filter along with the missing file's name;
    // the OK answer is for the box that follows.
    widgets::Prompts::setNextFileName(file, scripting::ScriptHost::scriptFilters().value(1));
    widgets::Prompts::setNextAnswer(QMessageBox::Ok);
    frm->chooseAndRunScript();
    // mid(1) drops the first prompt, the file chooser, and leaves the box that reports the open
    // failure.
    EXPECT_EQ(widgets::Prompts::takeAsked().mid(1), QStringList{"PAXScript: " + told});
    // The open failure is also written to the log, unlike the compile errors checked in the
    // StartupScriptsBox tests below.
    EXPECT_EQ(loggedSince(from), QStringList{told});
    EXPECT_TRUE(errors.empty());
}

TEST_F(StartupScripts, TheNoteInTheEditorIsWrittenBeforeTheScriptReadsIt)
{
    ASSERT_TRUE(frm->addNoteUnderRoot(QStringLiteral("Seen")));
    const QString id = frm->selectedNoteId();
    ASSERT_FALSE(id.isEmpty());
    frm->openSelectedNote();
    // The text is only typed into the editor, so the script's check of the size of the note file
    // can only come out True if the window writes the note to disk before running the script.
    frm->editorPanel()->editor()->insertText(QStringLiteral("typed text"));
    const QString file = m_dir.file(QStringLiteral("Scripts/size.pb"));
    testing_support::writeFile(file, QStringLiteral("Log.WriteLog GetFileSize(NoteBook.GetFilePath(\"%1\")) > 0").arg(id).toUtf8());
    const int from = Log->Count();
    runScript(file, 1);
    EXPECT_EQ(loggedSince(from), QStringList{QStringLiteral("True")}) << (errors.empty() ? "" : errors[0].toString().toStdString());
    // After the note is written, the editor is expected to show it again with the typed text.
    EXPECT_TRUE(frm->editorPanel()->editor()->toPlainText().contains(QLatin1String("typed text"))) << "the note is shown again";
}

// Starts a main window in a fresh program folder and runs a script file through Run Script,
// pressing OK on the one box it is to show. Gives that box's "title: text" and the lines the log gained.
QString runFromMenu(const QString& name, const QByteArray& text, int* logged)
{
    testing_support::TempDir dir;
    // The program folder is set before startCore so the core works inside the temporary folder.
    core::setProgramFolder(dir.path());
    core::startCore();
    QStringList asked;
    {
        // The inner block destroys the window before finishCore runs below.
        MainWindow frm;
        frm.startUp({});
        const QString file = dir.file(QStringLiteral("Scripts/") + name);
        testing_support::writeFile(file, text);
        widgets::Prompts::setNextFileName(file);
        widgets::Prompts::setNextAnswer(QMessageBox::Ok);
        // Anything more is refused at once, and noted.
        widgets::Prompts::setUnattended(true);
        const int lines = Log->Count();
        frm.chooseAndRunScript();
        *logged = Log->Count() - lines;
        asked = widgets::Prompts::takeAsked();
        // Zero pending answers shows that the queued OK was used up by a box.
        EXPECT_EQ(widgets::Prompts::pendingAnswers(), 0);
        // The reset clears unattended mode and any queued answers before the next test runs.
        widgets::Prompts::reset();
    }
    core::finishCore();
    EXPECT_EQ(asked.size(), 2) << asked.join(QLatin1Char('\n')).toStdString();
    // value(1) gives an empty string instead of failing if fewer than two prompts were asked.
    return asked.value(1);
}

TEST(StartupScriptsBox, ScriptErrorsShowInAPAXScriptBoxAndAreNotLogged)
{
    int logged = -1;
    const QString seen = runFromMenu(QStringLiteral("bad.pc"), "Log.WriteLog(\"a\");\nLog.WriteLog(;\n", &logged);
    EXPECT_TRUE(seen.startsWith(QLatin1String("PAXScript: "))) << seen.toStdString();
    EXPECT_TRUE(seen.contains(QLatin1String("Module: MainScript\nLine 2: Log.WriteLog(;"))) << seen.toStdString();
    EXPECT_EQ(logged, 0) << "nothing is logged";
}

TEST(StartupScriptsBox, ShowMessageOfAScriptRunFromTheMenuShowsABox)
{
    int logged = -1;
    const QString seen = runFromMenu(QStringLiteral("hello.js"), "ShowMessage(\"hello from a script\");\n", &logged);
    // The box from ShowMessage carries the program's name as its title.
    EXPECT_EQ(seen, QStringLiteral("Vardelle: hello from a script"));
}

} // namespace
