// The Setup Reminder dialog on a real X server: keys typed into the caption enable OK at once, and
// a tab chosen with the mouse then OK clicked with the mouse take the dialog.
#include "app/SetupReminder.h"
#include "tests/support/Controls.h"
#include "tests/support/X11Tools.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using testing_support::control;
using x11_support::tool;

namespace {

// Clicks the middle of the widget's rectangle 'area' (widget coordinates) with the X server's mouse.
void clickAt(const QWidget& widget, const QRect& area)
{
    const QPoint p = widget.mapToGlobal(area.center());
    tool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()),
                                     QStringLiteral("click"), QStringLiteral("1")});
}

} // namespace

TEST(SetupReminderOnX11, TypedCaptionEnablesOkAndAMouseClickTakesIt)
{
    SetupReminderDialog d;
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return control<QLineEdit>(d, "Edit7")->hasFocus(); }, 20000));
    EXPECT_FALSE(control<QPushButton>(d, "Button1")->isEnabled());

    QProcess typing;
    typing.start(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
                                             QStringLiteral("Dentist")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return control<QLineEdit>(d, "Edit7")->text() == QStringLiteral("Dentist"); }, 30000))
        << control<QLineEdit>(d, "Edit7")->text().toStdString();
    typing.waitForFinished(10000);
    EXPECT_TRUE(control<QPushButton>(d, "Button1")->isEnabled()) << "OK is enabled while the caption still has the focus";
    EXPECT_TRUE(control<QLineEdit>(d, "Edit7")->hasFocus());

    // A tab chosen with the mouse keeps the focus where it was; OK takes the dialog all the same.
    QTabBar* tabs = control<QTabWidget>(d, "PageControl1")->tabBar();
    clickAt(*tabs, tabs->tabRect(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return control<QTabWidget>(d, "PageControl1")->currentIndex() == 0; }, 20000));
    clickAt(*control<QPushButton>(d, "Button1"), control<QPushButton>(d, "Button1")->rect());
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.result() == QDialog::Accepted && !d.isVisible(); }, 20000));
}
