// What the editor uses of the lock, tags and recent-notes commands: the password prompt, the
// tags grid's show and store, and the recent notes list.
#include "app/Main.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

bool TfrmMain::AskPassword(QString& Password)
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("PasswordDialog"));
    dialog.setWindowTitle(QStringLiteral("Enter Password"));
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
    const bool ok = dialog.exec() == QDialog::Accepted;
    if (ok)
        Password = edit->text();
    edit->clear();
    return ok;
}

void TfrmMain::ShowNoteTags(const QString& NoteID)
{
    // The grid is bound to the note it shows; a note not in the open notebook shows nothing.
    m_tagsNoteId = (NoteBook && !NoteID.isEmpty() && NoteBook->GetNoteByID(NoteID)) ? NoteID : QString();
}

void TfrmMain::StoreNoteTags(const QString& NoteID)
{
    // Only the note the grid shows takes the grid's values.
    if (!NoteBook || NoteID.isEmpty() || NoteID != m_tagsNoteId || !NoteBook->GetNoteByID(NoteID))
        return;
}

void TfrmMain::PushRecentNote(const QString& NoteID)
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
