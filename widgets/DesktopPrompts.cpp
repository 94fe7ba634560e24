// The model's questions, messages and busy state shown on the desktop: message boxes and the wait cursor.
#include "widgets/DesktopPrompts.h"

#include "widgets/Prompts.h"

#include <QApplication>

namespace widgets {

bool DesktopPrompts::confirm(const QString& question)
{
    return Prompts::confirm(nullptr, QApplication::applicationName(), question, QMessageBox::No);
}

void DesktopPrompts::message(const QString& text)
{
    Prompts::information(nullptr, QApplication::applicationName(), text);
}

void DesktopPrompts::setBusy(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QApplication::restoreOverrideCursor();
}

} // namespace widgets
