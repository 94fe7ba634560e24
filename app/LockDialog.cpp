// The "Lock Note" dialog: the password twice and whether the notes below change too; its unlock form.
#include "app/LockDialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmLock::TfrmLock(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLock"));
    setWindowTitle(QStringLiteral("Lock Note"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setMinimumWidth(278);

    Label1 = new QLabel(QStringLiteral("Enter password"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEchoMode(QLineEdit::Password);
    Label1->setBuddy(Edit1);
    Label2 = new QLabel(QStringLiteral("Reenter password"), this);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setEchoMode(QLineEdit::Password);
    Label2->setBuddy(Edit2);
    CheckBox1 = new QCheckBox(QStringLiteral("Lock all the children notes"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    Button2 = new QPushButton(QStringLiteral("&Lock"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setDefault(true);
    Button2->setEnabled(false);
    Button1 = new QPushButton(QStringLiteral("Cancel"), this);
    Button1->setObjectName(QStringLiteral("Button1"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Edit1);
    layout->addWidget(Label2);
    layout->addWidget(Edit2);
    layout->addWidget(CheckBox1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);
    layout->addLayout(buttons);

    connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    connect(Edit2, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    Edit1->setFocus();
}

TfrmLock::~TfrmLock()
{
    // The typed password does not outlive the dialog in its boxes.
    Edit1->clear();
    Edit2->clear();
}

void TfrmLock::setUnlockForm()
{
    setWindowTitle(QStringLiteral("Unlock Note"));
    CheckBox1->setText(QStringLiteral("Unlock all the children notes"));
    Button2->setText(QStringLiteral("Unlock"));
}

QString TfrmLock::password() const
{
    return Edit1->text();
}

bool TfrmLock::recursive() const
{
    return CheckBox1->isChecked();
}

void TfrmLock::Edit1Change()
{
    Button2->setEnabled(false);
    if (Edit1->text() == Edit2->text() && !Edit1->text().trimmed().isEmpty())
        Button2->setEnabled(true);
}
