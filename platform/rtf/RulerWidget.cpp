// A simple ruler above the editor: a centimetre scale, the current paragraph's indents and tab stops,
// dragged to change them.
#include "platform/rtf/RulerWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

namespace rtf {
namespace {
constexpr double kPixelsPerCm = 96.0 / 2.54;
constexpr int kHeight = 22;
constexpr int kGrab = 5;
// A tab stop dragged this far below or above the ruler is taken off it.
constexpr int kDragOff = 12;
} // namespace

RulerWidget::RulerWidget(QTextEdit* editor, QWidget* parent)
    : QWidget(parent)
    , m_editor(editor)
{
    setMouseTracking(true);
    auto refresh = [this] { update(); };
    connect(editor, &QTextEdit::cursorPositionChanged, this, refresh);
    // The editor's own signal: it follows the editor onto each document it is given.
    connect(editor, &QTextEdit::textChanged, this, refresh);
    connect(editor->horizontalScrollBar(), &QScrollBar::valueChanged, this, refresh);
    // The ruler shows while the editor does (another view may take the editor's place), and greys
    // its markers while the editor is read-only.
    editor->installEventFilter(this);
}

bool RulerWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editor) {
        switch (event->type()) {
        // The editor's own show and hide, not those of the window around both.
        case QEvent::ShowToParent: setVisible(true); break;
        case QEvent::HideToParent: setVisible(false); break;
        case QEvent::ReadOnlyChange:
        case QEvent::EnabledChange: update(); break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool RulerWidget::changesAllowed() const
{
    return !m_editor->isReadOnly() && m_editor->isEnabled() && !m_editor->isHidden();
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
    if (!changesAllowed())
        return;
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

QList<int> RulerWidget::tabStopsX() const
{
    QList<int> xs;
    for (const QTextOption::Tab& tab : m_editor->textCursor().blockFormat().tabPositions())
        xs << origin() + int(std::lround(tab.position));
    std::sort(xs.begin(), xs.end());
    return xs;
}

void RulerWidget::setTabStops(const QList<int>& positions)
{
    QList<QTextOption::Tab> tabs;
    QList<int> sorted = positions;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (int x : sorted)
        tabs << QTextOption::Tab(qreal(x - origin()), QTextOption::LeftTab);
    QTextBlockFormat change;
    change.setTabPositions(tabs);
    m_editor->textCursor().mergeBlockFormat(change);
    update();
}

void RulerWidget::addTabStop(int x)
{
    if (!changesAllowed() || x < origin() || x > origin() + textWidth())
        return;
    QList<int> xs = tabStopsX();
    xs << x;
    setTabStops(xs);
}

void RulerWidget::moveTabStop(int index, int x)
{
    QList<int> xs = tabStopsX();
    if (!changesAllowed() || index < 0 || index >= xs.size())
        return;
    xs[index] = std::clamp(x, origin(), origin() + textWidth());
    setTabStops(xs);
}

void RulerWidget::removeTabStop(int index)
{
    QList<int> xs = tabStopsX();
    if (!changesAllowed() || index < 0 || index >= xs.size())
        return;
    xs.removeAt(index);
    setTabStops(xs);
}

RulerWidget::Marker RulerWidget::markerAt(const QPoint& pos, int* tabIndex) const
{
    if (std::abs(pos.x() - markerX(FirstLine)) <= kGrab && pos.y() < kHeight / 2)
        return FirstLine;
    if (std::abs(pos.x() - markerX(Left)) <= kGrab)
        return Left;
    if (std::abs(pos.x() - markerX(Right)) <= kGrab)
        return Right;
    const QList<int> tabs = tabStopsX();
    for (int i = 0; i < tabs.size(); ++i)
        if (std::abs(pos.x() - tabs[i]) <= kGrab && pos.y() >= kHeight / 2) {
            if (tabIndex)
                *tabIndex = i;
            return Tab;
        }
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
    // Grey markers while the editor takes no changes.
    const QColor marker = palette().color(changesAllowed() ? QPalette::Dark : QPalette::Mid);
    auto triangle = [&](int x, bool down) {
        QPainterPath path;
        const int y = down ? 0 : kHeight;
        const int tip = down ? 6 : kHeight - 6;
        path.moveTo(x - 4, y);
        path.lineTo(x + 4, y);
        path.lineTo(x, tip);
        path.closeSubpath();
        p.fillPath(path, marker);
    };
    triangle(markerX(FirstLine), true);
    triangle(markerX(Left), false);
    triangle(markerX(Right), false);
    // Left tab stops as the letter L standing on the ruler's lower edge.
    p.setPen(QPen(marker, 2));
    for (int x : tabStopsX()) {
        p.drawLine(x, kHeight - 8, x, kHeight - 2);
        p.drawLine(x, kHeight - 2, x + 5, kHeight - 2);
    }
}

void RulerWidget::mousePressEvent(QMouseEvent* event)
{
    m_moved = false;
    m_draggedTab = -1;
    m_dragging = changesAllowed() ? markerAt(event->position().toPoint(), &m_draggedTab) : None;
}

void RulerWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (m_dragging == Tab) {
        m_moved = true;
        // The stop follows the mouse along the ruler; off the ruler it is only taken away on release.
        if (pos.y() >= -kDragOff && pos.y() <= height() + kDragOff) {
            moveTabStop(m_draggedTab, pos.x());
            // Moving past another stop changes the order: find the dragged one again by its place.
            m_draggedTab = int(tabStopsX().indexOf(std::clamp(pos.x(), origin(), origin() + textWidth())));
        }
    } else if (m_dragging != None) {
        m_moved = true;
        moveMarker(m_dragging, pos.x());
    }
    setCursor(markerAt(pos) != None || m_dragging != None ? Qt::SizeHorCursor : Qt::ArrowCursor);
}

void RulerWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (m_dragging == Tab && (pos.y() < -kDragOff || pos.y() > height() + kDragOff))
        removeTabStop(m_draggedTab);
    else if (m_dragging == None && !m_moved && changesAllowed() && pos.y() >= kHeight / 2)
        addTabStop(pos.x()); // a click on the scale sets a tab stop there
    m_dragging = None;
    m_draggedTab = -1;
}

} // namespace rtf
