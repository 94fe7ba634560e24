// Pictures of the three programs for a reviewer's eyes: Vardelle's main window, its pages, pop-up menus and
// dialogs, Dorvane's window and dialogs and Pellory's sticker, over a small sample notebook, reminders and
// projects. Taken on the X server of the session (tools/screenshots.sh runs it under a private one) into
// the folder SCREENSHOT_DIR. Compares nothing.
#include "tests/app/WorkspaceFixture.h"
#include "tests/support/ProgramFolder.h"
#include "TestConfig.h"

#include "app/Main.h"
#include "app/RecyclePanel.h"
#include "app/RemindersPage.h"
#include "app/SearchPage.h"
#include "app/TagFilterPage.h"
#include "app/TasksPage.h"
#include "core/Clock.h"
#include "platform/rtf/EditorActions.h"
#include "sticker/PelloryWindow.h"
#include "taskcompanion/TaskListWindow.h"

#include <QDir>
#include <QLocale>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include <cstdlib>
#include <iostream>

using namespace workspace_fixture;
using testing_support::waitUntil;

namespace {

// Identifiers of the sample notes passed to makeNotebook below; L is the locked note that is
// clicked last, and R is the note sent to the recycle bin.
const QString A = id('A');
const QString B = id('B');
const QString C = id('C');
const QString L = id('D');
const QString R = id('E');
// Identifier of the first sample reminder; Pellory is started with it through -ID to show that
// reminder.
const QString kDentist = QStringLiteral("A1B2C3D4E5F60718293A4B5C6D7E8F90");

QString outputFolder()
{
    const char* dir = std::getenv("SCREENSHOT_DIR");
    // When SCREENSHOT_DIR is unset or empty, the pictures go to "screenshots" in the working
    // directory.
    return QString::fromLocal8Bit(dir && *dir ? dir : "screenshots");
}

void save(QWidget* w, const QString& name)
{
    // Pending events are processed first, so the widget is painted in its latest state before it
    // is grabbed.
    QApplication::processEvents();
    QDir().mkpath(outputFolder());
    const QString path = outputFolder() + QLatin1Char('/') + name + QStringLiteral(".png");
    // Prints the path of each picture saved, or a notice when the widget is null or the save
    // failed; nothing here stops the run.
    if (w && w->grab().save(path))
        std::cout << path.toStdString() << "\n";
    else
        std::cout << "no picture of " << name.toStdString() << "\n";
}

// Reminders of today and tomorrow, so that the Reminders page lists one and Pellory has one to show.
QByteArray sampleReminders()
{
    // The C locale keeps the date text independent of the system: 23:30 on 3/5/2024 becomes
    // "3/5/2024 11:30:00 PM".
    const QLocale c = QLocale::c();
    const QDateTime today(core::Clock::today(), QTime(23, 30));
    const QDateTime tomorrow(core::Clock::today().addDays(1), QTime(9, 0));
    auto reminder = [&](const QString& id, const QString& caption, const QDateTime& at, const QString& text) {
        const QString when = c.toString(at, QStringLiteral("M/d/yyyy h:mm:ss AP"));
        // The same moment fills Date, Time, NextDate and NextTime.
        return QStringLiteral(
                   "    <Reminder ID=\"%1\" Caption=\"%2\" Date=\"%3\" Time=\"%3\" NextDate=\"%3\" NextTime=\"%3\" "
                   "Color=\"16777088\" ReminderType=\"Once\" StartInMinutes=\"0\" Text=\"%4\" EmailText=\"\" "
                   "SoundFile=\"\" ScriptText=\"\" ActionFile=\"\" ActionType=\"StartProgram\">\n"
                   "      <Email SMTP=\"\" Login=\"\" Password=\"\" Email=\"\"/>\n"
                   "      <Scenario ShowText=\"True\" RunAction=\"False\" RunScript=\"False\" SendMail=\"False\" "
                   "PlaySound=\"False\" ApplyRepeat=\"False\" RepeatTimes=\"0\" RepeatMinutes=\"0\"/>\n"
                   "    </Reminder>\n")
            .arg(id, caption, when, text);
    };
    return (QStringLiteral("<RemindersList>\n  <Reminders>\n")
            + reminder(kDentist, QStringLiteral("Dentist"), today, QStringLiteral("Bring the card"))
            + reminder(QStringLiteral("00000000000000000000000000000B0B"), QStringLiteral("Call the plumber"), tomorrow,
                       QStringLiteral("About the kitchen tap"))
            + QStringLiteral("  </Reminders>\n</RemindersList>\n"))
        .toUtf8();
}

class Screenshots : public WorkspaceTest {
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        // ICON_THEME, when set, picks the icon theme the pictures show.
        if (const char* theme = std::getenv("ICON_THEME"))
            QIcon::setThemeName(QString::fromLocal8Bit(theme));
        // Each entry gives a note's identifier, its parent ("0" for the root), its caption and its
        // text; B also links to A and carries two attributes.
        makeNotebook(userFolder(), QStringLiteral("Default"),
                     {{A, QStringLiteral("0"), QStringLiteral("Projects"), "Plans for the year", {}, {},
                       {{QStringLiteral("Status"), QStringLiteral("open"), QString()}}},
                      {B, A, QStringLiteral("Garden"), "Dig the beds in {\\b March}, sow in April.", {},
                       {{A, QStringLiteral("Projects")}},
                       {{QStringLiteral("Season"), QStringLiteral("spring"), QString()},
                        {QStringLiteral("Priority"), QStringLiteral("high"), QString()}}},
                      {C, A, QStringLiteral("R&D"), "Ideas", {}, {}},
                      {R, QStringLiteral("0"), QStringLiteral("Old list"), "Milk, bread", {}, {}},
                      {L, QStringLiteral("0"), QStringLiteral("Passwords"), "secret", QStringLiteral("pw"), {}}});
        // Reminders.xml and Tasks.xml go into the user folder, where the programs started by the
        // tests read them.
        testing_support::writeFile(userFolder() + QStringLiteral("/Reminders.xml"), sampleReminders());
        testing_support::writeFile(
            userFolder() + QStringLiteral("/Tasks.xml"),
            testing_support::readFile(QStringLiteral(VARDELLE_TEST_DATA_DIR "/taskcompanion/Tasks.xml")));
    }

