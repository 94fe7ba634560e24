// The main window's script commands: the editor runs on the window's scripter and sees its objects; Run Script runs projects.
#include "app/Main.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "scripting/PaxProject.h"
#include "tests/scripting/MainWindowFixture.h"
#include "tests/support/Controls.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QTreeWidget>

class MainScriptEditor : public main_window_fixture::MainWindowScripts {};

TEST_F(MainScriptEditor, RunsOnTheWindowsScripterWithItsObjects)
{
    // The editor is made from the window and freed when the test ends; its script runs on the
    // window's own scripter, as the check of that scripter's modules below shows.
    const std::unique_ptr<scripting::ScriptEditor> editor = frm->makeScriptEditor();
    const auto* reference = testing_support::control<QTreeWidget>(*editor, "ScriptTree");
    bool listed = false;
    for (int i = 0; i < reference->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = reference->topLevelItem(i);
        // Only the "Objects" branch is searched, and listed stays true once the NoteBook entry has
        // been seen.
        for (int j = 0; top->text(0) == QLatin1String("Objects") && j < top->childCount(); ++j)
            listed = listed || top->child(j)->text(0) == QLatin1String("object NoteBook: TNoteBook");
    }
    EXPECT_TRUE(listed);

    // The note count before the run, so the test can check that the script added exactly one note.
    const int notes = frm->NoteBook->NoteCollection()->Count();
    // The text below is Basic, so the language box at index 2 must select a language that runs it
    // without error.
    testing_support::control<QComboBox>(*editor, "cbLanguage")->setCurrentIndex(2);
    testing_support::control<scripting::ScriptTextEdit>(*editor, "Editor")
        ->setPlainText(QStringLiteral("Dim N\nSet N = NoteBook.Add(\"From the editor\", \"0\")\n"
                                      "Log.WriteLog \"added \" & N.Caption"));
    testing_support::click(*editor, "tbRunScript");
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0].toString().toStdString());
    // After the run, the window's scripter holds just the editor's module, named DebugScript.
    EXPECT_EQ(frm->PaxScripter->scripter().modules(), QStringList{QStringLiteral("DebugScript")});
    EXPECT_EQ(frm->NoteBook->NoteCollection()->Count(), notes + 1);
    // A log entry ends with a tab and a space followed by the logged text, so only the end of the
    // last entry is compared.
    EXPECT_TRUE(Log->Strings(Log->Count() - 1).endsWith(QLatin1String("\t added From the editor")));
}

TEST_F(MainScriptEditor, RunScriptRunsAProjectOnItsOwnScripter)
{
    // The test puts the process's current folder back at its end, so later tests start in the same
    // folder.
    const QString oldCurrent = QDir::currentPath();
    const QString project = m_dir.file(QStringLiteral("Scripts/p/P.PAX"));
    // &#13;&#10; in the attribute puts a CR LF between the JavaScript statements, and the
    // project's title is given in ProjectInfo.
    testing_support::writeFile(project, "<Project><ProjectInfo Title=\"From the menu\"/>"
                                        "<paxProgram Language=\"paxJavaScript\" Text=\"var L = TLog.Create();&#13;&#10;"
                                        "L.FileName = UserFolder + '/p.log';&#13;&#10;L.WriteLog('from project');"
                                        "&#13;&#10;L.Free();\"/></Project>");
    // Filter 1 is the first of the host's script filters.
    runScript(project, 1);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0].toString().toStdString());
    // UserFolder inside the script resolves to the Notes folder of the program folder, so the
    // project's own log lands in Notes/p.log.
    EXPECT_TRUE(QString::fromUtf8(testing_support::readFile(m_dir.file(QStringLiteral("Notes/p.log"))))
                    .contains(QLatin1String("\t from project")));
    // Running the project sets the application title from its ProjectInfo; the next line puts back
    // the title other tests expect.
    EXPECT_EQ(scripting::applicationTitle(), QStringLiteral("From the menu"));
    scripting::setApplicationTitle(QStringLiteral("Vardelle"));
    QDir::setCurrent(oldCurrent);
}
