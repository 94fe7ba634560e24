// The "Setup Reminder" dialog: its controls, their handlers, and the reminder they stand for.
#include "app/SetupReminder.h"

#include "app/ColorCombo.h"
#include "core/Clock.h"
#include "core/CommandGuard.h"
#include "core/DateText.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "core/crypto/StringCipher.h"
#include "core/reminders/Calendar.h"
#include "core/reminders/ReminderActions.h"
#include "core/reminders/ReminderCollection.h"
#include "sticker/StickerColor.h"
#include "widgets/Prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

const QString kSoundFilter =
    QStringLiteral("WAV files (*.wav);;MIDI files (*.mid *.midi);;MP3 files (*.mp3)");

// Upper limits of the day count for "Week", "Month" and "Year".
constexpr int kDayCountLimits[] = {7, 31, 365};

template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QSpinBox* spin(const char* name, int min, int max, int value)
{
    auto* s = named(new QSpinBox, name);
    s->setRange(min, max);
    s->setValue(value);
    return s;
}

// The moment to the second: the pickers show no milliseconds.
QDateTime toSecond(const QDateTime& dt)
{
    const QTime t = dt.time();
    return QDateTime(dt.date(), QTime(t.hour(), t.minute(), t.second()), dt.timeSpec());
}

// The day of the month and day of 'dt' in 'year' (29 February falls on 28 February in
// a year without it), at dt's time of day.
QDateTime sameDayIn(int year, const QDateTime& dt)
{
    const int month = dt.date().month();
    int day = dt.date().day();
    if (!QDate::isValid(year, month, day))
        day = QDate(year, month, 1).daysInMonth();
    return QDateTime(QDate(year, month, day), dt.time(), dt.timeSpec());
}

QString memoText(const QPlainTextEdit* memo, bool crLf)
{
    // The raw text keeps non-breaking spaces, which toPlainText() turns into blanks.
    QString text = memo->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    if (crLf)
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

// Fills the memo; true when the text came with Windows line ends.
bool setMemoText(QPlainTextEdit* memo, const QString& text)
{
    const bool crLf = text.contains(QStringLiteral("\r\n"));
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    memo->setPlainText(plain);
    return crLf;
}

QLabel* selectAllLabel(const char* name)
{
    auto* label = named(new QLabel(QStringLiteral("<a href=\"all\" style=\"color: navy\">Select All</a>")), name);
    label->setCursor(Qt::PointingHandCursor);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return label;
}

} // namespace

