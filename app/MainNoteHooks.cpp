// What the editor uses of the lock and recent-notes commands: the password prompt and the
// recent notes list.
#include "app/Main.h"
#include "widgets/Prompts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

bool MainWindow::AskPassword(QString& Password)
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("PasswordDialog"));
    dialog.setWindowTitle(QStringLiteral("Enter Password"));
    dialog.setMinimumWidth(320);
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(QStringLiteral("You should enter the password to get access."), &dialog);
    label->setWordWrap(true);
    auto* edit = new QLineEdit(&dialog);
    edit->setObjectName(QStringLiteral("PasswordEdit"));
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(255);
    edit->setText(Password);
    edit->selectAll();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    const bool ok = widgets::Prompts::exec(dialog) == QDialog::Accepted;
    if (ok)
        Password = edit->text();
    edit->clear();
    return ok;
}

void MainWindow::PushRecentNote(const QString& NoteID)
{
    if (NoteID.isEmpty())
        return;
    while (RecentNotes.size() < kRecentCount)
        RecentNotes.append(QString());
    const int at = RecentNotes.indexOf(NoteID);
    if (at >= 0) {
        RecentNotes.swapItemsAt(0, at);
        return;
    }
    RecentNotes.prepend(NoteID);
    RecentNotes.removeLast();
}
