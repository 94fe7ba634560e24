// A simple ruler above the editor: a centimetre scale and the current paragraph's indents, dragged to change them.
#pragma once

#include <QWidget>

class QTextEdit;

namespace rtf {

class RulerWidget : public QWidget
{
    Q_OBJECT

public:
    explicit RulerWidget(QTextEdit* editor, QWidget* parent = nullptr);
    QSize sizeHint() const override;

    enum Marker { None, FirstLine, Left, Right };
    // The x position of a marker in the ruler's coordinates, for the current paragraph.
    int markerX(Marker marker) const;
    // Moves a marker to an x position as dragging it there does.
    void moveMarker(Marker marker, int x);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int origin() const;
    int textWidth() const;
    Marker markerAt(const QPoint& pos) const;

    QTextEdit* m_editor;
    Marker m_dragging = None;
};

} // namespace rtf
