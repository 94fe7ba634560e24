// The Insert Table drop-down: a grid of cells; pointing picks the size, a click inserts the table.
#pragma once

#include <QWidget>

namespace rtf {

class TableSizeChooser : public QWidget
{
    Q_OBJECT

public:
    explicit TableSizeChooser(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    int rows() const { return m_rows; }
    int columns() const { return m_columns; }
    // The cell (row, column), counted from 1, under a point; (0, 0) outside the grid.
    QPoint cellAt(const QPoint& pos) const;

signals:
    void sizeChosen(int rows, int columns);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    static constexpr int kCell = 18;
    static constexpr int kMaxRows = 10;
    static constexpr int kMaxColumns = 10;
    int m_rows = 0;
    int m_columns = 0;
};

} // namespace rtf
