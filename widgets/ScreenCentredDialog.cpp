// A dialog centred on its screen.
#include "widgets/ScreenCentredDialog.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>

namespace widgets {

void ScreenCentredDialog::setVisible(bool visible)
{
    // m_placed limits centring to the first show, so a dialog the user has moved keeps its place
    // when shown again.
    if (visible && !m_placed) {
        m_placed = true;
        if (layout())
            layout()->activate();
        const QWidget* parent = parentWidget();
        QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            QRect frame(QPoint(), size());
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QDialog::setVisible(visible);
}

} // namespace widgets
