// Pellory and the sticker window on a real X server with a window manager: frameless, on top, placed, saved, snoozed.
#include "core/Clock.h"
#include "sticker/PelloryWindow.h"
#include "tests/support/Controls.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/X11Tools.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QSpinBox>
#include <QTest>

using namespace testing_support;
using x11_support::findWindows;
using x11_support::tool;
using x11_support::windowGeometry;

namespace {

// The file stores this id in upper case, while the first test passes it lower-cased after "-id"
// and the second passes it unchanged after "-ID", so a sticker is expected in both spellings.
const QString kId = QStringLiteral("C4CA4238A0B923820DCC509A6F75849B");

// Returns xprop's printed text for one property of the window with the given id; the tests search
// that text with contains or endsWith instead of parsing it, so they depend on xprop's output
// format.
QString property(const QString& window, const QString& name)
{
    return tool(QStringLiteral("xprop"), {QStringLiteral("-id"), window, name});
}

// The pointer is moved relative to the window's top-left corner, then button 1 is clicked wherever
// the pointer now is; the offsets used below assume a sticker 248 pixels wide.
void clickAt(const QString& window, int x, int y)
{
    tool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                                     QString::number(x), QString::number(y)});
    tool(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")});
}

// One reminder whose text holds a CR LF pair as XML character references; the save tests expect a
// single "\n" there plus a closing newline, and one test compares the file byte for byte after the
// run.
QByteArray remindersFile()
{
    return "<RemindersList>\n  <Reminders>\n"
           "    <Reminder ID=\"" + kId.toLatin1() + "\" Caption=\"Dentist\" Color=\"65535\" "
           "Text=\"Bring the card&#xd;&#xa;and the letter\" Date=\"1/5/2025\" Time=\"9:30:00 AM\" "
           "NextDate=\"1/5/2025\" NextTime=\"9:30:00 AM\" ReminderType=\"rtOnce\"/>\n"
           "  </Reminders>\n</RemindersList>\n";
}

// Where a sticker starts: at the top right of the work area.
QRect stickerPlace()
{
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    // The available geometry leaves out panels; on a work area 1920 wide the sticker is expected
    // at x = 1920 - 248 - 18 = 1654, y = 26, sized 248x231.
    return QRect(work.width() - 248 - 18, 26, 248, 231);
}

// Types the text into the window that has the focus, after making sure it is 'window'.
bool typeInto(const QString& window, const QString& text)
{
    // When the window cannot be activated, nothing is typed, so the keystrokes never reach some
    // other focused window.
    if (!x11_support::activate(window))
        return false;
    // Keys are typed 5 ms apart.
    tool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), text});
    return true;
}

// Waits for the save dialog, types the file name into it and presses Enter.
void saveAs(const QString& path)
{
    // Empty when no window titled "Save As..." appears within the wait.
    const QString dialog = x11_support::waitForWindow(QStringLiteral("^Save As"));
    ASSERT_FALSE(dialog.isEmpty()) << "no save dialog";
    ASSERT_TRUE(typeInto(dialog, path)) << "the save dialog did not get the focus";
    // Return accepts the dialog with the typed path.
    tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
}

// Each test gets a fresh ProgramFolder and its own started processes; any process still running at
// the end is terminated.
class PelloryProgram : public ::testing::Test {
protected:
    // Starts Pellory and waits for its one visible window, and for the window to stand at its place
    // (clicks into it go by that place).
    QString startSticker(const QStringList& args)
    {
        // The windows already present are noted first so that, when a second sticker starts, the
        // first one's window is not taken for the new one.
        const QStringList before = findWindows(QStringLiteral("^Pellory$"));
        m_processes.push_back(m_folder.start(QStringLiteral("Pellory"), args));
        QString added;
        // waitUntil stretches the 15000 ms to four times that on a slow machine.
        waitUntil(
            [&] {
                for (const QString& w : findWindows(QStringLiteral("^Pellory$")))
                    if (!before.contains(w))
                        added = w;
                return !added.isEmpty();
            },
            15000);
        // With no window, the empty id is returned and the calling test's assertion reports it.
        if (!added.isEmpty())
            waitUntil([&] { return windowGeometry(added) == stickerPlace(); }); // what is wrong shows below
        return added;
    }
    void TearDown() override
    {
        // Processes that already ended, such as one closed with "X", are skipped.
        for (auto& p : m_processes)
            if (p->state() != QProcess::NotRunning)
                terminateAndWait(*p);
    }

