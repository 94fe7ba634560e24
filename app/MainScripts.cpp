// Scripts: the languages and the objects scripts see, running a script file, the script editor.
#include "app/Main.h"
#include "app/NoteTreePane.h"
#include "app/ProgramEnd.h"

#include "app/WorkspaceEditor.h"
#include "core/Error.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "platform/script/ScriptError.h"
#include "scripting/PaxProject.h"
#include "scripting/ScriptValues.h"
#include "widgets/Prompts.h"

#include <QDir>
#include <QMessageBox>
#include <QTextDocument>
#include <QTreeWidget>

#include <functional>

namespace {

const QString kScriptsUnavailable = QStringLiteral("Scripts are not available: their set-up failed at start.");

// A failure outside the scripts themselves, told in the box script errors show in and logged.
void tellScriptFailure(const QString& message)
{
    core::writeLog(message);
    widgets::Prompts::warning(nullptr, QStringLiteral("PAXScript"), message);
}

// Runs a call into the script host, which throws what fails outside the scripts (a file or a
// script project that cannot be read, a script already running); the user is told. False then.
bool runOnHost(const std::function<void()>& call)
{
    try {
        call();
        return true;
    } catch (const core::Error& e) {
        tellScriptFailure(e.message());
    } catch (const script::EngineError& e) {
        tellScriptFailure(e.message());
    }
    return false;
}

} // namespace

void MainWindow::setUpScripts()
{
    PaxScripter = std::make_unique<scripting::ScriptHost>();
    scripting::ScriptHost::Objects objects;
    objects.log = [] { return scripting::wrap(Log); };
    objects.noteBook = [this] { return scripting::wrap(NoteBook.get()); };
    objects.recycle = [this] { return scripting::wrap(Recycle.get()); };
    objects.reminderCollection = [this] { return scripting::wrap(ReminderCollection.get()); };
    objects.pm = [this] { return scripting::wrap(PM.get()); };
    objects.editor = [this] { return scripting::wrapWidget(editor(), QStringLiteral("TRichViewEdit")); };
    objects.tree = [this] { return scripting::wrapWidget(m_notePane->view(), QStringLiteral("TTreeView")); };
    PaxScripter->setUp(objects);
    PaxScripter->setBoxParent(this);
    // The program was asked to end while a script ran: it ends once the script has stopped.
    PaxScripter->setRunEnded([this] { m_end->scriptRunEnded(); });
    PaxScripter->setErrorSink([](const script::ScriptError& error) {
        widgets::Prompts::warning(nullptr, QStringLiteral("PAXScript"), scripting::ScriptHost::errorText(error));
    });
}

void MainWindow::RunScriptFile(const QString& FileName, const QString& LanguageName)
{
    if (!PaxScripter) {
        tellScriptFailure(kScriptsUnavailable);
        return;
    }
    // The script sees the note as the editor holds it, and whatever it does to the notebook
    // cannot be written over by the editor afterwards.
    releaseEditor();
    if (editor())
        editor()->clearDocument();
    if (runOnHost([&] { PaxScripter->runScriptFile(FileName, LanguageName); }))
        showOutputOfScript();
    // The script may have changed the note or rebuilt the tree: show the selected note as it is
    // now, unless the script put something in the editor itself (that text is bound to no note
    // and is never written anywhere).
    if (editor() && editor()->document()->isEmpty())
        openSelectedNote();
}

void MainWindow::chooseAndRunScript()
{
    const QString folder = core::programFolder() + QStringLiteral("/Scripts");
    QDir().mkpath(folder);
    const QStringList filters = scripting::ScriptHost::scriptFilters();
    QString chosenFilter;
    const QString fileName = widgets::Prompts::openFileName(nullptr, QStringLiteral("Run Script"), folder,
                                                            filters.join(QStringLiteral(";;")), &chosenFilter);
    if (fileName.isEmpty())
        return;
    const int filterIndex = static_cast<int>(filters.indexOf(chosenFilter)) + 1;
    const scripting::ScriptChoice choice = scripting::ScriptHost::choose(filterIndex, fileName);
    switch (choice.kind) {
    case scripting::ScriptChoice::Nothing:
        return;
    case scripting::ScriptChoice::Project:
        if (!PaxScripter) {
            tellScriptFailure(kScriptsUnavailable);
            return;
        }
        if (runOnHost([&] { scripting::RunPaxProject(fileName, PaxScripter.get()); }))
            showOutputOfScript();
        return;
    case scripting::ScriptChoice::File:
        RunScriptFile(fileName, choice.language);
        return;
    }
}

void MainWindow::showOutputOfScript()
{
    if (!PaxScripter || PaxScripter->output().isEmpty() || m_end->waitsForScript() || isClosed())
        return;
    // The last lines are what a long output ends with.
    QStringList lines = PaxScripter->output();
    const qsizetype kShown = 40;
    if (lines.size() > kShown) {
        const qsizetype total = lines.size();
        lines = lines.mid(total - kShown);
        lines.prepend(QStringLiteral("(the last %1 of %2 lines)").arg(kShown).arg(total));
    }
    const QString text = lines.join(QLatin1Char('\n'));
    QMessageBox box(QMessageBox::Information, QStringLiteral("Script output"), text, QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("ScriptOutput"));
    widgets::Prompts::exec(box);
}

std::unique_ptr<scripting::ScriptEditor> MainWindow::makeScriptEditor()
{
    auto run = [this](const QString& language, const QString& text) {
        if (!PaxScripter) {
            tellScriptFailure(kScriptsUnavailable);
            return;
        }
        releaseEditor();
        if (editor())
            editor()->clearDocument();
        runOnHost([&] { PaxScripter->runText(QStringLiteral("DebugScript"), language, text); });
        if (editor() && editor()->document()->isEmpty())
            openSelectedNote();
    };
    auto editor = std::make_unique<scripting::ScriptEditor>(run, PaxScripter ? &PaxScripter->scripter() : nullptr);
    if (PaxScripter) {
        editor->lastOutput = [this] { return PaxScripter->output(); };
        editor->stopRunning = [this] { PaxScripter->stopRunning(); };
    }
    return editor;
}

void MainWindow::showScriptEditor()
{
    const std::unique_ptr<scripting::ScriptEditor> editor = makeScriptEditor();
    widgets::Prompts::exec(*editor);
}
