// The window's side of the program's end: the steps ProgramEnd takes here, the commands that start an
// end, the close button, and showing the window at start.
#include "app/Main.h"

#include "app/EditorPanel.h"
#include "app/ProgramEnd.h"
#include "app/TrayIcon.h"

#include <QCloseEvent>
#include <QSystemTrayIcon>

void MainWindow::createProgramEnd()
{
    ProgramEnd::Steps steps;
    steps.saveOpenNote = [this] { storeOpenNote(); };
    steps.saveNotebook = [this](bool pack) { saveNoteBook(pack); };
    steps.saveSettings = [this] { SaveSettings(); };
    steps.saveProjects = [this] { saveProjects(); };
    steps.saveRecycle = [this] { saveRecycle(); };
    steps.loadingNotebook = [this] { return m_loadingNotebook; };
    steps.scriptRunning = [this] { return PaxScripter && PaxScripter->running(); };
    steps.stopScript = [this] { PaxScripter->stopRunning(); };
    steps.stopWork = [this] {
        m_editorPanel->cancelReading(); // a note still being read is dropped; the program does not wait for it
        cancelSearch(true);
        m_tray->releaseHotKeys();
    };
    steps.hide = [this] {
        m_tray->hide();
        hide();
    };
    steps.quit = [] { ProgramEnd::endEventLoops(); };
    m_end = new ProgramEnd(std::move(steps), this, this);
}

void MainWindow::exitProgram()
{
    m_end->exit();
}

void MainWindow::sessionEnd()
{
    m_end->sessionEnd();
}

void MainWindow::programFileMissing()
{
    m_end->programFileMissing();
}

void MainWindow::applicationDeactivated()
{
    m_end->deactivated();
}

void MainWindow::reportNotSaved(const QString& text)
{
    m_end->reportNotSaved(text);
}

// The window's pages may ask while the window is being made, before the end is.
bool MainWindow::isExiting() const
{
    return m_end && m_end->isExiting();
}

bool MainWindow::isEnding() const
{
    return m_end && m_end->isEnding();
}

bool MainWindow::isClosed() const
{
    return m_end && m_end->isClosed();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_end->closeEndsProgram()) {
        event->accept();
        return;
    }
    // The close button, Alt+F4 and the system menu only hide the program in the tray.
    event->ignore();
    hideToTray();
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
