// The main window and its tray icon: the icon's commands wired to the window, hiding and restoring,
// the clipboard note of the hot keys, and the About box.
#include "app/Main.h"

#include "app/About.h"
#include "app/TrayIcon.h"
#include "core/Clock.h"
#include "core/DateText.h"
#include "platform/os/HotKeys.h"
#include "widgets/Prompts.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>

void MainWindow::createTray()
{
    m_tray = new TrayIcon(this);
    // The recent-notes menu is refilled each time just before it opens, so it lists the notes as
    // they are at that moment.
    connect(m_tray, &TrayIcon::menuAboutToShow, this, [this] { fillRecentNotesMenu(); });
    connect(m_tray, &TrayIcon::restoreRequested, this, [this] { restoreFromTray(); });
    connect(m_tray, &TrayIcon::newNoteChosen, this, [this] { addQuickNote(); });
    connect(m_tray, &TrayIcon::newAndPasteChosen, this, [this] { addNoteAndPaste(); });
    connect(m_tray, &TrayIcon::findChosen, this, [this] { findNotes(); });
    connect(m_tray, &TrayIcon::recentNoteChosen, this, [this](const QString& id) { openRecentNote(id); });
    connect(m_tray, &TrayIcon::newTaskChosen, this, [this] { newTask(); });
    connect(m_tray, &TrayIcon::newReminderChosen, this, [this] { addReminder(); });
    connect(m_tray, &TrayIcon::newStickerChosen, this, [this] { newSticker(); });
    connect(m_tray, &TrayIcon::openMainWindowChosen, this, [this] { showMainWindow(); });
    connect(m_tray, &TrayIcon::exitChosen, this, [this] { exitProgram(); });
    connect(m_tray, &TrayIcon::hotKeyPressed, this, [this](int id) { addNoteFromHotKey(id); });
}

void MainWindow::setTrayHint(const QString& notebookName)
{
    m_tray->setHint(notebookName);
}

void MainWindow::addNoteFromHotKey(int id)
{
    // Only the two hot-key ids the tray defines add a note; any other id is ignored.
    if (id != TrayIcon::HotKeyID1 && id != TrayIcon::HotKeyID2)
        return;
    const QString caption = QStringLiteral("Note at ") + core::timeToText(core::Clock::now().time());
    // The clipboard is read before anything else can change it.
    const QString text = QGuiApplication::clipboard()->text(QClipboard::Clipboard);
    // If no note can be added under the root, nothing is shown and the clipboard text is dropped.
    if (!addNoteUnderRoot(caption))
        return;
    m_pages->setCurrentIndex(0);
    // The hot key's time is passed on so the activation request can carry the moment of the user's
    // key press.
    restoreFromTray(m_tray->lastHotKeyTime());
    // The new note is opened before the text goes in, so the clipboard text lands in that note's
    // editor.
    openSelectedNote();
    insertIntoEditor(text);
}

void MainWindow::restoreFromTray(quint32 timestamp)
{
    // Only a minimised or hidden window is shown normal; a visible maximised window keeps its
    // state and is just raised.
    if (isMinimized() || !isVisible())
        showNormal();
    raise();
    activateWindow();
    if (QWindow* w = windowHandle())
        os::requestActivation(w->winId(), timestamp);
}

void MainWindow::hideToTray()
{
    if (QSystemTrayIcon::isSystemTrayAvailable() && m_tray->isVisible())
        hide();
    else
        showMinimized(); // without a tray the window must stay reachable
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Hiding is tied to the tray icon being visible, as in hideToTray, so a window without a tray
    // stays on the task bar.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && QSystemTrayIcon::isSystemTrayAvailable()
        && m_tray->isVisible()) {
        // Minimised, the program keeps only its tray icon: no task-bar button.
        QTimer::singleShot(0, this, [this] {
            // The hide waits one event-loop turn so the state change completes first, and this
            // check skips it if the window was restored meanwhile.
            if (isMinimized())
                hide();
        });
    }
}

void MainWindow::showMainWindow()
{
    restoreFromTray();
    show();
}

void MainWindow::showAbout()
{
    AboutDialog about(this);
    widgets::Prompts::exec(about);
}
