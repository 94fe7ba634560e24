// A read-only view of a note too large for the note editor: its text in lines of a fixed width, painted
// as they scroll into sight, so that the size of the text never holds up the window. Its text can be
// selected (mouse, Shift+click, Select All) and copied.
#pragma once

#include <QAbstractScrollArea>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

// A text cut into lines of at most 'columns' characters: at a line end, else at the last blank that
// leaves the line at least half full, else anywhere (an unbroken word).
struct WrappedText {
    QString text;
    std::vector<qsizetype> lineStarts; // where each line starts; a line ends where the next starts
    int columns = 0;

    qsizetype lineCount() const { return qsizetype(lineStarts.size()); }
    // The line without its line break.
    QStringView line(qsizetype index) const;

    // Cuts the text into lines; gives an empty result when 'stop' is set meanwhile.
    static WrappedText wrap(QString text, int columns, const std::atomic_bool* stop = nullptr);
};

class PlainNoteView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PlainNoteView(QWidget* parent = nullptr);

    void setText(std::shared_ptr<const WrappedText> text);
    void clear() { setText(nullptr); }
    const WrappedText* text() const { return m_text.get(); }
    // The line at the top of the view.
    qsizetype firstVisibleLine() const;

    bool hasSelection() const { return m_anchor != m_cursor; }
    // The selected part of the text, line breaks as in the note.
    QString selectedText() const;
    void selectAll();
    // Puts the selected text on the clipboard; nothing happens without a selection.
    void copy() const;
    // The place in the text nearest to a point of the viewport.
    qsizetype positionAt(const QPoint& point) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void updateScrollBars();
    int lineHeight() const;
    int visibleLines() const;
    void select(qsizetype anchor, qsizetype cursor);

    std::shared_ptr<const WrappedText> m_text;
    // The selection: from the anchor (where the mouse went down) to the cursor, either way round.
    qsizetype m_anchor = 0;
    qsizetype m_cursor = 0;
};
