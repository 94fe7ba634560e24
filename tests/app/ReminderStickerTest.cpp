// Vardelle's own sticker: snoozing once, recurring and deleted reminders, the temporary sticker and New Sticker.
#include "app/Main.h"
#include "app/ReminderSticker.h"
#include "core/Clock.h"
#include "core/DateText.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "core/reminders/ReminderActions.h"
#include "core/reminders/ReminderCollection.h"
#include "sticker/StickerColor.h"
#include "tests/support/Controls.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TempDir.h"
#include "widgets/Prompts.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

using testing_support::click;
using testing_support::control;
using testing_support::TempDir;

namespace {

// The fixed moment the clock gives in every test here; reminders are set relative to it, and the
// recurring snooze test moves m_now on from it to make time pass.
const QDateTime kNow(QDate(2026, 6, 10), QTime(14, 20, 0));

class ReminderStickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock reads m_now through the captured this, so a test changes what the stickers
        // take as now just by assigning m_now; TearDown clears the source again.
        core::Clock::setSource([this] { return m_now; });
        // A short check interval lets the recurring snooze test see the sticker's Timer tick
        // several times within its wait; TearDown puts back 10000 so later suites run at the usual
        // pace.
        TStickerWindow::setCheckInterval(20);
        m_reminders = std::make_unique<TReminderCollection>();
        // Gives Save a file inside the temporary folder, which reread and the byte comparisons
        // then read.
        m_reminders->SetFileName(m_dir.file(QStringLiteral("Reminders.xml")));
    }
    void TearDown() override
    {
        // Deletes every sticker still open, so windows left by one test never show up in a later
        // test's scan of the top-level widgets.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<ReminderSticker*>(w))
                delete w;
        core::Clock::setSource({});
        TStickerWindow::setCheckInterval(10000);
        // Puts back the reminder services and the sticker window hook that the New Sticker tests
        // replace, so a fake program starter or hook never lasts past its test.
        core::reminders::restoreReminderServices();
        core::reminders::setStickerWindowHook({});
    }

    // Creates the reminder in the collection without saving it; DateTime and NextTime start equal,
    // and the text is the caption plus " text". Callers Save when the test reads the file.
    TReminder* add(const QString& caption, TReminderType type, const QDateTime& next, bool completed = false)
    {
        TReminder* r = m_reminders->CreateReminder();
        r->Caption = caption;
        r->Text = caption + QStringLiteral(" text");
        r->ReminderType = type;
        r->NextTime = next;
        r->DateTime = next;
        r->Completed = completed;
        r->Color = 0x0080FFFF;
        return r;
    }

    // The reminder as the file now holds it.
    std::unique_ptr<TReminderCollection> reread()
    {
        // A second collection over the same file, so checks see what was written rather than the
        // objects the sticker changed in memory.
        auto again = std::make_unique<TReminderCollection>();
        again->SetFileName(m_reminders->FileName());
        EXPECT_TRUE(again->Load());
        return again;
    }

    // A sticker that schedules its own deletion is only destroyed when deferred-delete events are
    // handled, so these are flushed before the QPointer is tested.
    static bool closed(QPointer<ReminderSticker>& w)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return w.isNull();
    }

    QDateTime m_now = kNow;
    TempDir m_dir;
    std::unique_ptr<TReminderCollection> m_reminders;
};

// One row of the snooze table for reminders that do not repeat.
struct OnceCase {
    const char* name;
    TReminderType type;
    int nextMinutesFromNow; // the stored next time, from now
    bool completed;
    // Minutes put into seMin before Label1 is clicked.
    int snooze;
    // Where NextTime must land, in minutes from kNow.
    int expectedMinutesFromNow;
};

class SnoozeOnce : public ReminderStickerTest, public ::testing::WithParamInterface<OnceCase> {};

TEST_P(SnoozeOnce, FallsDueTheMinutesAfterTheLaterOfNextTimeAndNow)
{
    const OnceCase& c = GetParam();
    // Added first so the snoozed reminder is item 1, and item 0 shows that only the sticker's own
    // reminder changes.
    add(QStringLiteral("Before"), rtOnce, kNow.addDays(1));
    // Minutes are turned into seconds in 64 bits, so the 20000-minute row cannot overflow.
    TReminder* r = add(QStringLiteral("Call back"), c.type, kNow.addSecs(60LL * c.nextMinutesFromNow), c.completed);
    const QString id = r->ID;
    m_reminders->Save();

    QPointer<ReminderSticker> w = ReminderSticker::showReminder(*r);
    control<QSpinBox>(*w, "seMin")->setValue(c.snooze);
    // Clicking Label1 snoozes by the minutes in seMin, saves the collection and closes the
    // sticker.
    click(*w, "Label1");

    const QDateTime expected = kNow.addSecs(60LL * c.expectedMinutesFromNow);
    EXPECT_EQ(r->NextTime, expected);
    EXPECT_FALSE(r->Completed);
    auto file = reread();
    ASSERT_NE(file->GetById(id), nullptr);
    EXPECT_EQ(file->GetById(id)->NextTime, expected) << "saved at once";
    EXPECT_FALSE(file->GetById(id)->Completed);
    EXPECT_EQ(file->Items(0)->NextTime, kNow.addDays(1)) << "the other reminder is untouched";
    EXPECT_TRUE(closed(w));
}

