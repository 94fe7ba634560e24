// The script editor's text control: plain text with a line-number gutter and a highlighter.
#pragma once

#include "scripting/ScriptHighlighter.h"

#include <QPlainTextEdit>

namespace scripting {

class ScriptTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ScriptTextEdit(QWidget* parent = nullptr);

    ScriptHighlighter* highlighter() const { return m_highlighter; }
    void setGutterFont(const QFont& font);
    QWidget* gutter() const { return m_gutter; }
    int gutterWidth() const;
    // The caret's line and column, both from 1.
    int caretLine() const;
    int caretColumn() const;

    // Paints the line numbers; called by the gutter.
    void paintGutter(QPaintEvent* event);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateGutter(const QRect& rect, int dy);

    QWidget* m_gutter;
    QFont m_gutterFont;
    ScriptHighlighter* m_highlighter;
};

} // namespace scripting
