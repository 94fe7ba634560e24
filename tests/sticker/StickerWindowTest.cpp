// The shared sticker window: colours of stored numbers, fading, the snooze that hides and shows, saving the text.
#include "core/Clock.h"
#include "sticker/StickerColor.h"
#include "sticker/StickerWindow.h"
#include "tests/support/Controls.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TempDir.h"
#include "widgets/Prompts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using testing_support::click;
using testing_support::control;
using testing_support::TempDir;

namespace {

// A case expects either a plain colour or the palette colour of a role; when role is set, plain is
// ignored.
struct ColorCase {
    std::int32_t number;
    QColor plain;                               // for plain colours
    std::optional<QPalette::ColorRole> role;    // for system colours and the fallback
};

// Each role gets its own colour, so a match proves which role a number was mapped to.
TEST(StickerColor, StoredNumbersMapToColours)
{
    QPalette pal;
    // The colours are set only in the Active group, and the expectations read from that same
    // group.
    pal.setColor(QPalette::Active, QPalette::ToolTipBase, QColor(1, 2, 3));
    pal.setColor(QPalette::Active, QPalette::Base, QColor(4, 5, 6));
    pal.setColor(QPalette::Active, QPalette::Button, QColor(7, 8, 9));
    pal.setColor(QPalette::Active, QPalette::Highlight, QColor(10, 11, 12));
    pal.setColor(QPalette::Active, QPalette::ToolTipText, QColor(13, 14, 15));
    // Plain numbers are 0x00BBGGRR; numbers with the top bit set name a system colour by their low
    // byte; an unknown index, stray bits, any other high byte and -1 all fall back to ToolTipBase.
    const std::vector<ColorCase> table = {
        {0x00000000, QColor(0, 0, 0), {}},                             // clBlack
        {0x000000FF, QColor(255, 0, 0), {}},                           // clRed: 0x00BBGGRR
        {0x00FF0000, QColor(0, 0, 255), {}},                           // clBlue
        {0x0080FFFF, QColor(255, 255, 128), {}},                       // a pale yellow
        {0x00E1FFFF, QColor(255, 255, 225), {}},                       // Windows' info background as RGB
        {std::int32_t(0x80000018u), {}, QPalette::ToolTipBase},        // clInfoBk = -2147483624
        {std::int32_t(0x80000005u), {}, QPalette::Base},               // clWindow
        {std::int32_t(0x8000000Fu), {}, QPalette::Button},             // clBtnFace
        {std::int32_t(0x8000000Du), {}, QPalette::Highlight},          // clHighlight
        {std::int32_t(0x80000017u), {}, QPalette::ToolTipText},        // clInfoText
        {std::int32_t(0x80000019u), {}, QPalette::ToolTipBase},        // no such system colour
        {std::int32_t(0x800000FFu), {}, QPalette::ToolTipBase},
        {std::int32_t(0x80001018u), {}, QPalette::ToolTipBase},        // stray bits beside the index
        {0x1FFFFFFF, {}, QPalette::ToolTipBase},                       // clNone
        {0x20000000, {}, QPalette::ToolTipBase},                       // clDefault
        {0x02FF0000, {}, QPalette::ToolTipBase},                       // palette-relative
        {-1, {}, QPalette::ToolTipBase},
    };
    for (const auto& c : table) {
        const QColor expected = c.role ? pal.color(QPalette::Active, *c.role) : c.plain;
        EXPECT_EQ(sticker::colorFromNumber(c.number, pal), expected) << c.number;
    }
}

TEST(StickerColor, TextStaysReadable)
{
    // Light backgrounds get black text and dark ones white; the navy (0,0,128) counts as dark.
    EXPECT_EQ(sticker::textColorOn(QColor(255, 255, 225)), QColor(Qt::black));
    EXPECT_EQ(sticker::textColorOn(QColor(255, 255, 0)), QColor(Qt::black));
    EXPECT_EQ(sticker::textColorOn(QColor(0, 0, 0)), QColor(Qt::white));
    EXPECT_EQ(sticker::textColorOn(QColor(0, 0, 128)), QColor(Qt::white));
}

TEST(StickerWindow, TransparentTwiceIsOpaqueAgain)
{
    TStickerWindow w;
    EXPECT_EQ(w.alpha(), 255);
    EXPECT_EQ(control<QLabel>(w, "Label3")->text(), QStringLiteral("Transparent"));
    click(w, "Label3");
    // A transparent window has alpha 180, which gives an opacity of 180/255, about 0.706.
    EXPECT_EQ(w.alpha(), 180);
    EXPECT_NEAR(w.windowOpacity(), 180 / 255.0, 0.01);
    EXPECT_EQ(control<QLabel>(w, "Label3")->text(), QStringLiteral("Make Visible"));
    click(w, "Label3");
    EXPECT_EQ(w.alpha(), 255);
    EXPECT_DOUBLE_EQ(w.windowOpacity(), 1.0);
    EXPECT_EQ(control<QLabel>(w, "Label3")->text(), QStringLiteral("Transparent"));
}

TEST(StickerWindow, ClickingTheLinkLabelsRunsTheirCommands)
{
    TStickerWindow w;
    w.show();
    QTest::mouseClick(control<QLabel>(w, "Label3"), Qt::LeftButton);
    EXPECT_EQ(control<QLabel>(w, "Label3")->text(), QStringLiteral("Make Visible"));
    QTest::mouseClick(control<QLabel>(w, "Label3"), Qt::RightButton);
    // The right-button click leaves the label as it was, so only a left click counts.
    EXPECT_EQ(control<QLabel>(w, "Label3")->text(), QStringLiteral("Make Visible")) << "only the left button clicks";
}

TEST(StickerWindow, CloseButtonFreesTheWindow)
{
    QPointer<TStickerWindow> w = new TStickerWindow;
    w->show();
    QTest::mouseClick(control<QToolButton>(*w, "SpeedButton1"), Qt::LeftButton);
    // Deferred deletions are flushed so the check also holds if Close frees the window through
    // deleteLater; the QPointer turns null once the window is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

TEST(StickerWindow, TheColourNumberColoursWindowAndMemo)
{
    TStickerWindow w;
    EXPECT_EQ(w.colorNumber(), sticker::clInfoBk);
    // 0x0000FF00 holds only the green byte, so the window turns pure green.
    w.setColorNumber(0x0000FF00);
    EXPECT_EQ(w.palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_EQ(control<QPlainTextEdit>(w, "Memo1")->palette().color(QPalette::Base), QColor(0, 255, 0)) << "the memo has the window's colour";
}

class Snooze : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window reads time only from m_now, which the tests move forward by hand.
        core::Clock::setSource([this] { return m_now; });
        // A 20 ms check interval makes the timer tick quickly; TearDown puts back 10000.
        TStickerWindow::setCheckInterval(20);
    }
    void TearDown() override
    {
        core::Clock::setSource({});
        TStickerWindow::setCheckInterval(10000);
    }
    QDateTime m_now{QDate(2026, 5, 1), QTime(10, 0, 0)};
};

TEST_F(Snooze, HidesForTheMinutesByTheWallClock)
{
    TStickerWindow w;
    w.move(100, 120);
    w.show();
    control<QSpinBox>(w, "seMin")->setValue(3);
    click(w, "Label1");
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.isSnoozed());
    // Three minutes is 180 seconds from the clock's now.
    EXPECT_EQ(w.snoozeUntil(), m_now.addSecs(180));
    // The timer ticking while the clock stands still shows that elapsed ticks alone do not end the
    // snooze.
    ASSERT_TRUE(testing_support::waitForTicks(*control<QTimer>(w, "Timer"), 3)) << "the sticker stopped checking the clock";
    EXPECT_FALSE(w.isVisible()) << "no time has passed on the clock";
    m_now = m_now.addSecs(179);
    ASSERT_TRUE(testing_support::waitForTicks(*control<QTimer>(w, "Timer"), 3)) << "the sticker stopped checking the clock";
    EXPECT_FALSE(w.isVisible());
    // 179 + 1 reaches exactly 180 seconds, the first moment the sticker may show again.
    m_now = m_now.addSecs(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.isVisible(); }, 60000));
    EXPECT_FALSE(w.isSnoozed());
    EXPECT_FALSE(control<QTimer>(w, "Timer")->isActive());
    // The sticker comes back where it was, with its timer stopped.
    EXPECT_EQ(w.pos(), QPoint(100, 120));
}

