// The main window in this process: menus, settings defaults, the command guard and the close button.
#include "app/About.h"
#include "app/Main.h"
#include "app/Options.h"
#include "core/CodePage.h"
#include "core/crypto/StringCipher.h"
#include "core/Helpers.h"
#include "core/IniFile.h"
#include "core/Log.h"
#include "tests/support/Controls.h"
#include "tests/support/TempDir.h"
#include "widgets/Prompts.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <stdexcept>

using testing_support::control;
using testing_support::TempDir;

namespace {

// Each test gets its own temporary program folder, and the core is pointed at it before it starts,
// so Vardelle.ini and anything else the window writes stay inside that folder.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        core::setProgramFolder(m_dir.path());
        core::startCore();
    }
    // CloseWithoutSaving is a global flag that one test sets to true. Putting it back here keeps
    // SaveSettings in later tests writing the file.
    void TearDown() override
    {
        core::finishCore();
        CloseWithoutSaving = false;
    }
    // Log line count, or 0 while no Log object exists.
    int logLines() const { return Log ? Log->Count() : 0; }
    TempDir m_dir;
};

// Each separator is written as "-", so an expected list shows where the menu is divided.
QStringList actionTexts(const QMenu* menu)
{
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

// setTrayHint appends its text in parentheses, so "Work" turns the tooltip "Vardelle" into
// "Vardelle (Work)".
TEST_F(MainWindowTest, MenusAndTrayMenuHoldTheirCommands)
{
    MainWindow frm;
    EXPECT_EQ(frm.windowTitle(), QStringLiteral("Vardelle"));
    QStringList top;
    for (QAction* a : frm.menuBar()->actions())
        top << a->text();
    EXPECT_EQ(top, (QStringList{"Note", "Insert", "Notebook", "Reminder", "Task", "Extensions", "Help"}));
    EXPECT_EQ(actionTexts(control<QMenu>(frm, "PopupMenu1")),
              (QStringList{"New Note", "New and Paste", "Find...", "Reopen", "-", "New Task", "New Reminder",
                           "New Sticker", "-", "Open Main Window", "Exit"}));
    QStringList pages;
    for (int i = 0; i < control<QTabWidget>(frm, "PageControl1")->count(); ++i)
        pages << control<QTabWidget>(frm, "PageControl1")->tabText(i);
    EXPECT_EQ(pages, (QStringList{"Notes", "Reminders", "Tasks"}));
    EXPECT_EQ(control<QSystemTrayIcon>(frm, "CoolTrayIcon1")->toolTip(), QStringLiteral("Vardelle"));
    frm.setTrayHint(QStringLiteral("Work"));
    EXPECT_EQ(control<QSystemTrayIcon>(frm, "CoolTrayIcon1")->toolTip(), QStringLiteral("Vardelle (Work)"));
}

// Missing values take defaults worked out from the values just applied.
TEST_F(MainWindowTest, WindowBoundsFromTheSettings)
{
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    struct Case {
        QByteArray ini;
        QRect expected;
    };
    // Expected bounds are worked out from the primary screen's size. An empty file gives 841 by
    // 520, centred. A height of 600 alone gives a width of 971. A width of 4000 is kept even when
    // wider than the screen. With all four keys present, the window goes exactly where they say,
    // even off-screen at -3000, 5000. Unreadable numbers fall back to the empty-file bounds.
    const Case cases[] = {
        {"", QRect((screen.width() - 841) / 2, (screen.height() - 520) / 2, 841, 520)},
        {"[Window]\r\nHeight=600\r\n", QRect((screen.width() - 971) / 2, (screen.height() - 600) / 2, 971, 600)},
        {"[Window]\r\nHeight=500\r\nWidth=4000\r\n", QRect((screen.width() - 4000) / 2, (screen.height() - 500) / 2, 4000, 500)},
        {"[Window]\r\nHeight=400\r\nWidth=500\r\nLeft=-3000\r\nTop=5000\r\n", QRect(-3000, 5000, 500, 400)},
        {"[Window]\r\nHeight=tall\r\nWidth=\r\n", QRect((screen.width() - 841) / 2, (screen.height() - 520) / 2, 841, 520)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini.toStdString());
        // The file is rewritten and a new window is built for every case, so no bounds carry over
        // from the case before.
        testing_support::writeFile(m_dir.file(QStringLiteral("Vardelle.ini")), c.ini);
        MainWindow frm;
        frm.LoadSettings(false);
        EXPECT_EQ(frm.geometry(), c.expected);
    }
}

TEST_F(MainWindowTest, SaveSettingsWritesTheGroupsAndKeepsOtherKeys)
{
    testing_support::writeFile(m_dir.file(QStringLiteral("Vardelle.ini")),
                               "; kept\r\n[Options]\r\nStringKey=abc\r\n[Window]\r\nHeight=400\r\nWidth=500\r\n"
                               "Left=10\r\nTop=20\r\nSplitter=123\r\n");
    MainWindow frm;
    frm.LoadSettings(false);
    // Slot 0 becomes key "1" and slot 2 becomes key "3". Slot 1 stays empty, yet key "2" must
    // still exist, as must key "10".
    frm.RecentNotes[0] = QStringLiteral("AAA");
    frm.RecentNotes[2] = QStringLiteral("CCC");
    frm.SaveSettings();
    const core::IniFile ini(m_dir.file(QStringLiteral("Vardelle.ini")));
    EXPECT_EQ(ini.ReadString("Options", "StringKey"), QStringLiteral("abc"));
    EXPECT_EQ(ini.ReadInteger("Window", "Height"), 400);
    EXPECT_EQ(ini.ReadInteger("Window", "Width"), 500);
    EXPECT_EQ(ini.ReadInteger("Window", "Left"), 10);
    EXPECT_EQ(ini.ReadInteger("Window", "Top"), 20);
    EXPECT_EQ(ini.ReadInteger("Window", "Splitter"), 123);
    EXPECT_EQ(ini.ReadString("LastNotes", "1"), QStringLiteral("AAA"));
    EXPECT_TRUE(ini.ValueExists("LastNotes", "2"));
    EXPECT_EQ(ini.ReadString("LastNotes", "3"), QStringLiteral("CCC"));
    EXPECT_TRUE(ini.ValueExists("LastNotes", "10"));
    EXPECT_TRUE(ini.toText().startsWith(QStringLiteral("; kept\r\n")));
    EXPECT_TRUE(ini.ReadDateTime("Options", "CloseTime", QDateTime()).isValid());
}

// No ini file exists beforehand, so its absence after SaveSettings shows that nothing was written
// while CloseWithoutSaving is set.
TEST_F(MainWindowTest, NothingIsWrittenOnceClosingWithoutSaving)
{
    MainWindow frm;
    CloseWithoutSaving = true;
    frm.SaveSettings();
    EXPECT_FALSE(QFile::exists(m_dir.file(QStringLiteral("Vardelle.ini"))));
}

// Closing must not start the program's exit: isExiting is false right after close() and still
// false once the window is out of sight.
TEST_F(MainWindowTest, CloseButtonKeepsTheProgramRunning)
{
    MainWindow frm;
    frm.show();
    // The window must be exposed before close(), so the close path runs on a shown window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frm, 60000));
    frm.close();
    EXPECT_FALSE(frm.isExiting());
    // Without a tray the window is minimised, not hidden, so it can still be reached.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !frm.isVisible() || frm.isMinimized(); }, 60000));
    EXPECT_FALSE(frm.isExiting());
}

// A hot key identifier the window does not act on, here 77, must leave the window hidden.
TEST_F(MainWindowTest, HotKeyWithAnotherIdentifierDoesNothing)
{
    MainWindow frm;
    frm.addNoteFromHotKey(77);
    EXPECT_FALSE(frm.isVisible());
}

// setNextDialog hands the next dialog to the lambda instead of showing it. The counter proves the
// hook ran exactly once, and reset clears the hook so it cannot catch a dialog in a later test.
TEST_F(MainWindowTest, AboutBox)
{
    MainWindow frm;
    int shown = 0;
    widgets::Prompts::setNextDialog([&](QDialog& about) {
        ++shown;
        EXPECT_NE(qobject_cast<AboutDialog*>(&about), nullptr);
        EXPECT_EQ(about.windowTitle(), QStringLiteral("About"));
        EXPECT_EQ(about.size(), QSize(456, 199));
        EXPECT_EQ(control<QLabel>(about, "Label1")->text(), QStringLiteral("Vardelle 1.0"));
        EXPECT_EQ(control<QLabel>(about, "Label4")->text(), QStringLiteral("The best solution for daily notes!"));
        EXPECT_FALSE(control<QLabel>(about, "Label3")->isVisibleTo(&about)) << "no web address to show";
        control<QPushButton>(about, "Button1")->click();
        EXPECT_EQ(about.result(), QDialog::Accepted);
        return about.result();
    });
    frm.showAbout();
    EXPECT_EQ(shown, 1);
    widgets::Prompts::reset();
}

// hideToTray may either hide or minimise the window, so the wait accepts both. restoreFromTray and
// showMainWindow must each leave it visible and not minimised.
TEST_F(MainWindowTest, ClickOnTheTrayIconBringsTheWindowBack)
{
    MainWindow frm;
    frm.restoreFromTray();
    EXPECT_TRUE(frm.isVisible());
    EXPECT_FALSE(frm.isMinimized());
    frm.hideToTray();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !frm.isVisible() || frm.isMinimized(); }, 60000));
    frm.showMainWindow();
    EXPECT_TRUE(frm.isVisible());
    EXPECT_FALSE(frm.isMinimized());
}

// applyProgramOptions reads StringKey and CodePage from the Options group. With an empty file, the
// key falls back to defaultStringKey.
TEST_F(MainWindowTest, ProgramOptionsSetTheStringKeyAndTheCodePage)
{
    testing_support::writeFile(m_dir.file(QStringLiteral("Vardelle.ini")),
                               "[Options]\r\nStringKey=my own key\r\nCodePage=windows-1251\r\n");
    applyProgramOptions();
    EXPECT_EQ(stringKey(), QStringLiteral("my own key"));
    EXPECT_EQ(core::legacyCodePage(), QStringLiteral("windows-1251"));
    testing_support::writeFile(m_dir.file(QStringLiteral("Vardelle.ini")), "");
    applyProgramOptions();
    EXPECT_EQ(stringKey(), defaultStringKey());
    // Only the key's fallback is checked, so the code page is set back to windows-1252 by hand
    // before later tests in this process run.
    core::setLegacyCodePage(QStringLiteral("windows-1252"));
}

} // namespace
