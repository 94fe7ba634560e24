// The task dialog shared by Vardelle and Dorvane.
#include "widgets/TaskDialog.h"

#include "core/DateText.h"
#include "core/projects/TSFProjectManager.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimeEdit>

// Every control is built for both layouts; the layout only moves the name row. The project row is
// always placed first and is hidden at the end, so setProjectSelectorVisible can show it later
// without rebuilding anything.
TaskDialog::TaskDialog(TSFProjectManager* manager, Layout layout, QWidget* parent)
    : widgets::ScreenCentredDialog(parent), m_manager(manager)
{
    setObjectName(QStringLiteral("frmTask"));
    setWindowTitle(QStringLiteral("Task Properties"));
    // The customized hints keep the title, system menu and close button but no minimize or
    // maximize button; the fixed-size hint matches the grid's SetFixedSize.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Without autoFillBackground the palette's white Window colour would not be painted behind the
    // controls.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto label = [this](const QString& text, const char* name) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };

    // Labels in the first column, fields beside them; the grid sizes both to their texts, so no
    // label is cut whatever the font.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 8, 10, 4);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    // SetFixedSize gives the dialog its layout's size hint and stops resizing; ScreenCentredDialog
    // centres it by that size on first show.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    int row = 0;

    m_projectLabel = label(QStringLiteral("Select Project"), "Label7");
    m_projectCombo = new QComboBox(this);
    m_projectCombo->setObjectName(QStringLiteral("cbProject"));
    m_projectCombo->setEditable(false);
    m_projectLabel->setBuddy(m_projectCombo);
    grid->addWidget(m_projectLabel, row, 0);
    // The combo spans columns 1 and 2, under which the date and time pickers stand, so it is as
    // wide as both together.
    grid->addWidget(m_projectCombo, row++, 1, 1, 2);

    // Vardelle's form has no selector: the name label stands on top and the field below it.
    m_nameLabel = label(QStringLiteral("Task Name"), "Label1");
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("edtName"));
    m_nameLabel->setBuddy(m_nameEdit);
    if (layout == Layout::WithProjectSelector) {
        grid->addWidget(m_nameLabel, row, 0);
        grid->addWidget(m_nameEdit, row++, 1, 1, 2);
    } else {
        grid->addWidget(m_nameLabel, row++, 0, 1, 3);
        grid->addWidget(m_nameEdit, row++, 0, 1, 3);
    }

    m_progressLabel = label(QStringLiteral("Progress"), "Label2");
    m_progressSlider = new QSlider(Qt::Horizontal, this);
    m_progressSlider->setObjectName(QStringLiteral("TrackBar1"));
    // Positions 0 to 10 are tenths. values() passes the raw position on, e.g. 7, while the tool
    // tip shows 70 %.
    m_progressSlider->setRange(0, 10);
    m_progressSlider->setPageStep(1);
    m_progressSlider->setTickPosition(QSlider::TicksBelow);
    m_progressSlider->setTickInterval(1);
    // Each move rewrites the tool tip; the signal does not fire for the initial value, hence the
    // call at the end of the constructor.
    connect(m_progressSlider, &QSlider::valueChanged, this, &TaskDialog::showProgressHint);
    grid->addWidget(m_progressLabel, row, 0);
    grid->addWidget(m_progressSlider, row++, 1, 1, 2);

    m_priorityLabel = label(QStringLiteral("Priority"), "Label3");
    m_priorityCombo = new QComboBox(this);
    m_priorityCombo->setObjectName(QStringLiteral("cbPriority"));
    m_priorityCombo->addItems({QStringLiteral("Lowest"), QStringLiteral("Low"), QStringLiteral("Normal"),
                          QStringLiteral("High"), QStringLiteral("Critical")});
    // Priority is the combo row + 1, so row 2 ("Normal") gives 3, the default in Values.
    m_priorityCombo->setCurrentIndex(2);
    m_priorityLabel->setBuddy(m_priorityCombo);
    grid->addWidget(m_priorityLabel, row, 0);
    grid->addWidget(m_priorityCombo, row++, 1, 1, 2);

    auto dateEdit = [this](const char* name) {
        auto* d = new QDateEdit(this);
        d->setObjectName(QLatin1String(name));
        d->setCalendarPopup(true);
        d->setDisplayFormat(core::shortDateFormat());
        return d;
    };
    auto timeEdit = [this](const char* name) {
        auto* t = new QTimeEdit(this);
        t->setObjectName(QLatin1String(name));
        t->setDisplayFormat(core::longTimeFormat());
        return t;
    };
    m_startLabel = label(QStringLiteral("Start"), "Label4");
    m_startDatePicker = dateEdit("dtStart");
    m_startTimePicker = timeEdit("tmStart");
    m_startLabel->setBuddy(m_startDatePicker);
    grid->addWidget(m_startLabel, row, 0);
    grid->addWidget(m_startDatePicker, row, 1);
    grid->addWidget(m_startTimePicker, row++, 2);
    m_endLabel = label(QStringLiteral("End"), "Label5");
    m_endDatePicker = dateEdit("dtEnd");
    m_endTimePicker = timeEdit("tmEnd");
    m_endLabel->setBuddy(m_endDatePicker);
    grid->addWidget(m_endLabel, row, 0);
    grid->addWidget(m_endDatePicker, row, 1);
    grid->addWidget(m_endTimePicker, row++, 2);

    m_descriptionLabel = label(QStringLiteral("Description"), "Label6");
    m_descriptionEdit = new QPlainTextEdit(this);
    m_descriptionEdit->setObjectName(QStringLiteral("Memo1"));
    // The designed 305 by 89 pixels, or five lines of the font when they need more.
    m_descriptionEdit->setMinimumWidth(305);
    // For example, a line spacing of 16 and a frame width of 1 give 16 × 5 + 2 = 82, below 89, so
    // the height stays 89; a spacing of 20 gives 102.
    m_descriptionEdit->setFixedHeight(qMax(89, m_descriptionEdit->fontMetrics().lineSpacing() * 5 + 2 * m_descriptionEdit->frameWidth()));
    m_descriptionLabel->setBuddy(m_descriptionEdit);
    grid->addWidget(m_descriptionLabel, row++, 0, 1, 3);
    grid->addWidget(m_descriptionEdit, row++, 0, 1, 3);

    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setObjectName(QStringLiteral("Button2"));
    m_okButton->setDefault(true);
    // OK only accepts the dialog; writing into the task happens when the caller calls SaveTask.
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("Button1"));
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    grid->addLayout(buttons, row++, 0, 1, 3);
    // The extra width is split between the date and time columns, and the label column keeps the
    // width of its texts.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);

    // The selector stays hidden until the caller shows it, which it does when adding a task.
    setProjectSelectorVisible(false);
    showProgressHint(m_progressSlider->value());
}

