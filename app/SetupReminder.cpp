// The "Setup Reminder" dialog: its controls, their handlers, and the reminder they stand for.
#include "app/SetupReminder.h"

#include "app/ColorCombo.h"
#include "app/NamedControls.h"
#include "app/ReminderActionPages.h"
#include "app/ReminderRecurrencePage.h"
#include "core/Clock.h"
#include "core/DateText.h"
#include "core/Helpers.h"
#include "core/reminders/Calendar.h"
#include "core/reminders/ReminderCollection.h"
#include "sticker/StickerColor.h"
#include "widgets/Prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

using ui::named;

namespace {

// The moment to the second: the pickers show no milliseconds.
QDateTime toSecond(const QDateTime& dt)
{
    // Rebuilds the time from hour, minute and second alone, so 10:15:30.742 becomes 10:15:30, and
    // keeps the time spec so the moment stays in the same kind of time.
    const QTime t = dt.time();
    return QDateTime(dt.date(), QTime(t.hour(), t.minute(), t.second()), dt.timeSpec());
}

// The day of the month and day of 'dt' in 'year' (29 February falls on 28 February in
// a year without it), at dt's time of day.
QDateTime sameDayIn(int year, const QDateTime& dt)
{
    const int month = dt.date().month();
    int day = dt.date().day();
    // A day the target year's month lacks is moved to that month's last day: 29 February with year
    // 2025 fails isValid, so the day becomes 28, the number of days of February 2025.
    if (!QDate::isValid(year, month, day))
        day = QDate(year, month, 1).daysInMonth();
    return QDateTime(QDate(year, month, day), dt.time(), dt.timeSpec());
}

} // namespace

// The order of steps matters: createTypeGroup must run before the toggled connection below, which
// uses its radio buttons, and the tab control must exist before ReminderActionPages is given it.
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
    // The caption's focus-out reaches captionEdited through eventFilter, besides the textChanged
    // connection below.
    m_captionEdit->installEventFilter(this);
    // OK is enabled as soon as the caption holds text, whether or not the focus leaves it.
    connect(m_captionEdit, &QLineEdit::textChanged, this, [this] { captionEdited(); });

    m_dateLabel = named(new QLabel(QStringLiteral("Date and Time")), "lbDate");
    m_datePicker = named(new QDateEdit, "dtDate");
    m_datePicker->setCalendarPopup(true);
    m_datePicker->setDisplayFormat(core::shortDateFormat());
    // Lowers the picker's floor below Qt's default minimum date, so early dates can be picked.
    m_datePicker->setMinimumDate(QDate(100, 1, 1));
    m_timePicker = named(new QTimeEdit, "dtTime");
    m_timePicker->setDisplayFormat(core::longTimeFormat());
    m_dateLabel->setBuddy(m_datePicker);
    m_colorCombo = named(new TRVColorCombo, "RVColorCombo1");
    m_colorCombo->setToolTip(QStringLiteral("Sticker colour"));

    createTypeGroup();

    m_pages = named(new QTabWidget, "PageControl1");
    m_actions = new ReminderActionPages(*m_pages);
    m_recurrence = new ReminderRecurrencePage;
    // Added after ReminderActionPages has filled the tab control, so this tab follows its pages;
    // periodicalClicked selects it by pgRepeat.
    m_pages->addTab(m_recurrence, QStringLiteral("Repeat"));
    // Scripts of reminders are kept but never run: their page stays out of sight.
    m_pages->setTabVisible(pgScript, false);
    m_pages->setCurrentIndex(pgText);

    m_okButton = named(new QPushButton(QStringLiteral("OK")), "Button1");
    m_okButton->setDefault(true);
    // OK starts disabled; only captionEdited or readFrom enable it.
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

    // toggled fires on both checking and unchecking, so the Repeat page is opened only on the
    // change to checked.
    connect(m_periodicalRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            periodicalClicked();
    });
    // Either picker changing re-runs dateChanged, which recolours the date label from both pickers
    // together.
    connect(m_datePicker, &QDateEdit::dateChanged, this, [this] { dateChanged(); });
    connect(m_timePicker, &QTimeEdit::timeChanged, this, [this] { dateChanged(); });

    // setPickedDateTime blocks the pickers' signals, so dateChanged does not run here and the
    // label keeps its starting colour until the user changes the date or time.
    setPickedDateTime(core::Clock::now());
    // The size is fixed, at least 426 by 426 and larger only if the layout asks for more.
    setFixedSize(sizeHint().expandedTo(QSize(426, 426)));
    m_captionEdit->setFocus();
}

SetupReminderDialog::~SetupReminderDialog() = default;

