// Vardelle's own sticker on a real X server: placed at the top right, on top, and "Remind me in" snoozes and closes it.
#include "app/ReminderSticker.h"
#include "core/Clock.h"
#include "core/reminders/ReminderCollection.h"
#include "tests/app/x11/X11Helpers.h"
#include "tests/support/Controls.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSpinBox>

using namespace testing_support;
using x11_support::findWindows;
using x11_support::tool;
using x11_support::windowGeometry;

namespace {

TEST(ReminderStickerOnX11, ShowsAtTheTopRightOnTopAndSnoozesItsReminder)
{
    // The clock is fixed at 11:00 so that the reminder's due time and the snoozed time can be
    // compared exactly; the source is cleared again at the end.
    const QDateTime now(QDate(2026, 9, 1), QTime(11, 0));
    core::Clock::setSource([&] { return now; });
    TempDir dir;
    TReminderCollection reminders;
    reminders.SetFileName(dir.file(QStringLiteral("Reminders.xml")));
    TReminder* r = reminders.CreateReminder();
    r->Caption = QStringLiteral("Stretch your legs");
    r->ReminderType = rtOnce;
    // Two minutes overdue and already marked completed, so the later check shows that the snooze
    // clears Completed and sets a new time.
    r->NextTime = now.addSecs(-120);
    r->Completed = true;
    reminders.Save();

    // QPointer turns null once the sticker is deleted, which is how the wait after the click sees
    // that it closed.
    QPointer<ReminderSticker> sticker = ReminderSticker::showReminder(*r);
    QStringList found;
    ASSERT_TRUE(waitUntil([&] { return !(found = findWindows(QStringLiteral("^Stretch your legs$"))).isEmpty(); }));
    const QString w = found.first();
    const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
    QRect shown;
    // A 248x231 window, 32 pixels from the top and from the right edge: on a 1024-wide screen that
    // is x = 1024 - 248 - 32 = 744.
    EXPECT_TRUE(waitUntil([&] { return (shown = windowGeometry(w)) == QRect(screenWidth - 248 - 32, 32, 248, 231); }, 5000))
        << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
    const QString state = tool(QStringLiteral("xprop"), {QStringLiteral("-id"), w, QStringLiteral("_NET_WM_STATE")});
    EXPECT_TRUE(state.contains(QStringLiteral("_NET_WM_STATE_ABOVE"))) << state.toStdString();
    EXPECT_TRUE(state.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"))) << state.toStdString();

    control<QSpinBox>(*sticker, "seMin")->setValue(5);
    // With --window the coordinates are relative to the sticker's window, not the screen.
    tool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), w, QStringLiteral("30"),
                                     QStringLiteral("215")});
    tool(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(waitUntil([&] { return sticker.isNull(); }, 5000)) << "the window stays after the snooze";
    EXPECT_TRUE(findWindows(QStringLiteral("^Stretch your legs$")).isEmpty());

    // A fresh collection read from the file checks what the snooze saved: 5 minutes are 300
    // seconds, so NextTime is 11:05.
    TReminderCollection again;
    again.SetFileName(reminders.FileName());
    ASSERT_TRUE(again.Load());
    ASSERT_EQ(again.Count(), 1);
    EXPECT_EQ(again.Items(0)->NextTime, now.addSecs(300));
    EXPECT_FALSE(again.Items(0)->Completed);
    core::Clock::setSource({});
}

} // namespace
