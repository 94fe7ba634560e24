// A read-only view of a note too large for the note editor: its text in lines of a fixed width, painted
// as they scroll into sight, so that the size of the text never holds up the window.
#include "app/PlainNoteView.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

QStringView WrappedText::line(qsizetype index) const
{
    const qsizetype start = lineStarts[size_t(index)];
    qsizetype end = index + 1 < lineCount() ? lineStarts[size_t(index + 1)] : text.size();
    if (end > start && text[end - 1] == u'\n')
        --end;
    return QStringView(text).mid(start, end - start);
}

WrappedText WrappedText::wrap(QString text, int columns, const std::atomic_bool* stop)
{
    WrappedText wrapped;
    wrapped.columns = std::max(columns, 2);
    const qsizetype size = text.size();
    const QChar* data = text.constData();
    qsizetype start = 0;
    while (start < size || wrapped.lineStarts.empty()) {
        if (stop && (wrapped.lineStarts.size() & 0xFFFF) == 0 && stop->load())
            return WrappedText();
        wrapped.lineStarts.push_back(start);
        const qsizetype limit = std::min(size, start + wrapped.columns);
        qsizetype end = start;
        while (end < limit && data[end] != u'\n')
            ++end;
        if (end < size && data[end] == u'\n') {
            start = end + 1;
            continue;
        }
        if (end >= size)
            break;
        // Too long: cut after the last blank of the line's second half, else at the width itself.
        qsizetype cut = end;
        for (qsizetype i = end - 1; i > start + wrapped.columns / 2; --i)
            if (data[i].isSpace()) {
                cut = i + 1;
                break;
            }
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
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
}

void PlainNoteView::setText(std::shared_ptr<const WrappedText> text)
{
    m_text = std::move(text);
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    updateScrollBars();
    viewport()->update();
}

qsizetype PlainNoteView::firstVisibleLine() const
{
    return verticalScrollBar()->value();
}

int PlainNoteView::lineHeight() const
{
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
    verticalScrollBar()->setRange(0, int(std::clamp<qsizetype>(lines - page, 0, INT_MAX)));
    const int width = m_text ? fontMetrics().horizontalAdvance(QLatin1Char('M')) * (m_text->columns + 1) : 0;
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
}

void PlainNoteView::paintEvent(QPaintEvent*)
{
    if (!m_text)
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    const int height = lineHeight();
    const int ascent = fontMetrics().ascent();
    const int x = 4 - horizontalScrollBar()->value();
    const qsizetype first = firstVisibleLine();
    const qsizetype last = std::min(m_text->lineCount(), first + visibleLines() + 1);
    for (qsizetype i = first; i < last; ++i)
        painter.drawText(x, int(i - first) * height + ascent, m_text->line(i).toString());
}

void PlainNoteView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void PlainNoteView::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::MoveToStartOfDocument)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    else if (event == QKeySequence::MoveToEndOfDocument)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    else
        QAbstractScrollArea::keyPressEvent(event);
}
