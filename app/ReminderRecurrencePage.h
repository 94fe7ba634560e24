// The Setup Reminder dialog's "Repeat" page: when a periodical reminder falls due.
#pragma once

#include "core/reminders/ReminderTypes.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QSpinBox;

class ReminderRecurrencePage : public QWidget {
    Q_OBJECT
public:
    explicit ReminderRecurrencePage(QWidget* parent = nullptr);

    // Shows the period's rule.
    void showPeriod(const TPeriod& period);
    // The rule the controls show.
    TPeriod period() const;

private:
    // The day count's upper limit follows the measure: 7 for "Week", 31 for "Month", 365 for "Year".
    void periodMeasureChanged();
    void selectAllWeeks();
    void selectAllMonths();

    // "Repeat every" n-th day of a week, month or year ...
    QRadioButton* m_repeatEveryRadio = nullptr;
    QSpinBox* m_dayCountSpin = nullptr;
    QComboBox* m_periodMeasureCombo = nullptr;
    QCheckBox* m_runOnceCheck = nullptr;
    // ... or on the days, weeks and months ticked.
    QRadioButton* m_periodRadio = nullptr;
    // Index 1 = Monday .. 7 = Sunday, as in the reminder's day pattern.
    std::array<QCheckBox*, 8> m_dayChecks{};
    // Index 1..4.
    std::array<QCheckBox*, 5> m_weekChecks{};
    QCheckBox* m_lastWeekCheck = nullptr;
    // Index 1 = January .. 12 = December.
    std::array<QCheckBox*, 13> m_monthChecks{};
    QLabel* m_selectAllWeeksLink = nullptr;
    QLabel* m_selectAllMonthsLink = nullptr;
};
