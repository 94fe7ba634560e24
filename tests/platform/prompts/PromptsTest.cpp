// Prompts: queued answers are taken in order without a window; unattended, nothing waits for a user;
// without either, the real box appears and gives the button pressed.
#include "platform/prompts/Prompts.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using prompts::Prompts;

namespace {

// Prompts is used only through static calls, so its queued answers, unattended mode and list of
// prompts asked carry over between tests unless reset clears them.
struct PromptsTest : ::testing::Test {
    void TearDown() override { Prompts::reset(); }
};

// Runs 'act' on the first modal window that appears while 'prompt' runs.
template <typename Prompt, typename Act>
auto whileModal(Prompt prompt, Act act)
{
    // The prompt runs its own modal loop, which still delivers this timer's timeouts, so act sees
    // the window while prompt has not yet returned.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
            // Stopped before act so act runs only once, even if the window stays open over a later
            // tick.
            poll.stop();
            act(modal);
        }
    });
    poll.start();
    // poll and the lambda capture by reference; both live until prompt returns.
    return prompt();
}

} // namespace

TEST_F(PromptsTest, QueuedAnswersAreTakenInOrderAndEveryPromptIsNoted)
{
    // Answers of four kinds share one queue and are taken in the order queued, one per prompt;
    // eight are queued here and the eight prompts below use them all.
    Prompts::setNextAnswer(QMessageBox::Ok);
    Prompts::setNextAnswer(QMessageBox::Yes);
    Prompts::setNextText(QStringLiteral("Garden"));
    // A queued nullopt stands for a text box that was cancelled.
    Prompts::setNextText(std::nullopt);
    Prompts::setNextFileName(QStringLiteral("/tmp/a.txt"));
    // An empty file name stands for a chooser that was cancelled.
    Prompts::setNextFileName(QString());
    Prompts::setNextColor(QColor(0x10, 0x20, 0x30));
    Prompts::setNextAnswer(QMessageBox::Cancel);
    EXPECT_EQ(Prompts::pendingAnswers(), 8);

    Prompts::warning(nullptr, QStringLiteral("Save"), QStringLiteral("Disk full"));
    EXPECT_TRUE(Prompts::confirm(nullptr, QStringLiteral("Confirm"), QStringLiteral("Delete?")));
    EXPECT_EQ(Prompts::text(nullptr, QStringLiteral("New"), QStringLiteral("Name")), QStringLiteral("Garden"));
    EXPECT_EQ(Prompts::text(nullptr, QStringLiteral("New"), QStringLiteral("Name")), std::nullopt);
    EXPECT_EQ(Prompts::saveFileName(nullptr, QStringLiteral("Save As"), QStringLiteral("/tmp")),
              QStringLiteral("/tmp/a.txt"));
    EXPECT_EQ(
        Prompts::openFileName(nullptr, QStringLiteral("Open"), QStringLiteral("/tmp"), QStringLiteral("Text (*.txt)")),
        QString());
    EXPECT_EQ(Prompts::color(nullptr, Qt::red, QStringLiteral("Colour")), QColor(0x10, 0x20, 0x30));
    // The queued Cancel is returned because it is among the buttons offered.
    EXPECT_EQ(Prompts::question(nullptr, QStringLiteral("Confirm"), QStringLiteral("Save changes?"),
                                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel),
              QMessageBox::Cancel);

    EXPECT_EQ(Prompts::pendingAnswers(), 0);
    // Each prompt is noted as "title: text"; file choosers note their folder and, in brackets,
    // their filter; the colour chooser notes its starting colour, #ff0000 for Qt::red.
    EXPECT_EQ(Prompts::takeAsked(),
              (QStringList{"Save: Disk full", "Confirm: Delete?", "New: Name", "New: Name", "Save As: /tmp",
                           "Open: /tmp [Text (*.txt)]", "Colour: #ff0000", "Confirm: Save changes?"}));
    // takeAsked hands over the list and empties it.
    EXPECT_TRUE(Prompts::takeAsked().isEmpty());
    // Queued answers open no window at all.
    EXPECT_EQ(QApplication::topLevelWidgets().count(), 0);
}

