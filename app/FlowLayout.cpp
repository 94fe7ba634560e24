// A layout that places its items left to right and wraps to a new row where the width runs out.
#include "app/FlowLayout.h"

#include <QWidget>

FlowLayout::FlowLayout(QWidget* parent, int spacing) : QLayout(parent), m_spacing(spacing)
{
    // Margins start at zero. place() and the size methods still take any margins set later into
    // account.
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // Each item taken is deleted, because the layout owns the items given to addItem.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    // An out-of-range index gives null, which also ends the destructor's loop once the list is
    // empty.
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const
{
    // A zero-height rectangle with apply off only measures: the result is the height the rows need
    // at that width.
    return place(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    // As narrow as the widest item's minimum: narrower rows let a bar show its overflow button.
    QSize size;
    for (const QLayoutItem* item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // One row of everything.
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        // Spacing goes only between items, and hidden items take no room. Hints of 40 and 30 with
        // spacing 4 give a width of 74.
        width += item->sizeHint().width() + (width > 0 ? m_spacing : 0);
        height = qMax(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    place(rect, true);
}

int FlowLayout::place(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // An item gets its hint width but shrinks to the row width, never below its own minimum.
        // With hint 300 and minimum 120 in a 200-wide area, it gets 200.
        const int width = qMin(hint.width(), qMax(area.width(), item->minimumSize().width()));
        // A row wraps only when it already holds an item. An item wider than the area therefore
        // gets a row of its own instead of wrapping endlessly.
        if (x > area.x() && x + width > area.right() + 1) {
            x = area.x();
            y += rowHeight + m_spacing;
            rowHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), QSize(width, hint.height())));
        x += width + m_spacing;
        rowHeight = qMax(rowHeight, hint.height());
    }
    const QMargins m = contentsMargins();
    // The height is measured from the rectangle's top, so the top margin (through area.y()) and
    // the bottom margin are both included.
    return y + rowHeight - rect.y() + m.bottom();
}
