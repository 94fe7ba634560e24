// The main window in the tray: the tray icon and its menu, hiding and restoring, the hot keys
// with the clipboard note, the welcome balloon and the About box.
#include "app/Main.h"

#include "app/About.h"
#include "app/AppIcon.h"
#include "app/Balloon.h"
#include "core/Clock.h"
#include "core/CommandGuard.h"
#include "core/DateText.h"
#include "core/Log.h"
#include "platform/os/HotKeys.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>

namespace {
constexpr unsigned kKeyV = 0x76; // the X key symbol of "v"
}

void MainWindow::createTray()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    connect(PopupMenu1, &QMenu::aboutToShow, this, core::guarded([this] { PopupMenu1Popup(); }));

    QAction* a = act(QStringLiteral("mnuAddNote1"), QStringLiteral("New Note"));
    QFont bold = a->font();
    bold.setBold(true);
    a->setFont(bold); // the default item, as the icon's double-click
    addTrayCommand(a, [this] { mnuAddNote1Click(); });
    PopupMenu1->addAction(a);
    a = act(QStringLiteral("mnuNewandPaste"), QStringLiteral("New and Paste"));
    addTrayCommand(a, [this] { mnuNewandPasteClick(); });
    PopupMenu1->addAction(a);
    a = act(QStringLiteral("mnuFind"), QStringLiteral("Find..."));
    addTrayCommand(a, [this] { mnuFindClick(); });
    PopupMenu1->addAction(a);
    mnuReopen = PopupMenu1->addMenu(QStringLiteral("Reopen"));
    mnuReopen->setObjectName(QStringLiteral("mnuReopen"));
    PopupMenu1->addSeparator()->setVisible(false);
    a = act(QStringLiteral("mnuNewTask"), QStringLiteral("New Task"));
    addTrayCommand(a, [this] { mnuNewTaskClick(); });
    PopupMenu1->addAction(a);
    a = act(QStringLiteral("mnuNewRemainder"), QStringLiteral("New Reminder"));
    addTrayCommand(a, [this] { tbAddReminderClick(); });
    PopupMenu1->addAction(a);
    a = act(QStringLiteral("mnuNewSticker"), QStringLiteral("New Sticker"));
    addTrayCommand(a, [this] { mnuNewStickerClick(); });
    PopupMenu1->addAction(a);
    PopupMenu1->addSeparator();
    a = act(QStringLiteral("mnuOpenMainWindow"), QStringLiteral("Open Main Window"));
    addTrayCommand(a, [this] { mnuOpenMainWindowClick(); });
    PopupMenu1->addAction(a);
    a = act(QStringLiteral("mnuExit"), QStringLiteral("Exit"));
    addTrayCommand(a, [this] { mnuExitClick(); });
    PopupMenu1->addAction(a);

    CoolTrayIcon1 = new QSystemTrayIcon(appIcon(), this);
    CoolTrayIcon1->setObjectName(QStringLiteral("CoolTrayIcon1"));
    CoolTrayIcon1->setToolTip(QStringLiteral("Vardelle"));
    CoolTrayIcon1->setContextMenu(PopupMenu1);
    connect(CoolTrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (QApplication::activeModalWidget())
            return;
        if (reason == QSystemTrayIcon::Trigger)
            core::runGuarded([this] { CoolTrayIcon1Click(); });
        else if (reason == QSystemTrayIcon::DoubleClick)
            core::runGuarded([this] { CoolTrayIcon1DblClick(); });
    });
}

void MainWindow::setTrayHint(const QString& notebookName)
{
    CoolTrayIcon1->setToolTip(QStringLiteral("Vardelle (") + notebookName + QStringLiteral(")"));
}

void MainWindow::registerHotKeys()
{
    if (!m_hotKeys) {
        m_hotKeys = new os::HotKeys(this);
        connect(m_hotKeys, &os::HotKeys::activated, this, [this](int id) {
            // A hot key must not reach the notes while a dialog (a password prompt, say) is open.
            if (QApplication::activeModalWidget())
                return;
            core::runGuarded([this, id] { WMHotKey(id); });
        });
    }
    if (!os::HotKeys::isSupported()) {
        if (!m_hotKeysLogged && QGuiApplication::platformName() != QLatin1String("offscreen"))
            core::writeLog(QStringLiteral("Global hot keys are not available on this display"));
        m_hotKeysLogged = true;
        return;
    }
    // A combination another program holds is skipped; the other still works.
    m_hotKeys->registerHotKey(HotKeyID1, os::HotKeys::Control | os::HotKeys::Alt, kKeyV);
    m_hotKeys->registerHotKey(HotKeyID2, os::HotKeys::Alt, kKeyV);
}

void MainWindow::releaseHotKeys()
{
    if (m_hotKeys)
        m_hotKeys->unregisterAll();
}

void MainWindow::WMHotKey(int id)
{
    if (id != HotKeyID1 && id != HotKeyID2)
        return;
    const QString caption = QStringLiteral("Note at ") + core::timeToText(core::Clock::now().time());
    // The clipboard is read before anything else can change it.
    const QString text = QGuiApplication::clipboard()->text(QClipboard::Clipboard);
    if (!addNoteUnderRoot(caption))
        return;
    PageControl1->setCurrentIndex(0);
    restoreFromTray(m_hotKeys ? m_hotKeys->lastTimestamp() : 0);
    TreeClick();
    insertIntoEditor(text);
}

void MainWindow::restoreFromTray(quint32 timestamp)
{
    if (isMinimized() || !isVisible())
        showNormal();
    raise();
    activateWindow();
    if (QWindow* w = windowHandle())
        os::requestActivation(w->winId(), timestamp);
}

void MainWindow::hideToTray()
{
    if (QSystemTrayIcon::isSystemTrayAvailable() && CoolTrayIcon1->isVisible())
        hide();
    else
        showMinimized(); // without a tray the window must stay reachable
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized() && QSystemTrayIcon::isSystemTrayAvailable()
        && CoolTrayIcon1->isVisible()) {
        // Minimised, the program keeps only its tray icon: no task-bar button.
        QTimer::singleShot(0, this, [this] {
            if (isMinimized())
                hide();
        });
    }
}

void MainWindow::CoolTrayIcon1Click()
{
    restoreFromTray();
}

void MainWindow::CoolTrayIcon1DblClick()
{
    mnuAddNote1Click();
}

void MainWindow::mnuOpenMainWindowClick()
{
    restoreFromTray();
    show();
}

void MainWindow::showWelcomeBalloon()
{
    const QDateTime now = core::Clock::now();
    // The balloon's line break is a plain line feed on this desktop.
    const QString text = QStringLiteral("Vardelle started and ready to work!\nToday is ") + core::dateToText(now.date())
        + QLatin1Char(' ') + core::timeToText(now.time());
    ShowBalloon(CoolTrayIcon1, 10, QStringLiteral("Welcome to Vardelle!"), text, 1);
}

void MainWindow::About1Click()
{
    AboutDialog about(this);
    about.exec();
}