void TaskDialog::setProjectSelectorVisible(bool visible)
{
    m_projectLabel->setVisible(visible);
    m_projectCombo->setVisible(visible);
}

void TaskDialog::setProjects(const TSFProjectCollection& projects)
{
    // clear() drops the previous entries, so a second call lists only the new collection. Each
    // entry carries its project's ID as item data for selectedProjectId.
    m_projectCombo->clear();
    for (int p = 0; p < projects.Count(); ++p)
        m_projectCombo->addItem(projects.Items(p)->ProjectName(), projects.Items(p)->ID());
    // An empty collection leaves nothing selected (-1).
    m_projectCombo->setCurrentIndex(projects.Count() > 0 ? 0 : -1);
}

QString TaskDialog::selectedProjectId() const
{
    // With nothing selected, an empty identifier is returned instead of converting the current
    // data.
    return m_projectCombo->currentIndex() < 0 ? QString() : m_projectCombo->currentData().toString();
}

QString TaskDialog::selectedProjectName() const
{
    return m_projectCombo->currentText();
}

void TaskDialog::showProgressHint(int position)
{
    m_progressSlider->setToolTip(QString::number(position * 10) + QStringLiteral(" %"));
}

TaskDialog::Values TaskDialog::values() const
{
    Values v;
    v.taskName = m_nameEdit->text();
    v.progress = m_progressSlider->value();
    // An unselected combo (-1) yields priority 0.
    v.priority = m_priorityCombo->currentIndex() + 1;
    v.startDate = QDateTime(m_startDatePicker->date(), m_startTimePicker->time());
    v.endDate = QDateTime(m_endDatePicker->date(), m_endTimePicker->time());
    QString text = m_descriptionEdit->toPlainText();
    // Every kind of break is first made a bare LF, then each LF becomes CR LF. For example,
    // "a\r\nb\rc" becomes "a\nb\nc" and then "a\r\nb\r\nc"; without the first step an existing CR
    // LF would become CR CR LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    v.description = text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return v;
}

