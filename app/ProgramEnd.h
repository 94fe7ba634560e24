// The ways the program ends (Exit, the session's end, the program's drive gone, the close button) and the
// automatic save when another program becomes active: what each saves, in which order, and how a file
// that could not be saved is told.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QWidget;

namespace os {
class DriveWatch;
class SessionEnd;
} // namespace os

class ProgramEnd : public QObject {
    Q_OBJECT
public:
    // What the program's end does to the rest of the program. Each save step is run guarded: a step
    // that throws is logged and the ones after it still run.
    struct Steps {
        std::function<void()> saveOpenNote;          // writes the note open in the editor
        std::function<void(bool pack)> saveNotebook; // writes the open notebook's index (packed at the end)
        std::function<void()> saveSettings;
        std::function<void()> saveProjects;
        std::function<void()> saveRecycle;           // writes the recycle notebook, packed
        std::function<bool()> loadingNotebook;       // a notebook is being read: no automatic save
        std::function<bool()> scriptRunning;
        std::function<void()> stopScript;            // asks the running script to stop; it returns later
        // Stops what would outlive the window: a note still being read, a search, the hot keys.
        std::function<void()> stopWork;
        std::function<void()> hide;                  // hides the tray icon and the window
        // Ends the run: closes the questions still open and ends every event loop (endEventLoops()).
        std::function<void()> quit;
    };

    // 'boxParent' is the window the end's own boxes belong to.
    ProgramEnd(Steps steps, QWidget* boxParent, QObject* parent = nullptr);

    // Follows the session's end, the program's file (its drive going away) and the other programs
    // becoming active, from now on.
    void startWatching(const QString& programFile);

    // Exit: writes the open note, the notebook (packed) and the settings, then ends the program.
    void exit();
    // The session ends: saves what Exit saves, without a question, and ends the program.
    void sessionEnd();
    // The program's file has gone: asks whether to close without saving (one question at a time).
    void programFileMissing();
    // Another program became active: writes the open note and the notebook's index.
    void deactivated();
    // The window is being closed: true when the program ends with it (and has been ended), false
    // when the window is only to be hidden.
    bool closeEndsProgram();
    // Ends the run once: stops the work, saves the projects and the recycle bin after Exit, tells
    // what Exit could not save, hides everything and quits.
    void finalClose();

    // Tells the user that a file could not be saved (the text names it) and logs it: a box while
    // the program runs, one box for all of them at Exit, the log alone at the session's end.
    void reportNotSaved(const QString& text);

    // The running script has returned: the end asked for meanwhile goes on.
    void scriptRunEnded();
    // An end waits for the running script to stop.
    bool waitsForScript() const { return m_afterScript != AfterScript::None; }

    bool isExiting() const { return m_exiting; }
    bool isEnding() const { return m_ending; }
    // True once the program has ended its run (Exit, the session's end, the drive question).
    bool isClosed() const { return m_closed; }

    // Runs 'step' guarded; a failure writes "<name>: <message>" to the log. False when it failed.
    static bool runStep(const QString& name, const std::function<void()>& step);
    // Answers "no" to every question still open (the script editor closes without its own question)
    // and ends every event loop, also one that runs before the main loop has started.
    static void endEventLoops();

private:
    enum class AfterScript { None, Exit, Session };
    // True when a script runs: it is asked to stop, and the end goes on once it has returned.
    bool stopScriptFirst(AfterScript how);

    Steps m_steps;
    QPointer<QWidget> m_boxParent;
    AfterScript m_afterScript = AfterScript::None;
    bool m_exiting = false;
    bool m_ending = false;
    bool m_closed = false;
    bool m_driveQuestionOpen = false;
    QStringList m_notSavedAtExit; // what Exit could not save, shown once at its end
    os::SessionEnd* m_sessionEnd = nullptr;
    os::DriveWatch* m_driveWatch = nullptr;
};