SetupReminderDialog::SetupReminderDialog(QWidget* parent) : widgets::ScreenCentredDialog(parent)
{
    setObjectName(QStringLiteral("frmSetupReminder"));
    setWindowTitle(QStringLiteral("Setup Reminder"));

    m_captionLabel = named(new QLabel(QStringLiteral("Caption")), "Label12");
    QFont bold = m_captionLabel->font();
    bold.setBold(true);
    m_captionLabel->setFont(bold);
    m_captionEdit = named(new QLineEdit, "Edit7");
    m_captionLabel->setBuddy(m_captionEdit);
    m_captionEdit->installEventFilter(this);
    // OK is enabled as soon as the caption holds text, whether or not the focus leaves it.
    connect(m_captionEdit, &QLineEdit::textChanged, this, [this] { core::runGuarded([this] { captionEdited(); }); });

    m_dateLabel = named(new QLabel(QStringLiteral("Date and Time")), "lbDate");
    m_datePicker = named(new QDateEdit, "dtDate");
    m_datePicker->setCalendarPopup(true);
    m_datePicker->setDisplayFormat(core::shortDateFormat());
    m_datePicker->setMinimumDate(QDate(100, 1, 1));
    m_timePicker = named(new QTimeEdit, "dtTime");
    m_timePicker->setDisplayFormat(core::longTimeFormat());
    m_dateLabel->setBuddy(m_datePicker);
    m_colorCombo = named(new TRVColorCombo, "RVColorCombo1");
    m_colorCombo->setToolTip(QStringLiteral("Sticker colour"));

    m_typeGroup = named(new QGroupBox(QStringLiteral("Select reminder type")), "RadioGroup1");
    m_periodicalRadio = named(new QRadioButton(QStringLiteral("Periodical")), "rbPeriodical");
    m_onceRadio = named(new QRadioButton(QStringLiteral("Once")), "rbOnce");
    m_onceRadio->setChecked(true);
    m_startInRadio = named(new QRadioButton(QStringLiteral("Start in")), "rbStartIn");
    m_startInMinutesSpin = spin("cbEvents", 1, 200000, 2);
    m_holidayRadio = named(new QRadioButton(QStringLiteral("Holiday")), "rbHoliday");
    m_birthdayRadio = named(new QRadioButton(QStringLiteral("Birthday")), "rbBirthday");
    m_remindBeforeCheck = named(new QCheckBox(QStringLiteral("Remind before")), "cbBirthday");
    m_remindBeforeDaysSpin = spin("seBirthday", 1, 100, 2);
    {
        auto* grid = new QGridLayout(m_typeGroup);
        grid->addWidget(m_periodicalRadio, 0, 0);
        grid->addWidget(m_onceRadio, 1, 0);
        auto* startIn = new QHBoxLayout;
        startIn->addWidget(m_startInRadio);
        startIn->addWidget(m_startInMinutesSpin);
        startIn->addWidget(new QLabel(QStringLiteral("min")));
        startIn->addStretch();
        grid->addLayout(startIn, 2, 0);
        grid->addWidget(m_holidayRadio, 0, 1);
        grid->addWidget(m_birthdayRadio, 1, 1);
        auto* before = new QHBoxLayout;
        before->addWidget(m_remindBeforeCheck);
        before->addWidget(m_remindBeforeDaysSpin);
        before->addWidget(new QLabel(QStringLiteral("days")));
        before->addStretch();
        grid->addLayout(before, 2, 1);
    }

    m_pages = named(new QTabWidget, "PageControl1");
    m_pages->addTab(createScenarioPage(), QStringLiteral("Scenario"));
    m_pages->addTab(createTextPage(), QStringLiteral("Text"));
    m_pages->addTab(createActionPage(), QStringLiteral("Action"));
    m_pages->addTab(createScriptPage(), QStringLiteral("Script"));
    m_pages->addTab(createMailPage(), QStringLiteral("Mail"));
    m_pages->addTab(createSoundPage(), QStringLiteral("Sound"));
    m_pages->addTab(createRepeatPage(), QStringLiteral("Repeat"));
    // Scripts of reminders are kept but never run: their page and box stay out of sight.
    m_pages->setTabVisible(pgScript, false);
    m_runScriptCheck->setVisible(false);
    m_pages->setCurrentIndex(pgText);

    m_okButton = named(new QPushButton(QStringLiteral("OK")), "Button1");
    m_okButton->setDefault(true);
    m_okButton->setEnabled(false);
    m_cancelButton = named(new QPushButton(QStringLiteral("Cancel")), "Button2");
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QGridLayout;
    top->addWidget(m_captionLabel, 0, 0);
    top->addWidget(m_captionEdit, 0, 1, 1, 3);
    top->addWidget(m_dateLabel, 1, 0);
    top->addWidget(m_datePicker, 1, 1);
    top->addWidget(m_timePicker, 1, 2);
    top->addWidget(m_colorCombo, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(m_typeGroup);
    main->addWidget(m_pages, 1);
    main->addLayout(buttons);

    connect(m_periodicalRadio, &QRadioButton::toggled, this, core::guarded<bool>([this](bool on) {
                if (on)
                    periodicalClicked();
            }));
    connect(m_datePicker, &QDateEdit::dateChanged, this, core::guarded([this] { dateChanged(); }));
    connect(m_timePicker, &QTimeEdit::timeChanged, this, core::guarded([this] { dateChanged(); }));
    connect(m_actionFileButton, &QPushButton::clicked, this, core::guarded([this] { chooseActionFile(); }));
    connect(m_soundFileButton, &QPushButton::clicked, this, core::guarded([this] { chooseSoundFile(); }));
    connect(m_playButton, &QPushButton::clicked, this, core::guarded([this] { playSound(); }));
    connect(m_periodMeasureCombo, &QComboBox::currentIndexChanged, this, core::guarded([this] { periodMeasureChanged(); }));
    connect(m_selectAllWeeksLink, &QLabel::linkActivated, this, core::guarded([this] { selectAllWeeks(); }));
    connect(m_selectAllMonthsLink, &QLabel::linkActivated, this, core::guarded([this] { selectAllMonths(); }));
    connect(m_textEdit, &QPlainTextEdit::textChanged, this, core::guarded([this] { textEdited(); }));
    connect(m_actionFileEdit, &QLineEdit::textChanged, this, core::guarded([this] { actionFileEdited(); }));
    connect(m_mailTextEdit, &QPlainTextEdit::textChanged, this, core::guarded([this] { mailTextEdited(); }));
    connect(m_soundFileEdit, &QLineEdit::textChanged, this, core::guarded([this] { soundFileEdited(); }));

    setPickedDateTime(core::Clock::now());
    setFixedSize(sizeHint().expandedTo(QSize(426, 426)));
    m_captionEdit->setFocus();
}

SetupReminderDialog::~SetupReminderDialog() = default;

QWidget* SetupReminderDialog::createScenarioPage()
{
    auto* page = named(new QWidget, "tsScenario");
    m_showTextCheck = named(new QCheckBox(QStringLiteral("Show Text Reminder")), "CheckBox1");
    m_showTextCheck->setChecked(true);
    m_runActionCheck = named(new QCheckBox(QStringLiteral("Run Action")), "CheckBox2");
    m_runScriptCheck = named(new QCheckBox(QStringLiteral("Run Script")), "CheckBox3");
    m_sendMailCheck = named(new QCheckBox(QStringLiteral("Send Email")), "CheckBox4");
    m_playSoundCheck = named(new QCheckBox(QStringLiteral("Play Sound")), "CheckBox5");
    m_repeatCheck = named(new QCheckBox(QStringLiteral("Repeat ")), "CheckBox6");
    m_repeatTimesSpin = spin("RVSpinEdit1", 0, 1000, 2);
    m_repeatMinutesSpin = spin("RVSpinEdit5", 0, 1000, 10);
    auto* layout = new QVBoxLayout(page);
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

QWidget* SetupReminderDialog::createTextPage()
{
    auto* page = named(new QWidget, "tsText");
    m_textEdit = named(new QPlainTextEdit, "TextMemo");
    m_textEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_textEdit);
    return page;
}

QWidget* SetupReminderDialog::createActionPage()
{
    auto* page = named(new QWidget, "tsAction");
    m_actionCombo = named(new QComboBox, "cbActions");
    m_actionCombo->addItems({QStringLiteral("Start Program"), QStringLiteral("Shutdown System"),
                         QStringLiteral("Close Program"), QStringLiteral("Print Document")});
    m_actionCombo->setCurrentIndex(0);
    m_actionFileEdit = named(new QLineEdit, "Edit1");
    m_actionFileButton = named(new QPushButton(QStringLiteral("...")), "Button3");
    m_actionFileButton->setToolTip(QStringLiteral("Open Browse Dialog"));
    auto* layout = new QGridLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Select Action")), 0, 0);
    layout->addWidget(m_actionCombo, 1, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Select File")), 2, 0);
    layout->addWidget(m_actionFileEdit, 3, 0);
    layout->addWidget(m_actionFileButton, 3, 1);
    layout->setRowStretch(4, 1);
    return page;
}

QWidget* SetupReminderDialog::createScriptPage()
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

QWidget* SetupReminderDialog::createMailPage()
{
    auto* page = named(new QWidget, "tsMail");
    m_mailServerEdit = named(new QLineEdit, "Edit2");
    m_mailAddressEdit = named(new QLineEdit, "Edit3");
    m_mailLoginEdit = named(new QLineEdit, "Edit4");
    m_mailPasswordEdit = named(new QLineEdit, "Edit5");
    m_mailPasswordEdit->setEchoMode(QLineEdit::Password);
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
    layout->addWidget(m_mailTextEdit, 2, 0, 1, 4);
    return page;
}

QWidget* SetupReminderDialog::createSoundPage()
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
    layout->setRowStretch(3, 1);
    return page;
}

QWidget* SetupReminderDialog::createRepeatPage()
{
    auto* page = named(new QWidget, "tsRepeat");
    m_repeatEveryRadio = named(new QRadioButton(QStringLiteral("Repeat every")), "rbRepeat");
    m_repeatEveryRadio->setChecked(true);
    m_dayCountSpin = spin("rvSpinPeriod", 1, 7, 1);
    m_periodMeasureCombo = named(new QComboBox, "cbRepeat");
    m_periodMeasureCombo->addItems({QStringLiteral("Week"), QStringLiteral("Month"), QStringLiteral("Year")});
    m_runOnceCheck = named(new QCheckBox(QStringLiteral("Run Once Only")), "cbOnce");
    m_periodRadio = named(new QRadioButton(QStringLiteral("Periodical")), "rbPeriod");

    m_mondayCheck = named(new QCheckBox(QStringLiteral("Monday")), "cbMonday");
    m_tuesdayCheck = named(new QCheckBox(QStringLiteral("Tuesday")), "cbTuesday");
    m_wednesdayCheck = named(new QCheckBox(QStringLiteral("Wednesday")), "cbWednesday");
    m_thursdayCheck = named(new QCheckBox(QStringLiteral("Thursday")), "cbThursday");
    m_fridayCheck = named(new QCheckBox(QStringLiteral("Friday")), "cbFriday");
    m_saturdayCheck = named(new QCheckBox(QStringLiteral("Saturday")), "cbSaturday");
    m_sundayCheck = named(new QCheckBox(QStringLiteral("Sunday")), "cbSunday");
    m_dayChecks = {nullptr, m_mondayCheck, m_tuesdayCheck, m_wednesdayCheck, m_thursdayCheck, m_fridayCheck, m_saturdayCheck, m_sundayCheck};
    m_weekChecks = {nullptr, named(new QCheckBox(QStringLiteral("1st Week")), "cb1Week"),
               named(new QCheckBox(QStringLiteral("2nd Week")), "cb2Week"),
               named(new QCheckBox(QStringLiteral("3d Week")), "cb3Week"),
               named(new QCheckBox(QStringLiteral("4th Week")), "cb4Week")};
    m_lastWeekCheck = named(new QCheckBox(QStringLiteral("Last Week")), "cbLastWeek");
    static const char* const monthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                             "July",    "August",   "September", "October", "November", "December"};
    static const char* const monthObjects[] = {"cbJanuary", "cbFebruary", "cbMarch",     "cbApril",
                                               "cbMay",     "cbJune",     "cbJuly",      "cbAugust",
                                               "cbSeptember", "cbOctober", "cbNovember", "cbDecember"};
    for (int m = 1; m <= 12; ++m)
        m_monthChecks[m] = named(new QCheckBox(QString::fromLatin1(monthNames[m - 1])), monthObjects[m - 1]);
    m_selectAllWeeksLink = selectAllLabel("Label14");
    m_selectAllMonthsLink = selectAllLabel("Label15");

    auto* layout = new QVBoxLayout(page);
    auto* every = new QHBoxLayout;
    every->addWidget(m_repeatEveryRadio);
    every->addWidget(m_dayCountSpin);
    every->addWidget(new QLabel(QStringLiteral("day of")));
    every->addWidget(m_periodMeasureCombo);
    every->addWidget(m_runOnceCheck);
    every->addStretch();
    layout->addLayout(every);
    layout->addWidget(new QLabel(QStringLiteral("(Monday the first day of the week)")));
    layout->addWidget(m_periodRadio);

    auto* pattern = new QGridLayout;
    // Days, Sunday first as on the page.
    QCheckBox* const dayOrder[] = {m_sundayCheck, m_mondayCheck, m_tuesdayCheck, m_wednesdayCheck, m_thursdayCheck, m_fridayCheck, m_saturdayCheck};
    for (int i = 0; i < 7; ++i)
        pattern->addWidget(dayOrder[i], i, 0);
    for (int w = 1; w <= 4; ++w)
        pattern->addWidget(m_weekChecks[w], w - 1, 1);
    pattern->addWidget(m_lastWeekCheck, 4, 1);
    pattern->addWidget(m_selectAllWeeksLink, 5, 1);
    for (int m = 1; m <= 12; ++m)
        pattern->addWidget(m_monthChecks[m], (m - 1) % 6, 2 + (m - 1) / 6);
    pattern->addWidget(m_selectAllMonthsLink, 6, 2);
    layout->addLayout(pattern);
    layout->addStretch();
    return page;
}

