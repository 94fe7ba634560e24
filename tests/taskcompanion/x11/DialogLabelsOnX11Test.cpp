// Dorvane's and Vardelle's dialogs on a real X server at the default font: every label is shown
// whole (as large as its text needs, no field laid over it), the dialogs open in the middle of the
// screen, Dorvane's tool bar shows all its buttons and its prompt has room for its title.
#include "core/Helpers.h"
#include "core/projects/TSFProjectManager.h"
#include "taskcompanion/ReportOptionsDialog.h"
#include "taskcompanion/TaskListWindow.h"
#include "tests/support/Controls.h"
#include "tests/support/TempDir.h"
#include "widgets/Prompts.h"
#include "widgets/TaskDialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using testing_support::control;
namespace {

// Every visible label of the window: its text's size fits, and no other visible widget of the same
// parent covers any part of it.
void expectLabelsWhole(QWidget& window, const char* which)
{
    const QList<QLabel*> labels = window.findChildren<QLabel*>();
    int checked = 0;
    for (const QLabel* label : labels) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        ++checked;
        const std::string name = std::string(which) + " \"" + label->text().toStdString() + "\"";
        EXPECT_GE(label->width(), label->sizeHint().width()) << name;
        EXPECT_GE(label->height(), label->sizeHint().height()) << name;
        for (const QObject* o : label->parentWidget()->children()) {
            const auto* other = qobject_cast<const QWidget*>(o);
            if (!other || other == label || !other->isVisible() || other->isWindow())
                continue;
            EXPECT_FALSE(label->geometry().intersects(other->geometry()))
                << name << " is covered by " << other->metaObject()->className() << " "
                << other->objectName().toStdString();
        }
    }
    EXPECT_GT(checked, 0) << which;
}

// Shows the dialog and waits until the window manager has framed it.
void showFramed(QWidget& w)
{
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.frameGeometry().size() != w.geometry().size(); }, 20000));
}

void expectCentredOnScreen(const QWidget& w, const char* which)
{
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE((w.frameGeometry().center() - centre).manhattanLength(), 40) << which;
}

} // namespace

TEST(DialogLabelsOnX11, TaskDialogsShowEveryLabelWholeInTheMiddleOfTheScreen)
{
    // A parent far from the middle: the dialogs still open in the middle of the screen.
    QWidget owner;
    owner.setGeometry(20, 20, 200, 150);
    owner.show();
    TSFProjectManager projects;
    {
        TaskDialog dorvane(&projects, TaskDialog::Layout::WithProjectSelector, &owner);
        dorvane.setProjectSelectorVisible(true);
        control<QComboBox>(dorvane, "cbProject")->addItem(QStringLiteral("A project with a long name"));
        showFramed(dorvane);
        expectLabelsWhole(dorvane, "Dorvane's task dialog");
        expectCentredOnScreen(dorvane, "Dorvane's task dialog");
    }
    {
        TaskDialog vardelle(&projects, TaskDialog::Layout::NameOnTop, &owner);
        showFramed(vardelle);
        expectLabelsWhole(vardelle, "Vardelle's task dialog");
        expectCentredOnScreen(vardelle, "Vardelle's task dialog");
    }
    {
        dorvane::ReportOptionsDialog options(&owner);
        showFramed(options);
        expectLabelsWhole(options, "Options");
        expectCentredOnScreen(options, "Options");
    }
}

TEST(DialogLabelsOnX11, DorvanesToolBarShowsEveryButton)
{
    testing_support::TempDir dir;
    core::setProgramFolder(dir.path());
    dorvane::TaskListWindow w; // no projects file: nothing to report
    showFramed(w);
    const QToolBar* toolBar = control<QToolBar>(w, "ToolBar1");
    QToolButton* about = qobject_cast<QToolButton*>(toolBar->widgetForAction(control<QAction>(w, "ToolButton8")));
    ASSERT_NE(about, nullptr);
    // The window takes its designed outer width once framed; the buttons must fit in it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.frameGeometry().width() <= 290 && about->isVisible(); }, 20000))
        << w.frameGeometry().width();
    QApplication::processEvents();
    for (QAction* a : toolBar->actions()) {
        if (a->isSeparator())
            continue;
        QWidget* button = toolBar->widgetForAction(a);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible()) << a->toolTip().toStdString();
        EXPECT_LE(button->geometry().right(), toolBar->width()) << a->toolTip().toStdString();
    }
    const auto* extension = toolBar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    EXPECT_TRUE(extension == nullptr || !extension->isVisible()) << "no button behind the tool bar's arrow";
    core::setProgramFolder(QString());
}

// The prompt for a new project's name is wide enough for its title, which the window frame would
// otherwise cut: the title's text in a bold face of the program's font, and the frame's icon and buttons.
TEST(DialogLabelsOnX11, TheProjectNamePromptIsWideEnoughForItsTitle)
{
    testing_support::TempDir dir;
    core::setProgramFolder(dir.path());
    dorvane::TaskListWindow w; // the real text box, cancelled: nothing else is said
    int narrowest = 0;
    QString title;
    // The prompt is shown as it would be, measured, and cancelled.
    widgets::Prompts::setNextDialog([&](QDialog& dialog) {
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog, 60000));
        // The narrowest the window can be made: the window manager never frames it narrower.
        narrowest = qMax(dialog.minimumWidth(), dialog.minimumSizeHint().width());
        title = dialog.windowTitle();
        dialog.reject();
        return int(QDialog::Rejected);
    });
    w.createProject();
    EXPECT_EQ(widgets::Prompts::pendingAnswers(), 0);
    widgets::Prompts::reset();
    EXPECT_EQ(title, QStringLiteral("Create New Project"));
    QFont bold = QApplication::font();
    bold.setBold(true);
    EXPECT_GE(narrowest, QFontMetrics(bold).horizontalAdvance(title) + 4 * 24 + 20);
    core::setProgramFolder(QString());
}
