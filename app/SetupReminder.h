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

class TfrmSetupReminder : public widgets::ScreenCentredDialog {
    Q_OBJECT
public:
    // Positions of the pages in PageControl1.
    enum Page { pgScenario = 0, pgText, pgAction, pgScript, pgMail, pgSound, pgRepeat };

    explicit TfrmSetupReminder(QWidget* parent = nullptr);
    ~TfrmSetupReminder() override;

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

    // ----- handlers
    void Edit7Exit();
    void rbPeriodicalClick();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void dtDateChange();
    void cbRepeatChange();
    void Label14Click();
    void Label15Click();
    void TextMemoChange();
    void Edit1Change();
    void EmailMemoChange();
    void Edit6Change();

    // ----- controls
    QLabel* Label12 = nullptr;
    QLineEdit* Edit7 = nullptr;
    QLabel* lbDate = nullptr;
    QDateEdit* dtDate = nullptr;
    QTimeEdit* dtTime = nullptr;
    TRVColorCombo* RVColorCombo1 = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    QRadioButton* rbPeriodical = nullptr;
    QRadioButton* rbOnce = nullptr;
    QRadioButton* rbStartIn = nullptr;
    QSpinBox* cbEvents = nullptr;
    QRadioButton* rbHoliday = nullptr;
    QRadioButton* rbBirthday = nullptr;
    QCheckBox* cbBirthday = nullptr;
    QSpinBox* seBirthday = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

    QTabWidget* PageControl1 = nullptr;
    // "Scenario"
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QCheckBox* CheckBox6 = nullptr;
    QSpinBox* RVSpinEdit1 = nullptr;
    QSpinBox* RVSpinEdit5 = nullptr;
    // "Text"
    QPlainTextEdit* TextMemo = nullptr;
    // "Action"
    QComboBox* cbActions = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button3 = nullptr;
    // "Script"
    QPlainTextEdit* ScriptMemo = nullptr;
    QLineEdit* edtScript = nullptr;
    QPushButton* Button6 = nullptr;
    // "Mail"
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QPlainTextEdit* EmailMemo = nullptr;
    // "Sound"
    QLineEdit* Edit6 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    // "Repeat"
    QRadioButton* rbRepeat = nullptr;
    QSpinBox* rvSpinPeriod = nullptr;
    QComboBox* cbRepeat = nullptr;
    QCheckBox* cbOnce = nullptr;
    QRadioButton* rbPeriod = nullptr;
    // Index 1 = Monday .. 7 = Sunday, as in the reminder's day pattern.
    std::array<QCheckBox*, 8> cbDays{};
    QCheckBox* cbSunday = nullptr;
    QCheckBox* cbMonday = nullptr;
    QCheckBox* cbTuesday = nullptr;
    QCheckBox* cbWednesday = nullptr;
    QCheckBox* cbThursday = nullptr;
    QCheckBox* cbFriday = nullptr;
    QCheckBox* cbSaturday = nullptr;
    // Index 1..4.
    std::array<QCheckBox*, 5> cbWeeks{};
    QCheckBox* cbLastWeek = nullptr;
    // Index 1 = January .. 12 = December.
    std::array<QCheckBox*, 13> cbMonths{};
    QLabel* Label14 = nullptr;
    QLabel* Label15 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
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