// ----- the commands

namespace {

void afterOk(TReminderCollection& reminders)
{
    // The reminder stays in the list: the next save writes it.
    if (const core::Result<> saved = reminders.Save(); !saved)
        widgets::Prompts::warning(QApplication::activeWindow(), QStringLiteral("Vardelle"),
                                  saved.error().message + QLatin1Char(' ') + saved.error().detail);
    reminders.CheckReminders();
}

} // namespace

namespace {

// The dialog of one command. It lives on the heap under its parent: should the parent go
// while the dialog is open, the dialog goes with it and the command sees it gone.
class DialogOfCommand {
public:
    explicit DialogOfCommand(QWidget* parent) : m_dialog(new SetupReminderDialog(parent)) {}
    ~DialogOfCommand() { delete m_dialog.data(); }
    DialogOfCommand(const DialogOfCommand&) = delete;
    DialogOfCommand& operator=(const DialogOfCommand&) = delete;
    SetupReminderDialog* operator->() const { return m_dialog.data(); }
    // Shows it modally; true on OK when it is still there.
    bool confirmed() const { return widgets::Prompts::exec(*m_dialog) == QDialog::Accepted && m_dialog; }

private:
    QPointer<SetupReminderDialog> m_dialog;
};

} // namespace

TReminder* SetupReminderDialog::addReminder(TReminderCollection& reminders, const QString& presetText,
                                          const std::optional<QDateTime>& presetDate, QWidget* parent)
{
    core::ObjectRef<TReminderCollection> collection(&reminders);
    DialogOfCommand dialog(parent);
    dialog->setPickedDateTime(presetDate ? *presetDate : core::Clock::now());
    dialog->m_colorCombo->setColorNumber(sticker::clInfoBk);
    dialog->m_textEdit->setPlainText(presetText);
    if (!dialog.confirmed() || !collection)
        return nullptr;
    // Every field is worked out before the reminder joins the collection, so nothing
    // half made is ever saved.
    auto fresh = std::make_unique<TReminder>();
    fresh->ID = GetGUID();
    dialog->writeTo(*fresh);
    core::ObjectRef<TReminder> added(reminders.append(std::move(fresh)));
    afterOk(reminders);
    return added.get();
}

