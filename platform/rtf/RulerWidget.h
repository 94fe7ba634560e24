// A simple ruler above the editor: a centimetre scale, the current paragraph's indents and tab stops,
// dragged to change them.
#pragma once

#include <QList>
#include <QWidget>

class QTextEdit;

namespace rtf {

class RulerWidget : public QWidget
{
    Q_OBJECT

public:
    explicit RulerWidget(QTextEdit* editor, QWidget* parent = nullptr);
    QSize sizeHint() const override;

    enum Marker { None, FirstLine, Left, Right, Tab };
    // The x position of a marker in the ruler's coordinates, for the current paragraph.
    int markerX(Marker marker) const;
    // Moves a marker to an x position as dragging it there does.
    void moveMarker(Marker marker, int x);

    // The current paragraph's tab stops, as x positions in the ruler's coordinates, left to right.
    QList<int> tabStopsX() const;
    // Adds a left tab stop at x to the selected paragraphs, as a click on the ruler's scale does.
    void addTabStop(int x);
    // Moves the tab stop at index (in tabStopsX order) to x, as dragging it along the ruler does.
    void moveTabStop(int index, int x);
    // Removes the tab stop at index, as dragging it off the ruler does.
    void removeTabStop(int index);

    // False while the editor is read-only: the ruler then shows the indents but changes nothing.
    bool changesAllowed() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int origin() const;
    int textWidth() const;
    Marker markerAt(const QPoint& pos, int* tabIndex = nullptr) const;
    void setTabStops(const QList<int>& positions);

    QTextEdit* m_editor;
    Marker m_dragging = None;
    int m_draggedTab = -1;
    bool m_moved = false;
};

} // namespace rtf
