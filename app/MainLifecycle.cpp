// The ways the program ends: Exit, the session's end, the close button and the drive's removal;
// and the automatic save when another program becomes active.
#include "app/Main.h"

#include "app/EditorPanel.h"
#include "app/NoteLoader.h"
#include "app/TrayIcon.h"

#include "core/CommandGuard.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "platform/os/DriveWatch.h"
#include "platform/os/HotKeys.h"
#include "platform/os/SessionEnd.h"
#include "scripting/ScriptEditor.h"
#include "widgets/Prompts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QMessageBox>
#include <QSystemTrayIcon>

namespace {

const QString kDriveQuestion = QStringLiteral(
    "Some data can be lost. You can close program without saving latest changes (Yes). \n"
    "Also you can plug in flash drive into the PC and close Vardelle correctly use tray icon context menu. \n"
    "Do you wish to close Vardelle? ");

} // namespace

void MainWindow::mnuExitClick()
{
    if (m_finalClose || stopScriptFirst(EndAfterScript::Exit))
        return;
    m_exiting = true;
    // Each step is guarded: whatever fails, Exit still ends the program.
    runStep(QStringLiteral("Exit"), [this] { EditorExit(); });
    runStep(QStringLiteral("Exit"), [this] { saveNoteBook(true); });
    runStep(QStringLiteral("Exit"), [this] { SaveSettings(); });
    finalClose();
}

void MainWindow::sessionEnd()
{
    if (m_ending || m_finalClose || stopScriptFirst(EndAfterScript::Session))
        return;
    m_ending = true;
    if (!CloseWithoutSaving) {
        // The session's end saves everything Exit saves.
        runStep(QStringLiteral("Session end"), [this] { EditorExit(); });
        runStep(QStringLiteral("Session end"), [this] { saveNoteBook(true); });
        runStep(QStringLiteral("Session end"), [this] { SaveSettings(); });
        m_exiting = true;
    }
    finalClose();
}

bool MainWindow::stopScriptFirst(EndAfterScript how)
{
    if (!PaxScripter || !PaxScripter->running())
        return false;
    if (m_endAfterScript != EndAfterScript::Session)
        m_endAfterScript = how;
    PaxScripter->stopRunning();
    return true;
}

void MainWindow::endAfterScript()
{
    const EndAfterScript how = m_endAfterScript;
    m_endAfterScript = EndAfterScript::None;
    if (how == EndAfterScript::Session)
        sessionEnd();
    else if (how == EndAfterScript::Exit)
        mnuExitClick();
}

void MainWindow::finalClose()
{
    if (m_finalClose)
        return;
    m_finalClose = true;
    m_editorPanel->cancelReading(); // a note still being read is dropped; the program does not wait for it
    cancelSearch(true);
    m_tray->releaseHotKeys();
    if (m_exiting && !CloseWithoutSaving)
        saveProjectsAndRecycle();
    if (!m_notSavedAtExit.isEmpty() && !m_ending && !CloseWithoutSaving) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Vardelle"),
                        m_notSavedAtExit.join(QStringLiteral("\n\n")), QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("NotSavedAtExit"));
        widgets::Prompts::exec(box);
        m_notSavedAtExit.clear();
    }
    if (m_driveWatch)
        m_driveWatch->blockSignals(true);
    m_tray->hide();
    hide();
    // A question still open (the session ended while it was asked) is answered "no".
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isModal() && dialog->isVisible()) {
            // The script editor closes without its unsaved-text question.
            if (qobject_cast<scripting::TfrmScriptEditor*>(dialog))
                dialog->done(QDialog::Rejected);
            else
                dialog->reject();
        }
    // Ends every event loop, also one that runs before the main loop has started.
    QCoreApplication::exit(0);
}

void MainWindow::reportNotSaved(const QString& text)
{
    core::writeLog(text);
    // At the session's end nobody is there to answer a box.
    if (m_ending || CloseWithoutSaving)
        return;
    if (m_exiting) {
        m_notSavedAtExit << text;
        return;
    }
    widgets::Prompts::warning(this, QStringLiteral("Vardelle"), text);
}

void MainWindow::saveProjectsAndRecycle()
{
    runStep(QStringLiteral("Save projects"), [this] { saveProjects(); });
    runStep(QStringLiteral("Save recycle bin"), [this] { saveRecycle(); });
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (CloseWithoutSaving || m_exiting || m_ending || m_finalClose) {
        event->accept();
        finalClose();
        return;
    }
    // The close button, Alt+F4 and the system menu only hide the program in the tray.
    event->ignore();
    hideToTray();
}

void MainWindow::programFileMissing()
{
    if (m_driveQuestionOpen || CloseWithoutSaving || m_finalClose)
        return;
    m_driveQuestionOpen = true;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), kDriveQuestion,
                    QMessageBox::Yes | QMessageBox::No);
    box.setObjectName(QStringLiteral("DriveQuestion"));
    box.setDefaultButton(QMessageBox::Yes);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    const int answer = widgets::Prompts::exec(box);
    m_driveQuestionOpen = false;
    if (answer != QMessageBox::Yes || m_finalClose)
        return;
    // From here on nothing is written: not the notes, not the settings, not the log.
    CloseWithoutSaving = true;
    finalClose();
}

void MainWindow::ApplicationDeactivate()
{
    if (m_loadingNotebook || m_finalClose || m_ending || CloseWithoutSaving)
        return;
    runStep(QStringLiteral("Autosave"), [this] { EditorExit(); });
    runStep(QStringLiteral("Autosave"), [this] { saveNoteBook(false); });
}

void MainWindow::startWatching()
{
    m_sessionEnd = new os::SessionEnd(this);
    connect(m_sessionEnd, &os::SessionEnd::ending, this, [this] { core::runGuarded([this] { sessionEnd(); }); });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationInactive)
            core::runGuarded([this] { ApplicationDeactivate(); });
    });
    m_driveWatch = new os::DriveWatch(m_programFile, 2000, this);
    connect(m_driveWatch, &os::DriveWatch::programFileMissing, this,
            [this] { core::runGuarded([this] { programFileMissing(); }); });
}

void MainWindow::showAtStart()
{
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_tray->show();
        // Starts in the tray: no window, no task-bar button.
        return;
    }
    // No tray to come back from: the window shows, so the program can always be reached.
    show();
}