bool SetupReminderDialog::editReminder(TReminderCollection& reminders, TReminder& reminder, QWidget* parent)
{
    core::ObjectRef<TReminderCollection> collection(&reminders);
    core::ObjectRef<TReminder> ref(&reminder);
    DialogOfCommand dialog(parent);
    dialog->readFrom(reminder);
    if (!dialog.confirmed())
        return false;
    // The reminder may have gone while the dialog was open.
    if (!collection || !ref || reminders.indexOf(&reminder) < 0)
        return false;
    dialog->writeTo(reminder);
    reminders.notifyChanged(&reminder);
    afterOk(reminders);
    return true;
}

// ----- controls and fields

QDateTime SetupReminderDialog::pickedDateTime() const
{
    return QDateTime(m_datePicker->date(), m_timePicker->time());
}

void SetupReminderDialog::setPickedDateTime(const QDateTime& moment)
{
    const QDateTime m = toSecond(moment);
    const QSignalBlocker dateBlock(m_datePicker);
    const QSignalBlocker timeBlock(m_timePicker);
    m_datePicker->setDate(m.date());
    m_timePicker->setTime(m.time());
}

TReminderType SetupReminderDialog::checkedType() const
{
    if (m_periodicalRadio->isChecked())
        return rtPeriodical;
    if (m_startInRadio->isChecked())
        return rtStartIn;
    if (m_holidayRadio->isChecked())
        return rtHoliday;
    if (m_birthdayRadio->isChecked())
        return rtBirthday;
    return rtOnce;
}

