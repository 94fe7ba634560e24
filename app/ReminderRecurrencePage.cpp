// The Setup Reminder dialog's "Repeat" page.
#include "app/ReminderRecurrencePage.h"

#include "app/NamedControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

using ui::named;

namespace {

// Upper limits of the day count for "Week", "Month" and "Year".
constexpr int kDayCountLimits[] = {7, 31, 365};

// Clicking or keyboard-activating the link emits linkActivated, which the constructor connects to
// a select-all.
QLabel* selectAllLabel(const char* name)
{
    auto* label = named(new QLabel(QStringLiteral("<a href=\"all\" style=\"color: navy\">Select All</a>")), name);
    label->setCursor(Qt::PointingHandCursor);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return label;
}

QCheckBox* namedCheck(const char* prefix, const char* text)
{
    // The object name joins prefix and text, so "cb" and "Monday" give "cbMonday".
    return named(new QCheckBox(QString::fromLatin1(text)), (QByteArray(prefix) + text).constData());
}

} // namespace

ReminderRecurrencePage::ReminderRecurrencePage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tsRepeat"));
    m_repeatEveryRadio = named(new QRadioButton(QStringLiteral("Repeat every")), "rbRepeat");
    // Both radio buttons end up with this page as parent, so checking one unchecks the other.
    m_repeatEveryRadio->setChecked(true);
    m_dayCountSpin = ui::spinBox("rvSpinPeriod", 1, 7, 1);
    m_periodMeasureCombo = named(new QComboBox, "cbRepeat");
    // The combo's index is used as the period measure throughout the page, and as the index into
    // the day-count limits.
    m_periodMeasureCombo->addItems({QStringLiteral("Week"), QStringLiteral("Month"), QStringLiteral("Year")});
    m_runOnceCheck = named(new QCheckBox(QStringLiteral("Run Once Only")), "cbOnce");
    m_periodRadio = named(new QRadioButton(QStringLiteral("Periodical")), "rbPeriod");

    static const char* const days[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    // Index 0 stays null so the indexes match the day pattern, 1 = Monday .. 7 = Sunday.
    for (int d = 1; d <= 7; ++d)
        m_dayChecks[d] = namedCheck("cb", days[d - 1]);
    // The leading null fills index 0, so the weeks sit at 1..4 as in WeekOfMonth.
    m_weekChecks = {nullptr, named(new QCheckBox(QStringLiteral("1st Week")), "cb1Week"),
                    named(new QCheckBox(QStringLiteral("2nd Week")), "cb2Week"),
                    named(new QCheckBox(QStringLiteral("3d Week")), "cb3Week"),
                    named(new QCheckBox(QStringLiteral("4th Week")), "cb4Week")};
    m_lastWeekCheck = named(new QCheckBox(QStringLiteral("Last Week")), "cbLastWeek");
    static const char* const months[] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
    // Index 0 stays null, so January is 1 as in MonthOfYear.
    for (int m = 1; m <= 12; ++m)
        m_monthChecks[m] = namedCheck("cb", months[m - 1]);
    m_selectAllWeeksLink = selectAllLabel("Label14");
    m_selectAllMonthsLink = selectAllLabel("Label15");

    auto* layout = new QVBoxLayout(this);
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
    pattern->addWidget(m_dayChecks[7], 0, 0);
    for (int d = 1; d <= 6; ++d)
        pattern->addWidget(m_dayChecks[d], d, 0);
    // The four weeks take rows 0..3 of column 1, with "Last Week" and its "Select All" below them.
    for (int w = 1; w <= 4; ++w)
        pattern->addWidget(m_weekChecks[w], w - 1, 1);
    pattern->addWidget(m_lastWeekCheck, 4, 1);
    pattern->addWidget(m_selectAllWeeksLink, 5, 1);
    for (int m = 1; m <= 12; ++m)
        pattern->addWidget(m_monthChecks[m], (m - 1) % 6, 2 + (m - 1) / 6);
    pattern->addWidget(m_selectAllMonthsLink, 6, 2);
    layout->addLayout(pattern);
    layout->addStretch();

    // The new index is not passed on; 'periodMeasureChanged' reads it from the combo.
    connect(m_periodMeasureCombo, &QComboBox::currentIndexChanged, this, [this] { periodMeasureChanged(); });
    connect(m_selectAllWeeksLink, &QLabel::linkActivated, this, [this] { selectAllWeeks(); });
    connect(m_selectAllMonthsLink, &QLabel::linkActivated, this, [this] { selectAllMonths(); });
}

