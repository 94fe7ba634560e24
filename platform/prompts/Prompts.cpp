// Every message, question, text box, file chooser and modal dialog put to the user.
#include "platform/prompts/Prompts.h"

#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>

#include <deque>
#include <type_traits>
#include <utility>
#include <variant>

namespace prompts {
namespace {

// A queued answer for an open or save chooser: an empty name stands for a cancelled chooser, and
// 'filter' is handed back as the filter the file was chosen under.
struct FileName {
    QString name;
    QString filter;
};
using Answer = std::variant<Prompts::Button, std::optional<QString>, FileName, std::optional<QColor>,
                            std::optional<QFont>, Prompts::DialogAnswer>;

// Everything the prompts share: the answers in the order tests queued them, the fallback for any
// dialog, the notes read by takeAsked(), and the unattended switch.
struct State {
    std::deque<Answer> answers;
    Prompts::DialogAnswer everyDialog;
    QStringList asked;
    bool unattended = false;
};

// One State for the whole process, made on first use; every Prompts call reads or changes it, and
// reset() replaces its contents.
State& state()
{
    static State s;
    return s;
}

// The next answer when it is of kind T: taken from the queue and the prompt noted. Nothing when no
// answer is waiting (or one of another kind, which stays queued for the prompt it was meant for);
// then 'shown' tells whether the real prompt may appear.
template <typename T>
std::optional<T> takeAnswer(const QString& title, const QString& text, bool* shown)
{
    State& s = state();
    const QString note = title + QStringLiteral(": ") + text;
    // Only the front answer is looked at, so answers must be queued in the order the prompts come.
    // With [Yes, "abc"] queued, a text() call first finds Yes, takes nothing and returns nothing.
    if (!s.answers.empty() && std::holds_alternative<T>(s.answers.front())) {
        T answer = std::get<T>(std::move(s.answers.front()));
        s.answers.pop_front();
        // A dialog's answer sees the dialog itself; only the boxes are noted.
        if constexpr (!std::is_same_v<T, Prompts::DialogAnswer>)
            s.asked << note;
        *shown = false;
        return answer;
    }
    // An answer of another kind waiting also keeps the real prompt hidden. A test whose answers
    // are out of order then gets notes instead of a modal window it cannot close.
    const bool waiting = !s.answers.empty();
    *shown = !s.unattended && !waiting;
    if (!*shown)
        s.asked << QStringLiteral("unanswered ") + note;
    return std::nullopt;
}

// A message only has OK, so any queued button is taken for it, whatever its value.
void showMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text)
{
    bool shown = false;
    if (takeAnswer<Prompts::Button>(title, text, &shown) || !shown)
        return;
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.exec();
}

// Cancel, No, Close and Ok are tried in that order. Yes|No gives No, Ok|Cancel gives Cancel, and
// Yes alone gives NoButton.
Prompts::Button escapeOf(Prompts::Buttons buttons)
{
    for (Prompts::Button b : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Close, QMessageBox::Ok})
        if (buttons.testFlag(b))
            return b;
    return QMessageBox::NoButton;
}

// What a chooser is noted as: the folder or file it starts at, and its filter in brackets.
QString chooserNote(const QString& start, const QString& filter)
{
    return filter.isEmpty() ? start : start + QStringLiteral(" [") + filter + QLatin1Char(']');
}

// Empty when the chooser is rejected or nothing is selected; the filter is written only when a
// file is actually chosen.
QString chosenFile(QFileDialog& dialog, QString* selectedFilter = nullptr)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().first();
}

} // namespace

void Prompts::information(QWidget* parent, const QString& title, const QString& text)
{
    showMessage(parent, QMessageBox::Information, title, text);
}

void Prompts::warning(QWidget* parent, const QString& title, const QString& text)
{
    showMessage(parent, QMessageBox::Warning, title, text);
}

void Prompts::critical(QWidget* parent, const QString& title, const QString& text)
{
    showMessage(parent, QMessageBox::Critical, title, text);
}

