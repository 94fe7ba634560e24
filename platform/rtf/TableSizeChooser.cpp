// The Insert Table drop-down: a grid of cells; pointing picks the size, a click inserts the table.
#include "platform/rtf/TableSizeChooser.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace rtf {

TableSizeChooser::TableSizeChooser(QWidget* parent)
    : QWidget(parent)
{
    // Tracking lets plain pointer moves, with no button held, update the highlighted size.
    setMouseTracking(true);
    // Focus is needed for the arrow keys and Enter in keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
}

QSize TableSizeChooser::sizeHint() const
{
    // The +1 makes room for the last grid line; below the grid sits the label, with 6 pixels
    // around its text.
    return QSize(kMaxColumns * kCell + 1, kMaxRows * kCell + 1 + fontMetrics().height() + 6);
}

QPoint TableSizeChooser::cellAt(const QPoint& pos) const
{
    // Needed because integer division truncates toward zero: x = -5 would give 0 + 1 = column 1.
    if (pos.x() < 0 || pos.y() < 0)
        return QPoint();
    // x = 40 gives 40 / 18 + 1 = column 3.
    const int c = pos.x() / kCell + 1;
    const int r = pos.y() / kCell + 1;
    if (c > kMaxColumns || r > kMaxRows)
        return QPoint();
    return QPoint(c, r);
}

void TableSizeChooser::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    for (int r = 0; r < kMaxRows; ++r)
        for (int c = 0; c < kMaxColumns; ++c) {
            const QRect cell(c * kCell, r * kCell, kCell, kCell);
            p.fillRect(cell.adjusted(1, 1, -1, -1),
                       r < m_rows && c < m_columns ? palette().highlight() : palette().base());
            p.setPen(palette().color(QPalette::Mid));
            p.drawRect(cell);
        }
    p.setPen(palette().color(QPalette::WindowText));
    const QString label = m_rows > 0 ? tr("%1 x %2 table").arg(m_rows).arg(m_columns) : tr("Insert Table");
    p.drawText(QRect(0, kMaxRows * kCell + 2, width(), fontMetrics().height() + 4), Qt::AlignCenter, label);
}

void TableSizeChooser::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint cell = cellAt(event->position().toPoint());
    // Repaints only when the cell changes; leaving the grid gives (0, 0), which clears the
    // highlight.
    if (cell.x() != m_columns || cell.y() != m_rows) {
        m_columns = cell.x();
        m_rows = cell.y();
        update();
    }
}

void TableSizeChooser::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint cell = cellAt(event->position().toPoint());
    if (cell.x() > 0 && cell.y() > 0)
        emit sizeChosen(cell.y(), cell.x());
}

void TableSizeChooser::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    // Moving right with nothing chosen starts at one row, so the size never becomes n x 0.
    case Qt::Key_Right: m_columns = std::min(kMaxColumns, m_columns + 1); m_rows = std::max(1, m_rows); break;
    case Qt::Key_Left: m_columns = std::max(1, m_columns - 1); break;
    case Qt::Key_Down: m_rows = std::min(kMaxRows, m_rows + 1); m_columns = std::max(1, m_columns); break;
    case Qt::Key_Up: m_rows = std::max(1, m_rows - 1); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Nothing is emitted until some size is chosen; the return skips the repaint, since
        // nothing changed.
        if (m_rows > 0 && m_columns > 0)
            emit sizeChosen(m_rows, m_columns);
        return;
    default: QWidget::keyPressEvent(event); return;
    }
    update();
}

void TableSizeChooser::leaveEvent(QEvent*)
{
    // Clears the highlight, so the label goes back to "Insert Table".
    m_rows = m_columns = 0;
    update();
}

} // namespace rtf
