// The tray icon: its menu's commands become signals (none while a dialog is open), the Reopen entries
// and the hint.
#include "app/TrayIcon.h"
#include "tests/support/Controls.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

using testing_support::control;

namespace {

// Pairs a menu action's object name with the TrayIcon signal it must emit; the member pointer lets
// QSignalSpy watch that signal and lets the test compare it with exitChosen.
struct Command {
    const char* action;
    void (TrayIcon::*chosen)();
};

// One row for each of the eight tray commands; the first test walks every row, and only the last
// row maps to exitChosen.
const Command kCommands[] = {
    {"mnuAddNote1", &TrayIcon::newNoteChosen},
    {"mnuNewandPaste", &TrayIcon::newAndPasteChosen},
    {"mnuFind", &TrayIcon::findChosen},
    {"mnuNewTask", &TrayIcon::newTaskChosen},
    {"mnuNewRemainder", &TrayIcon::newReminderChosen},
    {"mnuNewSticker", &TrayIcon::newStickerChosen},
    {"mnuOpenMainWindow", &TrayIcon::openMainWindowChosen},
    {"mnuExit", &TrayIcon::exitChosen},
};

// Runs 'act' while a modal dialog is open.
void underADialog(const std::function<void()>& act)
{
    QDialog dialog;
    // A zero-delay timer fires only once exec() has started the dialog's own event loop, so act
    // runs while the dialog is modal; reject() then ends that loop. Capturing by reference holds
    // because dialog and act outlive exec().
    QTimer::singleShot(0, &dialog, [&] {
        act();
        dialog.reject();
    });
    dialog.exec();
}

} // namespace

TEST(TrayIcon, EachCommandTellsItsOwnSignalAndNoneRunsUnderADialog)
{
    QWidget window;
    TrayIcon tray(&window);
    for (const Command& c : kCommands) {
        SCOPED_TRACE(c.action);
        QAction* action = control<QAction>(window, c.action);
        ASSERT_NE(action, nullptr);
        // Both spies are made anew for each row, so every count starts at zero.
        QSignalSpy chosen(&tray, c.chosen);
        QSignalSpy exitChosen(&tray, &TrayIcon::exitChosen);
        // A trigger under the dialog must emit nothing; the same action triggered afterwards must
        // emit exactly once.
        underADialog([&] { action->trigger(); });
        EXPECT_EQ(chosen.count(), 0);
        action->trigger();
        EXPECT_EQ(chosen.count(), 1);
        // Exit is one command only.
        EXPECT_EQ(exitChosen.count(), c.chosen == &TrayIcon::exitChosen ? 1 : 0);
    }
    // Checked once, after the loop, on the first row's action alone.
    EXPECT_TRUE(control<QAction>(window, "mnuAddNote1")->font().bold()) << "the double click's command";
}

TEST(TrayIcon, ReopenListsTheRecentNotesAndTellsTheOneChosen)
{
    QWidget window;
    TrayIcon tray(&window);
    QMenu* reopen = control<QMenu>(window, "mnuReopen");
    ASSERT_NE(reopen, nullptr);
    // The first list holds a caption with an ampersand and an empty caption. The second call must
    // replace it whole: A is gone and B appears once, with its new caption "Plain".
    tray.setRecentNotes({{QStringLiteral("A"), QStringLiteral("Tom & Jerry")}, {QStringLiteral("B"), QString()}});
    tray.setRecentNotes({{QStringLiteral("B"), QStringLiteral("Plain")}, {QStringLiteral("C"), QStringLiteral("R&D")}});
    const QList<QAction*> entries = reopen->actions();
    ASSERT_EQ(entries.size(), 2) << "the list is replaced, not added to";
    EXPECT_EQ(entries[0]->text(), QStringLiteral("Plain"));
    // Qt menus read a single '&' as a mnemonic mark, so "R&D" must be stored doubled to show as
    // typed.
    EXPECT_EQ(entries[1]->text(), QStringLiteral("R&&D")) << "an ampersand is shown, not taken as a shortcut mark";
    // The note id rides in the action's data, and that id is what recentNoteChosen carries.
    EXPECT_EQ(entries[1]->data().toString(), QStringLiteral("C"));
    QSignalSpy chosen(&tray, &TrayIcon::recentNoteChosen);
    underADialog([&] { entries[1]->trigger(); });
    EXPECT_EQ(chosen.count(), 0);
    entries[1]->trigger();
    ASSERT_EQ(chosen.count(), 1);
    // The spy's first entry is the argument list of the first emission, and its first argument is
    // the id.
    EXPECT_EQ(chosen.first().first().toString(), QStringLiteral("C"));
}

TEST(TrayIcon, TheHintNamesTheNotebook)
{
    QWidget window;
    TrayIcon tray(&window);
    EXPECT_EQ(tray.hint(), QStringLiteral("Vardelle"));
    tray.setHint(QStringLiteral("Work"));
    // With a notebook name set, the name follows the bare hint in parentheses, and the system tray
    // icon's tooltip shows the same text.
    EXPECT_EQ(tray.hint(), QStringLiteral("Vardelle (Work)"));
    EXPECT_EQ(control<QSystemTrayIcon>(window, "CoolTrayIcon1")->toolTip(), QStringLiteral("Vardelle (Work)"));
    EXPECT_FALSE(tray.isVisible()) << "hidden until shown";
}