// Rows read as stored offset, snooze, expected offset: OnceStillAhead keeps +10 as its base and
// adds 5 for +15, while OnceLeftOpenLongerThanTheSnooze starts from now rather than -30, giving
// +5; completed rows come back live.
INSTANTIATE_TEST_SUITE_P(
    Table, SnoozeOnce,
    ::testing::Values(OnceCase{"OnceJustDue", rtOnce, 0, true, 5, 5},
                      OnceCase{"OnceLeftOpenLongerThanTheSnooze", rtOnce, -30, true, 5, 5},
                      OnceCase{"OnceStillAhead", rtOnce, 10, false, 5, 15},
                      OnceCase{"StartInLeftOpen", rtStartIn, -2, true, 1, 1},
                      OnceCase{"LongestSnooze", rtOnce, 0, true, 20000, 20000}),
    [](const auto& test) { return std::string(test.param.name); });

struct RecurringCase {
    const char* name;
    TReminderType type;
};

class SnoozeRecurring : public ReminderStickerTest, public ::testing::WithParamInterface<RecurringCase> {};

TEST_P(SnoozeRecurring, ComesBackAfterTheMinutesAndKeepsTheSchedule)
{
    const QDateTime next = kNow.addDays(7);
    TReminder* r = add(QStringLiteral("Weekly"), GetParam().type, next);
    m_reminders->Save();
    // The file's bytes before the snooze, to show that snoozing a repeating reminder writes
    // nothing.
    const QByteArray before = m_dir.read(QStringLiteral("Reminders.xml"));

    QPointer<ReminderSticker> w = ReminderSticker::showReminder(*r);
    // Recorded so the reappearing sticker can be checked to come back where it was.
    const QPoint place = w->pos();
    control<QSpinBox>(*w, "seMin")->setValue(10);
    click(*w, "Label1");

    EXPECT_EQ(r->NextTime, next);
    EXPECT_FALSE(r->Completed);
    EXPECT_EQ(m_dir.read(QStringLiteral("Reminders.xml")), before) << "nothing is written";
    ASSERT_FALSE(w.isNull());
    // The sticker hides rather than closes, so its Timer keeps running until the snooze is over.
    EXPECT_FALSE(w->isVisible());
    // Nine minutes on is one short of the ten-minute snooze; waiting for three ticks shows the
    // sticker checked the clock then and stayed hidden.
    m_now = m_now.addSecs(9 * 60);
    ASSERT_TRUE(testing_support::waitForTicks(*w->findChild<QTimer*>(QStringLiteral("Timer")), 3)) << "the sticker stopped checking the clock";
    EXPECT_FALSE(w->isVisible());
    // The tenth minute reaches the snooze's end, so a following tick shows the sticker again.
    m_now = m_now.addSecs(60);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->isVisible(); }, 60000));
    EXPECT_EQ(w->pos(), place);
    EXPECT_EQ(r->NextTime, next);
}