    void startVardelle()
    {
        // The settings text opens the notebook Default with B as the last note.
        start(QStringLiteral("[Notebook]\nDefault=Default\nLastNote=%1\n").arg(B).toUtf8());
        QApplication::processEvents();
        // Waits up to 3 s until the current tree row has a parent, which means B, a child of A,
        // has been selected.
        waitUntil([this] { return tree()->currentIndex().parent().isValid(); }, 3000);
    }

    // Runs a command that opens a modal dialog, takes its picture and closes it.
    static void shootDialog(const QString& name, const std::function<void()>& command)
    {
        bool taken = false;
        QTimer poll;
        poll.setInterval(20);
        // command() blocks in the dialog's own event loop until the dialog closes, so the picture
        // is taken from a timer that fires inside that loop; polling every 20 ms catches the modal
        // widget once it is visible.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (taken || !w || !w->isVisible())
                return;
            // Set before anything else, so that later ticks neither shoot nor close a second modal
            // widget.
            taken = true;
            (void)QTest::qWaitForWindowExposed(w);
            QTest::qWait(200);
            save(w, name);
            // Closing the dialog ends its event loop, and command() returns.
            if (auto* dialog = qobject_cast<QDialog*>(w))
                dialog->reject();
            else
                w->close();
        });
        poll.start();
        command();
        // If no dialog came, command() has already returned, and this wait gives up after 5 s.
        waitUntil([&] { return taken; }, 5000);
        poll.stop();
        if (!taken)
            std::cout << "no dialog came for " << name.toStdString() << "\n";
        QApplication::processEvents();
    }

    // Runs a command that opens a pop-up menu, takes its picture and closes it.
    static void shootPopup(const QString& name, const std::function<void()>& command)
    {
        bool taken = false;
        // Queued so that it runs once command() has entered the menu's event loop, or after
        // command() returns if no menu opened; taken is set in both cases, so the outer wait
        // always ends.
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

    // Shows a window of its own (not modal), takes its picture and leaves it to the caller.
    static void shootWindow(QWidget* w, const QString& name)
    {
        // The window is left open, so the caller's scope decides when it is destroyed.
        w->show();
        (void)QTest::qWaitForWindowExposed(w);
        QTest::qWait(300);
        save(w, name);
    }

    void shootMain(const QString& name)
    {
        QTest::qWait(300);
        save(frm.get(), name);
    }

    void selectIn(QTreeWidget* tree, const QString& text)
    {
        // The first exact match anywhere in the tree becomes current and selected; when there is
        // no match, the selection is left as it was.
        const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        if (!found.isEmpty()) {
            tree->clearSelection();
            tree->setCurrentItem(found.first());
            found.first()->setSelected(true);
        }
    }
    void selectIn(QTreeView* tree, const QString& text)
    {
        // Searches the whole tree from its first top row for the exact display text, and stops at
        // the first hit.
        const QModelIndexList found = tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole, text, 1,
                                                           Qt::MatchExactly | Qt::MatchRecursive);
        if (!found.isEmpty()) {
            tree->clearSelection();
            tree->setCurrentIndex(found.first());
        }
    }
};

