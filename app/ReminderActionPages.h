// The Setup Reminder dialog's pages of what a reminder does when it falls due: which things it does
// ("Scenario"), the text it shows, the program it runs, its script, the mail it sends, the sound it plays.
#pragma once

#include "core/reminders/ReminderTypes.h"

#include <QObject>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;
class TReminder;

class ReminderActionPages : public QObject {
    Q_OBJECT
public:
    // Adds "Scenario", "Text", "Action", "Script", "Mail" and "Sound" to the dialog's page control, in this order.
    explicit ReminderActionPages(QTabWidget& pages);

    // The text the reminder shows.
    void setText(const QString& text);
    // Fills the pages from the reminder's texts, files, mail and scenario.
    void readFrom(const TReminder& reminder);
    // Writes the reminder's texts, files, mail, action and scenario.
    void writeTo(TReminder& reminder) const;

    // The action's position in the "Select Action" list, and the action at a position.
    static int actionIndex(TActionType type);
    static TActionType actionAt(int index);

private:
    QWidget* createScenarioPage();
    QWidget* createTextPage();
    QWidget* createActionPage();
    QWidget* createScriptPage();
    QWidget* createMailPage();
    QWidget* createSoundPage();
    // What the file choosers put in their boxes, and what typing in a box ticks in the scenario.
    QString chooseFile(const QString& caption, const QString& filter);
    void chooseActionFile();
    void chooseSoundFile();
    void playSound();
    void textEdited();
    void actionFileEdited();
    void mailTextEdited();
    void soundFileEdited();

    QTabWidget& m_pages;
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

    // The reminder's mail password as stored (enciphered) and as the password box got it:
    // the stored text is kept as it is while the box is not changed.
    QString m_storedPassword;
    QString m_filledPassword;
    // Whether the texts came with Windows line ends, given back the same way.
    bool m_textCrLf = false;
    bool m_emailCrLf = false;
    bool m_scriptCrLf = false;
};
