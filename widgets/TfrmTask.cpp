// The task dialog shared by Vardelle and Dorvane.
#include "widgets/TfrmTask.h"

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

// Both layouts get every control; the layout only moves the name row. The project row is created
// first and hidden at the end, so setProjectSelectorVisible can show it later.
TfrmTask::TfrmTask(TSFProjectManager* manager, Layout layout, QWidget* parent)
    : widgets::ScreenCentredDialog(parent), m_manager(manager)
{
    setObjectName(QStringLiteral("frmTask"));
    setWindowTitle(QStringLiteral("Task Properties"));
    // The customized hints give a title, system menu and close button without minimize or
    // maximize; the fixed-size hint matches SetFixedSize below.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The white Window colour is painted only with autoFillBackground on.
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
    // The dialog takes the layout's size hint and cannot be resized; the centring on first show
    // uses that size.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    int row = 0;

    Label7 = label(QStringLiteral("Select Project"), "Label7");
    cbProject = new QComboBox(this);
    cbProject->setObjectName(QStringLiteral("cbProject"));
    cbProject->setEditable(false);
    Label7->setBuddy(cbProject);
    grid->addWidget(Label7, row, 0);
    // The combo spans the date and time columns below it.
    grid->addWidget(cbProject, row++, 1, 1, 2);

    // Vardelle's form has no selector: the name label stands on top and the field below it.
    Label1 = label(QStringLiteral("Task Name"), "Label1");
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    Label1->setBuddy(edtName);
    if (layout == Layout::WithProjectSelector) {
        grid->addWidget(Label1, row, 0);
        grid->addWidget(edtName, row++, 1, 1, 2);
    } else {
        grid->addWidget(Label1, row++, 0, 1, 3);
        grid->addWidget(edtName, row++, 0, 1, 3);
    }

    Label2 = label(QStringLiteral("Progress"), "Label2");
    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    // Positions are tenths: values() stores the raw position, e.g. 4, and the tool tip shows 40 %.
    TrackBar1->setRange(0, 10);
    TrackBar1->setPageStep(1);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setTickInterval(1);
    // The signal does not fire for the starting value, so the constructor calls TrackBar1Change
    // once itself.
    connect(TrackBar1, &QSlider::valueChanged, this, &TfrmTask::TrackBar1Change);
    grid->addWidget(Label2, row, 0);
    grid->addWidget(TrackBar1, row++, 1, 1, 2);

    Label3 = label(QStringLiteral("Priority"), "Label3");
    cbPriority = new QComboBox(this);
    cbPriority->setObjectName(QStringLiteral("cbPriority"));
    cbPriority->addItems({QStringLiteral("Lowest"), QStringLiteral("Low"), QStringLiteral("Normal"),
                          QStringLiteral("High"), QStringLiteral("Critical")});
    // Row 2, "Normal", is priority 3 through the row + 1 in values().
    cbPriority->setCurrentIndex(2);
    Label3->setBuddy(cbPriority);
    grid->addWidget(Label3, row, 0);
    grid->addWidget(cbPriority, row++, 1, 1, 2);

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
    Label4 = label(QStringLiteral("Start"), "Label4");
    dtStart = dateEdit("dtStart");
    tmStart = timeEdit("tmStart");
    Label4->setBuddy(dtStart);
    grid->addWidget(Label4, row, 0);
    grid->addWidget(dtStart, row, 1);
    grid->addWidget(tmStart, row++, 2);
    Label5 = label(QStringLiteral("End"), "Label5");
    dtEnd = dateEdit("dtEnd");
    tmEnd = timeEdit("tmEnd");
    Label5->setBuddy(dtEnd);
    grid->addWidget(Label5, row, 0);
    grid->addWidget(dtEnd, row, 1);
    grid->addWidget(tmEnd, row++, 2);

    Label6 = label(QStringLiteral("Description"), "Label6");
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // The designed 305 by 89 pixels, or five lines of the font when they need more.
    Memo1->setMinimumWidth(305);
    // For example, a line spacing of 18 and a frame width of 1 give 18 × 5 + 2 = 92, above 89, so
    // the height becomes 92.
    Memo1->setFixedHeight(qMax(89, Memo1->fontMetrics().lineSpacing() * 5 + 2 * Memo1->frameWidth()));
    Label6->setBuddy(Memo1);
    grid->addWidget(Label6, row++, 0, 1, 3);
    grid->addWidget(Memo1, row++, 0, 1, 3);

    Button2 = new QPushButton(QStringLiteral("OK"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setDefault(true);
    // Accepting writes nothing; the caller calls SaveTask to put the controls into the task.
    connect(Button2, &QPushButton::clicked, this, &QDialog::accept);
    Button1 = new QPushButton(QStringLiteral("Cancel"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);
    grid->addLayout(buttons, row++, 0, 1, 3);
    // The extra width is shared by the date and time columns; the label column stays at its text
    // width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);

    setProjectSelectorVisible(false);
    TrackBar1Change(TrackBar1->value());
}

void TfrmTask::setProjectSelectorVisible(bool visible)
{
    Label7->setVisible(visible);
    cbProject->setVisible(visible);
}

void TfrmTask::TrackBar1Change(int position)
{
    TrackBar1->setToolTip(QString::number(position * 10) + QStringLiteral(" %"));
}

TfrmTask::Values TfrmTask::values() const
{
    Values v;
    v.taskName = edtName->text();
    v.progress = TrackBar1->value();
    // An unselected priority combo (-1) yields 0.
    v.priority = cbPriority->currentIndex() + 1;
    v.startDate = QDateTime(dtStart->date(), tmStart->time());
    v.endDate = QDateTime(dtEnd->date(), tmEnd->time());
    QString text = Memo1->toPlainText();
    // Breaks are first made bare LF, then each LF becomes CR LF: "x\ry\r\nz" turns into "x\ny\nz"
    // and then "x\r\ny\r\nz", so no CR LF is doubled into CR CR LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    v.description = text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return v;
}

void TfrmTask::setValues(const Values& v)
{
    TrackBar1->setValue(v.progress);
    // A priority outside 1..5, e.g. 6, clears the combo selection, which values() then reads back
    // as 0.
    cbPriority->setCurrentIndex(v.priority >= 1 && v.priority <= 5 ? v.priority - 1 : -1);
    edtName->setText(v.taskName);
    // Stored CR LF and lone CR are turned into LF before display; values() restores CR LF.
    QString text = v.description;
    Memo1->setPlainText(
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    // Date and time parts go to separate pickers and are joined again in values().
    dtStart->setDate(v.startDate.date());
    tmStart->setTime(v.startDate.time());
    dtEnd->setDate(v.endDate.date());
    tmEnd->setTime(v.endDate.time());
}

void TfrmTask::applyValues(TSFTask& task, const Values& v)
{
    task.setProgress(v.progress);
    task.setPriority(v.priority);
    // A whitespace-only or blank name keeps the task's old name; any other name is written
    // untrimmed. All other fields are always written.
    if (!v.taskName.trimmed().isEmpty())
        task.setTaskName(v.taskName);
    task.setDescription(v.description);
    task.setStartDate(v.startDate);
    task.setEndDate(v.endDate);
}

// IsTask yields the owning project's ID; that project's index, then the task's index within it,
// are looked up in turn, and a miss at any step gives null.
TSFTask* TfrmTask::findTask(TSFProjectManager& manager, const QString& id)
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

void TfrmTask::LoadTask()
{
    if (!m_manager)
        return;
    const TSFTask* task = findTask(*m_manager, m_taskId);
    if (!task)
        return;
    // Going through setValues means the task's priority and line breaks are handled like any
    // caller's values.
    Values v;
    v.taskName = task->TaskName();
    v.progress = task->Progress();
    v.priority = task->Priority();
    v.startDate = task->StartDate();
    v.endDate = task->EndDate();
    v.description = task->Description();
    setValues(v);
}

bool TfrmTask::SaveTask(QString* error)
{
    // With no manager, false comes back and 'error' is not set.
    if (!m_manager)
        return false;
    const QString deleted = QStringLiteral("The task no longer exists: it was deleted meanwhile.");
    // The task is found, written, saved and then looked up again; both lookups report the same
    // message on a miss.
    TSFTask* task = findTask(*m_manager, m_taskId);
    if (!task) {
        if (error)
            *error = deleted;
        return false;
    }
    applyValues(*task, values());
    // A failed save passes on the manager's message, although the task in memory already holds the
    // edit.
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