TEST_F(PromptsTest, ADialogAnswerWorksOnTheRealDialogAndGivesItsResult)
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Options"));
    auto* edit = new QLineEdit(&dialog);
    // A dialog answer gets the real dialog to work on, and what it returns is what exec returns.
    Prompts::setNextDialog([](QDialog& d) {
        d.findChild<QLineEdit*>()->setText(QStringLiteral("typed"));
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(Prompts::exec(dialog), QDialog::Accepted);
    EXPECT_EQ(edit->text(), QStringLiteral("typed"));
    EXPECT_FALSE(dialog.isVisible());
    // A dialog answered this way is not added to the list of prompts asked.
    EXPECT_TRUE(Prompts::takeAsked().isEmpty());
}

TEST_F(PromptsTest, ATextBoxAnsweredAsADialogIsTheRealBox)
{
    // The answer sees the box as it would appear (its label, the text it starts with, its width) and what it
    // leaves in the box is the text given.
    int minimumWidth = 0;
    // text builds a real QInputDialog and hands it to the queued dialog answer instead of showing
    // it.
    Prompts::setNextDialog([&](QDialog& d) {
        auto* box = qobject_cast<QInputDialog*>(&d);
        EXPECT_NE(box, nullptr);
        if (!box)
            return int(QDialog::Rejected);
        EXPECT_EQ(box->objectName(), QStringLiteral("InputQuery"));
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Rename Note"));
        EXPECT_EQ(box->labelText(), QStringLiteral("Enter New Name"));
        EXPECT_EQ(box->textValue(), QStringLiteral("Old"));
        // Measured inside the answer, while the box still exists.
        minimumWidth = box->minimumSizeHint().width();
        box->setTextValue(QStringLiteral("New"));
        return int(QDialog::Accepted);
    });
    // The second text prompt takes this answer; rejected, the text it set is dropped and text
    // gives nullopt.
    Prompts::setNextDialog([](QDialog& d) {
        static_cast<QInputDialog&>(d).setTextValue(QStringLiteral("dropped"));
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(Prompts::text(nullptr, QStringLiteral("Rename Note"), QStringLiteral("Enter New Name"),
                            QStringLiteral("Old")),
              QStringLiteral("New"));
    EXPECT_GE(minimumWidth, 300);
    EXPECT_EQ(Prompts::text(nullptr, QStringLiteral("Rename Note"), QStringLiteral("Enter New Name")), std::nullopt);
    EXPECT_EQ(Prompts::pendingAnswers(), 0);
    EXPECT_TRUE(Prompts::takeAsked().isEmpty());
}

TEST_F(PromptsTest, AnAnswerForEveryDialogServesThoseNoQueuedAnswerIsFor)
{
    QDialog dialog;
    int every = 0;
    // The every-dialog answer serves only a dialog for which no queued answer is waiting; the
    // queued Rejected is taken first, and the next two execs fall to this one.
    Prompts::setEveryDialogAnswer([&](QDialog&) {
        ++every;
        return int(QDialog::Accepted);
    });
    Prompts::setNextDialog([](QDialog&) { return int(QDialog::Rejected); });
    EXPECT_EQ(Prompts::exec(dialog), QDialog::Rejected);
    EXPECT_EQ(Prompts::exec(dialog), QDialog::Accepted);
    EXPECT_EQ(Prompts::exec(dialog), QDialog::Accepted);
    EXPECT_EQ(every, 2);
    // An empty function takes the every-dialog answer away; unattended mode then rejects the
    // dialog.
    Prompts::setEveryDialogAnswer({});
    Prompts::setUnattended(true);
    EXPECT_EQ(Prompts::exec(dialog), QDialog::Rejected);
}

TEST_F(PromptsTest, AnAnswerOfAnotherKindWaitsForItsPromptAndTheOneBeforeIsRefused)
{
    Prompts::setNextFileName(QStringLiteral("/tmp/r.txt"));
    // A question the test did not expect: its escape button, nothing shown, the file name kept.
    EXPECT_EQ(Prompts::question(nullptr, QStringLiteral("Confirm"), QStringLiteral("Really?"),
                                QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok),
              QMessageBox::Cancel);
    EXPECT_EQ(Prompts::saveFileName(nullptr, QStringLiteral("Save As"), QString()), QStringLiteral("/tmp/r.txt"));
    // An unanswered prompt is noted with the prefix "unanswered".
    EXPECT_EQ(Prompts::takeAsked(), (QStringList{"unanswered Confirm: Really?", "Save As: "}));
}

TEST_F(PromptsTest, UnattendedPromptsRefuseWithoutShowingAnything)
{
    // Unattended, each prompt gives its refusal: No where that is the only other button, the
    // escape button (Cancel) where there is one, nullopt or an empty name.
    Prompts::setUnattended(true);
    Prompts::information(nullptr, QStringLiteral("Vardelle"), QStringLiteral("Done"));
    EXPECT_EQ(Prompts::question(nullptr, QStringLiteral("Q"), QStringLiteral("Yes or no?")), QMessageBox::No);
    EXPECT_EQ(Prompts::question(nullptr, QStringLiteral("Q"), QStringLiteral("Save?"),
                                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes),
              QMessageBox::Cancel);
    EXPECT_EQ(Prompts::text(nullptr, QStringLiteral("T"), QStringLiteral("Name"), QStringLiteral("x")), std::nullopt);
    EXPECT_TRUE(Prompts::openFileName(nullptr, QStringLiteral("Open"), QString()).isEmpty());
    EXPECT_EQ(Prompts::color(nullptr, Qt::blue), std::nullopt);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Options"));
    EXPECT_EQ(Prompts::exec(dialog), QDialog::Rejected);
    const QStringList asked = Prompts::takeAsked();
    // Seven prompts: information, two questions, text, open chooser, colour and dialog, each noted
    // as unanswered.
    ASSERT_EQ(asked.count(), 7);
    EXPECT_EQ(asked.first(), QStringLiteral("unanswered Vardelle: Done"));
    EXPECT_EQ(asked.last(), QStringLiteral("unanswered dialog: Options"));
}

TEST_F(PromptsTest, AnOpenChooserTellsTheFilterTheFileWasChosenUnder)
{
    const QString filters = QStringLiteral("All scripts (*.pp *.js);;paxPascal (*.pp);;JavaScript (*.js)");
    // The second argument names the filter the file is chosen under, which is written back through
    // the pointer passed.
    Prompts::setNextFileName(QStringLiteral("/tmp/a.js"), QStringLiteral("paxPascal (*.pp)"));
    Prompts::setNextFileName(QStringLiteral("/tmp/b.js"));
    Prompts::setNextFileName(QString());
    QString chosen = QStringLiteral("untouched");
    EXPECT_EQ(Prompts::openFileName(nullptr, QStringLiteral("Run"), QStringLiteral("/tmp"), filters, &chosen),
              QStringLiteral("/tmp/a.js"));
    EXPECT_EQ(chosen, QStringLiteral("paxPascal (*.pp)"));
    EXPECT_EQ(Prompts::openFileName(nullptr, QStringLiteral("Run"), QStringLiteral("/tmp"), filters, &chosen),
              QStringLiteral("/tmp/b.js"));
    EXPECT_EQ(chosen, QStringLiteral("All scripts (*.pp *.js)")) << "no filter named: the first";
    EXPECT_TRUE(Prompts::openFileName(nullptr, QStringLiteral("Run"), QStringLiteral("/tmp"), filters, &chosen).isEmpty());
}

TEST_F(PromptsTest, AFontChooserTakesItsAnswerAndIsNotedByTheFontItStartsAt)
{
    // The font prompt is noted by the family of the font it starts at.
    QFont initial(QStringLiteral("Arial"), 10);
    QFont bold(QStringLiteral("Courier"), 14);
    bold.setBold(true);
    Prompts::setNextFont(bold);
    Prompts::setNextFont(std::nullopt);
    EXPECT_EQ(Prompts::font(nullptr, initial, QStringLiteral("Font")), bold);
    EXPECT_EQ(Prompts::font(nullptr, initial, QStringLiteral("Font")), std::nullopt);
    Prompts::setUnattended(true);
    EXPECT_EQ(Prompts::font(nullptr, initial, QStringLiteral("Font")), std::nullopt);
    EXPECT_EQ(Prompts::takeAsked(), (QStringList{"Font: Arial", "Font: Arial", "unanswered Font: Arial"}));
}

// A box its caller made (named, window-modal, its own buttons) is answered as a question is.
TEST_F(PromptsTest, ABoxTheCallerMadeIsAnsweredAndNotedAsAQuestion)
{
    // The buttons are the box's own; a queued answer or an unattended refusal is taken from among
    // them.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Vardelle"), QStringLiteral("Not saved"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.setObjectName(QStringLiteral("ScriptMessage"));
    Prompts::setNextAnswer(QMessageBox::No);
    EXPECT_EQ(Prompts::exec(box), QMessageBox::No);
    Prompts::setUnattended(true);
    // Unattended, the box gives Cancel, its escape button.
    EXPECT_EQ(Prompts::exec(box), QMessageBox::Cancel);
    EXPECT_EQ(Prompts::takeAsked(), (QStringList{"Vardelle: Not saved", "unanswered Vardelle: Not saved"}));
    EXPECT_FALSE(box.isVisible());
    Prompts::setUnattended(false);
    // With no queued answer and not unattended, exec shows the box itself, and the button clicked
    // there is its result.
    EXPECT_EQ(whileModal([&] { return Prompts::exec(box); },
                         [](QWidget* shown) {
                             EXPECT_EQ(shown->objectName(), QStringLiteral("ScriptMessage"));
                             static_cast<QMessageBox*>(shown)->button(QMessageBox::Yes)->click();
                         }),
              QMessageBox::Yes);
}

TEST_F(PromptsTest, WithoutAnAnswerTheRealBoxAppearsWithItsDefaultAndEscapeButtons)
{
    // Enter presses the default button.
    EXPECT_EQ(whileModal(
                  [] {
                      // Yes is the default button, so Return picks it.
                      return Prompts::question(nullptr, QStringLiteral("Q"), QStringLiteral("Go?"),
                                               QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
                  },
                  [](QWidget* box) {
                      EXPECT_EQ(box->windowTitle(), QStringLiteral("Q"));
                      QTest::keyClick(box, Qt::Key_Return);
                  }),
              QMessageBox::Yes);
    // Escape gives Cancel where the box has one.
    EXPECT_EQ(whileModal(
                  [] {
                      return Prompts::question(nullptr, QStringLiteral("Q"), QStringLiteral("Save?"),
                                               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                               QMessageBox::Yes);
                  },
                  [](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); }),
              QMessageBox::Cancel);
    // A text box gives what was typed.
    EXPECT_EQ(whileModal(
                  [] {
                      return Prompts::text(nullptr, QStringLiteral("Create New Project"),
                                           QStringLiteral("Enter Project Name"));
                  },
                  [](QWidget* box) {
                      // Typed into the box's line edit, then Return accepts the box.
                      QTest::keyClicks(box->findChild<QLineEdit*>(), QStringLiteral("Home"));
                      QTest::keyClick(box, Qt::Key_Return);
                  }),
              QStringLiteral("Home"));
    // Prompts answered in a real box are not added to the list of prompts asked.
    EXPECT_TRUE(Prompts::takeAsked().isEmpty());
}