void SetupReminderDialog::createTypeGroup()
{
    m_typeGroup = named(new QGroupBox(QStringLiteral("Select reminder type")), "RadioGroup1");
    m_periodicalRadio = named(new QRadioButton(QStringLiteral("Periodical")), "rbPeriodical");
    m_onceRadio = named(new QRadioButton(QStringLiteral("Once")), "rbOnce");
    // Once is checked at the start, the same kind checkedType falls back to.
    m_onceRadio->setChecked(true);
    m_startInRadio = named(new QRadioButton(QStringLiteral("Start in")), "rbStartIn");
    m_startInMinutesSpin = ui::spinBox("cbEvents", 1, 200000, 2);
    m_holidayRadio = named(new QRadioButton(QStringLiteral("Holiday")), "rbHoliday");
    m_birthdayRadio = named(new QRadioButton(QStringLiteral("Birthday")), "rbBirthday");
    m_remindBeforeCheck = named(new QCheckBox(QStringLiteral("Remind before")), "cbBirthday");
    m_remindBeforeDaysSpin = ui::spinBox("seBirthday", 1, 100, 2);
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

// ----- the commands

namespace {

// CheckReminders runs whether or not the save succeeded; a failed save only shows a warning with
// the error's message and detail.
void afterOk(TReminderCollection& reminders)
{
    // The reminder stays in the list: the next save writes it.
    if (const core::Result<> saved = reminders.Save(); !saved)
        widgets::Prompts::warning(QApplication::activeWindow(), QStringLiteral("Vardelle"),
                                  saved.error().message + QLatin1Char(' ') + saved.error().detail);
    reminders.CheckReminders();
}

// The dialog of one command. It lives on the heap under its parent: should the parent go
// while the dialog is open, the dialog goes with it and the command sees it gone.
class DialogOfCommand {
public:
    // The dialog is given the caller's parent, and the QPointer below tracks whether it has been
    // destroyed since.
    explicit DialogOfCommand(QWidget* parent) : m_dialog(new SetupReminderDialog(parent)) {}
    // If the parent has already destroyed the dialog, data() is null and the delete does nothing;
    // otherwise the dialog is destroyed when the command ends.
    ~DialogOfCommand() { delete m_dialog.data(); }
    DialogOfCommand(const DialogOfCommand&) = delete;
    DialogOfCommand& operator=(const DialogOfCommand&) = delete;
    SetupReminderDialog* operator->() const { return m_dialog.data(); }
    // Shows it modally; true on OK when it is still there.
    bool confirmed() const { return widgets::Prompts::exec(*m_dialog) == QDialog::Accepted && m_dialog; }

private:
    // Becomes null as soon as the dialog is destroyed, which is what confirmed() and the
    // destructor test.
    QPointer<SetupReminderDialog> m_dialog;
};

} // namespace

// The collection is held by an ObjectRef before the modal dialog opens and tested after it closes,
// since the collection can go while the dialog waits.
TReminder* SetupReminderDialog::addReminder(TReminderCollection& reminders, const QString& presetText,
                                          const std::optional<QDateTime>& presetDate, QWidget* parent)
{
    core::ObjectRef<TReminderCollection> collection(&reminders);
    DialogOfCommand dialog(parent);
    // A preset moment wins over the current time; setPickedDateTime trims it to the second either
    // way.
    dialog->setPickedDateTime(presetDate ? *presetDate : core::Clock::now());
    // A new reminder starts with the sticker colour sticker::clInfoBk.
    dialog->m_colorCombo->setColorNumber(sticker::clInfoBk);
    dialog->m_actions->setText(presetText);
    // Cancel, a dialog destroyed while open, or a collection gone meanwhile all end here with
    // nothing created.
    if (!dialog.confirmed() || !collection)
        return nullptr;
    // Every field is worked out before the reminder joins the collection, so nothing
    // half made is ever saved.
    auto fresh = std::make_unique<TReminder>();
    // writeTo writes every field but the ID, so a new ID is assigned here first.
    fresh->ID = GetGUID();
    dialog->writeTo(*fresh);
    // The reference is taken before afterOk runs CheckReminders and read only afterwards, the same
    // way collection is tested after the dialog closes.
    core::ObjectRef<TReminder> added(reminders.append(std::move(fresh)));
    afterOk(reminders);
    return added.get();
}

// readFrom fills the controls before the dialog is shown; after OK, three checks decide whether
// anything is written back.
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
    // The collection is told of the change before saving and checking, so those see the new
    // fields.
    reminders.notifyChanged(&reminder);
    afterOk(reminders);
    return true;
}

// ----- controls and fields

QDateTime SetupReminderDialog::pickedDateTime() const
{
    // Built from the date and time alone with the default time spec, so whatever spec
    // setPickedDateTime was given is not carried back.
    return QDateTime(m_datePicker->date(), m_timePicker->time());
}