INSTANTIATE_TEST_SUITE_P(Table, SnoozeRecurring,
                         ::testing::Values(RecurringCase{"Periodical", rtPeriodical},
                                           RecurringCase{"Holiday", rtHoliday},
                                           RecurringCase{"Birthday", rtBirthday}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(ReminderStickerTest, ADeletedReminderIsNeverTakenForTheOneInItsPlace)
{
    // Both are saved completed, so a wrong snooze would show up as Second losing Completed or
    // getting a new NextTime.
    TReminder* first = add(QStringLiteral("First"), rtOnce, kNow, true);
    TReminder* second = add(QStringLiteral("Second"), rtOnce, kNow.addSecs(3600), true);
    m_reminders->Save();
    // The sticker is opened before the deletion, while First still sits at index 0.
    QPointer<ReminderSticker> w = ReminderSticker::showReminder(*first);
    m_reminders->Delete(0); // "Second" now stands where "First" stood
    m_reminders->Save();
    // Taken after the deletion is saved, so equal bytes later mean the click wrote nothing.
    const QByteArray before = m_dir.read(QStringLiteral("Reminders.xml"));

    // The sticker's reminder is gone, so the click only closes it.
    click(*w, "Label1");
    EXPECT_TRUE(closed(w));
    EXPECT_EQ(second->NextTime, kNow.addSecs(3600));
    EXPECT_TRUE(second->Completed);
    EXPECT_EQ(m_dir.read(QStringLiteral("Reminders.xml")), before);
}

TEST_F(ReminderStickerTest, SnoozeAfterTheCollectionIsGoneJustCloses)
{
    TReminder* r = add(QStringLiteral("Gone"), rtOnce, kNow);
    QPointer<ReminderSticker> w = ReminderSticker::showReminder(*r);
    // The collection is destroyed while its reminder's sticker is still open; the click then only
    // closes the sticker.
    m_reminders.reset();
    click(*w, "Label1");
    EXPECT_TRUE(closed(w));
}

TEST_F(ReminderStickerTest, AReminderWindowShowsTheReminder)
{
    TReminder* r = add(QStringLiteral("Dentist"), rtOnce, QDateTime(QDate(2026, 6, 10), QTime(14, 30)));
    // Windows line ends in the text come out as plain newlines in Memo1.
    r->Text = QStringLiteral("Bring the card\r\nand the letter");
    QPointer<ReminderSticker> w = ReminderSticker::showReminder(*r);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(control<QLabel>(*w, "lblCaption")->text(), QStringLiteral("Dentist"));
    EXPECT_EQ(control<QPlainTextEdit>(*w, "Memo1")->toPlainText(), QStringLiteral("Bring the card\nand the letter"));
    // The date label shows NextTime in the program's own date text format.
    EXPECT_EQ(control<QLabel>(*w, "DateLabel")->text(), core::dateTimeToText(r->NextTime));
    // The window colour follows from the colour number add stores for every reminder.
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(255, 255, 128));
    EXPECT_EQ(w->ReminderID(), r->ID);
    EXPECT_FALSE(control<QLabel>(*w, "Label1")->isHidden());
    EXPECT_FALSE(control<QSpinBox>(*w, "seMin")->isHidden());
    EXPECT_FALSE(control<QLabel>(*w, "Label2")->isHidden());
    EXPECT_TRUE(control<QLabel>(*w, "Label4")->isHidden()) << "no Save on a reminder window";
    EXPECT_TRUE(control<QToolButton>(*w, "SpeedButton1")->toolTip().isEmpty());
    const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
    // The sticker's top-left sits 32 pixels below the top of the primary screen and 248 + 32
    // pixels in from its right edge.
    EXPECT_EQ(w->pos(), QPoint(screenWidth - 248 - 32, 32));
}

TEST_F(ReminderStickerTest, ATemporaryStickerOffersSaveAndNoSnooze)
{
    QPointer<ReminderSticker> w = ReminderSticker::showTemporarySticker();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(control<QLabel>(*w, "lblCaption")->text(), QStringLiteral("Temporary sticker"));
    EXPECT_EQ(control<QPlainTextEdit>(*w, "Memo1")->toPlainText(), QString());
    // With no reminder behind it, the date shown is the clock's now, which the fixture fixes at
    // kNow.
    EXPECT_EQ(control<QLabel>(*w, "DateLabel")->text(), core::dateTimeToText(kNow));
    EXPECT_EQ(w->colorNumber(), sticker::clInfoBk);
    // The snooze controls are hidden and Label4 shown, the reverse of a reminder window.
    EXPECT_TRUE(control<QLabel>(*w, "Label1")->isHidden());
    EXPECT_TRUE(control<QSpinBox>(*w, "seMin")->isHidden());
    EXPECT_TRUE(control<QLabel>(*w, "Label2")->isHidden());
    EXPECT_FALSE(control<QLabel>(*w, "Label4")->isHidden());
    w->close();
    EXPECT_TRUE(closed(w)) << "a sticker frees itself on close";
}

TEST_F(ReminderStickerTest, NewStickerStartsPelloryWhenItIsThere)
{
    // A file named Pellory in the program folder is what makes New Sticker start it; its content
    // only needs to exist.
    m_dir.write(QStringLiteral("Pellory"), "#!/bin/sh\n");
    QStringList started;
    int starts = 0;
    auto& services = core::reminders::reminderServices();
    services.programFolder = [this] { return m_dir.path(); };
    // Counts the starts and keeps the arguments; returning true reports a successful start, so no
    // sticker window should open inside the program.
    services.startProgram = [&](const QString& program, const QStringList& args, const QString& workDir) {
        ++starts;
        started = args;
        EXPECT_EQ(program, m_dir.file(QStringLiteral("Pellory")));
        EXPECT_TRUE(workDir.isEmpty());
        return true;
    };
    openNewSticker();
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(started.isEmpty());
    // Scans all top-level widgets; TearDown of earlier tests keeps their stickers out of this
    // scan.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<ReminderSticker*>(w), nullptr) << "no window opens inside the program";
}

TEST_F(ReminderStickerTest, WithoutPelloryNewStickerAndShowTextOpenWindows)
{
    auto& services = core::reminders::reminderServices();
    services.programFolder = [this] { return m_dir.path(); };
    // No Pellory file is in the folder, so any call to start a program fails the test.
    services.startProgram = [](const QString&, const QStringList&, const QString&) {
        ADD_FAILURE() << "nothing to start";
        return false;
    };
    // Installs the hook through which ShowText opens a sticker window; TearDown clears it.
    installStickerWindowHook();
    openNewSticker();
    TReminder* r = add(QStringLiteral("Due"), rtOnce, kNow);
    r->ShowText();
    QStringList captions;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<ReminderSticker*>(w))
            captions << control<QLabel>(*s, "lblCaption")->text();
    // Sorted so the check does not depend on the order of the top-level widgets.
    captions.sort();
    EXPECT_EQ(captions, QStringList({QStringLiteral("Due"), QStringLiteral("Temporary sticker")}));
}

