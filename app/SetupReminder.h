// The "Setup Reminder" dialog: every property of a reminder, for adding a new one or editing one.
#pragma once

#include "core/reminders/ReminderTypes.h"
#include "widgets/ScreenCentredDialog.h"

#include <QDateTime>

#include <optional>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTimeEdit;
class ReminderActionPages;
class ReminderRecurrencePage;
class TReminder;
class TReminderCollection;
class TRVColorCombo;

class SetupReminderDialog : public widgets::ScreenCentredDialog {
    Q_OBJECT
public:
    // Positions of the pages in the page control ("PageControl1").
    enum Page { pgScenario = 0, pgText, pgAction, pgScript, pgMail, pgSound, pgRepeat };

    explicit SetupReminderDialog(QWidget* parent = nullptr);
    ~SetupReminderDialog() override;

    // ----- the two commands. Each shows the dialog modally (through the prompts); on OK the reminder is written,
    // Reminders.xml saved, what is due this minute run, and the category tree rebuilt.

    // A new reminder starting at 'presetDate' (now when empty) with 'presetText' on the Text
    // page. It joins the collection only on OK, fully set up. The new reminder, or null.
    static TReminder* addReminder(TReminderCollection& reminders, const QString& presetText = QString(),
                                  const std::optional<QDateTime>& presetDate = std::nullopt,
                                  QWidget* parent = nullptr);
    // Fills the dialog from the reminder and writes it back on OK (live again: not completed).
    // True on OK.
    static bool editReminder(TReminderCollection& reminders, TReminder& reminder, QWidget* parent = nullptr);

    // ----- the mapping between controls and reminder fields
    // Fills every control from the reminder (the pickers show its next due moment).
    void readFrom(const TReminder& reminder);
    // Writes every field of the reminder but its ID from the controls, with the next due
    // moment its kind asks for; the reminder is live (not completed) afterwards.
    void writeTo(TReminder& reminder) const;

    // The pickers' date and time as one moment.
    QDateTime pickedDateTime() const;
    void setPickedDateTime(const QDateTime& moment);
    TReminderType checkedType() const;
    void setCheckedType(TReminderType type);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createTypeGroup();
    // OK is enabled once the caption holds text.
    void captionEdited();
    // Choosing "Periodical" opens the "Repeat" page.
    void periodicalClicked();
    // The date's label turns red while the picked moment lies in the past.
    void dateChanged();
    // The next due moment on OK for the kind of reminder, from the pickers' moment.
    QDateTime nextTimeFor(TReminderType type, const QDateTime& dateTime, int startInMinutes) const;

    // ----- controls; their object names are the form's (Edit7, dtDate, rbOnce, PageControl1...)
    QLabel* m_captionLabel = nullptr;
    QLineEdit* m_captionEdit = nullptr;
    QLabel* m_dateLabel = nullptr;
    QDateEdit* m_datePicker = nullptr;
    QTimeEdit* m_timePicker = nullptr;
    TRVColorCombo* m_colorCombo = nullptr;
    QGroupBox* m_typeGroup = nullptr;
    QRadioButton* m_periodicalRadio = nullptr;
    QRadioButton* m_onceRadio = nullptr;
    QRadioButton* m_startInRadio = nullptr;
    QSpinBox* m_startInMinutesSpin = nullptr;
    QRadioButton* m_holidayRadio = nullptr;
    QRadioButton* m_birthdayRadio = nullptr;
    QCheckBox* m_remindBeforeCheck = nullptr;
    QSpinBox* m_remindBeforeDaysSpin = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;

    QTabWidget* m_pages = nullptr;
    // "Scenario", "Text", "Action", "Script", "Mail" and "Sound": what the reminder does.
    ReminderActionPages* m_actions = nullptr;
    // "Repeat": when a periodical reminder falls due.
    ReminderRecurrencePage* m_recurrence = nullptr;
};
