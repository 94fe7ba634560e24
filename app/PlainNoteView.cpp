// A read-only view of a note too large for the note editor: its text in lines of a fixed width, painted
// as they scroll into sight, so that the size of the text never holds up the window. Its text can be
// selected and copied.
#include "app/PlainNoteView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

QStringView WrappedText::line(qsizetype index) const
{
    // The line runs from its own start to the next line's start, or to the text's end for the last
    // line.
    const qsizetype start = lineStarts[size_t(index)];
    qsizetype end = index + 1 < lineCount() ? lineStarts[size_t(index + 1)] : text.size();
    // Only a real line break is dropped. A line cut by wrap() ends without one and keeps all its
    // characters.
    if (end > start && text[end - 1] == u'\n')
        --end;
    return QStringView(text).mid(start, end - start);
}

// An empty text still gets one empty line, since the loop runs while no line exists. With no stop
// flag set, the result therefore always has at least one line.
WrappedText WrappedText::wrap(QString text, int columns, const std::atomic_bool* stop)
{
    WrappedText wrapped;
    // At least 2 columns, so that half a line is a whole character and every cut moves forward.
    wrapped.columns = std::max(columns, 2);
    const qsizetype size = text.size();
    const QChar* data = text.constData();
    qsizetype start = 0;
    while (start < size || wrapped.lineStarts.empty()) {
        // The flag is checked once every 65536 lines, including the first. Once it is set, the
        // caller gets a result with no lines at all.
        if (stop && (wrapped.lineStarts.size() & 0xFFFF) == 0 && stop->load())
            return WrappedText();
        wrapped.lineStarts.push_back(start);
        const qsizetype limit = std::min(size, start + wrapped.columns);
        qsizetype end = start;
        // Scans at most 'columns' characters for a line break.
        while (end < limit && data[end] != u'\n')
            ++end;
        // A break found within the limit, or standing right after a full-width line, ends the line
        // there. The next line starts after the break.
        if (end < size && data[end] == u'\n') {
            start = end + 1;
            continue;
        }
        // The rest of the text fits, so no further line is made. A text ending in a line break
        // therefore gets no empty line after it.
        if (end >= size)
            break;
        // Too long: cut after the last blank of the line's second half, else at the width itself.
        qsizetype cut = end;
        // Example with 10 columns and "abcdefg hijklm": the scan stops at index 10. Going back,
        // the blank at 7 is found, so the cut is 8, giving "abcdefg " and "hijklm". A blank at
        // exactly start + columns/2 or before is not taken.
        for (qsizetype i = end - 1; i > start + wrapped.columns / 2; --i)
            if (data[i].isSpace()) {
                cut = i + 1;
                break;
            }
        // Stepping back only while the cut stays after the start keeps each line at least one
        // character long.
        if (data[cut].isLowSurrogate() && cut - 1 > start)
            --cut; // a character is never split into halves
        start = cut;
    }
    wrapped.text = std::move(text);
    return wrapped;
}

PlainNoteView::PlainNoteView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("PlainNoteView"));
    // A fixed-width font lets the width of 'M' times the column count in updateScrollBars() stand
    // for the widest line.
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Takes focus on a click as well as on Tab, so the copy and select-all keys reach
    // keyPressEvent().
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
}

void PlainNoteView::setText(std::shared_ptr<const WrappedText> text)
{
    m_text = std::move(text);
    // A new text drops the old selection and scrolls back to its first line.
    m_anchor = m_cursor = 0;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    updateScrollBars();
    viewport()->update();
}

qsizetype PlainNoteView::firstVisibleLine() const
{
    // The vertical scroll bar counts lines, not pixels.
    return verticalScrollBar()->value();
}

int PlainNoteView::lineHeight() const
{
    // Never 0, because visibleLines() and positionAt() divide by it.
    return std::max(1, fontMetrics().lineSpacing());
}

int PlainNoteView::visibleLines() const
{
    return std::max(1, viewport()->height() / lineHeight());
}

void PlainNoteView::updateScrollBars()
{
    const qsizetype lines = m_text ? m_text->lineCount() : 0;
    const int page = visibleLines();
    verticalScrollBar()->setPageStep(page);
    // Example: 100 lines with 30 visible gives the range 0..70, so the last page ends at the last
    // line. The range is clamped to int because the scroll bar holds an int.
    verticalScrollBar()->setRange(0, int(std::clamp<qsizetype>(lines - page, 0, INT_MAX)));
    // The horizontal bar counts pixels: one 'M' per column plus one spare.
    const int width = m_text ? fontMetrics().horizontalAdvance(QLatin1Char('M')) * (m_text->columns + 1) : 0;
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
}

qsizetype PlainNoteView::positionAt(const QPoint& point) const
{
    if (!m_text)
        return 0;
    const qsizetype line = firstVisibleLine() + std::max(0, point.y()) / lineHeight();
    if (line >= m_text->lineCount())
        return m_text->text.size(); // below the last line: the end of the text
    const QStringView text = m_text->line(line);
    const QFontMetrics metrics = fontMetrics();
    // The 4 subtracted here is the left margin that paintEvent() draws with.
    const int x = point.x() - 4 + horizontalScrollBar()->value();
    qsizetype column = 0;
    int left = 0;
    // Each character is measured alone, and the walk stops before the first character whose middle
    // lies right of x. Example: with 8-pixel characters and x = 13, the middle of the second
    // character is at 12, so the position is 2.
    while (column < text.size()) {
        const int step = metrics.horizontalAdvance(text.mid(column, 1).toString());
        if (x < left + step / 2)
            break;
        left += step;
        ++column;
    }
    return m_text->lineStarts[size_t(line)] + column;
}