void ReminderRecurrencePage::showPeriod(const TPeriod& p)
{
    if (p.ByDays) {
        m_repeatEveryRadio->setChecked(true);
        // A measure beyond pmYear is shown at pmWeek's index, so the combo never gets an index it
        // lacks.
        m_periodMeasureCombo->setCurrentIndex(p.PeriodMeasure <= pmYear ? int(p.PeriodMeasure) : int(pmWeek));
        // Called directly because setCurrentIndex emits no change when the index is already shown,
        // and the spin's limit must follow the measure before the day count is set below.
        periodMeasureChanged();
    } else {
        m_periodRadio->setChecked(true);
    }
    // Set after the limit: QSpinBox clamps to its range, so a count of 20 for "Month" would
    // otherwise become 7 if "Week" had been shown before. When the rule is not by days, the limit
    // stays as it was.
    m_dayCountSpin->setValue(p.DayCount);
    // Every part of the rule is shown and read back whichever radio is checked, so the other
    // choice keeps its settings.
    for (int i = 1; i <= 7; ++i)
        m_dayChecks[i]->setChecked(p.DayOfWeek[i]);
    for (int i = 1; i <= 4; ++i)
        m_weekChecks[i]->setChecked(p.WeekOfMonth[i]);
    for (int i = 1; i <= 12; ++i)
        m_monthChecks[i]->setChecked(p.MonthOfYear[i]);
    m_runOnceCheck->setChecked(p.RunOnceOnly);
    m_lastWeekCheck->setChecked(p.LastWeek);
}

TPeriod ReminderRecurrencePage::period() const
{
    TPeriod p;
    p.ByDays = m_repeatEveryRadio->isChecked();
    // A rule by pattern stores pmWeek as the measure; the clamp makes an index of -1 read as the
    // first measure.
    p.PeriodMeasure = p.ByDays ? std::uint8_t(qBound(0, m_periodMeasureCombo->currentIndex(), 2)) : std::uint8_t(pmWeek);
    // The day count is kept even for a rule by pattern.
    p.DayCount = m_dayCountSpin->value();
    for (int i = 1; i <= 7; ++i)
        p.DayOfWeek[i] = m_dayChecks[i]->isChecked();
    for (int i = 1; i <= 4; ++i)
        p.WeekOfMonth[i] = m_weekChecks[i]->isChecked();
    for (int i = 1; i <= 12; ++i)
        p.MonthOfYear[i] = m_monthChecks[i]->isChecked();
    p.LastWeek = m_lastWeekCheck->isChecked();
    p.RunOnceOnly = m_runOnceCheck->isChecked();
    return p;
}

void ReminderRecurrencePage::periodMeasureChanged()
{
    // Clamped so the lookup stays inside the three limits; an index of -1 reads the "Week" limit.
    const int index = qBound(0, m_periodMeasureCombo->currentIndex(), 2);
    // Lowering the maximum makes QSpinBox bring a larger value down, so 20 becomes 7 on switching
    // from "Month" to "Week".
    m_dayCountSpin->setMaximum(kDayCountLimits[index]);
}

void ReminderRecurrencePage::selectAllWeeks()
{
    // "Select All" only ticks boxes, never clears them, and "Last Week" is included.
    for (int i = 1; i <= 4; ++i)
        m_weekChecks[i]->setChecked(true);
    m_lastWeekCheck->setChecked(true);
}

void ReminderRecurrencePage::selectAllMonths()
{
    for (int i = 1; i <= 12; ++i)
        m_monthChecks[i]->setChecked(true);
}
