// The program in the tray: the icon with its hint, its menu, the welcome balloon and the hot keys
// that make a note of the clipboard.
#include "app/TrayIcon.h"

#include "app/AppIcon.h"
#include "app/Balloon.h"
#include "core/Clock.h"
#include "core/DateText.h"
#include "core/Log.h"
#include "platform/os/HotKeys.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>

namespace {

constexpr unsigned kKeyV = 0x76; // the X key symbol of "v"

// A command from outside the window must not run under an open dialog.
bool dialogOpen()
{
    // Any modal widget counts, a message box as much as a dialog.
    return QApplication::activeModalWidget() != nullptr;
}

} // namespace

// The object is a child of the window, and so is its menu, so both go with the window.
TrayIcon::TrayIcon(QWidget* window)
    : QObject(window)
    , m_window(window)
{
    setObjectName(QStringLiteral("TrayIcon"));
    m_menu = new QMenu(window);
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    // menuAboutToShow runs each time the menu opens, before it is shown.
    connect(m_menu, &QMenu::aboutToShow, this, &TrayIcon::menuAboutToShow);

    QAction* newNote = addCommand(QStringLiteral("mnuAddNote1"), QStringLiteral("New Note"), &TrayIcon::newNoteChosen);
    QFont bold = newNote->font();
    bold.setBold(true);
    newNote->setFont(bold); // the default item, as the icon's double-click
    addCommand(QStringLiteral("mnuNewandPaste"), QStringLiteral("New and Paste"), &TrayIcon::newAndPasteChosen);
    addCommand(QStringLiteral("mnuFind"), QStringLiteral("Find..."), &TrayIcon::findChosen);
    // setRecentNotes fills this submenu.
    m_reopenMenu = m_menu->addMenu(QStringLiteral("Reopen"));
    m_reopenMenu->setObjectName(QStringLiteral("mnuReopen"));
    // The separator is added hidden.
    m_menu->addSeparator()->setVisible(false);
    addCommand(QStringLiteral("mnuNewTask"), QStringLiteral("New Task"), &TrayIcon::newTaskChosen);
    addCommand(QStringLiteral("mnuNewRemainder"), QStringLiteral("New Reminder"), &TrayIcon::newReminderChosen);
    addCommand(QStringLiteral("mnuNewSticker"), QStringLiteral("New Sticker"), &TrayIcon::newStickerChosen);
    m_menu->addSeparator();
    addCommand(QStringLiteral("mnuOpenMainWindow"), QStringLiteral("Open Main Window"), &TrayIcon::openMainWindowChosen);
    addCommand(QStringLiteral("mnuExit"), QStringLiteral("Exit"), &TrayIcon::exitChosen);

    m_icon = new QSystemTrayIcon(appIcon(), this);
    m_icon->setObjectName(QStringLiteral("CoolTrayIcon1"));
    m_icon->setToolTip(QStringLiteral("Vardelle"));
    m_icon->setContextMenu(m_menu);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (dialogOpen())
            return;
        // A single click restores the window and a double click makes a new note. Other reasons,
        // such as the context menu, do nothing here.
        if (reason == QSystemTrayIcon::Trigger)
            emit restoreRequested();
        else if (reason == QSystemTrayIcon::DoubleClick)
            emit newNoteChosen();
    });
}

TrayIcon::~TrayIcon() = default;

// chosen points at one of this class's signals. The lambda emits it through this->*chosen, so each
// menu item only forwards to a signal, and only while no modal dialog is open.
QAction* TrayIcon::addCommand(const QString& name, const QString& text, void (TrayIcon::*chosen)())
{
    auto* action = new QAction(text, m_window);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, [this, chosen] {
        if (!dialogOpen())
            emit(this->*chosen)();
    });
    m_menu->addAction(action);
    return action;
}

void TrayIcon::show()
{
    m_icon->show();
}

void TrayIcon::hide()
{
    m_icon->hide();
}

bool TrayIcon::isVisible() const
{
    return m_icon->isVisible();
}

void TrayIcon::setHint(const QString& notebookName)
{
    // The hint shows the program name with the notebook's name in brackets. An empty name gives
    // empty brackets.
    m_icon->setToolTip(QStringLiteral("Vardelle (") + notebookName + QStringLiteral(")"));
}

QString TrayIcon::hint() const
{
    return m_icon->toolTip();
}

void TrayIcon::setRecentNotes(const QList<std::pair<QString, QString>>& notes)
{
    // The old items have the submenu as their parent, so clear deletes them.
    m_reopenMenu->clear();
    for (const auto& [id, text] : notes) {
        QString caption = text;
        // For example "Q&A" becomes "Q&&A", which the menu shows as "Q&A".
        caption.replace(QLatin1Char('&'), QStringLiteral("&&")); // shown as it is, not as a shortcut mark
        auto* item = new QAction(caption, m_reopenMenu);
        item->setToolTip(id);
        item->setStatusTip(id);
        item->setData(id);
        // The lambda keeps its own copy of the identifier, so each item reports the note it was
        // made for.
        connect(item, &QAction::triggered, this, [this, noteId = id] {
            if (!dialogOpen())
                emit recentNoteChosen(noteId);
        });
        m_reopenMenu->addAction(item);
    }
}

void TrayIcon::showWelcome()
{
    // The moment comes from core::Clock, the same source the rest of the program reads.
    const QDateTime now = core::Clock::now();
    // The balloon's line break is a plain line feed on this desktop.
    const QString text = QStringLiteral("Vardelle started and ready to work!\nToday is ") + core::dateToText(now.date())
        + QLatin1Char(' ') + core::timeToText(now.time());
    ShowBalloon(m_icon, 10, QStringLiteral("Welcome to Vardelle!"), text, 1);
}

void TrayIcon::registerHotKeys()
{
    // The HotKeys object is made once. Later calls only register the keys again.
    if (!m_hotKeys) {
        m_hotKeys = new os::HotKeys(this);
        connect(m_hotKeys, &os::HotKeys::activated, this, [this](int id) {
            // A hot key must not reach the notes while a dialog (a password prompt, say) is open.
            if (!dialogOpen())
                emit hotKeyPressed(id);
        });
    }
    if (!os::HotKeys::isSupported()) {
        // When hot keys are unsupported this is logged at most once per tray icon, and never on
        // the offscreen platform. The function returns before registering anything.
        if (!m_hotKeysLogged && QGuiApplication::platformName() != QLatin1String("offscreen"))
            core::writeLog(QStringLiteral("Global hot keys are not available on this display"));
        m_hotKeysLogged = true;
        return;
    }
    // Ctrl+Alt+V and Alt+V use the same key symbol. hotKeyPressed tells them apart by HotKeyID1
    // and HotKeyID2.
    m_hotKeys->registerHotKey(HotKeyID1, os::HotKeys::Control | os::HotKeys::Alt, kKeyV);
    m_hotKeys->registerHotKey(HotKeyID2, os::HotKeys::Alt, kKeyV);
}

void TrayIcon::releaseHotKeys()
{
    // Before registerHotKeys has made the object there is nothing to release.
    if (m_hotKeys)
        m_hotKeys->unregisterAll();
}

quint32 TrayIcon::lastHotKeyTime() const
{
    // Gives 0 while no hot keys object exists.
    return m_hotKeys ? m_hotKeys->lastTimestamp() : 0;
}
