// The model's questions, messages and busy state shown on the desktop: message boxes and the wait cursor.
#include "widgets/DesktopPrompts.h"

#include <QApplication>
#include <QMessageBox>

namespace widgets {

bool DesktopPrompts::confirm(const QString& question)
{
    return QMessageBox::question(nullptr, QApplication::applicationName(), question,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

void DesktopPrompts::message(const QString& text)
{
    QMessageBox::information(nullptr, QApplication::applicationName(), text);
}

void DesktopPrompts::setBusy(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QApplication::restoreOverrideCursor();
}

} // namespace widgets