void PlainNoteView::select(qsizetype anchor, qsizetype cursor)
{
    m_anchor = anchor;
    m_cursor = cursor;
    viewport()->update();
}

QString PlainNoteView::selectedText() const
{
    if (!m_text)
        return QString();
    const qsizetype from = std::min(m_anchor, m_cursor);
    const qsizetype to = std::max(m_anchor, m_cursor);
    // Cuts from the unwrapped text, so wrapping adds no line breaks here.
    return m_text->text.mid(from, to - from);
}

void PlainNoteView::selectAll()
{
    if (m_text)
        select(0, m_text->text.size());
}

void PlainNoteView::copy() const
{
    if (hasSelection())
        QApplication::clipboard()->setText(selectedText());
}

void PlainNoteView::paintEvent(QPaintEvent*)
{
    if (!m_text)
        return;
    QPainter painter(viewport());
    const QFontMetrics metrics = fontMetrics();
    const int height = lineHeight();
    const int ascent = metrics.ascent();
    const int x = 4 - horizontalScrollBar()->value();
    const qsizetype first = firstVisibleLine();
    // One line more than fits, for the line only partly seen at the bottom.
    const qsizetype last = std::min(m_text->lineCount(), first + visibleLines() + 1);
    const qsizetype from = std::min(m_anchor, m_cursor);
    const qsizetype to = std::max(m_anchor, m_cursor);
    for (qsizetype i = first; i < last; ++i) {
        const QString text = m_text->line(i).toString();
        const int top = int(i - first) * height;
        const qsizetype start = m_text->lineStarts[size_t(i)];
        const qsizetype end = start + text.size();
        // The selection is clamped into this line. A line it does not touch gets an empty range.
        const qsizetype selStart = std::clamp(from, start, end);
        const qsizetype selEnd = std::clamp(to, start, end);
        // The selected part, and its line break as a narrow mark.
        const bool breakSelected = to > end && from <= end && i + 1 < m_text->lineCount();
        // The selected line is drawn in three pieces: the plain text before the selection, the
        // highlighted part, then the plain text after it.
        if (selEnd > selStart || breakSelected) {
            const int left = x + metrics.horizontalAdvance(text.left(selStart - start));
            int right = x + metrics.horizontalAdvance(text.left(selEnd - start));
            if (breakSelected)
                right += metrics.horizontalAdvance(QLatin1Char(' '));
            painter.fillRect(QRect(left, top, right - left, height), palette().color(QPalette::Highlight));
            painter.setPen(palette().color(QPalette::Text));
            painter.drawText(x, top + ascent, text.left(selStart - start));
            painter.setPen(palette().color(QPalette::HighlightedText));
            painter.drawText(left, top + ascent, text.mid(selStart - start, selEnd - selStart));
            painter.setPen(palette().color(QPalette::Text));
            painter.drawText(x + metrics.horizontalAdvance(text.left(selEnd - start)), top + ascent,
                             text.mid(selEnd - start));
            continue;
        }
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(x, top + ascent, text);
    }
}

void PlainNoteView::resizeEvent(QResizeEvent* event)
{
    // The page size and both scroll ranges depend on the viewport size, so they are worked out
    // again after every resize.
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void PlainNoteView::keyPressEvent(QKeyEvent* event)
{
    // Start and end of the document only scroll the view, because this view has no caret. Other
    // keys, such as arrows and page keys, fall through to the scroll area.
    if (event == QKeySequence::MoveToStartOfDocument)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    else if (event == QKeySequence::MoveToEndOfDocument)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    else if (event == QKeySequence::SelectAll)
        selectAll();
    else if (event == QKeySequence::Copy)
        copy();
    else
        QAbstractScrollArea::keyPressEvent(event);
}

void PlainNoteView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_text) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const qsizetype at = positionAt(event->position().toPoint());
    // Shift+click moves the selection's end, as in the editor.
    select((event->modifiers() & Qt::ShiftModifier) ? m_anchor : at, at);
}

void PlainNoteView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || !m_text) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    // Dragged past the top or the bottom: the view scrolls along.
    if (point.y() < 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (point.y() > viewport()->height())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // The point is clamped into the viewport, so a drag above or below it selects up to the first
    // or last line in sight as the view scrolls.
    select(m_anchor, positionAt(QPoint(point.x(), std::clamp(point.y(), 0, viewport()->height() - 1))));
}

void PlainNoteView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* copyAction = menu.addAction(QStringLiteral("&Copy"), this, &PlainNoteView::copy);
    copyAction->setObjectName(QStringLiteral("PlainViewCopy"));
    copyAction->setShortcut(QKeySequence::Copy);
    // Copy is offered only while something is selected. The shortcuts are set only to show the
    // keys in the menu, which keyPressEvent() handles.
    copyAction->setEnabled(hasSelection());
    QAction* all = menu.addAction(QStringLiteral("Select &All"), this, &PlainNoteView::selectAll);
    all->setObjectName(QStringLiteral("PlainViewSelectAll"));
    all->setShortcut(QKeySequence::SelectAll);
    menu.exec(event->globalPos());
}