void SetupReminderDialog::setCheckedType(TReminderType type)
{
    switch (type) {
    case rtPeriodical:
        m_periodicalRadio->setChecked(true);
        return;
    case rtOnce:
        m_onceRadio->setChecked(true);
        return;
    case rtStartIn:
        m_startInRadio->setChecked(true);
        return;
    case rtHoliday:
        m_holidayRadio->setChecked(true);
        return;
    case rtBirthday:
        m_birthdayRadio->setChecked(true);
        return;
    }
    m_onceRadio->setChecked(true);
}

int SetupReminderDialog::actionIndex(TActionType type)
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

TActionType SetupReminderDialog::actionAt(int index)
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

void SetupReminderDialog::readFrom(const TReminder& r)
{
    // A periodical reminder whose pattern has no further day shows the moment it was set
    // up for, not the day number -1, so that OK does not write that over its start.
    const bool noNext = core::reminders::isNoNextDate(r.NextTime) || !r.NextTime.isValid();
    setPickedDateTime(noNext && r.DateTime.isValid() ? r.DateTime : r.NextTime);
    m_captionEdit->setText(r.Caption);
    m_colorCombo->setColorNumber(r.Color);
    setCheckedType(r.ReminderType);
    m_textCrLf = setMemoText(m_textEdit, r.Text);
    m_emailCrLf = setMemoText(m_mailTextEdit, r.EmailText);
    m_scriptCrLf = setMemoText(m_scriptEdit, r.ScriptText);
    m_soundFileEdit->setText(r.SoundFile);
    m_actionFileEdit->setText(r.ActionFile);

    m_mailServerEdit->setText(r.Email.SMTP);
    m_mailLoginEdit->setText(r.Email.Login);
    m_storedPassword = r.Email.Password;
    m_filledPassword.clear();
    if (!m_storedPassword.isEmpty()) {
        // A password that cannot be deciphered (a damaged file) leaves the box empty and
        // the stored text as it is.
        const core::Result<QString> filled = DecryptString(m_storedPassword);
        m_filledPassword = filled ? filled.value() : QString();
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
    m_repeatTimesSpin->setValue(r.Scenario.RepeatTimes);
    m_repeatMinutesSpin->setValue(r.Scenario.RepeatMinutes);
    m_startInMinutesSpin->setValue(r.StartAtMinutes);

    const TPeriod& p = r.Period;
    if (p.ByDays) {
        m_repeatEveryRadio->setChecked(true);
        m_periodMeasureCombo->setCurrentIndex(p.PeriodMeasure <= pmYear ? int(p.PeriodMeasure) : int(pmWeek));
        periodMeasureChanged();
    } else {
        m_periodRadio->setChecked(true);
    }
    m_dayCountSpin->setValue(p.DayCount);
    for (int i = 1; i <= 7; ++i)
        m_dayChecks[i]->setChecked(p.DayOfWeek[i]);
    for (int i = 1; i <= 4; ++i)
        m_weekChecks[i]->setChecked(p.WeekOfMonth[i]);
    for (int i = 1; i <= 12; ++i)
        m_monthChecks[i]->setChecked(p.MonthOfYear[i]);
    m_runOnceCheck->setChecked(p.RunOnceOnly);
    m_lastWeekCheck->setChecked(p.LastWeek);
    m_okButton->setEnabled(true);
}

QDateTime SetupReminderDialog::nextTimeFor(TReminderType type, const QDateTime& dateTime, int startInMinutes) const
{
    switch (type) {
    case rtStartIn:
        return toSecond(core::Clock::now()).addSecs(qint64(startInMinutes) * 60);
    case rtHoliday:
        return NextHoliday(dateTime);
    case rtBirthday: {
        const QDateTime birthday = NextHoliday(dateTime);
        if (!m_remindBeforeCheck->isChecked())
            return birthday;
        const int before = m_remindBeforeDaysSpin->value();
        QDateTime remind = birthday.addDays(-before);
        // Already past this time round: the remind-before day of the next birthday.
        if (remind.date() < core::Clock::today())
            remind = sameDayIn(birthday.date().year() + 1, dateTime).addDays(-before);
        return remind;
    }
    case rtPeriodical:
    case rtOnce:
        break;
    }
    return dateTime;
}

void SetupReminderDialog::writeTo(TReminder& r) const
{
    const QDateTime dateTime = pickedDateTime();
    const TReminderType type = checkedType();
    const int startIn = m_startInMinutesSpin->value();

    TEmail email;
    email.SMTP = m_mailServerEdit->text();
    email.Login = m_mailLoginEdit->text();
    email.Password = m_mailPasswordEdit->text() == m_filledPassword ? m_storedPassword : EncryptString(m_mailPasswordEdit->text());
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

    TPeriod period;
    period.ByDays = m_repeatEveryRadio->isChecked();
    period.PeriodMeasure = period.ByDays ? std::uint8_t(qBound(0, m_periodMeasureCombo->currentIndex(), 2)) : std::uint8_t(pmWeek);
    period.DayCount = m_dayCountSpin->value();
    for (int i = 1; i <= 7; ++i)
        period.DayOfWeek[i] = m_dayChecks[i]->isChecked();
    for (int i = 1; i <= 4; ++i)
        period.WeekOfMonth[i] = m_weekChecks[i]->isChecked();
    for (int i = 1; i <= 12; ++i)
        period.MonthOfYear[i] = m_monthChecks[i]->isChecked();
    period.LastWeek = m_lastWeekCheck->isChecked();
    period.RunOnceOnly = m_runOnceCheck->isChecked();

    const QDateTime next = nextTimeFor(type, dateTime, startIn);

    r.Caption = m_captionEdit->text();
    r.DateTime = dateTime;
    r.NextTime = next;
    r.ReminderType = type;
    r.Text = memoText(m_textEdit, m_textCrLf);
    r.EmailText = memoText(m_mailTextEdit, m_emailCrLf);
    r.ScriptText = memoText(m_scriptEdit, m_scriptCrLf);
    r.SoundFile = m_soundFileEdit->text();
    r.ActionFile = m_actionFileEdit->text();
    r.Email = email;
    r.ActionType = actionAt(m_actionCombo->currentIndex());
    r.Scenario = scenario;
    r.StartAtMinutes = startIn;
    r.Period = period;
    r.Color = m_colorCombo->colorNumber();
    r.Completed = false;
    // Set up anew: its due moments have not run.
    r.setLastRunMinute(QDateTime());
}

// ----- handlers

bool SetupReminderDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_captionEdit && event->type() == QEvent::FocusOut)
        core::runGuarded([this] { captionEdited(); });
    return QDialog::eventFilter(watched, event);
}

