// Every message, question, text box, file chooser and modal dialog put to the user goes through here,
// so that tests can answer them in order, at once, without a window appearing.
#pragma once

#include <QColor>
#include <QFont>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace prompts {

class Prompts {
public:
    using Button = QMessageBox::StandardButton;
    using Buttons = QMessageBox::StandardButtons;

    // ----- what the program asks

    // Messages the user reads and closes with OK.
    static void information(QWidget* parent, const QString& title, const QString& text);
    static void warning(QWidget* parent, const QString& title, const QString& text);
    static void critical(QWidget* parent, const QString& title, const QString& text);
    // A question box with these buttons; the button pressed (Escape gives the box's escape button).
    static Button question(QWidget* parent, const QString& title, const QString& text,
                           Buttons buttons = QMessageBox::Yes | QMessageBox::No, Button defaultButton = QMessageBox::No,
                           QMessageBox::Icon icon = QMessageBox::Question);
    // A Yes/No question; true only for Yes.
    static bool confirm(QWidget* parent, const QString& title, const QString& text,
                        Button defaultButton = QMessageBox::No);
    // A line of text, or nothing when the box was cancelled. The box is wide enough for its title. When
    // the next answer queued is a dialog's, that answer sees the box (a QInputDialog named "InputQuery").
    static std::optional<QString> text(QWidget* parent, const QString& title, const QString& label,
                                       const QString& initial = QString());
    // An existing file to open; empty when cancelled. 'filter' is "Name (*.x);;..."; 'selectedFilter',
    // when given, receives the one of them the file was chosen under.
    static QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                                const QString& filter = QString(), QString* selectedFilter = nullptr);
    // A file to write, starting at 'proposed' (a folder, or a file to select); 'suffix' is added to a
    // name typed (or answered) without one. Empty when cancelled.
    static QString saveFileName(QWidget* parent, const QString& caption, const QString& proposed,
                                const QString& filter = QString(), const QString& suffix = QString());
    // A colour, or nothing when cancelled.
    static std::optional<QColor> color(QWidget* parent, const QColor& initial, const QString& title = QString());
    // A font, or nothing when cancelled.
    static std::optional<QFont> font(QWidget* parent, const QFont& initial, const QString& title = QString());
    // A message box the caller has made (its object name, modality, buttons and default set): the
    // button pressed, or its escape button when closed otherwise. Answered and noted as question() is,
    // or, when the next answer queued is a dialog's, by that answer seeing the box.
    static Button exec(QMessageBox& box);
    // Runs a dialog modally; its result (QDialog::Accepted or Rejected).
    static int exec(QDialog& dialog);

    // ----- for tests: the next prompts take these answers, in order, and nothing is shown.
    // A prompt of another kind than the next answer is answered as unanswered (below) and noted.

    // The button a message (usually Ok) or a question is answered with.
    static void setNextAnswer(Button button);
    static void setNextText(const std::optional<QString>& text);
    // The file an open or save chooser gives; empty: cancelled. An open chooser tells 'filter' as the
    // one chosen, or the first of its filters when this is empty.
    static void setNextFileName(const QString& fileName, const QString& filter = QString());
    static void setNextColor(const std::optional<QColor>& color);
    static void setNextFont(const std::optional<QFont>& font);
    // Runs in place of the next modal dialog's exec(): fill its controls, give Accepted or Rejected.
    using DialogAnswer = std::function<int(QDialog& dialog)>;
    static void setNextDialog(DialogAnswer answer);
    // Runs in place of every modal dialog's exec() that no queued answer is waiting for, until reset
    // or given an empty function.
    static void setEveryDialogAnswer(DialogAnswer answer);

    // While on, a prompt with no answer waiting shows nothing either: a message is noted, a question
    // gets its escape button, a chooser or text box is cancelled and a dialog rejected.
    static void setUnattended(bool on);
    // "title: text" of every box (message, question, text, chooser) met since the last call, in order;
    // those no answer was queued for start with "unanswered ", as does "unanswered dialog: title". A
    // chooser's text is the folder or file it starts at, and its filter in brackets: "Open: /tmp [Text (*.txt)]".
    static QStringList takeAsked();
    // The answers queued and not taken yet.
    static int pendingAnswers();
    // Drops the queued answers, the answer for every dialog and the notes, and ends the unattended mode.
    static void reset();
};

} // namespace prompts
