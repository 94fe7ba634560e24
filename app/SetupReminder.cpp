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

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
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

TfrmSetupReminder::ShowModal& showModal()
{
    static TfrmSetupReminder::ShowModal show;
    return show;
}

TfrmSetupReminder::OpenFileDialog& openFileDialog()
{
    static TfrmSetupReminder::OpenFileDialog dialog;
    return dialog;
}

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

TfrmSetupReminder::TfrmSetupReminder(QWidget* parent) : widgets::ScreenCentredDialog(parent)
{
    setObjectName(QStringLiteral("frmSetupReminder"));
    setWindowTitle(QStringLiteral("Setup Reminder"));

    Label12 = named(new QLabel(QStringLiteral("Caption")), "Label12");
    QFont bold = Label12->font();
    bold.setBold(true);
    Label12->setFont(bold);
    Edit7 = named(new QLineEdit, "Edit7");
    Label12->setBuddy(Edit7);
    Edit7->installEventFilter(this);
    // OK is enabled as soon as the caption holds text, whether or not the focus leaves it.
    connect(Edit7, &QLineEdit::textChanged, this, [this] { core::runGuarded([this] { Edit7Exit(); }); });

    lbDate = named(new QLabel(QStringLiteral("Date and Time")), "lbDate");
    dtDate = named(new QDateEdit, "dtDate");
    dtDate->setCalendarPopup(true);
    dtDate->setDisplayFormat(core::shortDateFormat());
    dtDate->setMinimumDate(QDate(100, 1, 1));
    dtTime = named(new QTimeEdit, "dtTime");
    dtTime->setDisplayFormat(core::longTimeFormat());
    lbDate->setBuddy(dtDate);
    RVColorCombo1 = named(new TRVColorCombo, "RVColorCombo1");
    RVColorCombo1->setToolTip(QStringLiteral("Sticker colour"));

    RadioGroup1 = named(new QGroupBox(QStringLiteral("Select reminder type")), "RadioGroup1");
    rbPeriodical = named(new QRadioButton(QStringLiteral("Periodical")), "rbPeriodical");
    rbOnce = named(new QRadioButton(QStringLiteral("Once")), "rbOnce");
    rbOnce->setChecked(true);
    rbStartIn = named(new QRadioButton(QStringLiteral("Start in")), "rbStartIn");
    cbEvents = spin("cbEvents", 1, 200000, 2);
    rbHoliday = named(new QRadioButton(QStringLiteral("Holiday")), "rbHoliday");
    rbBirthday = named(new QRadioButton(QStringLiteral("Birthday")), "rbBirthday");
    cbBirthday = named(new QCheckBox(QStringLiteral("Remind before")), "cbBirthday");
    seBirthday = spin("seBirthday", 1, 100, 2);
    {
        auto* grid = new QGridLayout(RadioGroup1);
        grid->addWidget(rbPeriodical, 0, 0);
        grid->addWidget(rbOnce, 1, 0);
        auto* startIn = new QHBoxLayout;
        startIn->addWidget(rbStartIn);
        startIn->addWidget(cbEvents);
        startIn->addWidget(new QLabel(QStringLiteral("min")));
        startIn->addStretch();
        grid->addLayout(startIn, 2, 0);
        grid->addWidget(rbHoliday, 0, 1);
        grid->addWidget(rbBirthday, 1, 1);
        auto* before = new QHBoxLayout;
        before->addWidget(cbBirthday);
        before->addWidget(seBirthday);
        before->addWidget(new QLabel(QStringLiteral("days")));
        before->addStretch();
        grid->addLayout(before, 2, 1);
    }

    PageControl1 = named(new QTabWidget, "PageControl1");
    PageControl1->addTab(createScenarioPage(), QStringLiteral("Scenario"));
    PageControl1->addTab(createTextPage(), QStringLiteral("Text"));
    PageControl1->addTab(createActionPage(), QStringLiteral("Action"));
    PageControl1->addTab(createScriptPage(), QStringLiteral("Script"));
    PageControl1->addTab(createMailPage(), QStringLiteral("Mail"));
    PageControl1->addTab(createSoundPage(), QStringLiteral("Sound"));
    PageControl1->addTab(createRepeatPage(), QStringLiteral("Repeat"));
    // Scripts of reminders are kept but never run: their page and box stay out of sight.
    PageControl1->setTabVisible(pgScript, false);
    CheckBox3->setVisible(false);
    PageControl1->setCurrentIndex(pgText);

    Button1 = named(new QPushButton(QStringLiteral("OK")), "Button1");
    Button1->setDefault(true);
    Button1->setEnabled(false);
    Button2 = named(new QPushButton(QStringLiteral("Cancel")), "Button2");
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto* top = new QGridLayout;
    top->addWidget(Label12, 0, 0);
    top->addWidget(Edit7, 0, 1, 1, 3);
    top->addWidget(lbDate, 1, 0);
    top->addWidget(dtDate, 1, 1);
    top->addWidget(dtTime, 1, 2);
    top->addWidget(RVColorCombo1, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(RadioGroup1);
    main->addWidget(PageControl1, 1);
    main->addLayout(buttons);

    connect(rbPeriodical, &QRadioButton::toggled, this, core::guarded<bool>([this](bool on) {
                if (on)
                    rbPeriodicalClick();
            }));
    connect(dtDate, &QDateEdit::dateChanged, this, core::guarded([this] { dtDateChange(); }));
    connect(dtTime, &QTimeEdit::timeChanged, this, core::guarded([this] { dtDateChange(); }));
    connect(Button3, &QPushButton::clicked, this, core::guarded([this] { Button3Click(); }));
    connect(Button4, &QPushButton::clicked, this, core::guarded([this] { Button4Click(); }));
    connect(Button5, &QPushButton::clicked, this, core::guarded([this] { Button5Click(); }));
    connect(cbRepeat, &QComboBox::currentIndexChanged, this, core::guarded([this] { cbRepeatChange(); }));
    connect(Label14, &QLabel::linkActivated, this, core::guarded([this] { Label14Click(); }));
    connect(Label15, &QLabel::linkActivated, this, core::guarded([this] { Label15Click(); }));
    connect(TextMemo, &QPlainTextEdit::textChanged, this, core::guarded([this] { TextMemoChange(); }));
    connect(Edit1, &QLineEdit::textChanged, this, core::guarded([this] { Edit1Change(); }));
    connect(EmailMemo, &QPlainTextEdit::textChanged, this, core::guarded([this] { EmailMemoChange(); }));
    connect(Edit6, &QLineEdit::textChanged, this, core::guarded([this] { Edit6Change(); }));

    setPickedDateTime(core::Clock::now());
    setFixedSize(sizeHint().expandedTo(QSize(426, 426)));
    Edit7->setFocus();
}

TfrmSetupReminder::~TfrmSetupReminder() = default;

QWidget* TfrmSetupReminder::createScenarioPage()
{
    auto* page = named(new QWidget, "tsScenario");
    CheckBox1 = named(new QCheckBox(QStringLiteral("Show Text Reminder")), "CheckBox1");
    CheckBox1->setChecked(true);
    CheckBox2 = named(new QCheckBox(QStringLiteral("Run Action")), "CheckBox2");
    CheckBox3 = named(new QCheckBox(QStringLiteral("Run Script")), "CheckBox3");
    CheckBox4 = named(new QCheckBox(QStringLiteral("Send Email")), "CheckBox4");
    CheckBox5 = named(new QCheckBox(QStringLiteral("Play Sound")), "CheckBox5");
    CheckBox6 = named(new QCheckBox(QStringLiteral("Repeat ")), "CheckBox6");
    RVSpinEdit1 = spin("RVSpinEdit1", 0, 1000, 2);
    RVSpinEdit5 = spin("RVSpinEdit5", 0, 1000, 10);
    auto* layout = new QVBoxLayout(page);
    for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5})
        layout->addWidget(box);
    auto* repeat = new QHBoxLayout;
    repeat->addWidget(CheckBox6);
    repeat->addWidget(RVSpinEdit1);
    repeat->addWidget(new QLabel(QStringLiteral("times every")));
    repeat->addWidget(RVSpinEdit5);
    repeat->addWidget(new QLabel(QStringLiteral("minutes")));
    repeat->addStretch();
    layout->addLayout(repeat);
    layout->addStretch();
    return page;
}