void SetupReminderDialog::captionEdited()
{
    if (!m_captionEdit->text().trimmed().isEmpty())
        m_okButton->setEnabled(true);
}

void SetupReminderDialog::periodicalClicked()
{
    if (m_periodicalRadio->isChecked())
        m_pages->setCurrentIndex(pgRepeat);
}

QString SetupReminderDialog::chooseFile(const QString& caption, const QString& filter)
{
    return widgets::Prompts::openFileName(this, caption, QString(), filter);
}

void SetupReminderDialog::chooseActionFile()
{
    const QString file = chooseFile(QStringLiteral("Select File"), QString());
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    m_actionFileEdit->setText(file);
    m_runActionCheck->setChecked(true);
}

void SetupReminderDialog::chooseSoundFile()
{
    const QString file = chooseFile(QStringLiteral("Select WAV File"), kSoundFilter);
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    m_soundFileEdit->setText(file);
    m_playSoundCheck->setChecked(true);
}

void SetupReminderDialog::playSound()
{
    const QString file = m_soundFileEdit->text();
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    core::reminders::reminderServices().playSound(file);
}

void SetupReminderDialog::dateChanged()
{
    QPalette pal = m_dateLabel->palette();
    const bool past = core::Clock::now() > pickedDateTime();
    pal.setColor(QPalette::WindowText, past ? QColor(Qt::red) : QColor(Qt::black));
    m_dateLabel->setPalette(pal);
}

void SetupReminderDialog::periodMeasureChanged()
{
    const int index = qBound(0, m_periodMeasureCombo->currentIndex(), 2);
    m_dayCountSpin->setMaximum(kDayCountLimits[index]);
}

void SetupReminderDialog::selectAllWeeks()
{
    for (int i = 1; i <= 4; ++i)
        m_weekChecks[i]->setChecked(true);
    m_lastWeekCheck->setChecked(true);
}

void SetupReminderDialog::selectAllMonths()
{
    for (int i = 1; i <= 12; ++i)
        m_monthChecks[i]->setChecked(true);
}

void SetupReminderDialog::textEdited()
{
    m_showTextCheck->setChecked(true);
}

void SetupReminderDialog::actionFileEdited()
{
    if (QFileInfo(m_actionFileEdit->text()).isFile())
        m_runActionCheck->setChecked(true);
}

void SetupReminderDialog::mailTextEdited()
{
    if (!m_mailTextEdit->toPlainText().isEmpty() && !m_mailAddressEdit->text().isEmpty())
        m_sendMailCheck->setChecked(true);
}

void SetupReminderDialog::soundFileEdited()
{
    if (QFileInfo(m_soundFileEdit->text()).isFile())
        m_playSoundCheck->setChecked(true);
}
