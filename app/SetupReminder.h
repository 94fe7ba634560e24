// The "Setup Reminder" dialog: every property of a reminder, for adding a new one or editing one.
#pragma once

#include "core/reminders/ReminderTypes.h"
#include "widgets/ScreenCentredDialog.h"

#include <QDateTime>
#include <QDialog>

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTimeEdit;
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

    static int actionIndex(TActionType type);
    static TActionType actionAt(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ----- handlers (what they do is told where they are defined)
    void captionEdited();
    void periodicalClicked();
    void chooseActionFile();
    void chooseSoundFile();
    void playSound();
    void dateChanged();
    void periodMeasureChanged();
    void selectAllWeeks();
    void selectAllMonths();
    void textEdited();
    void actionFileEdited();
    void mailTextEdited();
    void soundFileEdited();

    // ----- controls; their object names are the form's (Edit7, dtDate, CheckBox1, cbMonday, Label14...)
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
    // "Scenario"
    QCheckBox* m_showTextCheck = nullptr;
    QCheckBox* m_runActionCheck = nullptr;
    QCheckBox* m_runScriptCheck = nullptr;
    QCheckBox* m_sendMailCheck = nullptr;
    QCheckBox* m_playSoundCheck = nullptr;
    QCheckBox* m_repeatCheck = nullptr;
    QSpinBox* m_repeatTimesSpin = nullptr;
    QSpinBox* m_repeatMinutesSpin = nullptr;
    // "Text"
    QPlainTextEdit* m_textEdit = nullptr;
    // "Action"
    QComboBox* m_actionCombo = nullptr;
    QLineEdit* m_actionFileEdit = nullptr;
    QPushButton* m_actionFileButton = nullptr;
    // "Script"
    QPlainTextEdit* m_scriptEdit = nullptr;
    QLineEdit* m_scriptFileEdit = nullptr;
    QPushButton* m_scriptFileButton = nullptr;
    // "Mail"
    QLineEdit* m_mailServerEdit = nullptr;
    QLineEdit* m_mailAddressEdit = nullptr;
    QLineEdit* m_mailLoginEdit = nullptr;
    QLineEdit* m_mailPasswordEdit = nullptr;
    QPlainTextEdit* m_mailTextEdit = nullptr;
    // "Sound"
    QLineEdit* m_soundFileEdit = nullptr;
    QPushButton* m_soundFileButton = nullptr;
    QPushButton* m_playButton = nullptr;
    // "Repeat"
    QRadioButton* m_repeatEveryRadio = nullptr;
    QSpinBox* m_dayCountSpin = nullptr;
    QComboBox* m_periodMeasureCombo = nullptr;
    QCheckBox* m_runOnceCheck = nullptr;
    QRadioButton* m_periodRadio = nullptr;
    // Index 1 = Monday .. 7 = Sunday, as in the reminder's day pattern.
    std::array<QCheckBox*, 8> m_dayChecks{};
    QCheckBox* m_sundayCheck = nullptr;
    QCheckBox* m_mondayCheck = nullptr;
    QCheckBox* m_tuesdayCheck = nullptr;
    QCheckBox* m_wednesdayCheck = nullptr;
    QCheckBox* m_thursdayCheck = nullptr;
    QCheckBox* m_fridayCheck = nullptr;
    QCheckBox* m_saturdayCheck = nullptr;
    // Index 1..4.
    std::array<QCheckBox*, 5> m_weekChecks{};
    QCheckBox* m_lastWeekCheck = nullptr;
    // Index 1 = January .. 12 = December.
    std::array<QCheckBox*, 13> m_monthChecks{};
    QLabel* m_selectAllWeeksLink = nullptr;
    QLabel* m_selectAllMonthsLink = nullptr;

    QWidget* createScenarioPage();
    QWidget* createTextPage();
    QWidget* createActionPage();
    QWidget* createScriptPage();
    QWidget* createMailPage();
    QWidget* createSoundPage();
    QWidget* createRepeatPage();
    QString chooseFile(const QString& caption, const QString& filter);
    // The next due moment on OK for the kind of reminder, from the pickers' moment.
    QDateTime nextTimeFor(TReminderType type, const QDateTime& dateTime, int startInMinutes) const;

    // The reminder's mail password as stored (enciphered) and as the password box got it:
    // the stored text is kept as it is while the box is not changed.
    QString m_storedPassword;
    QString m_filledPassword;
    // Whether the texts came with Windows line ends, given back the same way.
    bool m_textCrLf = false;
    bool m_emailCrLf = false;
    bool m_scriptCrLf = false;
};
