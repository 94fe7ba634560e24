// The Setup Reminder dialog's pages of what a reminder does when it falls due.
#include "app/ReminderActionPages.h"

#include "app/NamedControls.h"
#include "core/Log.h"
#include "core/crypto/StringCipher.h"
#include "core/reminders/Reminder.h"
#include "core/reminders/ReminderActions.h"
#include "widgets/Prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextDocument>
#include <QVBoxLayout>

using ui::named;

namespace {

// Qt file dialog filter: entries are split by ";;" and the first, WAV, is the one the dialog
// starts with; picking another only changes which extensions are listed.
const QString kSoundFilter = QStringLiteral("WAV files (*.wav);;MIDI files (*.mid *.midi);;MP3 files (*.mp3)");

// Gives the memo's text back with the line ends it was read with. Example: a memo showing "a" and
// "b" on two lines gives "a\nb", or "a\r\nb" when crLf is set.
QString memoText(const QPlainTextEdit* memo, bool crLf)
{
    // The raw text keeps non-breaking spaces, which toPlainText() turns into blanks.
    QString text = memo->document()->toRawText();
    // A plain text document separates its blocks with U+2029 in raw text, so without these two
    // replacements the stored text would lose its line breaks.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    // This runs after the separators are mapped, so every break, however the document held it,
    // becomes "\r\n".
    if (crLf)
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

// Fills the memo; true when the text came with Windows line ends.
bool setMemoText(QPlainTextEdit* memo, const QString& text)
{
    // Any single "\r\n" marks the whole text: "a\r\nb\nc" fills the memo as three lines and is
    // written back as "a\r\nb\r\nc".
    const bool crLf = text.contains(QStringLiteral("\r\n"));
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    memo->setPlainText(plain);
    return crLf;
}

} // namespace

// The pages object is a child of the tab widget, so it is destroyed with the dialog's page
// control.
ReminderActionPages::ReminderActionPages(QTabWidget& pages) : QObject(&pages), m_pages(pages)
{
    // The create functions fill the member pointers that the connections below, readFrom and
    // writeTo dereference, so they must run first; the order of these calls is the order of the
    // tabs.
    pages.addTab(createScenarioPage(), QStringLiteral("Scenario"));
    pages.addTab(createTextPage(), QStringLiteral("Text"));
    pages.addTab(createActionPage(), QStringLiteral("Action"));
    pages.addTab(createScriptPage(), QStringLiteral("Script"));
    pages.addTab(createMailPage(), QStringLiteral("Mail"));
    pages.addTab(createSoundPage(), QStringLiteral("Sound"));
    // Scripts of reminders are kept but never run: their box stays out of sight.
    m_runScriptCheck->setVisible(false);

    connect(m_actionFileButton, &QPushButton::clicked, this, [this] { chooseActionFile(); });
    connect(m_soundFileButton, &QPushButton::clicked, this, [this] { chooseSoundFile(); });
    connect(m_playButton, &QPushButton::clicked, this, [this] { playSound(); });
    // These links also fire when readFrom or setText fills the boxes in code, not only when the
    // user types.
    connect(m_textEdit, &QPlainTextEdit::textChanged, this, [this] { textEdited(); });
    connect(m_actionFileEdit, &QLineEdit::textChanged, this, [this] { actionFileEdited(); });
    connect(m_mailTextEdit, &QPlainTextEdit::textChanged, this, [this] { mailTextEdited(); });
    connect(m_soundFileEdit, &QLineEdit::textChanged, this, [this] { soundFileEdited(); });
}

QWidget* ReminderActionPages::createScenarioPage()
{
    auto* page = named(new QWidget, "tsScenario");
    // Show Text is the only box ticked before readFrom sets the stored scenario.
    m_showTextCheck = named(new QCheckBox(QStringLiteral("Show Text Reminder")), "CheckBox1");
    m_showTextCheck->setChecked(true);
    m_runActionCheck = named(new QCheckBox(QStringLiteral("Run Action")), "CheckBox2");
    m_runScriptCheck = named(new QCheckBox(QStringLiteral("Run Script")), "CheckBox3");
    m_sendMailCheck = named(new QCheckBox(QStringLiteral("Send Email")), "CheckBox4");
    m_playSoundCheck = named(new QCheckBox(QStringLiteral("Play Sound")), "CheckBox5");
    m_repeatCheck = named(new QCheckBox(QStringLiteral("Repeat ")), "CheckBox6");
    m_repeatTimesSpin = ui::spinBox("RVSpinEdit1", 0, 1000, 2);
    m_repeatMinutesSpin = ui::spinBox("RVSpinEdit5", 0, 1000, 10);
    auto* layout = new QVBoxLayout(page);
    // The five action boxes are stacked in the order of the tabs, with the repeat row below them.
    for (QCheckBox* box : {m_showTextCheck, m_runActionCheck, m_runScriptCheck, m_sendMailCheck, m_playSoundCheck})
        layout->addWidget(box);
    auto* repeat = new QHBoxLayout;
    repeat->addWidget(m_repeatCheck);
    repeat->addWidget(m_repeatTimesSpin);
    repeat->addWidget(new QLabel(QStringLiteral("times every")));
    repeat->addWidget(m_repeatMinutesSpin);
    repeat->addWidget(new QLabel(QStringLiteral("minutes")));
    repeat->addStretch();
    layout->addLayout(repeat);
    layout->addStretch();
    return page;
}

QWidget* ReminderActionPages::createTextPage()
{
    auto* page = named(new QWidget, "tsText");
    m_textEdit = named(new QPlainTextEdit, "TextMemo");
    m_textEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_textEdit);
    return page;
}