TEST_F(Screenshots, VardellesWindowPagesAndDialogs)
{
    startVardelle();
    shootMain(QStringLiteral("vardelle-notes"));
    control<QTabWidget>(*frm, "PageControl3")->setCurrentWidget(frm->searchPage());
    frm->searchPage()->find(QStringLiteral("the"));
    waitUntil([this] { return !frm->searchPage()->isSearching(); }, 5000);
    shootMain(QStringLiteral("vardelle-notes-search"));
    control<QTabWidget>(*frm, "PageControl3")->setCurrentWidget(frm->tagFilterPage());
    shootMain(QStringLiteral("vardelle-notes-tag-filter"));
    control<QTabWidget>(*frm, "PageControl3")->setCurrentWidget(control<QWidget>(*frm, "tsTree"));
    // A note in the recycle bin, and the bin shown.
    selectNode(R);
    QApplication::processEvents();
    frm->recyclePanel()->noteDropped(tree());
    frm->recyclePanel()->toggleRecycledNotes();
    shootMain(QStringLiteral("vardelle-notes-recycle-bin"));
    frm->recyclePanel()->toggleRecycledNotes();
    control<QTabWidget>(*frm, "PageControl1")->setCurrentWidget(frm->remindersPage());
    shootMain(QStringLiteral("vardelle-reminders"));
    control<QTabWidget>(*frm, "PageControl1")->setCurrentWidget(frm->tasksPage());
    // Expanded, so the picture shows every project's tasks.
    auto* taskTree = frm->findChild<QTreeView*>(QStringLiteral("vtTask"));
    taskTree->expandAll();
    shootMain(QStringLiteral("vardelle-tasks"));

    // The tasks page's dialogs.
    selectIn(taskTree, QStringLiteral("Alpha"));
    shootDialog(QStringLiteral("vardelle-dialog-add-project"), [this] { frm->tasksPage()->addProject(); });
    shootDialog(QStringLiteral("vardelle-dialog-add-task"), [this] { frm->tasksPage()->addTask(); });
    selectIn(taskTree, QStringLiteral("Write plan"));
    shootDialog(QStringLiteral("vardelle-dialog-edit-task"), [this] { frm->tasksPage()->editSelectedTask(); });
    // The reminders page's dialogs.
    control<QTabWidget>(*frm, "PageControl1")->setCurrentWidget(frm->remindersPage());
    shootDialog(QStringLiteral("vardelle-dialog-new-reminder"), [this] { frm->remindersPage()->addReminder(); });
    auto* reminders = frm->findChild<QTreeView*>(QStringLiteral("RView"));
    // The edit dialog is shot only when the reminders view has a row to make current.
    if (reminders->model()->rowCount() > 0) {
        reminders->setCurrentIndex(reminders->model()->index(0, 0));
        shootDialog(QStringLiteral("vardelle-dialog-edit-reminder"),
                    [this] { frm->remindersPage()->editSelectedReminder(); });
    }

    control<QTabWidget>(*frm, "PageControl1")->setCurrentWidget(control<QWidget>(*frm, "tsNotes"));
    // After the maximised picture the window goes back to 841×520, so the remaining pictures share
    // one size.
    frm->showMaximized();
    QTest::qWait(500);
    shootMain(QStringLiteral("vardelle-maximised"));
    frm->showNormal();
    frm->resize(841, 520);
    QTest::qWait(300);

    // B is opened and the editor focused, so the table menu, the context menu and the editor
    // actions below act on B's text.
    click(B);
    noteEditor()->setFocus();
    shootPopup(QStringLiteral("vardelle-popup-insert-table"), [this] { QTest::mouseClick(control<QToolButton>(*frm, "tbTable"), Qt::LeftButton); });
    shootPopup(QStringLiteral("vardelle-popup-editor-context"), [this] {
        const QPoint at = noteEditor()->viewport()->rect().center();
        // The context menu is opened at the centre of the viewport, with the global position
        // computed from it.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, noteEditor()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(noteEditor()->viewport(), &event);
    });
    shootPopup(QStringLiteral("vardelle-popup-tree"), [this] {
        // The context menu is opened at the centre of the current tree row.
        const QRect r = tree()->visualRect(tree()->currentIndex());
        QContextMenuEvent event(QContextMenuEvent::Mouse, r.center(), tree()->viewport()->mapToGlobal(r.center()));
        QApplication::sendEvent(tree()->viewport(), &event);
    });

    using E = rtf::EditorActions;
    // Returns a command for shootDialog that triggers the editor action with the given id.
    auto editorAction = [this](E::Id id) { return [this, id] { frm->editorPanel()->actions()->action(id)->trigger(); }; };
    shootDialog(QStringLiteral("vardelle-dialog-new-note"), [this] { frm->addChildNote(); });
    shootDialog(QStringLiteral("vardelle-dialog-rename-note"), [this] { frm->renameSelectedNote(); });
    shootDialog(QStringLiteral("vardelle-dialog-new-notebook"), [this] { frm->newNotebook(); });
    shootDialog(QStringLiteral("vardelle-dialog-find-note"), [this] { frm->findNotes(); });
    shootDialog(QStringLiteral("vardelle-dialog-tag-editor"), [this] { frm->editTags(); });
    shootDialog(QStringLiteral("vardelle-dialog-select-notes"), [this] { frm->addLinks(); });
    shootDialog(QStringLiteral("vardelle-dialog-lock-note"), [this] { frm->lockSelectedNote(); });
    shootDialog(QStringLiteral("vardelle-dialog-paragraph"), editorAction(E::Paragraph));
    shootDialog(QStringLiteral("vardelle-dialog-hyperlink"), editorAction(E::InsertHyperlink));
    shootDialog(QStringLiteral("vardelle-dialog-symbol"), editorAction(E::InsertSymbol));
    shootDialog(QStringLiteral("vardelle-dialog-font"), editorAction(E::Font));
    shootDialog(QStringLiteral("vardelle-dialog-text-colour"), editorAction(E::TextColor));
    shootDialog(QStringLiteral("vardelle-dialog-save-as"), editorAction(E::SaveAs));
    shootDialog(QStringLiteral("vardelle-dialog-insert-picture"), editorAction(E::InsertPicture));
    shootDialog(QStringLiteral("vardelle-dialog-print-preview"), editorAction(E::PrintPreview));
    // Quick Print without a printer says so.
    shootDialog(QStringLiteral("vardelle-dialog-quick-print"), editorAction(E::QuickPrint));
    // The Find dialog stays open beside the note (not modal).
    frm->editorPanel()->actions()->action(E::Find)->trigger();
    QTest::qWait(300);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QLatin1String("Find")) {
            save(w, QStringLiteral("vardelle-dialog-find"));
            w->close();
        }
    shootDialog(QStringLiteral("vardelle-dialog-script-editor"), [this] { frm->showScriptEditor(); });
    shootDialog(QStringLiteral("vardelle-dialog-about"), [this] { frm->showAbout(); });
    // A locked note asks for its password; the unlock command shows the lock dialog's other form.
    shootDialog(QStringLiteral("vardelle-dialog-password"), [this] { click(L); });
    shootDialog(QStringLiteral("vardelle-dialog-unlock-note"), [this] { frm->unlockSelectedNote(); });
}

