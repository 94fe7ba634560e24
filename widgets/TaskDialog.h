// The task dialog shared by Vardelle and Dorvane: name, progress, priority, start, end and description
// of one task; Dorvane's form adds a project selector on top for new tasks. It opens in the middle of
// the screen.
#pragma once

#include "widgets/ScreenCentredDialog.h"

#include <QDateTime>
#include <QString>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTimeEdit;
class TSFProjectCollection;
class TSFProjectManager;
class TSFTask;

class TaskDialog : public widgets::ScreenCentredDialog {
    Q_OBJECT
public:
    enum class Layout {
        WithProjectSelector, // Dorvane: "Select Project" row on top (shown only when adding)
        NameOnTop,           // Vardelle: the name label above a full-width name field
    };

    // The values the dialog writes into a task.
    struct Values {
        QString taskName; // blank keeps the old name
        int progress = 0;
        int priority = 3; // outside 1..5 keeps the old priority
        QDateTime startDate;
        QDateTime endDate;
        QString description; // lines joined with CR LF
    };

    explicit TaskDialog(TSFProjectManager* manager, Layout layout = Layout::NameOnTop, QWidget* parent = nullptr);

    // The task LoadTask and SaveTask work on.
    void SetTaskID(const QString& id) { m_taskId = id; }
    const QString& TaskID() const { return m_taskId; }

    // Fills the controls from the task; a task that is not found leaves them as they are.
    void LoadTask();
    // Writes the controls into the task and saves the projects file. False when the task is
    // not found, also when the other program deleted it before the save (the edit is dropped),
    // or the file could not be written ('error' says why).
    [[nodiscard]] bool SaveTask(QString* error = nullptr);

    // Shows or hides the project selector row (Dorvane shows it when adding a task).
    void setProjectSelectorVisible(bool visible);
    // The selector lists the projects (their names, in order), the first one selected.
    void setProjects(const TSFProjectCollection& projects);
    // The selected project's identifier, empty when none is selected; and its name.
    QString selectedProjectId() const;
    QString selectedProjectName() const;

    // The controls' values, and putting values into the controls.
    Values values() const;
    void setValues(const Values& values);
    // Writes the values into a task through its setters.
    static void applyValues(TSFTask& task, const Values& values);
    // The task with this identifier in the manager, or none.
    static TSFTask* findTask(TSFProjectManager& manager, const QString& id);

private:
    // The slider's tool tip tells its position in per cent.
    void showProgressHint(int position);

    // The controls; their object names are the form's ("Label7", "cbProject", "edtName", "TrackBar1",
    // "cbPriority", "dtStart", "tmStart", "dtEnd", "tmEnd", "Memo1", labels "Label1".."Label6").
    QLabel* m_projectLabel;
    QComboBox* m_projectCombo;
    QLabel* m_nameLabel;
    QLineEdit* m_nameEdit;
    QLabel* m_progressLabel;
    QSlider* m_progressSlider;
    QLabel* m_priorityLabel;
    QComboBox* m_priorityCombo;
    QLabel* m_startLabel;
    QDateEdit* m_startDatePicker;
    QTimeEdit* m_startTimePicker;
    QLabel* m_endLabel;
    QDateEdit* m_endDatePicker;
    QTimeEdit* m_endTimePicker;
    QLabel* m_descriptionLabel;
    QPlainTextEdit* m_descriptionEdit;
    QPushButton* m_okButton;     // "Button2"
    QPushButton* m_cancelButton; // "Button1"

    TSFProjectManager* m_manager;
    QString m_taskId;
};