void SetupReminderDialog::setPickedDateTime(const QDateTime& moment)
{
    // Trimming to the second first makes pickedDateTime return exactly what was set; the blockers
    // keep dateChanged from running once for each picker.
    const QDateTime m = toSecond(moment);
    const QSignalBlocker dateBlock(m_datePicker);
    const QSignalBlocker timeBlock(m_timePicker);
    m_datePicker->setDate(m.date());
    m_timePicker->setTime(m.time());
}

TReminderType SetupReminderDialog::checkedType() const
{
    // The radios share the type group as parent, so at most one is checked; with none, the result
    // is rtOnce.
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
    // Each case returns, so only a value outside the enumeration reaches the fallback to Once
    // after the switch.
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

void SetupReminderDialog::readFrom(const TReminder& r)
{
    // A periodical reminder whose pattern has no further day shows the moment it was set
    // up for, not the day number -1, so that OK does not write that over its start.
    const bool noNext = core::reminders::isNoNextDate(r.NextTime) || !r.NextTime.isValid();
    // If the next moment is missing and DateTime is also invalid, the pickers still get NextTime.
    setPickedDateTime(noNext && r.DateTime.isValid() ? r.DateTime : r.NextTime);
    m_captionEdit->setText(r.Caption);
    m_colorCombo->setColorNumber(r.Color);
    setCheckedType(r.ReminderType);
    m_actions->readFrom(r);
    m_startInMinutesSpin->setValue(r.StartAtMinutes);
    m_recurrence->showPeriod(r.Period);
    // Enabled even when the stored caption is blank: setText above only enables OK for a caption
    // holding text.
    m_okButton->setEnabled(true);
}

QDateTime SetupReminderDialog::nextTimeFor(TReminderType type, const QDateTime& dateTime, int startInMinutes) const
{
    switch (type) {
    case rtStartIn:
        // Counted from now, not from the pickers: at 10:15:30.742 with 2 minutes this gives
        // 10:17:30.
        return toSecond(core::Clock::now()).addSecs(qint64(startInMinutes) * 60);
    case rtHoliday:
        return NextHoliday(dateTime);
    case rtBirthday: {
        const QDateTime birthday = NextHoliday(dateTime);
        if (!m_remindBeforeCheck->isChecked())
            return birthday;
        const int before = m_remindBeforeDaysSpin->value();
        // If NextHoliday gives 10 June 2025 and the spin holds 3, the reminder falls on 7 June
        // 2025.
        QDateTime remind = birthday.addDays(-before);
        // Already past this time round: the remind-before day of the next birthday.
        if (remind.date() < core::Clock::today())
            remind = sameDayIn(birthday.date().year() + 1, dateTime).addDays(-before);
        return remind;
    }
    // Periodical and Once reminders keep the picked moment as their next due moment.
    case rtPeriodical:
    case rtOnce:
        break;
    }
    return dateTime;
}

void SetupReminderDialog::writeTo(TReminder& r) const
{
    // Every value is read from the controls before the reminder is touched.
    const QDateTime dateTime = pickedDateTime();
    const TReminderType type = checkedType();
    const int startIn = m_startInMinutesSpin->value();
    const QDateTime next = nextTimeFor(type, dateTime, startIn);

    // The action pages write first, so the fields below are set last and override anything those
    // pages might set.
    m_actions->writeTo(r);
    r.Caption = m_captionEdit->text();
    r.DateTime = dateTime;
    r.NextTime = next;
    r.ReminderType = type;
    r.StartAtMinutes = startIn;
    r.Period = m_recurrence->period();
    r.Color = m_colorCombo->colorNumber();
    // Together with the cleared last run minute below, this lets a reminder that already fired or
    // was completed fall due again.
    r.Completed = false;
    // Set up anew: its due moments have not run.
    r.setLastRunMinute(QDateTime());
}

// ----- handlers

bool SetupReminderDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed; the base filter still gets it, so focus-out is processed as
    // usual.
    if (watched == m_captionEdit && event->type() == QEvent::FocusOut)
        captionEdited();
    return QDialog::eventFilter(watched, event);
}

void SetupReminderDialog::captionEdited()
{
    // OK is only ever enabled here, never disabled: clearing the caption afterwards leaves OK
    // enabled, and a caption of only spaces does not enable it.
    if (!m_captionEdit->text().trimmed().isEmpty())
        m_okButton->setEnabled(true);
}

void SetupReminderDialog::periodicalClicked()
{
    // Checked again because this handler is also reachable outside the toggled connection.
    if (m_periodicalRadio->isChecked())
        m_pages->setCurrentIndex(pgRepeat);
}

void SetupReminderDialog::dateChanged()
{
    QPalette pal = m_dateLabel->palette();
    // A moment earlier than now turns the label red; now or later sets plain black rather than the
    // palette's own colour.
    const bool past = core::Clock::now() > pickedDateTime();
    pal.setColor(QPalette::WindowText, past ? QColor(Qt::red) : QColor(Qt::black));
    m_dateLabel->setPalette(pal);
}