TEST_F(Snooze, ASuspendLongerThanTheWaitShowsAtOnce)
{
    TStickerWindow w;
    w.show();
    control<QSpinBox>(w, "seMin")->setValue(20000);
    click(w, "Label1");
    // 20000 minutes is 1,200,000 seconds; a clock jump of 30 days (43,200 minutes) passes it, so
    // the next check shows the window at once.
    EXPECT_EQ(w.snoozeUntil(), m_now.addSecs(20000LL * 60));
    m_now = m_now.addDays(30); // the machine slept for a month
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.isVisible(); }, 60000));
}

TEST_F(Snooze, TheTimerNeverWaitsLongerThanItsCheckInterval)
{
    TStickerWindow::setCheckInterval(10000);
    TStickerWindow w;
    w.show();
    control<QSpinBox>(w, "seMin")->setValue(20000);
    click(w, "Label1");
    EXPECT_TRUE(control<QTimer>(w, "Timer")->isActive());
    // Even for a 20000-minute snooze the timer waits no longer than the check interval, so a clock
    // jump is seen within one interval.
    EXPECT_LE(control<QTimer>(w, "Timer")->interval(), 10000);
    control<QSpinBox>(w, "seMin")->setValue(1);
    // hideFor(0) still snoozes for 60 seconds.
    w.hideFor(0);
    EXPECT_EQ(w.snoozeUntil(), m_now.addSecs(60)) << "at least a minute";
}

