// A simple ruler above the editor: a centimetre scale and the current paragraph's indents, dragged to change them.
#include "platform/rtf/RulerWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <cmath>

namespace rtf {
namespace {
constexpr double kPixelsPerCm = 96.0 / 2.54;
constexpr int kHeight = 22;
constexpr int kGrab = 5;
} // namespace

RulerWidget::RulerWidget(QTextEdit* editor, QWidget* parent)
    : QWidget(parent)
    , m_editor(editor)
{
    setMouseTracking(true);
    auto refresh = [this] { update(); };
    connect(editor, &QTextEdit::cursorPositionChanged, this, refresh);
    connect(editor->document(), &QTextDocument::contentsChanged, this, refresh);
    connect(editor->horizontalScrollBar(), &QScrollBar::valueChanged, this, refresh);
}

QSize RulerWidget::sizeHint() const
{
    return QSize(200, kHeight);
}

int RulerWidget::origin() const
{
    // Where the text's left edge lies under the ruler.
    const int viewportX = m_editor->viewport()->mapToGlobal(QPoint(0, 0)).x() - mapToGlobal(QPoint(0, 0)).x();
    return viewportX + int(m_editor->document()->documentMargin()) - m_editor->horizontalScrollBar()->value();
}

int RulerWidget::textWidth() const
{
    return std::max(0, m_editor->viewport()->width() - 2 * int(m_editor->document()->documentMargin()));
}

int RulerWidget::markerX(Marker marker) const
{
    const QTextBlockFormat f = m_editor->textCursor().blockFormat();
    switch (marker) {
    case Left: return origin() + int(std::lround(f.leftMargin()));
    case FirstLine: return origin() + int(std::lround(f.leftMargin() + f.textIndent()));
    case Right: return origin() + textWidth() - int(std::lround(f.rightMargin()));
    default: return -1;
    }
}

void RulerWidget::moveMarker(Marker marker, int x)
{
    QTextBlockFormat current = m_editor->textCursor().blockFormat();
    QTextBlockFormat change;
    const double pos = std::max(0, x - origin());
    switch (marker) {
    case Left:
        // The first line keeps its place, as the left indent moves under it.
        change.setLeftMargin(pos);
        change.setTextIndent(current.leftMargin() + current.textIndent() - pos);
        break;
    case FirstLine: change.setTextIndent(pos - current.leftMargin()); break;
    case Right: change.setRightMargin(std::max(0.0, double(textWidth()) - pos)); break;
    default: return;
    }
    m_editor->textCursor().mergeBlockFormat(change);
    update();
}

RulerWidget::Marker RulerWidget::markerAt(const QPoint& pos) const
{
    if (std::abs(pos.x() - markerX(FirstLine)) <= kGrab && pos.y() < kHeight / 2)
        return FirstLine;
    if (std::abs(pos.x() - markerX(Left)) <= kGrab)
        return Left;
    if (std::abs(pos.x() - markerX(Right)) <= kGrab)
        return Right;
    return None;
}

void RulerWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const int o = origin();
    p.fillRect(QRect(o, 2, textWidth(), kHeight - 4), palette().base());
    p.setPen(palette().color(QPalette::WindowText));
    QFont small = font();
    small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.75));
    p.setFont(small);
    for (int mm = 0; o + mm * kPixelsPerCm / 10 < width(); mm += 5) {
        const int x = o + int(std::lround(mm * kPixelsPerCm / 10));
        if (mm % 10 == 0 && mm > 0)
            p.drawText(QRect(x - 10, 2, 20, kHeight - 4), Qt::AlignCenter, QString::number(mm / 10));
        else
            p.drawLine(x, kHeight / 2 - 2, x, kHeight / 2 + 2);
    }
    auto triangle = [&](int x, bool down) {
        QPainterPath path;
        const int y = down ? 0 : kHeight;
        const int tip = down ? 6 : kHeight - 6;
        path.moveTo(x - 4, y);
        path.lineTo(x + 4, y);
        path.lineTo(x, tip);
        path.closeSubpath();
        p.fillPath(path, palette().color(QPalette::Dark));
    };
    triangle(markerX(FirstLine), true);
    triangle(markerX(Left), false);
    triangle(markerX(Right), false);
}

void RulerWidget::mousePressEvent(QMouseEvent* event)
{
    m_dragging = markerAt(event->position().toPoint());
}

void RulerWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (m_dragging != None)
        moveMarker(m_dragging, pos.x());
    setCursor(markerAt(pos) != None || m_dragging != None ? Qt::SizeHorCursor : Qt::ArrowCursor);
}

void RulerWidget::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = None;
}

} // namespace rtf
