// The Options dialog: the report's texts and mail addresses in "TaskTemplate.ini".
#include "taskcompanion/TForm1.h"

#include "core/IniFile.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace dorvane {

TForm1::TForm1(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Options"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(386, 395);

    auto field = [this](const QString& label, const QString& name, int left, int top, int width) {
        auto* l = new QLabel(label, this);
        l->setGeometry(left, top - 17, width, 16);
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setGeometry(left, top, width, 21);
        l->setBuddy(e);
        return e;
    };
    edtSubject = field(QStringLiteral("Mail Report Subject"), QStringLiteral("edtSubject"), 16, 32, 361);
    edtAddress = field(QStringLiteral("Email address"), QStringLiteral("edtAddress"), 16, 72, 361);
    edtCC = field(QStringLiteral("CC address"), QStringLiteral("edtCC"), 16, 112, 169);
    edtBCC = field(QStringLiteral("BCC address"), QStringLiteral("edtBCC"), 200, 112, 177);
    edtHello = field(QStringLiteral("Hello text"), QStringLiteral("edtHello"), 16, 168, 361);
    edtIntro = field(QStringLiteral("Intro text"), QStringLiteral("edtIntro"), 16, 208, 361);
    edtClosing = field(QStringLiteral("Closing"), QStringLiteral("edtClosing"), 16, 248, 361);
    edtCustom1 = field(QStringLiteral("Custom text 1"), QStringLiteral("edtCustom1"), 16, 288, 361);
    edtCustom2 = field(QStringLiteral("Custom text 2"), QStringLiteral("edtCustom2"), 16, 328, 361);

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(216, 360, 75, 25);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(296, 360, 75, 25);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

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

void TForm1::LoadOptions(const QString& iniPath)
{
    const core::IniFile ini(iniPath);
    for (const Field& f : fields())
        f.edit->setText(ini.ReadString(QLatin1String(f.section), QLatin1String(f.key)));
}

bool TForm1::SaveOptions(const QString& iniPath, QString* error) const
{
    core::IniFile ini(iniPath);
    for (const Field& f : fields())
        ini.WriteString(QLatin1String(f.section), QLatin1String(f.key), f.edit->text());
    return ini.UpdateFile(error);
}

} // namespace dorvane