TEST_F(ReminderStickerTest, SaveStartsInTheDocumentsFolder)
{
    // The next file dialog is answered with kept.txt in the temporary folder.
    widgets::Prompts::setNextFileName(m_dir.file(QStringLiteral("kept.txt")));
    QPointer<ReminderSticker> w = ReminderSticker::showTemporarySticker();
    control<QPlainTextEdit>(*w, "Memo1")->setPlainText(QStringLiteral("jot"));
    // Label4 saves the memo, asking for a file name first.
    click(*w, "Label4");
    // The recorded prompt holds the dialog's title, its starting folder (the personal documents
    // folder) and its filter.
    EXPECT_EQ(widgets::Prompts::takeAsked(),
              QStringList{"Save As: " + GetPersonalFolder().value() + " [Text files (*.txt)]"});
    // The memo's text is written with a trailing newline added.
    EXPECT_EQ(m_dir.read(QStringLiteral("kept.txt")), QByteArray("jot\n"));
}

TEST_F(ReminderStickerTest, TheTrayCommandOpensAStickerAndClosingItKeepsTheProgram)
{
    // The core is started with the temporary folder as program folder and finished after the
    // block, so MainWindow is destroyed before finishCore.
    core::setProgramFolder(m_dir.path());
    core::startCore();
    {
        auto& services = core::reminders::reminderServices();
        // No Pellory file is in that folder, so the command opens a sticker window inside the
        // program.
        services.programFolder = [this] { return m_dir.path(); };
        MainWindow frm;
        QAction* command = frm.findChild<QAction*>(QStringLiteral("mnuNewSticker"));
        ASSERT_NE(command, nullptr);
        command->trigger();
        QPointer<ReminderSticker> sticker;
        // The last ReminderSticker found is kept; TearDown of earlier tests leaves only this one
        // open.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<ReminderSticker*>(w))
                sticker = s;
        ASSERT_FALSE(sticker.isNull());
        EXPECT_EQ(control<QLabel>(*sticker, "lblCaption")->text(), QStringLiteral("Temporary sticker"));
        // Even where closing the last window ends a program, closing the sticker does not.
        const bool quitOnLast = QApplication::quitOnLastWindowClosed();
        QApplication::setQuitOnLastWindowClosed(true);
        // Once the sticker is gone and what its closing posted has been handled, the loop is ended here;
        // a quit of the closing's own ends it before, with another code.
        QObject context;
        // Polls every 10 ms until the sticker is destroyed; closed flushes deferred deletes on
        // each poll.
        QTimer gone;
        QObject::connect(&gone, &QTimer::timeout, &context, [&] {
            if (!closed(sticker))
                return;
            gone.stop();
            // Queued behind whatever the closing posted.
            QTimer::singleShot(0, &context, [&] {
                QTimer::singleShot(0, &context, [] { QCoreApplication::exit(42); });
            });
        });
        gone.start(10);
        // The click is posted so it happens inside exec below, where a quit caused by closing the
        // last window would end the loop.
        QTimer::singleShot(0, sticker, [&] { control<QToolButton>(*sticker, "SpeedButton1")->click(); });
        // Exit code 42 comes only from the timer chain; any other code means the loop was ended by
        // the sticker's closing.
        EXPECT_EQ(QApplication::exec(), 42) << "closing the last sticker ended the event loop";
        // Restored so the application's setting is as before for later tests.
        QApplication::setQuitOnLastWindowClosed(quitOnLast);
        EXPECT_TRUE(closed(sticker));
    }
    core::finishCore();
}

} // namespace
