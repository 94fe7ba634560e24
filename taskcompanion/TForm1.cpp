// The Options dialog: the report's texts and mail addresses in "TaskTemplate.ini".
#include "taskcompanion/TForm1.h"

#include "core/IniFile.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace dorvane {

// Builds a fixed-size grid of labelled edits and an OK/Cancel row. Its edits and buttons are
// public members, so callers can read or fill them directly.
TForm1::TForm1(QWidget* parent) : widgets::ScreenCentredDialog(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Options"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    // Each label above its field; the CC and BCC fields share a row. The layout fits the texts.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(16, 12, 9, 10);
    grid->setHorizontalSpacing(15);
    grid->setVerticalSpacing(2);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    int row = 0;
    // Each call places a label in the current row and its edit in the next. The row moves on by
    // two only once a field reaches the right edge (column + span == 2). So CC (column 0, span 1)
    // and BCC (column 1, span 1) share one pair of rows. Half-width edits are 169 pixels,
    // full-width ones 361.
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
    edtSubject = field(QStringLiteral("Mail Report Subject"), QStringLiteral("edtSubject"));
    edtAddress = field(QStringLiteral("Email address"), QStringLiteral("edtAddress"));
    edtCC = field(QStringLiteral("CC address"), QStringLiteral("edtCC"), 0, 1);
    edtBCC = field(QStringLiteral("BCC address"), QStringLiteral("edtBCC"), 1, 1);
    edtHello = field(QStringLiteral("Hello text"), QStringLiteral("edtHello"));
    edtIntro = field(QStringLiteral("Intro text"), QStringLiteral("edtIntro"));
    edtClosing = field(QStringLiteral("Closing"), QStringLiteral("edtClosing"));
    edtCustom1 = field(QStringLiteral("Custom text 1"), QStringLiteral("edtCustom1"));
    edtCustom2 = field(QStringLiteral("Custom text 2"), QStringLiteral("edtCustom2"));

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Being the default button, Button1 accepts the dialog on Enter.
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    // A spacer row of 8 pixels sits between the last fields and the buttons, which span both
    // columns on the row after it.
    grid->addItem(new QSpacerItem(0, 8), row++, 0);
    grid->addLayout(buttons, row, 0, 1, 2);
}

// Shared by LoadOptions and SaveOptions, so both touch exactly the same nine keys in the same
// sections.
QList<TForm1::Field> TForm1::fields() const
{
    return {
        {edtSubject, "Mail", "ReportSubject"},
        {edtAddress, "Mail", "EmailAddress"},
        {edtCC, "Mail", "CC"},
        {edtBCC, "Mail", "BCC"},
        {edtHello, "Report", "HelloText"},
        {edtIntro, "Report", "IntroText"},
        {edtClosing, "Report", "RegardsText"},
        {edtCustom1, "Report", "Custom1"},
        {edtCustom2, "Report", "Custom2"},
    };
}

// Each edit gets ReadString's result with no default passed. The header gives empty for a missing
// key.
void TForm1::LoadOptions(const QString& iniPath)
{
    const core::IniFile ini(iniPath);
    for (const Field& f : fields())
        f.edit->setText(ini.ReadString(QLatin1String(f.section), QLatin1String(f.key)));
}

// The keys are all set before a single UpdateFile. The error message is copied only when error is
// non-null. The caller gets false on any write failure.
bool TForm1::SaveOptions(const QString& iniPath, QString* error) const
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