QWidget* ReminderActionPages::createActionPage()
{
    auto* page = named(new QWidget, "tsAction");
    m_actionCombo = named(new QComboBox, "cbActions");
    // The order of these items must match actionIndex and actionAt; reordering them means changing
    // both switches.
    m_actionCombo->addItems({QStringLiteral("Start Program"), QStringLiteral("Shutdown System"),
                             QStringLiteral("Close Program"), QStringLiteral("Print Document")});
    m_actionCombo->setCurrentIndex(0);
    m_actionFileEdit = named(new QLineEdit, "Edit1");
    m_actionFileButton = named(new QPushButton(QStringLiteral("...")), "Button3");
    m_actionFileButton->setToolTip(QStringLiteral("Open Browse Dialog"));
    auto* layout = new QGridLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Select Action")), 0, 0);
    // The list spans both columns so that it lines up over the file box and its browse button.
    layout->addWidget(m_actionCombo, 1, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Select File")), 2, 0);
    layout->addWidget(m_actionFileEdit, 3, 0);
    layout->addWidget(m_actionFileButton, 3, 1);
    layout->setRowStretch(4, 1);
    return page;
}

QWidget* ReminderActionPages::createScriptPage()
{
    auto* page = named(new QWidget, "tsScript");
    m_scriptEdit = named(new QPlainTextEdit, "ScriptMemo");
    m_scriptFileEdit = named(new QLineEdit, "edtScript");
    m_scriptFileButton = named(new QPushButton(QStringLiteral("...")), "Button6");
    m_scriptFileButton->setToolTip(QStringLiteral("Open Browse Dialog"));
    auto* layout = new QGridLayout(page);
    layout->addWidget(m_scriptEdit, 0, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Load Script File")), 1, 0);
    layout->addWidget(m_scriptFileEdit, 2, 0);
    layout->addWidget(m_scriptFileButton, 2, 1);
    return page;
}

QWidget* ReminderActionPages::createMailPage()
{
    auto* page = named(new QWidget, "tsMail");
    m_mailServerEdit = named(new QLineEdit, "Edit2");
    m_mailAddressEdit = named(new QLineEdit, "Edit3");
    m_mailLoginEdit = named(new QLineEdit, "Edit4");
    m_mailPasswordEdit = named(new QLineEdit, "Edit5");
    m_mailPasswordEdit->setEchoMode(QLineEdit::Password);
    // The hints ask input methods not to show, remember or predict what is typed as the password.
    m_mailPasswordEdit->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    m_mailTextEdit = named(new QPlainTextEdit, "EmailMemo");
    auto* layout = new QGridLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("SMTP Server")), 0, 0);
    layout->addWidget(m_mailServerEdit, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Email")), 0, 2);
    layout->addWidget(m_mailAddressEdit, 0, 3);
    layout->addWidget(new QLabel(QStringLiteral("SMTP Login")), 1, 0);
    layout->addWidget(m_mailLoginEdit, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Password")), 1, 2);
    layout->addWidget(m_mailPasswordEdit, 1, 3);
    // The mail text spans all four columns below the two rows of labelled boxes.
    layout->addWidget(m_mailTextEdit, 2, 0, 1, 4);
    return page;
}

QWidget* ReminderActionPages::createSoundPage()
{
    auto* page = named(new QWidget, "tsSound");
    m_soundFileEdit = named(new QLineEdit, "Edit6");
    m_soundFileButton = named(new QPushButton(QStringLiteral("...")), "Button4");
    m_soundFileButton->setToolTip(QStringLiteral("Open Browse Dialog"));
    m_playButton = named(new QPushButton(QStringLiteral("&Play")), "Button5");
    m_playButton->setToolTip(QStringLiteral("Play Selected File"));
    auto* layout = new QGridLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Select WAV File")), 0, 0);
    layout->addWidget(m_soundFileEdit, 1, 0);
    layout->addWidget(m_soundFileButton, 1, 1);
    layout->addWidget(m_playButton, 2, 0, Qt::AlignLeft);
    // Row 3 takes the spare height, so the controls stay at the top of the page.
    layout->setRowStretch(3, 1);
    return page;
}

// The line-end flag is left as the last readFrom set it, and the text change ticks Show Text.
void ReminderActionPages::setText(const QString& text)
{
    m_textEdit->setPlainText(text);
}

// Maps an action to its row in the list, for example atPrint to 3; a value outside the four cases
// falls back to row 0, Start Program.
int ReminderActionPages::actionIndex(TActionType type)
{
    switch (type) {
    case atStartProgram:
        return 0;
    case atShutdownSystem:
        return 1;
    case atCloseProgram:
        return 2;
    case atPrint:
        return 3;
    }
    return 0;
}

// The inverse of actionIndex; any other index, including -1 for a list with no current item, gives
// atStartProgram, so the four known actions round-trip.
TActionType ReminderActionPages::actionAt(int index)
{
    switch (index) {
    case 1:
        return atShutdownSystem;
    case 2:
        return atCloseProgram;
    case 3:
        return atPrint;
    default:
        return atStartProgram;
    }
}

void ReminderActionPages::readFrom(const TReminder& r)
{
    // Each memo's flag is kept so that writeTo gives back the same line ends; filling the memos
    // fires textEdited and mailTextEdited, whose ticks the scenario below overwrites.
    m_textCrLf = setMemoText(m_textEdit, r.Text);
    m_emailCrLf = setMemoText(m_mailTextEdit, r.EmailText);
    m_scriptCrLf = setMemoText(m_scriptEdit, r.ScriptText);
    m_soundFileEdit->setText(r.SoundFile);
    m_actionFileEdit->setText(r.ActionFile);

    m_mailServerEdit->setText(r.Email.SMTP);
    m_mailLoginEdit->setText(r.Email.Login);
    m_storedPassword = r.Email.Password;
    // Cleared first, so that an empty stored password compares equal to the empty box in writeTo.
    m_filledPassword.clear();
    if (!m_storedPassword.isEmpty()) {
        // A password that cannot be deciphered (a damaged file) leaves the box empty and
        // the stored text as it is.
        const core::Result<QString> filled = DecryptString(m_storedPassword);
        m_filledPassword = filled ? filled.value() : QString();
        // Only the failure's detail is logged.
        if (!filled)
            core::writeLog(filled.error().detail);
    }
    m_mailPasswordEdit->setText(m_filledPassword);
    m_mailAddressEdit->setText(r.Email.Email);
    m_actionCombo->setCurrentIndex(actionIndex(r.ActionType));

    // After the texts and files: the stored scenario wins over their automatic ticks.
    m_showTextCheck->setChecked(r.Scenario.ShowText);
    m_runActionCheck->setChecked(r.Scenario.RunAction);
    m_runScriptCheck->setChecked(r.Scenario.RunScript);
    m_sendMailCheck->setChecked(r.Scenario.SendMail);
    m_playSoundCheck->setChecked(r.Scenario.PlaySound);
    m_repeatCheck->setChecked(r.Scenario.ApplyRepeat);
    // QSpinBox clamps a value outside its range, so a stored count beyond it is written back
    // clamped.
    m_repeatTimesSpin->setValue(r.Scenario.RepeatTimes);
    m_repeatMinutesSpin->setValue(r.Scenario.RepeatMinutes);
}

// The mail and scenario are built whole before anything in the reminder is assigned, and every
// field read by readFrom, plus the action, is replaced.
void ReminderActionPages::writeTo(TReminder& r) const
{
    TEmail email;
    email.SMTP = m_mailServerEdit->text();
    email.Login = m_mailLoginEdit->text();
    // An unchanged box keeps the stored enciphered text as it is; any new text, an emptied box
    // included, goes through EncryptString.
    email.Password = m_mailPasswordEdit->text() == m_filledPassword ? m_storedPassword
                                                                     : EncryptString(m_mailPasswordEdit->text());
    email.Email = m_mailAddressEdit->text();

    TScenario scenario;
    scenario.ShowText = m_showTextCheck->isChecked();
    scenario.RunAction = m_runActionCheck->isChecked();
    scenario.RunScript = m_runScriptCheck->isChecked();
    scenario.SendMail = m_sendMailCheck->isChecked();
    scenario.PlaySound = m_playSoundCheck->isChecked();
    scenario.ApplyRepeat = m_repeatCheck->isChecked();
    scenario.RepeatTimes = m_repeatTimesSpin->value();
    scenario.RepeatMinutes = m_repeatMinutesSpin->value();

    // Each memo uses the line-end flag from the last readFrom, or LF only when none has run.
    r.Text = memoText(m_textEdit, m_textCrLf);
    r.EmailText = memoText(m_mailTextEdit, m_emailCrLf);
    r.ScriptText = memoText(m_scriptEdit, m_scriptCrLf);
    r.SoundFile = m_soundFileEdit->text();
    r.ActionFile = m_actionFileEdit->text();
    r.Email = email;
    r.ActionType = actionAt(m_actionCombo->currentIndex());
    r.Scenario = scenario;
}

// The dialog opens over the window holding the pages with no starting folder; callers treat an
// empty name as nothing chosen.
QString ReminderActionPages::chooseFile(const QString& caption, const QString& filter)
{
    return widgets::Prompts::openFileName(m_pages.window(), caption, QString(), filter);
}

void ReminderActionPages::chooseActionFile()
{
    // An empty filter lists files of any type.
    const QString file = chooseFile(QStringLiteral("Select File"), QString());
    // Only an existing regular file is taken; a folder, a missing path or a cancel leaves the box
    // and the tick as they were.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    m_actionFileEdit->setText(file);
    m_runActionCheck->setChecked(true);
}

void ReminderActionPages::chooseSoundFile()
{
    // Unlike the action chooser, this one is limited to the sound filter above.
    const QString file = chooseFile(QStringLiteral("Select WAV File"), kSoundFilter);
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    m_soundFileEdit->setText(file);
    m_playSoundCheck->setChecked(true);
}

void ReminderActionPages::playSound()
{
    // Plays whatever the box holds, typed or chosen; a missing file does nothing and nothing is
    // said.
    const QString file = m_soundFileEdit->text();
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    // A failure goes to the log only; the user gets no message.
    if (const core::Result<> played = core::reminders::reminderServices().playSound(file); !played)
        core::writeLog(played.error());
}

// Any change, even clearing all the text, ticks Show Text; no edit ever unticks it.
void ReminderActionPages::textEdited()
{
    m_showTextCheck->setChecked(true);
}

// Ticks only once the typed path names an existing file, so typing a path letter by letter ticks
// Run Action when it is complete; it never unticks.
void ReminderActionPages::actionFileEdited()
{
    if (QFileInfo(m_actionFileEdit->text()).isFile())
        m_runActionCheck->setChecked(true);
}

// Only edits of the mail text call this, so the address must already be filled in: typing the
// address after the text ticks nothing.
void ReminderActionPages::mailTextEdited()
{
    if (!m_mailTextEdit->toPlainText().isEmpty() && !m_mailAddressEdit->text().isEmpty())
        m_sendMailCheck->setChecked(true);
}

// Like the action box: ticks Play Sound once the path names an existing file, and never unticks.
void ReminderActionPages::soundFileEdited()
{
    if (QFileInfo(m_soundFileEdit->text()).isFile())
        m_playSoundCheck->setChecked(true);
}