TEST_F(Screenshots, DorvanesWindowAndDialogs)
{
    // The sample projects' tasks are active early in March 2024.
    core::Clock::setSource([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 0)); });
    {
        dorvane::TaskListWindow w;
        shootWindow(&w, QStringLiteral("dorvane"));
        shootDialog(QStringLiteral("dorvane-dialog-create-project"), [&] { w.createProject(); });
        // The edit dialog is shot only when Dorvane's list has a row to make current.
        auto* list = testing_support::control<QTreeView>(w, "List");
        if (list->model()->rowCount() > 0) {
            list->setCurrentIndex(list->model()->index(0, 0));
            shootDialog(QStringLiteral("dorvane-dialog-edit-task"), [&] { w.editSelectedTask(); });
        }
        shootDialog(QStringLiteral("dorvane-dialog-add-task"), [&] { w.addTask(); });
        shootDialog(QStringLiteral("dorvane-dialog-options"), [&] { w.showOptions(); });
        shootDialog(QStringLiteral("dorvane-dialog-about"), [&] { w.showAbout(); });
    }
    // Reset after the window's block has ended, so the window is gone before the clock source is
    // cleared.
    core::Clock::setSource({});
}

TEST_F(Screenshots, PellorysSticker)
{
    {
        pellory::PelloryWindow w;
        // With -ID and the reminder's identifier, the window shows that reminder; without
        // arguments, the second window is set up as a new sticker.
        pellory::setUpFromArguments(w, {QStringLiteral("-ID"), kDentist}, programFolder());
        shootWindow(&w, QStringLiteral("pellory-reminder"));
    }
    {
        pellory::PelloryWindow w;
        pellory::setUpFromArguments(w, {}, programFolder());
        shootWindow(&w, QStringLiteral("pellory-new-sticker"));
    }
}

} // namespace