    // Programs start with this folder as their working directory, so files written under it, such
    // as "Notes/Reminders.xml", are what the sticker reads.
    ProgramFolder m_folder;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

TEST_F(PelloryProgram, AReminderStickerIsFramelessOnTopOffTheTaskBarAndPlaced)
{
    m_folder.write(QStringLiteral("Notes/Reminders.xml"), remindersFile());
    const QString w = startSticker({QStringLiteral("-id"), kId.toLower()});
    ASSERT_FALSE(w.isEmpty()) << "no sticker window";
    // The program must show exactly one window titled "Pellory".
    EXPECT_EQ(findWindows(QStringLiteral("^Pellory$")).size(), 1);

    const QString state = property(w, QStringLiteral("_NET_WM_STATE"));
    EXPECT_TRUE(state.contains(QStringLiteral("_NET_WM_STATE_ABOVE"))) << state.toStdString();
    EXPECT_TRUE(state.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"))) << state.toStdString();
    // The window manager draws no frame: no decorations asked for, no frame extents given.
    EXPECT_TRUE(property(w, QStringLiteral("_MOTIF_WM_HINTS")).contains(QStringLiteral("0x2, 0x1, 0x0")));
    EXPECT_TRUE(property(w, QStringLiteral("_NET_FRAME_EXTENTS")).endsWith(QStringLiteral("= 0, 0, 0, 0")))
        << property(w, QStringLiteral("_NET_FRAME_EXTENTS")).toStdString();

    const QRect expected = stickerPlace();
    QRect shown;
    // The last geometry read is kept so that a failure prints where the window actually stood.
    EXPECT_TRUE(waitUntil([&] { return (shown = windowGeometry(w)) == expected; }, 5000))
        << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
}

TEST_F(PelloryProgram, SaveWritesTheReminderTextLines)
{
    m_folder.write(QStringLiteral("Notes/Reminders.xml"), remindersFile());
    const QString w = startSticker({QStringLiteral("-ID"), kId});
    ASSERT_FALSE(w.isEmpty());
    // x = 248 - 20 = 228, near the right edge, on the caption line.
    clickAt(w, 248 - 20, 29); // "Save" at the right end of the caption line
    // saveAs fails with ASSERT inside a void helper, which only leaves the helper; this wrapper
    // stops the test as well.
    ASSERT_NO_FATAL_FAILURE(saveAs(m_folder.file(QStringLiteral("saved"))));
    // The name is typed without an extension, so the file is expected to appear with ".txt" added.
    EXPECT_TRUE(waitUntil([&] { return m_folder.exists(QStringLiteral("saved.txt")); }))
        << "the default extension is .txt";
    EXPECT_EQ(m_folder.read(QStringLiteral("saved.txt")), QByteArray("Bring the card\nand the letter\n"));
    EXPECT_EQ(m_folder.read(QStringLiteral("Notes/Reminders.xml")), remindersFile()) << "only read, never written";
}

TEST_F(PelloryProgram, AScratchStickerTakesTypedTextAndSavesIt)
{
    // Started without arguments, the sticker opens empty.
    const QString w = startSticker({});
    ASSERT_FALSE(w.isEmpty());
    ASSERT_TRUE(x11_support::activate(w)) << "the sticker did not get the focus";
    clickAt(w, 100, 100); // into the text
    ASSERT_TRUE(typeInto(w, QStringLiteral("call Anna")));
    // Return between the two typed lines gives the single line break expected in the saved file.
    tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(typeInto(w, QStringLiteral("buy milk")));
    clickAt(w, 248 - 20, 29); // "Save"
    // Here the typed name already ends in ".txt", and the file is expected under that same name.
    ASSERT_NO_FATAL_FAILURE(saveAs(m_folder.file(QStringLiteral("scratch.txt"))));
    EXPECT_TRUE(waitUntil([&] { return m_folder.exists(QStringLiteral("scratch.txt")); }));
    EXPECT_EQ(m_folder.read(QStringLiteral("scratch.txt")), QByteArray("call Anna\nbuy milk\n"));
}

TEST_F(PelloryProgram, CloseEndsTheProgramAndSeveralStickersAreSeparate)
{
    m_folder.write(QStringLiteral("note.txt"), "first line\nsecond line\n");
    const QString a = startSticker({m_folder.file(QStringLiteral("note.txt"))});
    // No reminders file is written for this test, yet a sticker asked for an unknown id must still
    // show a window.
    const QString b = startSticker({QStringLiteral("-ID"), QStringLiteral("no such reminder")});
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(b.isEmpty());
    EXPECT_NE(a, b);
    ASSERT_EQ(m_processes.size(), 2u);
    // Different process ids show the two stickers run as separate programs.
    EXPECT_NE(m_processes[0]->processId(), m_processes[1]->processId());

    // "X" sits at x = 237, y = 11, in the top-right corner.
    clickAt(b, 248 - 11, 11); // "X"
    ASSERT_TRUE(m_processes[1]->waitForFinished(60000)) << "X ends the program";
    EXPECT_EQ(m_processes[1]->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_processes[1]->exitCode(), 0);
    EXPECT_EQ(m_processes[0]->state(), QProcess::Running) << "the other sticker stays";
    // Only the first sticker's window remains.
    EXPECT_EQ(findWindows(QStringLiteral("^Pellory$")), QStringList({a}));
}

TEST_F(PelloryProgram, DraggingTheBackgroundOrTheTextMovesTheWindow)
{
    const QString w = startSticker({});
    ASSERT_FALSE(w.isEmpty());
    // Unlike clickAt, this moves the pointer to absolute screen coordinates.
    const auto moveTo = [](const QPoint& p) {
        tool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
    };
    // From the background between the date line and "X", then from inside the text.
    for (const auto& [grip, delta] : {std::pair{QPoint(214, 12), QPoint(-200, 150)},
                                      std::pair{QPoint(120, 100), QPoint(60, -40)}}) {
        const QRect before = windowGeometry(w);
        const QPoint start = before.topLeft() + grip;
        moveTo(start);
        tool(QStringLiteral("xdotool"), {QStringLiteral("mousedown"), QStringLiteral("1")});
        // Ten steps, each one tenth further, 20 ms apart; with delta (60, -40), step 3 goes to
        // start + (18, -12).
        for (int step = 1; step <= 10; ++step) {
            QTest::qWait(20);
            moveTo(start + delta * step / 10);
        }
        // A pause before release lets the last motion be handled first.
        QTest::qWait(100);
        tool(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
        QRect after;
        // The window must move by exactly the drag delta, keeping the grab point under the
        // pointer.
        EXPECT_TRUE(waitUntil([&] { return (after = windowGeometry(w)).topLeft() == before.topLeft() + delta; }, 5000))
            << "from " << grip.x() << "," << grip.y() << " the window went to " << after.x() << "," << after.y();
    }
}

// The sticker in this process, so that the clock can be moved on instead of waiting a minute.
class StickerSnooze : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Time as the sticker sees it stays fixed at m_now until the test moves it on.
        core::Clock::setSource([this] { return m_now; });
        // With a 50 ms check interval, the sticker checks the clock many times within a few
        // seconds.
        TStickerWindow::setCheckInterval(50);
    }
    void TearDown() override
    {
        // Restores the real clock and a 10000 ms interval so later tests are unaffected.
        core::Clock::setSource({});
        TStickerWindow::setCheckInterval(10000);
    }
    QDateTime m_now{QDate(2026, 2, 2), QTime(8, 0)};
};

TEST_F(StickerSnooze, OneMinuteHidesTheWindowAndShowsItAgainInPlace)
{
    // The window is deleted at the end through a QPointer; if it was already destroyed, the
    // pointer is null and deleting null does nothing.
    auto* sticker = new pellory::PelloryWindow;
    QPointer<pellory::PelloryWindow> guard(sticker);
    // A unique title lets findWindows tell this window apart from any "Pellory" window.
    sticker->setWindowTitle(QStringLiteral("SnoozeProbe"));
    sticker->move(pellory::startPlace(*sticker));
    sticker->show();
    QStringList found;
    ASSERT_TRUE(waitUntil([&] { return !(found = findWindows(QStringLiteral("^SnoozeProbe$"))).isEmpty(); }));
    const QString w = found.first();
    // The click below goes by the window's place: wait until it stands there.
    ASSERT_TRUE(waitUntil([&] { return windowGeometry(w) == stickerPlace(); })) << "the sticker was not placed";
    const QRect before = windowGeometry(w);

    // The snooze time is set to 1 minute before its button is clicked.
    control<QSpinBox>(*sticker, "seMin")->setValue(1);
    clickAt(w, 30, 215); // "Remind me in"
    EXPECT_TRUE(waitUntil([&] { return findWindows(QStringLiteral("^SnoozeProbe$")).isEmpty(); }, 5000))
        << "the sticker stays on the screen";
    // Three clock checks pass while the clock stays unchanged, so staying hidden here shows the
    // sticker does not return early.
    ASSERT_TRUE(waitForTicks(*control<QTimer>(*sticker, "Timer"), 3)) << "the sticker stopped checking the clock";
    EXPECT_TRUE(findWindows(QStringLiteral("^SnoozeProbe$")).isEmpty()) << "back before its minute";

    // Moving the clock 60 seconds ahead should let the next check show the window again.
    m_now = m_now.addSecs(60);
    ASSERT_TRUE(waitUntil([&] { return !findWindows(QStringLiteral("^SnoozeProbe$")).isEmpty(); }, 5000))
        << "not back after its minute";
    // The same X window id must come back with the geometry it had before hiding.
    EXPECT_EQ(windowGeometry(w), before);
    const QString state = property(w, QStringLiteral("_NET_WM_STATE"));
    EXPECT_TRUE(state.contains(QStringLiteral("_NET_WM_STATE_ABOVE"))) << state.toStdString();
    EXPECT_TRUE(state.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"))) << state.toStdString();
    delete guard.data();
}

TEST_F(StickerSnooze, TransparentSetsTheWindowOpacity)
{
    auto* sticker = new pellory::PelloryWindow;
    QPointer<pellory::PelloryWindow> guard(sticker);
    sticker->setWindowTitle(QStringLiteral("FadeProbe"));
    sticker->show();
    QStringList found;
    ASSERT_TRUE(waitUntil([&] { return !(found = findWindows(QStringLiteral("^FadeProbe$"))).isEmpty(); }));
    // "Transparent" is clicked at x = 228, y = 215.
    clickAt(found.first(), 248 - 20, 215); // "Transparent"
    EXPECT_TRUE(waitUntil([&] {
        // xprop prints "=" only once the property is set on the window.
        return property(found.first(), QStringLiteral("_NET_WM_WINDOW_OPACITY")).contains(QStringLiteral("="));
    }));
    // The last space-separated field is the opacity value.
    const uint faded = property(found.first(), QStringLiteral("_NET_WM_WINDOW_OPACITY")).section(' ', -1).toUInt();
    // 0xFFFFFFFF is fully opaque, so an alpha of 180 should give about 180/255 ≈ 0.706, within
    // 0.01.
    EXPECT_NEAR(double(faded) / 0xFFFFFFFFu, 180 / 255.0, 0.01);
    EXPECT_EQ(control<QLabel>(*sticker, "Label3")->text(), QStringLiteral("Make Visible"));
    // The second click on the same spot is expected to make the window fully opaque again.
    clickAt(found.first(), 248 - 20, 215);
    EXPECT_TRUE(waitUntil([&] { return sticker->alpha() == 255; }));
    delete guard.data();
}

} // namespace
