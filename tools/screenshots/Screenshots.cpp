// Pictures of Vardelle's main window, its pages and its dialogs for a reviewer's eyes, taken on the
// X server of the session (tools/screenshots.sh runs it under a private one). Compares nothing.
#include "tests/app/WorkspaceFixture.h"
#include "tests/support/ProgramFolder.h"

#include "app/Main.h"
#include "platform/rtf/EditorActions.h"

#include <QDir>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

#include <cstdlib>
#include <iostream>

using namespace workspace_fixture;
using testing_support::waitUntil;

namespace {

const QString A = id('A');
const QString B = id('B');
const QString C = id('C');
const QString L = id('D');

QString outputFolder()
{
    const char* dir = std::getenv("SCREENSHOT_DIR");
    return QString::fromLocal8Bit(dir && *dir ? dir : "screenshots");
}

void save(QWidget* w, const QString& name)
{
    QApplication::processEvents();
    QDir().mkpath(outputFolder());
    const QString path = outputFolder() + QLatin1Char('/') + name + QStringLiteral(".png");
    if (w && w->grab().save(path))
        std::cout << path.toStdString() << "\n";
    else
        std::cout << "no picture of " << name.toStdString() << "\n";
}

class Screenshots : public WorkspaceTest {
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        if (const char* theme = std::getenv("ICON_THEME"))
            QIcon::setThemeName(QString::fromLocal8Bit(theme));
        makeNotebook(userFolder(), QStringLiteral("Default"),
                     {{A, QStringLiteral("0"), QStringLiteral("Projects"), "Plans for the year", {}, {},
                       {{QStringLiteral("Status"), QStringLiteral("open"), QString()}}},
                      {B, A, QStringLiteral("Garden"), "Dig the beds in {\\b March}, sow in April.", {},
                       {{A, QStringLiteral("Projects")}},
                       {{QStringLiteral("Season"), QStringLiteral("spring"), QString()},
                        {QStringLiteral("Priority"), QStringLiteral("high"), QString()}}},
                      {C, A, QStringLiteral("R&D"), "Ideas", {}, {}},
                      {L, QStringLiteral("0"), QStringLiteral("Passwords"), "secret", QStringLiteral("pw"), {}}});
        start(QStringLiteral("[Notebook]\nDefault=Default\nLastNote=%1\n").arg(B).toUtf8());
        QApplication::processEvents();
        waitUntil([this] { return frm->Tree->currentItem() && frm->Tree->currentItem()->parent(); }, 3000);
    }

    // Runs a command that opens a modal dialog, takes its picture and closes it.
    void shootDialog(const QString& name, const std::function<void()>& command)
    {
        bool taken = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (taken || !w || !w->isVisible())
                return;
            taken = true;
            (void)QTest::qWaitForWindowExposed(w);
            QTest::qWait(200);
            save(w, name);
            if (auto* dialog = qobject_cast<QDialog*>(w))
                dialog->reject();
            else
                w->close();
        });
        poll.start();
        command();
        waitUntil([&] { return taken; }, 5000);
        poll.stop();
        QApplication::processEvents();
    }

    // Runs a command that opens a pop-up menu, takes its picture and closes it.
    void shootPopup(const QString& name, const std::function<void()>& command)
    {
        bool taken = false;
        QTimer::singleShot(0, [&] {
            waitUntil([] { return QApplication::activePopupWidget() != nullptr; }, 5000);
            if (QWidget* w = QApplication::activePopupWidget()) {
                QTest::qWait(200);
                save(w, name);
                w->close();
            }
            taken = true;
        });
        command();
        waitUntil([&] { return taken; }, 5000);
    }

    void shootWindow(const QString& name)
    {
        QTest::qWait(300);
        save(frm.get(), name);
    }
};

TEST_F(Screenshots, MainWindowPagesAndDialogs)
{
    shootWindow(QStringLiteral("main-notes"));
    frm->PageControl3->setCurrentWidget(frm->tsSearch);
    frm->edtFind->setText(QStringLiteral("the"));
    frm->btnFindClick();
    shootWindow(QStringLiteral("main-notes-search"));
    frm->PageControl3->setCurrentWidget(frm->tsTagFilter);
    shootWindow(QStringLiteral("main-notes-tag-filter"));
    frm->PageControl3->setCurrentWidget(frm->tsTree);
    frm->SpeedButton1Click();
    shootWindow(QStringLiteral("main-notes-recycle-bin"));
    frm->SpeedButton1Click();
    frm->PageControl1->setCurrentWidget(frm->tsReminders);
    shootWindow(QStringLiteral("main-reminders"));
    frm->PageControl1->setCurrentWidget(frm->tsTasks);
    shootWindow(QStringLiteral("main-tasks"));
    frm->PageControl1->setCurrentWidget(frm->tsNotes);
    frm->showMaximized();
    QTest::qWait(500);
    shootWindow(QStringLiteral("main-maximised"));
    frm->showNormal();
    frm->resize(841, 520);
    QTest::qWait(300);

    click(B);
    frm->Editor->setFocus();
    shootPopup(QStringLiteral("popup-insert-table"), [this] { QTest::mouseClick(frm->tbTable, Qt::LeftButton); });
    shootPopup(QStringLiteral("popup-editor-context"), [this] {
        const QPoint at = frm->Editor->viewport()->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, frm->Editor->viewport()->mapToGlobal(at));
        QApplication::sendEvent(frm->Editor->viewport(), &event);
    });
    shootPopup(QStringLiteral("popup-tree"), [this] {
        const QRect r = frm->Tree->visualItemRect(frm->Tree->currentItem());
        QContextMenuEvent event(QContextMenuEvent::Mouse, r.center(), frm->Tree->viewport()->mapToGlobal(r.center()));
        QApplication::sendEvent(frm->Tree->viewport(), &event);
    });

    using Act = rtf::EditorActions;
    shootDialog(QStringLiteral("dialog-new-note"), [this] { frm->tbAddNoteClick(); });
    shootDialog(QStringLiteral("dialog-new-notebook"), [this] { frm->New2Click(); });
    shootDialog(QStringLiteral("dialog-find-note"), [this] { frm->mnuFindClick(); });
    shootDialog(QStringLiteral("dialog-tag-editor"), [this] { frm->mnuTagEditorClick(); });
    shootDialog(QStringLiteral("dialog-select-notes"), [this] { frm->mnuAddLinkClick(); });
    shootDialog(QStringLiteral("dialog-lock-note"), [this] { frm->tbLockNoteClick(); });
    shootDialog(QStringLiteral("dialog-paragraph"), [this] { frm->EditorActions->action(Act::Paragraph)->trigger(); });
    shootDialog(QStringLiteral("dialog-hyperlink"),
                [this] { frm->EditorActions->action(Act::InsertHyperlink)->trigger(); });
    shootDialog(QStringLiteral("dialog-symbol"), [this] { frm->EditorActions->action(Act::InsertSymbol)->trigger(); });
    frm->EditorActions->action(Act::Find)->trigger();
    QTest::qWait(300);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QLatin1String("Find")) {
            save(w, QStringLiteral("dialog-find"));
            w->close();
        }
    shootDialog(QStringLiteral("dialog-setup-reminder"), [this] { frm->New3Click(); });
    shootDialog(QStringLiteral("dialog-script-editor"), [this] { frm->AlignCenter3Click(); });
    shootDialog(QStringLiteral("dialog-about"), [this] { frm->About1Click(); });
    // A locked note asks for its password.
    shootDialog(QStringLiteral("dialog-password"), [this] { click(L); });
}

} // namespace