QWidget* TfrmSetupReminder::createTextPage()
{
    auto* page = named(new QWidget, "tsText");
    TextMemo = named(new QPlainTextEdit, "TextMemo");
    TextMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TextMemo);
    return page;
}

QWidget* TfrmSetupReminder::createActionPage()
{
    auto* page = named(new QWidget, "tsAction");
    cbActions = named(new QComboBox, "cbActions");
    cbActions->addItems({QStringLiteral("Start Program"), QStringLiteral("Shutdown System"),
                         QStringLiteral("Close Program"), QStringLiteral("Print Document")});
    cbActions->setCurrentIndex(0);
    Edit1 = named(new QLineEdit, "Edit1");
    Button3 = named(new QPushButton(QStringLiteral("...")), "Button3");
    Button3->setToolTip(QStringLiteral("Open Browse Dialog"));
    auto* layout = new QGridLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Select Action")), 0, 0);
    layout->addWidget(cbActions, 1, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Select File")), 2, 0);
    layout->addWidget(Edit1, 3, 0);
    layout->addWidget(Button3, 3, 1);
    layout->setRowStretch(4, 1);
    return page;
}

QWidget* TfrmSetupReminder::createScriptPage()
{
    auto* page = named(new QWidget, "tsScript");
    ScriptMemo = named(new QPlainTextEdit, "ScriptMemo");
    edtScript = named(new QLineEdit, "edtScript");
    Button6 = named(new QPushButton(QStringLiteral("...")), "Button6");
    Button6->setToolTip(QStringLiteral("Open Browse Dialog"));
    auto* layout = new QGridLayout(page);
    layout->addWidget(ScriptMemo, 0, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Load Script File")), 1, 0);
    layout->addWidget(edtScript, 2, 0);
    layout->addWidget(Button6, 2, 1);
    return page;
}

QWidget* TfrmSetupReminder::createMailPage()
{
    auto* page = named(new QWidget, "tsMail");
    Edit2 = named(new QLineEdit, "Edit2");
    Edit3 = named(new QLineEdit, "Edit3");
    Edit4 = named(new QLineEdit, "Edit4");
    Edit5 = named(new QLineEdit, "Edit5");
    Edit5->setEchoMode(QLineEdit::Password);
    Edit5->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    EmailMemo = named(new QPlainTextEdit, "EmailMemo");
    auto* layout = new QGridLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("SMTP Server")), 0, 0);
    layout->addWidget(Edit2, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Email")), 0, 2);
    layout->addWidget(Edit3, 0, 3);
    layout->addWidget(new QLabel(QStringLiteral("SMTP Login")), 1, 0);
    layout->addWidget(Edit4, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Password")), 1, 2);
    layout->addWidget(Edit5, 1, 3);
    layout->addWidget(EmailMemo, 2, 0, 1, 4);
    return page;
}

QWidget* TfrmSetupReminder::createSoundPage()
{
    auto* page = named(new QWidget, "tsSound");
    Edit6 = named(new QLineEdit, "Edit6");
    Button4 = named(new QPushButton(QStringLiteral("...")), "Button4");
    Button4->setToolTip(QStringLiteral("Open Browse Dialog"));
    Button5 = named(new QPushButton(QStringLiteral("&Play")), "Button5");
    Button5->setToolTip(QStringLiteral("Play Selected File"));
    auto* layout = new QGridLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Select WAV File")), 0, 0);
    layout->addWidget(Edit6, 1, 0);
    layout->addWidget(Button4, 1, 1);
    layout->addWidget(Button5, 2, 0, Qt::AlignLeft);
    layout->setRowStretch(3, 1);
    return page;
}

QWidget* TfrmSetupReminder::createRepeatPage()
{
    auto* page = named(new QWidget, "tsRepeat");
    rbRepeat = named(new QRadioButton(QStringLiteral("Repeat every")), "rbRepeat");
    rbRepeat->setChecked(true);
    rvSpinPeriod = spin("rvSpinPeriod", 1, 7, 1);
    cbRepeat = named(new QComboBox, "cbRepeat");
    cbRepeat->addItems({QStringLiteral("Week"), QStringLiteral("Month"), QStringLiteral("Year")});
    cbOnce = named(new QCheckBox(QStringLiteral("Run Once Only")), "cbOnce");
    rbPeriod = named(new QRadioButton(QStringLiteral("Periodical")), "rbPeriod");

    cbMonday = named(new QCheckBox(QStringLiteral("Monday")), "cbMonday");
    cbTuesday = named(new QCheckBox(QStringLiteral("Tuesday")), "cbTuesday");
    cbWednesday = named(new QCheckBox(QStringLiteral("Wednesday")), "cbWednesday");
    cbThursday = named(new QCheckBox(QStringLiteral("Thursday")), "cbThursday");
    cbFriday = named(new QCheckBox(QStringLiteral("Friday")), "cbFriday");
    cbSaturday = named(new QCheckBox(QStringLiteral("Saturday")), "cbSaturday");
    cbSunday = named(new QCheckBox(QStringLiteral("Sunday")), "cbSunday");
    cbDays = {nullptr, cbMonday, cbTuesday, cbWednesday, cbThursday, cbFriday, cbSaturday, cbSunday};
    cbWeeks = {nullptr, named(new QCheckBox(QStringLiteral("1st Week")), "cb1Week"),
               named(new QCheckBox(QStringLiteral("2nd Week")), "cb2Week"),
               named(new QCheckBox(QStringLiteral("3d Week")), "cb3Week"),
               named(new QCheckBox(QStringLiteral("4th Week")), "cb4Week")};
    cbLastWeek = named(new QCheckBox(QStringLiteral("Last Week")), "cbLastWeek");
    static const char* const monthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                             "July",    "August",   "September", "October", "November", "December"};
    static const char* const monthObjects[] = {"cbJanuary", "cbFebruary", "cbMarch",     "cbApril",
                                               "cbMay",     "cbJune",     "cbJuly",      "cbAugust",
                                               "cbSeptember", "cbOctober", "cbNovember", "cbDecember"};
    for (int m = 1; m <= 12; ++m)
        cbMonths[m] = named(new QCheckBox(QString::fromLatin1(monthNames[m - 1])), monthObjects[m - 1]);
    Label14 = selectAllLabel("Label14");
    Label15 = selectAllLabel("Label15");

    auto* layout = new QVBoxLayout(page);
    auto* every = new QHBoxLayout;
    every->addWidget(rbRepeat);
    every->addWidget(rvSpinPeriod);
    every->addWidget(new QLabel(QStringLiteral("day of")));
    every->addWidget(cbRepeat);
    every->addWidget(cbOnce);
    every->addStretch();
    layout->addLayout(every);
    layout->addWidget(new QLabel(QStringLiteral("(Monday the first day of the week)")));
    layout->addWidget(rbPeriod);

    auto* pattern = new QGridLayout;
    // Days, Sunday first as on the page.
    QCheckBox* const dayOrder[] = {cbSunday, cbMonday, cbTuesday, cbWednesday, cbThursday, cbFriday, cbSaturday};
    for (int i = 0; i < 7; ++i)
        pattern->addWidget(dayOrder[i], i, 0);
    for (int w = 1; w <= 4; ++w)
        pattern->addWidget(cbWeeks[w], w - 1, 1);
    pattern->addWidget(cbLastWeek, 4, 1);
    pattern->addWidget(Label14, 5, 1);
    for (int m = 1; m <= 12; ++m)
        pattern->addWidget(cbMonths[m], (m - 1) % 6, 2 + (m - 1) / 6);
    pattern->addWidget(Label15, 6, 2);
    layout->addLayout(pattern);
    layout->addStretch();
    return page;
}

// ----- the commands

void TfrmSetupReminder::setShowModal(ShowModal show)
{
    showModal() = std::move(show);
}

void TfrmSetupReminder::setOpenFileDialog(OpenFileDialog dialog)
{
    openFileDialog() = std::move(dialog);
}

namespace {

int runModal(TfrmSetupReminder& dialog)
{
    if (showModal())
        return showModal()(dialog);
    return dialog.exec();
}

void afterOk(TReminderCollection& reminders)
{
    // The reminder stays in the list: the next save writes it.
    if (const core::Result<> saved = reminders.Save(); !saved)
        QMessageBox::warning(QApplication::activeWindow(), QStringLiteral("Vardelle"),
                             saved.error().message + QLatin1Char(' ') + saved.error().detail);
    reminders.CheckReminders();
}

} // namespace

namespace {

// The dialog of one command. It lives on the heap under its parent: should the parent go
// while the dialog is open, the dialog goes with it and the command sees it gone.
class DialogOfCommand {
public:
    explicit DialogOfCommand(QWidget* parent) : m_dialog(new TfrmSetupReminder(parent)) {}
    ~DialogOfCommand() { delete m_dialog.data(); }
    DialogOfCommand(const DialogOfCommand&) = delete;
    DialogOfCommand& operator=(const DialogOfCommand&) = delete;
    TfrmSetupReminder* operator->() const { return m_dialog.data(); }
    // Shows it modally; true on OK when it is still there.
    bool confirmed() const { return runModal(*m_dialog) == QDialog::Accepted && m_dialog; }

private:
    QPointer<TfrmSetupReminder> m_dialog;
};

} // namespace

TReminder* TfrmSetupReminder::addReminder(TReminderCollection& reminders, const QString& presetText,
                                          const std::optional<QDateTime>& presetDate, QWidget* parent)
{
    core::ObjectRef<TReminderCollection> collection(&reminders);
    DialogOfCommand dialog(parent);
    dialog->setPickedDateTime(presetDate ? *presetDate : core::Clock::now());
    dialog->RVColorCombo1->setColorNumber(sticker::clInfoBk);
    dialog->TextMemo->setPlainText(presetText);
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

bool TfrmSetupReminder::editReminder(TReminderCollection& reminders, TReminder& reminder, QWidget* parent)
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

QDateTime TfrmSetupReminder::pickedDateTime() const
{
    return QDateTime(dtDate->date(), dtTime->time());
}

void TfrmSetupReminder::setPickedDateTime(const QDateTime& moment)
{
    const QDateTime m = toSecond(moment);
    const QSignalBlocker dateBlock(dtDate);
    const QSignalBlocker timeBlock(dtTime);
    dtDate->setDate(m.date());
    dtTime->setTime(m.time());
}

TReminderType TfrmSetupReminder::checkedType() const
{
    if (rbPeriodical->isChecked())
        return rtPeriodical;
    if (rbStartIn->isChecked())
        return rtStartIn;
    if (rbHoliday->isChecked())
        return rtHoliday;
    if (rbBirthday->isChecked())
        return rtBirthday;
    return rtOnce;
}

void TfrmSetupReminder::setCheckedType(TReminderType type)
{
    switch (type) {
    case rtPeriodical:
        rbPeriodical->setChecked(true);
        return;
    case rtOnce:
        rbOnce->setChecked(true);
        return;
    case rtStartIn:
        rbStartIn->setChecked(true);
        return;
    case rtHoliday:
        rbHoliday->setChecked(true);
        return;
    case rtBirthday:
        rbBirthday->setChecked(true);
        return;
    }
    rbOnce->setChecked(true);
}

int TfrmSetupReminder::actionIndex(TActionType type)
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

TActionType TfrmSetupReminder::actionAt(int index)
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

void TfrmSetupReminder::readFrom(const TReminder& r)
{
    // A periodical reminder whose pattern has no further day shows the moment it was set
    // up for, not the day number -1, so that OK does not write that over its start.
    const bool noNext = core::reminders::isNoNextDate(r.NextTime) || !r.NextTime.isValid();
    setPickedDateTime(noNext && r.DateTime.isValid() ? r.DateTime : r.NextTime);
    Edit7->setText(r.Caption);
    RVColorCombo1->setColorNumber(r.Color);
    setCheckedType(r.ReminderType);
    m_textCrLf = setMemoText(TextMemo, r.Text);
    m_emailCrLf = setMemoText(EmailMemo, r.EmailText);
    m_scriptCrLf = setMemoText(ScriptMemo, r.ScriptText);
    Edit6->setText(r.SoundFile);
    Edit1->setText(r.ActionFile);

    Edit2->setText(r.Email.SMTP);
    Edit4->setText(r.Email.Login);
    m_storedPassword = r.Email.Password;
    m_filledPassword.clear();
    if (!m_storedPassword.isEmpty()) {
        // A password that cannot be deciphered (a damaged file) leaves the box empty and
        // the stored text as it is.
        if (!core::runGuarded([&] { m_filledPassword = DecryptString(m_storedPassword); }))
            m_filledPassword.clear();
    }
    Edit5->setText(m_filledPassword);
    Edit3->setText(r.Email.Email);
    cbActions->setCurrentIndex(actionIndex(r.ActionType));

    // After the texts and files: the stored scenario wins over their automatic ticks.
    CheckBox1->setChecked(r.Scenario.ShowText);
    CheckBox2->setChecked(r.Scenario.RunAction);
    CheckBox3->setChecked(r.Scenario.RunScript);
    CheckBox4->setChecked(r.Scenario.SendMail);
    CheckBox5->setChecked(r.Scenario.PlaySound);
    CheckBox6->setChecked(r.Scenario.ApplyRepeat);
    RVSpinEdit1->setValue(r.Scenario.RepeatTimes);
    RVSpinEdit5->setValue(r.Scenario.RepeatMinutes);
    cbEvents->setValue(r.StartAtMinutes);

    const TPeriod& p = r.Period;
    if (p.ByDays) {
        rbRepeat->setChecked(true);
        cbRepeat->setCurrentIndex(p.PeriodMeasure <= pmYear ? int(p.PeriodMeasure) : int(pmWeek));
        cbRepeatChange();
    } else {
        rbPeriod->setChecked(true);
    }
    rvSpinPeriod->setValue(p.DayCount);
    for (int i = 1; i <= 7; ++i)
        cbDays[i]->setChecked(p.DayOfWeek[i]);
    for (int i = 1; i <= 4; ++i)
        cbWeeks[i]->setChecked(p.WeekOfMonth[i]);
    for (int i = 1; i <= 12; ++i)
        cbMonths[i]->setChecked(p.MonthOfYear[i]);
    cbOnce->setChecked(p.RunOnceOnly);
    cbLastWeek->setChecked(p.LastWeek);
    Button1->setEnabled(true);
}

QDateTime TfrmSetupReminder::nextTimeFor(TReminderType type, const QDateTime& dateTime, int startInMinutes) const
{
    switch (type) {
    case rtStartIn:
        return toSecond(core::Clock::now()).addSecs(qint64(startInMinutes) * 60);
    case rtHoliday:
        return NextHoliday(dateTime);
    case rtBirthday: {
        const QDateTime birthday = NextHoliday(dateTime);
        if (!cbBirthday->isChecked())
            return birthday;
        const int before = seBirthday->value();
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

void TfrmSetupReminder::writeTo(TReminder& r) const
{
    const QDateTime dateTime = pickedDateTime();
    const TReminderType type = checkedType();
    const int startIn = cbEvents->value();

    TEmail email;
    email.SMTP = Edit2->text();
    email.Login = Edit4->text();
    email.Password = Edit5->text() == m_filledPassword ? m_storedPassword : EncryptString(Edit5->text());
    email.Email = Edit3->text();

    TScenario scenario;
    scenario.ShowText = CheckBox1->isChecked();
    scenario.RunAction = CheckBox2->isChecked();
    scenario.RunScript = CheckBox3->isChecked();
    scenario.SendMail = CheckBox4->isChecked();
    scenario.PlaySound = CheckBox5->isChecked();
    scenario.ApplyRepeat = CheckBox6->isChecked();
    scenario.RepeatTimes = RVSpinEdit1->value();
    scenario.RepeatMinutes = RVSpinEdit5->value();

    TPeriod period;
    period.ByDays = rbRepeat->isChecked();
    period.PeriodMeasure = period.ByDays ? std::uint8_t(qBound(0, cbRepeat->currentIndex(), 2)) : std::uint8_t(pmWeek);
    period.DayCount = rvSpinPeriod->value();
    for (int i = 1; i <= 7; ++i)
        period.DayOfWeek[i] = cbDays[i]->isChecked();
    for (int i = 1; i <= 4; ++i)
        period.WeekOfMonth[i] = cbWeeks[i]->isChecked();
    for (int i = 1; i <= 12; ++i)
        period.MonthOfYear[i] = cbMonths[i]->isChecked();
    period.LastWeek = cbLastWeek->isChecked();
    period.RunOnceOnly = cbOnce->isChecked();

    const QDateTime next = nextTimeFor(type, dateTime, startIn);

    r.Caption = Edit7->text();
    r.DateTime = dateTime;
    r.NextTime = next;
    r.ReminderType = type;
    r.Text = memoText(TextMemo, m_textCrLf);
    r.EmailText = memoText(EmailMemo, m_emailCrLf);
    r.ScriptText = memoText(ScriptMemo, m_scriptCrLf);
    r.SoundFile = Edit6->text();
    r.ActionFile = Edit1->text();
    r.Email = email;
    r.ActionType = actionAt(cbActions->currentIndex());
    r.Scenario = scenario;
    r.StartAtMinutes = startIn;
    r.Period = period;
    r.Color = RVColorCombo1->colorNumber();
    r.Completed = false;
    // Set up anew: its due moments have not run.
    r.setLastRunMinute(QDateTime());
}

// ----- handlers

bool TfrmSetupReminder::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit7 && event->type() == QEvent::FocusOut)
        core::runGuarded([this] { Edit7Exit(); });
    return QDialog::eventFilter(watched, event);
}

void TfrmSetupReminder::Edit7Exit()
{
    if (!Edit7->text().trimmed().isEmpty())
        Button1->setEnabled(true);
}

void TfrmSetupReminder::rbPeriodicalClick()
{
    if (rbPeriodical->isChecked())
        PageControl1->setCurrentIndex(pgRepeat);
}

QString TfrmSetupReminder::chooseFile(const QString& caption, const QString& filter)
{
    if (openFileDialog())
        return openFileDialog()(this, caption, filter);
    return QFileDialog::getOpenFileName(this, caption, QString(), filter);
}

void TfrmSetupReminder::Button3Click()
{
    const QString file = chooseFile(QStringLiteral("Select File"), QString());
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    Edit1->setText(file);
    CheckBox2->setChecked(true);
}

void TfrmSetupReminder::Button4Click()
{
    const QString file = chooseFile(QStringLiteral("Select WAV File"), kSoundFilter);
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    Edit6->setText(file);
    CheckBox5->setChecked(true);
}

void TfrmSetupReminder::Button5Click()
{
    const QString file = Edit6->text();
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    core::reminders::reminderServices().playSound(file);
}

void TfrmSetupReminder::dtDateChange()
{
    QPalette pal = lbDate->palette();
    const bool past = core::Clock::now() > pickedDateTime();
    pal.setColor(QPalette::WindowText, past ? QColor(Qt::red) : QColor(Qt::black));
    lbDate->setPalette(pal);
}

void TfrmSetupReminder::cbRepeatChange()
{
    const int index = qBound(0, cbRepeat->currentIndex(), 2);
    rvSpinPeriod->setMaximum(kDayCountLimits[index]);
}

void TfrmSetupReminder::Label14Click()
{
    for (int i = 1; i <= 4; ++i)
        cbWeeks[i]->setChecked(true);
    cbLastWeek->setChecked(true);
}

void TfrmSetupReminder::Label15Click()
{
    for (int i = 1; i <= 12; ++i)
        cbMonths[i]->setChecked(true);
}

void TfrmSetupReminder::TextMemoChange()
{
    CheckBox1->setChecked(true);
}

void TfrmSetupReminder::Edit1Change()
{
    if (QFileInfo(Edit1->text()).isFile())
        CheckBox2->setChecked(true);
}

void TfrmSetupReminder::EmailMemoChange()
{
    if (!EmailMemo->toPlainText().isEmpty() && !Edit3->text().isEmpty())
        CheckBox4->setChecked(true);
}

void TfrmSetupReminder::Edit6Change()
{
    if (QFileInfo(Edit6->text()).isFile())
        CheckBox5->setChecked(true);
}
