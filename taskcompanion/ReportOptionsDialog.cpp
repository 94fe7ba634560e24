// The Options dialog: the report's texts and mail addresses in "TaskTemplate.ini".
#include "taskcompanion/ReportOptionsDialog.h"

#include "core/IniFile.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace dorvane {

// Builds a fixed-size grid of labelled line edits above an OK/Cancel row. The edits' object names
// are how they can be looked up from outside.
ReportOptionsDialog::ReportOptionsDialog(QWidget* parent) : widgets::ScreenCentredDialog(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Options"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);

    // Each label above its field; the CC and BCC fields share a row. The layout fits the texts.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 12, 9, 10);
    grid->setHorizontalSpacing(15);
    grid->setVerticalSpacing(2);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    int row = 0;
    // Puts the label in the current row and its edit in the next, at the given column and span.
    // The row advances by two only when the field reaches the grid's right edge (column + span ==
    // 2). Full-width fields are at least 361 pixels wide, half-width ones 169. setBuddy lets the
    // label's mnemonic focus the edit.
    auto field = [this, grid, &row](const QString& label, const QString& name, int column = 0, int span = 2) {
        auto* l = new QLabel(label, this);
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMinimumWidth(span == 2 ? 361 : 169);
        l->setBuddy(e);
        grid->addWidget(l, row, column, 1, span);
        grid->addWidget(e, row + 1, column, 1, span);
        if (column + span == 2)
            row += 2;
        return e;
    };
    m_subjectEdit = field(QStringLiteral("Mail Report Subject"), QStringLiteral("edtSubject"));
    m_addressEdit = field(QStringLiteral("Email address"), QStringLiteral("edtAddress"));
    // CC at column 0 with span 1 leaves the row unchanged (0 + 1 != 2), so BCC at column 1 lands
    // beside it and then advances the row (1 + 1 == 2).
    m_ccEdit = field(QStringLiteral("CC address"), QStringLiteral("edtCC"), 0, 1);
    m_bccEdit = field(QStringLiteral("BCC address"), QStringLiteral("edtBCC"), 1, 1);
    m_helloEdit = field(QStringLiteral("Hello text"), QStringLiteral("edtHello"));
    m_introEdit = field(QStringLiteral("Intro text"), QStringLiteral("edtIntro"));
    m_closingEdit = field(QStringLiteral("Closing"), QStringLiteral("edtClosing"));
    m_custom1Edit = field(QStringLiteral("Custom text 1"), QStringLiteral("edtCustom1"));
    m_custom2Edit = field(QStringLiteral("Custom text 2"), QStringLiteral("edtCustom2"));

    auto* okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("Button1"));
    // As the default button, OK is what Enter in any field triggers.
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("Button2"));
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    // An 8-pixel spacer takes one row. row++ then puts the buttons on the row after it, spanning
    // both columns.
    grid->addItem(new QSpacerItem(0, 8), row++, 0);
    grid->addLayout(buttons, row, 0, 1, 2);
}

// This is the one table of edit, INI section and key that LoadOptions and SaveOptions both walk,
// so reading and writing stay in step. Adding a field needs only its row here and its edit.
QList<ReportOptionsDialog::Field> ReportOptionsDialog::fields() const
{
    return {
        {m_subjectEdit, "Mail", "ReportSubject"},
        {m_addressEdit, "Mail", "EmailAddress"},
        {m_ccEdit, "Mail", "CC"},
        {m_bccEdit, "Mail", "BCC"},
        {m_helloEdit, "Report", "HelloText"},
        {m_introEdit, "Report", "IntroText"},
        {m_closingEdit, "Report", "RegardsText"},
        {m_custom1Edit, "Report", "Custom1"},
        {m_custom2Edit, "Report", "Custom2"},
    };
}

// ReadString is called with no default value. Per the header, a missing key leaves its field
// empty.
void ReportOptionsDialog::LoadOptions(const QString& iniPath)
{
    const core::IniFile ini(iniPath);
    for (const Field& f : fields())
        f.edit->setText(ini.ReadString(QLatin1String(f.section), QLatin1String(f.key)));
}

// All nine keys are set first and the file is written once by UpdateFile. On failure the message
// goes to *error only when a pointer was given. The return is the result's truth value.
bool ReportOptionsDialog::SaveOptions(const QString& iniPath, QString* error) const
{
    core::IniFile ini(iniPath);
    for (const Field& f : fields())
        ini.WriteString(QLatin1String(f.section), QLatin1String(f.key), f.edit->text());
    const core::Result<> written = ini.UpdateFile();
    if (!written && error)
        *error = written.error().message;
    return bool(written);
}

} // namespace dorvane
