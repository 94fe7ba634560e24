// The main window's scripter: its languages, the objects scripts see, and running script files.
#pragma once

#include "core/Result.h"
#include "platform/script/Scripter.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <functional>

#include <QMessageBox>
#include <QProgressDialog>

namespace scripting {

// What the Run Script dialog's choice leads to.
struct ScriptChoice {
    enum Kind { Nothing, Project, File };
    Kind kind = Nothing;
    QString language; // for File: "paxPascal", "paxC", "paxBasic" or "paxJavaScript"
};

class ScriptHost {
public:
    // Where each object scripts see comes from; each is read when a script uses it.
    struct Objects {
        std::function<script::Value()> log, noteBook, recycle, reminderCollection, pm, editor, tree;
    };

    ScriptHost();
    ~ScriptHost();
    ScriptHost(const ScriptHost&) = delete;
    ScriptHost& operator=(const ScriptHost&) = delete;

    // The start-up set-up: the process-wide bindings (once), the four languages, the control
    // classes, the objects "Log", "NoteBook", "Recycle", "ReminderCollection", "PM", the routine
    // TerminateScript, then "Editor" and "Tree".
    void setUp(const Objects& objects);

    script::Scripter& scripter() { return m_scripter; }

    // Runs a text as one module on the scripter (reset first). Compile and run errors go to the
    // error sink and give false. An unknown language, or a run while a script runs, throws
    // script::EngineError.
    bool runText(const QString& moduleName, const QString& languageName, const QString& text);
    // Runs a script file as the module "MainScript". A file that cannot be read throws core::Error.
    bool runScriptFile(const QString& fileName, const QString& languageName);
    // A script file's text (UTF-8, or the legacy code page), lines ended by "\n"; a failure naming
    // the file when it cannot be read.
    static core::Result<QString> readScriptFile(const QString& fileName);

    // Compile and run errors of scripts (the main window shows them in a "PAXScript" box).
    void setErrorSink(std::function<void(const script::ScriptError&)> sink);
    const std::function<void(const script::ScriptError&)>& errorSink() const { return m_errorSink; }
    // Runs 'run' (a run on another scripter, a script project's) as this host runs its own scripts:
    // the same Stop window, date texts and clean-up of the objects scripts made.
    bool runOn(script::Scripter& other, const std::function<bool()>& run);
    // The routine "procedure TerminateScript;", registered process-wide once.
    static void registerTerminateScript();
    // A script still running after this many milliseconds shows a "Script running" window with a
    // Stop button (negative: never). The window lets the program repaint while the script runs.
    void setStopWindowDelay(int ms) { m_stopDelay = ms; }
    // The Stop window of the running script, while it is shown.
    QProgressDialog* stopWindow() const { return m_stopWindow.data(); }

    // What the last run printed (writeln, print, printf, console.log), a line each.
    const QStringList& output() const { return m_output; }
    // True while a script runs on this host's scripter or through runOn.
    bool running() const { return m_active != nullptr; }
    // Stops the running script at its next step and closes the message boxes it has open.
    void stopRunning();
    // Called after every run has ended (the program may have been asked to end meanwhile).
    void setRunEnded(std::function<void()> ended) { m_runEnded = std::move(ended); }
    // A script's message box ("ShowMessage"): modal to boxParent (or to the window a run started
    // from), never to the Stop window, so Stop stays usable above it.
    void showMessage(const QString& text);
    void setBoxParent(QWidget* parent) { m_boxParent = parent; }
    // The message boxes a script has open.
    QList<QMessageBox*> openBoxes() const;

    // The Run Script dialog: its filter, and what a chosen file and filter (1..5) lead to.
    static QString scriptFilter();
    static QStringList scriptFilters();
    static ScriptChoice choose(int filterIndex, const QString& fileName);
    // The text of a script error as the "PAXScript" box shows it.
    static QString errorText(const script::ScriptError& error);

private:
    void stepHook(script::Scripter& scripter);
    // Marks the start and the end of a run on a scripter.
    void beginRun(script::Scripter& scripter);
    void endRun();

    script::Scripter m_scripter;
    std::function<void(const script::ScriptError&)> m_errorSink;
    int m_stopDelay = 1000;
    QElapsedTimer m_runTime;
    QPointer<QProgressDialog> m_stopWindow;
    script::Scripter* m_active = nullptr;
    std::function<void()> m_runEnded;
    QPointer<QWidget> m_boxParent;
    QPointer<QWidget> m_runOwner;
    QList<QPointer<QMessageBox>> m_boxes;
    QStringList m_output;
};

} // namespace scripting
