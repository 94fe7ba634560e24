// The script editor's text control: plain text with a line-number gutter and a highlighter.
#include "scripting/ScriptTextEdit.h"

#include <QPainter>
#include <QTextBlock>

namespace scripting {

namespace {

// The gutter is a child of the editor placed over the left viewport margin. Its sizing and
// painting are delegated to the editor, which owns the font and the block geometry.
class Gutter : public QWidget {
public:
    explicit Gutter(ScriptTextEdit* edit) : QWidget(edit), m_edit(edit) {}
    QSize sizeHint() const override { return QSize(m_edit->gutterWidth(), 0); }

protected:
    void paintEvent(QPaintEvent* event) override { m_edit->paintGutter(event); }

private:
    ScriptTextEdit* m_edit;
};

} // namespace

ScriptTextEdit::ScriptTextEdit(QWidget* parent)
    : QPlainTextEdit(parent), m_gutter(new Gutter(this)),
      m_highlighter(new ScriptHighlighter(document(), ScriptLanguage::Pascal))
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFrameShape(QFrame::NoFrame);
    m_gutterFont = font();
    // The margin is recomputed whenever the line count changes, so the gutter widens when the
    // count gains a digit.
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { setViewportMargins(gutterWidth(), 0, 0, 0); });
    connect(this, &QPlainTextEdit::updateRequest, this, &ScriptTextEdit::updateGutter);
    setViewportMargins(gutterWidth(), 0, 0, 0);
}

void ScriptTextEdit::setGutterFont(const QFont& font)
{
    m_gutterFont = font;
    setViewportMargins(gutterWidth(), 0, 0, 0);
    m_gutter->update();
}

// The count's digits are used, but never fewer than 3. For example, 1234 lines give 4 digits, so
// the width is 8 + 4 × the width of '9'; 50 lines still reserve 3 digits.
int ScriptTextEdit::gutterWidth() const
{
    int digits = 1;
    for (int n = qMax(1, blockCount()); n >= 10; n /= 10)
        ++digits;
    return 8 + QFontMetrics(m_gutterFont).horizontalAdvance(QLatin1Char('9')) * qMax(digits, 3);
}

int ScriptTextEdit::caretLine() const
{
    return textCursor().blockNumber() + 1;
}

int ScriptTextEdit::caretColumn() const
{
    return textCursor().positionInBlock() + 1;
}

// The gutter is not managed by a layout, so its geometry must be set on every resize. It fills the
// left strip of contentsRect that the viewport margin leaves free.
void ScriptTextEdit::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect r = contentsRect();
    m_gutter->setGeometry(QRect(r.left(), r.top(), gutterWidth(), r.height()));
}

void ScriptTextEdit::updateGutter(const QRect& rect, int dy)
{
    // A nonzero dy means the text scrolled, so the gutter pixels move with it. Otherwise only the
    // band that changed is repainted.
    if (dy)
        m_gutter->scroll(0, dy);
    else
        m_gutter->update(0, rect.y(), m_gutter->width(), rect.height());
}

void ScriptTextEdit::paintGutter(QPaintEvent* event)
{
    QPainter painter(m_gutter);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    painter.setFont(m_gutterFont);
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    QTextBlock block = firstVisibleBlock();
    // Positions are in viewport coordinates: contentOffset shifts the block's document geometry to
    // where it is drawn.
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    int bottom = top + qRound(blockBoundingRect(block).height());
    // The loop stops at the first block below the repainted area. The row height comes from the
    // editor's font metrics, not the gutter font's.
    while (block.isValid() && top <= event->rect().bottom()) {
        if (block.isVisible() && bottom >= event->rect().top()) {
            painter.drawText(0, top, m_gutter->width() - 4, fontMetrics().height(), Qt::AlignRight | Qt::AlignVCenter,
                             QString::number(block.blockNumber() + 1));
        }
        block = block.next();
        top = bottom;
        bottom = top + qRound(blockBoundingRect(block).height());
    }
}

} // namespace scripting
