// The task dialog shared by Vardelle and Dorvane.
#include "core/projects/ui/TfrmTask.h"

#include "core/DateText.h"
#include "core/projects/TSFProjectManager.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimeEdit>

// Widgets are placed at fixed pixel positions on a dialog of fixed size.
TfrmTask::TfrmTask(TSFProjectManager* manager, Layout layout, QWidget* parent) : QDialog(parent), m_manager(manager)
{
    setObjectName(QStringLiteral("frmTask"));
    setWindowTitle(QStringLiteral("Task Properties"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(331, 349);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    // Each label is sized to its text after it has been placed.
    auto label = [this](const QString& text, const char* name, int left, int top) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->move(left, top);
        l->adjustSize();
        return l;
    };

    Label7 = label(QStringLiteral("Select Project"), "Label7", 16, 8);
    cbProject = new QComboBox(this);
    cbProject->setObjectName(QStringLiteral("cbProject"));
    cbProject->setEditable(false);
    cbProject->setGeometry(88, 8, 233, 21);
    Label7->setBuddy(cbProject);

    // Vardelle's form has no selector: the name label stands on top, the field below it, and every
    // row below sits 16 pixels higher.
    const bool selector = layout == Layout::WithProjectSelector;
    // Example: without the selector, the Progress row sits at 64 instead of 80, and the buttons at
    // 304 instead of 320.
    const int dy = selector ? 0 : -16;
    Label1 = label(QStringLiteral("Task Name"), "Label1", 16, selector ? 40 : 8);
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    if (selector)
        edtName->setGeometry(88, 40, 233, 21);
    else
        edtName->setGeometry(16, 24, 305, 21);
    Label1->setBuddy(edtName);

    Label2 = label(QStringLiteral("Progress"), "Label2", 16, 80 + dy);
    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    // The slider's 0..10 matches the task's progress range, with one step per tenth.
    TrackBar1->setRange(0, 10);
    TrackBar1->setPageStep(1);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setTickInterval(1);
    TrackBar1->setGeometry(96, 80 + dy, 225, 45);
    connect(TrackBar1, &QSlider::valueChanged, this, &TfrmTask::TrackBar1Change);

    Label3 = label(QStringLiteral("Priority"), "Label3", 56, 128 + dy);
    cbPriority = new QComboBox(this);
    cbPriority->setObjectName(QStringLiteral("cbPriority"));
    cbPriority->addItems({QStringLiteral("Lowest"), QStringLiteral("Low"), QStringLiteral("Normal"),
                          QStringLiteral("High"), QStringLiteral("Critical")});
    // Index 2 is "Normal", which is priority 3 under the index + 1 mapping that values() uses.
    cbPriority->setCurrentIndex(2);
    cbPriority->setGeometry(96, 128 + dy, 217, 21);
    Label3->setBuddy(cbPriority);

    auto dateEdit = [this](const char* name, int top) {
        auto* d = new QDateEdit(this);
        d->setObjectName(QLatin1String(name));
        d->setCalendarPopup(true);
        d->setDisplayFormat(core::shortDateFormat());
        d->setGeometry(96, top, 113, 21);
        return d;
    };
    auto timeEdit = [this](const char* name, int top) {
        auto* t = new QTimeEdit(this);
        t->setObjectName(QLatin1String(name));
        t->setDisplayFormat(core::longTimeFormat());
        t->setGeometry(216, top, 97, 21);
        return t;
    };
    Label4 = label(QStringLiteral("Start"), "Label4", 56, 160 + dy);
    dtStart = dateEdit("dtStart", 160 + dy);
    tmStart = timeEdit("tmStart", 160 + dy);
    Label5 = label(QStringLiteral("End"), "Label5", 56, 184 + dy);
    dtEnd = dateEdit("dtEnd", 184 + dy);
    tmEnd = timeEdit("tmEnd", 184 + dy);
    Label4->setBuddy(dtStart);
    Label5->setBuddy(dtEnd);

    Label6 = label(QStringLiteral("Description"), "Label6", 16, 208 + dy);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(16, 224 + dy, 305, 89);
    Label6->setBuddy(Memo1);

    Button2 = new QPushButton(QStringLiteral("OK"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(168, 320 + dy, 75, 25);
    Button2->setDefault(true);
    connect(Button2, &QPushButton::clicked, this, &QDialog::accept);
    Button1 = new QPushButton(QStringLiteral("Cancel"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(248, 320 + dy, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);

    // The selector starts hidden in both layouts, so a caller must show it with
    // setProjectSelectorVisible(true).
    setProjectSelectorVisible(false);
    // valueChanged fires only when the value changes, so the first tooltip is set by hand.
    TrackBar1Change(TrackBar1->value());
}

void TfrmTask::setProjectSelectorVisible(bool visible)
{
    Label7->setVisible(visible);
    cbProject->setVisible(visible);
}

void TfrmTask::TrackBar1Change(int position)
{
    // For example, position 7 shows "70 %".
    TrackBar1->setToolTip(QString::number(position * 10) + QStringLiteral(" %"));
}

TfrmTask::Values TfrmTask::values() const
{
    Values v;
    v.taskName = edtName->text();
    v.progress = TrackBar1->value();
    // With no entry selected the index is -1, which gives priority 0; setPriority ignores that
    // value.
    v.priority = cbPriority->currentIndex() + 1;
    // Date and time come from separate editors and are joined here; setValues splits them the same
    // way.
    v.startDate = QDateTime(dtStart->date(), tmStart->time());
    v.endDate = QDateTime(dtEnd->date(), tmEnd->time());
    QString text = Memo1->toPlainText();
    // Line breaks are first made a single "\n", and then each becomes "\r\n", so "a\rb\r\nc"
    // becomes "a\r\nb\r\nc". Converting straight to "\r\n" would turn an existing "\r\n" into
    // "\r\r\n".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    v.description = text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return v;
}

void TfrmTask::setValues(const Values& v)
{
    TrackBar1->setValue(v.progress);
    // A priority outside 1..5 leaves the combo box with no selection.
    cbPriority->setCurrentIndex(v.priority >= 1 && v.priority <= 5 ? v.priority - 1 : -1);
    edtName->setText(v.taskName);
    QString text = v.description;
    // Stored "\r\n" breaks and lone "\r" breaks are both shown as "\n".
    Memo1->setPlainText(
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    dtStart->setDate(v.startDate.date());
    tmStart->setTime(v.startDate.time());
    dtEnd->setDate(v.endDate.date());
    tmEnd->setTime(v.endDate.time());
}

void TfrmTask::applyValues(TSFTask& task, const Values& v)
{
    // Each setter announces its own change. Values outside a setter's range leave that field as it
    // was.
    task.setProgress(v.progress);
    task.setPriority(v.priority);
    // A name that is blank or only whitespace keeps the task's current name.
    if (!v.taskName.trimmed().isEmpty())
        task.setTaskName(v.taskName);
    task.setDescription(v.description);
    task.setStartDate(v.startDate);
    task.setEndDate(v.endDate);
}

// Returns null when the identifier is not a task, its project is gone, or the project no longer
// holds the task.
TSFTask* TfrmTask::findTask(TSFProjectManager& manager, const QString& id)
{
    QString projectId;
    // IsTask yields the project identifier, which is used to find the project first and then the
    // task within it.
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
    // If the task no longer exists, the fields keep whatever they held.
    if (!task)
        return;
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
    // With no manager, the method returns false and leaves the error text untouched.
    if (!m_manager)
        return false;
    TSFTask* task = findTask(*m_manager, m_taskId);
    if (!task) {
        if (error)
            *error = QStringLiteral("The task no longer exists.");
        return false;
    }
    // The whole manager is saved, not only this task, and its result is returned.
    applyValues(*task, values());
    return m_manager->Save(error);
}