void TaskDialog::setValues(const Values& v)
{
    m_progressSlider->setValue(v.progress);
    // A priority outside 1..5, e.g. 0, leaves the combo unselected (-1), and values() then reports
    // 0.
    m_priorityCombo->setCurrentIndex(v.priority >= 1 && v.priority <= 5 ? v.priority - 1 : -1);
    m_nameEdit->setText(v.taskName);
    // Stored CR LF and lone CR become LF, so the editor holds one kind of break, which values()
    // turns back into CR LF.
    QString text = v.description;
    m_descriptionEdit->setPlainText(
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    // Each QDateTime is split into the date and time pickers; values() joins them again.
    m_startDatePicker->setDate(v.startDate.date());
    m_startTimePicker->setTime(v.startDate.time());
    m_endDatePicker->setDate(v.endDate.date());
    m_endTimePicker->setTime(v.endDate.time());
}

void TaskDialog::applyValues(TSFTask& task, const Values& v)
{
    // All fields but the name are written as they are. A blank or whitespace-only name keeps the
    // task's old name, but a non-blank name is written untrimmed.
    task.setProgress(v.progress);
    task.setPriority(v.priority);
    if (!v.taskName.trimmed().isEmpty())
        task.setTaskName(v.taskName);
    task.setDescription(v.description);
    task.setStartDate(v.startDate);
    task.setEndDate(v.endDate);
}

// Three lookups: IsTask gives the owning project's ID, then the project's index in the collection,
// then the task's index in that project. Any miss (unknown ID, project or task gone) gives null.
TSFTask* TaskDialog::findTask(TSFProjectManager& manager, const QString& id)
{
    QString projectId;
    if (!manager.IsTask(id, projectId))
        return nullptr;
    const int p = manager.Projects().GetProjectIndex(projectId);
    if (p < 0)
        return nullptr;
    TSFProject* project = manager.Projects().Items(p);
    const int t = project->Tasks().GetTaskIndex(id);
    return t < 0 ? nullptr : project->Tasks().Items(t);
}

void TaskDialog::LoadTask()
{
    // A null manager leaves the controls untouched.
    if (!m_manager)
        return;
    const TSFTask* task = findTask(*m_manager, m_taskId);
    if (!task)
        return;
    // The task goes through Values and setValues, so its priority and line breaks are handled as
    // they are for any caller's values.
    Values v;
    v.taskName = task->TaskName();
    v.progress = task->Progress();
    v.priority = task->Priority();
    v.startDate = task->StartDate();
    v.endDate = task->EndDate();
    v.description = task->Description();
    setValues(v);
}

bool TaskDialog::SaveTask(QString* error)
{
    // A null manager returns false and leaves 'error' untouched.
    if (!m_manager)
        return false;
    const QString deleted = QStringLiteral("The task no longer exists: it was deleted meanwhile.");
    // The order is: find the task, write the controls into it, save, then look it up again. A miss
    // at either lookup reports the same message.
    TSFTask* task = findTask(*m_manager, m_taskId);
    if (!task) {
        if (error)
            *error = deleted;
        return false;
    }
    applyValues(*task, values());
    // On a failed save the manager's message is passed on, and the task in memory already holds
    // the edit by then.
    if (const core::Result<> saved = m_manager->Save(); !saved) {
        if (error)
            *error = saved.error().message;
        return false;
    }
    // The other program may have deleted the task since this one last read the file: saving
    // took the file as it is now, and the edit had nothing left to go into.
    if (!findTask(*m_manager, m_taskId)) {
        if (error)
            *error = deleted;
        return false;
    }
    return true;
}
