// The "Lock Note" dialog: the password twice and whether the notes below change too; its unlock form.
#include "app/LockDialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

LockDialog::LockDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLock"));
    setWindowTitle(QStringLiteral("Lock Note"));
    // Only the title, system menu and close hints are set, so the dialog has no minimize or
    // maximize buttons.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setMinimumWidth(278);

    auto* passwordLabel = new QLabel(QStringLiteral("Enter password"), this);
    passwordLabel->setObjectName(QStringLiteral("Label1"));
    m_passwordEdit = new QLineEdit(this);
    m_passwordEdit->setObjectName(QStringLiteral("Edit1"));
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    passwordLabel->setBuddy(m_passwordEdit);
    auto* repeatLabel = new QLabel(QStringLiteral("Reenter password"), this);
    repeatLabel->setObjectName(QStringLiteral("Label2"));
    m_repeatEdit = new QLineEdit(this);
    m_repeatEdit->setObjectName(QStringLiteral("Edit2"));
    m_repeatEdit->setEchoMode(QLineEdit::Password);
    repeatLabel->setBuddy(m_repeatEdit);
    m_childrenCheck = new QCheckBox(QStringLiteral("Lock all the children notes"), this);
    m_childrenCheck->setObjectName(QStringLiteral("CheckBox1"));
    // The children are included by default. The unlock form keeps this checked state and changes
    // only the text.
    m_childrenCheck->setChecked(true);
    m_lockButton = new QPushButton(QStringLiteral("&Lock"), this);
    m_lockButton->setObjectName(QStringLiteral("Button2"));
    m_lockButton->setDefault(true);
    // Lock starts disabled and only updateLockButton enables it. Return on the default button does
    // nothing until the two boxes agree.
    m_lockButton->setEnabled(false);
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("Button1"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(passwordLabel);
    layout->addWidget(m_passwordEdit);
    layout->addWidget(repeatLabel);
    layout->addWidget(m_repeatEdit);
    layout->addWidget(m_childrenCheck);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_lockButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);

    connect(m_passwordEdit, &QLineEdit::textChanged, this, [this] { updateLockButton(); });
    connect(m_repeatEdit, &QLineEdit::textChanged, this, [this] { updateLockButton(); });
    // Callers read password() and recursive() after exec returns but before the dialog is
    // destroyed, because the destructor empties the boxes.
    connect(m_lockButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    m_passwordEdit->setFocus();
}

LockDialog::~LockDialog()
{
    // The typed password does not outlive the dialog in its boxes.
    m_passwordEdit->clear();
    m_repeatEdit->clear();
}

void LockDialog::setUnlockForm()
{
    // Only texts change for unlocking: the repeat box stays, so unlocking also needs the password
    // typed twice.
    setWindowTitle(QStringLiteral("Unlock Note"));
    m_childrenCheck->setText(QStringLiteral("Unlock all the children notes"));
    m_lockButton->setText(QStringLiteral("Unlock"));
}

QString LockDialog::password() const
{
    // Only the first box is returned; the two are equal whenever Lock could be pressed.
    return m_passwordEdit->text();
}

bool LockDialog::recursive() const
{
    return m_childrenCheck->isChecked();
}

void LockDialog::updateLockButton()
{
    // A password of blanks only keeps the button off, but outer blanks are otherwise kept. " abc "
    // in both boxes enables Lock, and password() returns it untrimmed.
    m_lockButton->setEnabled(m_passwordEdit->text() == m_repeatEdit->text()
                             && !m_passwordEdit->text().trimmed().isEmpty());
}