// A queued button is returned as it is, even one that is not among 'buttons'. Unattended, or with
// another kind queued, the escape button comes back with no box shown.
Prompts::Button Prompts::question(QWidget* parent, const QString& title, const QString& text, Buttons buttons,
                                  Button defaultButton, QMessageBox::Icon icon)
{
    bool shown = false;
    if (const std::optional<Button> answer = takeAnswer<Button>(title, text, &shown))
        return *answer;
    if (!shown)
        return escapeOf(buttons);
    QMessageBox box(icon, title, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    const int pressed = box.exec();
    // A box closed by its frame gives its escape button.
    return buttons.testFlag(static_cast<Button>(pressed)) ? static_cast<Button>(pressed) : escapeOf(buttons);
}

// With the default Yes|No buttons, an unattended or mis-answered confirm gives No, so it yields
// false.
bool Prompts::confirm(QWidget* parent, const QString& title, const QString& text, Button defaultButton)
{
    return question(parent, title, text, QMessageBox::Yes | QMessageBox::No, defaultButton) == QMessageBox::Yes;
}

std::optional<QString> Prompts::text(QWidget* parent, const QString& title, const QString& label,
                                     const QString& initial)
{
    // A test that looks at the box itself (its label, its width) answers it as a dialog.
    const State& s = state();
    // This only looks at the front answer; the dialog answer is taken later, inside exec(QDialog&)
    // at the end.
    const bool answeredAsDialog = !s.answers.empty() && std::holds_alternative<DialogAnswer>(s.answers.front());
    bool shown = false;
    if (!answeredAsDialog) {
        if (std::optional<std::optional<QString>> answer = takeAnswer<std::optional<QString>>(title, label, &shown))
            return *answer;
        if (!shown)
            return std::nullopt;
    }
    QInputDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("InputQuery"));
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setTextValue(initial); // makes the text box
    // Wide enough for its title, which the window frame would otherwise cut. The dialog's layout fixes
    // its own size, so the width goes to the text box it holds.
    if (auto* edit = dialog.findChild<QLineEdit*>())
        edit->setMinimumWidth(qMax(300, QFontMetrics(dialog.font()).horizontalAdvance(title) + 140));
    // A dialog answer goes through exec(QDialog&), which takes it from the queue and runs it on
    // this box. Otherwise the box runs on its own.
    if ((answeredAsDialog ? exec(static_cast<QDialog&>(dialog)) : dialog.exec()) != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

QString Prompts::openFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                              QString* selectedFilter)
{
    bool shown = false;
    // The prompt is noted under its caption, with the starting folder and the filter, as
    // chooserNote builds it.
    if (const std::optional<FileName> answer = takeAnswer<FileName>(caption, chooserNote(folder, filter), &shown)) {
        if (selectedFilter)
            *selectedFilter = answer->filter.isEmpty() ? filter.section(QStringLiteral(";;"), 0, 0) : answer->filter;
        return answer->name;
    }
    if (!shown)
        return QString();
    QFileDialog dialog(parent, caption, folder, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    return chosenFile(dialog, selectedFilter);
}

QString Prompts::saveFileName(QWidget* parent, const QString& caption, const QString& proposed, const QString& filter,
                              const QString& suffix)
{
    bool shown = false;
    if (const std::optional<FileName> answer = takeAnswer<FileName>(caption, chooserNote(proposed, filter), &shown)) {
        // As the chooser does, a name given without a suffix gets the default one.
        if (!answer->name.isEmpty() && !suffix.isEmpty() && QFileInfo(answer->name).suffix().isEmpty())
            return answer->name + QLatin1Char('.') + suffix;
        return answer->name;
    }
    if (!shown)
        return QString();
    QFileDialog dialog(parent, caption, proposed, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!suffix.isEmpty())
        dialog.setDefaultSuffix(suffix);
    // A folder only sets where the chooser opens; a file name is also preselected in it.
    if (!proposed.isEmpty() && !QFileInfo(proposed).isDir())
        dialog.selectFile(proposed);
    return chosenFile(dialog);
}

std::optional<QColor> Prompts::color(QWidget* parent, const QColor& initial, const QString& title)
{
    bool shown = false;
    // The colour is noted by its name, such as "#ff0000" for pure red.
    if (std::optional<std::optional<QColor>> answer = takeAnswer<std::optional<QColor>>(title, initial.name(), &shown))
        return *answer;
    if (!shown)
        return std::nullopt;
    QColorDialog dialog(initial, parent);
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedColor();
}

std::optional<QFont> Prompts::font(QWidget* parent, const QFont& initial, const QString& title)
{
    bool shown = false;
    // The font is noted by its family name alone.
    if (std::optional<std::optional<QFont>> answer = takeAnswer<std::optional<QFont>>(title, initial.family(), &shown))
        return *answer;
    if (!shown)
        return std::nullopt;
    QFontDialog dialog(initial, parent);
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedFont();
}

Prompts::Button Prompts::exec(QMessageBox& box)
{
    // The buttons are read from the box the caller built; they decide both the escape button and
    // which results are accepted.
    const Buttons buttons(static_cast<int>(box.standardButtons()));
    bool shown = false;
    // A test that looks at the box itself (its text format, its default button) answers it as a dialog.
    const State& s = state();
    if (!s.answers.empty() && std::holds_alternative<DialogAnswer>(s.answers.front())) {
        const std::optional<DialogAnswer> answer =
            takeAnswer<DialogAnswer>(QStringLiteral("dialog"), box.windowTitle(), &shown);
        // An empty queued function counts as closing the box, so the escape button comes back.
        const int pressed = *answer ? (*answer)(box) : int(escapeOf(buttons));
        // A result that is not one of the box's buttons is turned into its escape button.
        return buttons.testFlag(static_cast<Button>(pressed)) ? static_cast<Button>(pressed) : escapeOf(buttons);
    }
    if (const std::optional<Button> answer = takeAnswer<Button>(box.windowTitle(), box.text(), &shown))
        return *answer;
    if (!shown)
        return escapeOf(buttons);
    const int pressed = box.exec();
    return buttons.testFlag(static_cast<Button>(pressed)) ? static_cast<Button>(pressed) : escapeOf(buttons);
}

int Prompts::exec(QDialog& dialog)
{
    State& s = state();
    // The every-dialog answer runs only when no dialog answer is at the front; it takes nothing
    // from the queue and adds no note.
    if (s.everyDialog && (s.answers.empty() || !std::holds_alternative<DialogAnswer>(s.answers.front())))
        return s.everyDialog(dialog);
    bool shown = false;
    if (const std::optional<DialogAnswer> answer =
            takeAnswer<DialogAnswer>(QStringLiteral("dialog"), dialog.windowTitle(), &shown))
        return *answer ? (*answer)(dialog) : int(QDialog::Rejected);
    if (!shown)
        return QDialog::Rejected;
    return dialog.exec();
}

// Each setNext call adds to the back of the queue, so answers are used in the order they were set.
void Prompts::setNextAnswer(Button button)
{
    state().answers.emplace_back(button);
}

void Prompts::setNextText(const std::optional<QString>& text)
{
    state().answers.emplace_back(text);
}

void Prompts::setNextFileName(const QString& fileName, const QString& filter)
{
    state().answers.emplace_back(FileName{fileName, filter});
}

void Prompts::setNextColor(const std::optional<QColor>& color)
{
    state().answers.emplace_back(color);
}

void Prompts::setNextFont(const std::optional<QFont>& font)
{
    state().answers.emplace_back(font);
}

void Prompts::setNextDialog(DialogAnswer answer)
{
    state().answers.emplace_back(std::move(answer));
}

void Prompts::setEveryDialogAnswer(DialogAnswer answer)
{
    state().everyDialog = std::move(answer);
}

void Prompts::setUnattended(bool on)
{
    state().unattended = on;
}

QStringList Prompts::takeAsked()
{
    // The notes are handed over and left empty, so each call only returns what was asked since the
    // previous one.
    return std::exchange(state().asked, {});
}

int Prompts::pendingAnswers()
{
    return static_cast<int>(state().answers.size());
}

void Prompts::reset()
{
    // A fresh State empties the queue, the every-dialog answer and the notes, and turns unattended
    // off.
    state() = State();
}

} // namespace prompts