class SaveText : public ::testing::Test {
protected:
    void TearDown() override { widgets::Prompts::reset(); }
    TempDir dir;
};

TEST_F(SaveText, WritesTheLinesAndReplacesAnOldFile)
{
    // Each line is written ending in one line feed, CRLF breaks become LF, a final break is not
    // doubled, text is written as UTF-8, and empty text gives an empty file.
    const struct {
        QString text;
        QByteArray file;
    } table[] = {
        {QStringLiteral("one"), "one\n"},
        {QStringLiteral("one\r\ntwo\r\n\r\nfour"), "one\ntwo\n\nfour\n"},
        {QStringLiteral("ends with a break\n"), "ends with a break\n"},
        {QStringLiteral("gr\u00fc\u00dfe"), "gr\xc3\xbc\xc3\x9f" "e\n"},
        {QString(), ""},
    };
    for (const auto& c : table) {
        TStickerWindow w;
        w.setText(c.text);
        // A longer old text is written first each time, so any leftover bytes would show that the
        // file was not replaced.
        dir.write(QStringLiteral("note.txt"), "an older and much longer text that must go");
        const core::Result<> saved = w.saveText(dir.file(QStringLiteral("note.txt")));
        ASSERT_TRUE(saved) << saved.error().message.toStdString();
        EXPECT_EQ(dir.read(QStringLiteral("note.txt")), c.file);
    }
}

TEST_F(SaveText, AFolderThatIsNotThereIsAnError)
{
    TStickerWindow w;
    w.setText(QStringLiteral("x"));
    const core::Result<> saved = w.saveText(dir.file(QStringLiteral("missing/note.txt")));
    ASSERT_FALSE(saved);
    // The message starts with the target path and goes on with the reason after the colon.
    EXPECT_TRUE(saved.error().message.startsWith("Cannot write " + dir.file(QStringLiteral("missing/note.txt")) + ": "))
        << saved.error().message.toStdString();
}

TEST_F(SaveText, SaveAsksForTheFileAndWritesIt)
{
    widgets::Prompts::setNextFileName(dir.file(QStringLiteral("chosen.txt")));
    TStickerWindow w;
    w.setText(QStringLiteral("a\nb"));
    click(w, "Label4");
    EXPECT_EQ(dir.read(QStringLiteral("chosen.txt")), QByteArray("a\nb\n"));
    // Two spaces after "Save As:" mean the chooser was given an empty folder.
    EXPECT_EQ(widgets::Prompts::takeAsked(), QStringList{"Save As:  [Text files (*.txt)]"}) << "the dialog picks its own folder";

    // An empty name cancels the chooser, and the file keeps its earlier text.
    widgets::Prompts::setNextFileName(QString());
    w.setText(QStringLiteral("changed"));
    click(w, "Label4");
    EXPECT_EQ(dir.read(QStringLiteral("chosen.txt")), QByteArray("a\nb\n")) << "cancelled: nothing written";

    // A file that cannot be written is said, and the chooser is not asked again.
    widgets::Prompts::takeAsked();
    // Unattended mode refuses the error box at once, and that box is recorded with "unanswered".
    widgets::Prompts::setUnattended(true);
    widgets::Prompts::setNextFileName(dir.file(QStringLiteral("missing/chosen.txt")));
    click(w, "Label4");
    const QStringList asked = widgets::Prompts::takeAsked();
    // Only the chooser and the error box are asked; the chooser is not shown a second time.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[1].startsWith("unanswered Save: Can't save " + dir.file(QStringLiteral("missing/chosen.txt"))))
        << asked[1].toStdString();
}

} // namespace
