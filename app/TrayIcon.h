// The program in the tray: the icon with its hint, its menu, the welcome balloon and the hot keys
// that make a note of the clipboard.
#pragma once

#include <QObject>
#include <QString>

#include <utility>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;
namespace os {
class HotKeys;
}

class TrayIcon : public QObject {
    Q_OBJECT
public:
    // The identifiers of the two clipboard-note hot keys.
    enum { HotKeyID1 = 1, HotKeyID2 = 2 };

    // The menu belongs to 'window' (its controls are found there); the icon is hidden until show().
    explicit TrayIcon(QWidget* window);
    ~TrayIcon() override;

    void show();
    void hide();
    bool isVisible() const;
    // "Vardelle (<notebook>)" as the icon's hint.
    void setHint(const QString& notebookName);
    QString hint() const;
    // The entries of the Reopen menu: (note identifier, caption), most recent first.
    void setRecentNotes(const QList<std::pair<QString, QString>>& notes);
    // The balloon that greets the user at start, with today's date and time.
    void showWelcome();

    // Grabs the clipboard-note hot keys (Ctrl+Alt+V, Alt+V) where the display allows it; a
    // combination another program holds is skipped.
    void registerHotKeys();
    void releaseHotKeys();
    // The server time of the last hot-key press (0 before the first).
    quint32 lastHotKeyTime() const;

signals:
    // The menu is about to show: the time to give it the recent notes.
    void menuAboutToShow();
    // A click on the icon.
    void restoreRequested();
    // The menu's commands; a double click on the icon is New Note. None comes while a dialog is open.
    void newNoteChosen();
    void newAndPasteChosen();
    void findChosen();
    void recentNoteChosen(const QString& noteId);
    void newTaskChosen();
    void newReminderChosen();
    void newStickerChosen();
    void openMainWindowChosen();
    void exitChosen();
    // One of the hot keys was pressed (not while a dialog is open).
    void hotKeyPressed(int id);

private:
    // An entry of the menu that emits 'chosen' unless a dialog is open.
    QAction* addCommand(const QString& name, const QString& text, void (TrayIcon::*chosen)());

    QWidget* m_window;
    QMenu* m_menu;
    QMenu* m_reopenMenu;
    QSystemTrayIcon* m_icon;
    os::HotKeys* m_hotKeys = nullptr;
    bool m_hotKeysLogged = false;
};
