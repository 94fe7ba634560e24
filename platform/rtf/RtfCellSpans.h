// The merged cells of a table being read, kept beside the QTextTable until the table is complete.
#pragma once

#include <cstddef>
#include <vector>

class QTextTable;

namespace rtf {

// Rectangles of cells that become one cell. While a table is being read its QTextTable stays a plain
// grid, on which Qt's operations to add rows and columns are sound; the merges are made when the
// table is complete (Qt's operations on tables with merged cells can leave its grid with holes).
class RtfCellSpans
{
public:
    struct Span
    {
        int row = 0;
        int column = 0;
        int rows = 1;
        int columns = 1;
    };

    void reset(int columns);
    int rows() const { return m_rows; }
    int columns() const { return m_columns; }
    void appendRow();
    void appendColumn();
    // A column inserted after `column`: the cells of that column grow over it.
    void widenColumn(int column);
    Span at(int row, int column) const;
    // Makes the rectangle one cell when (row, column) is the top left of its cell and no cell crosses
    // the rectangle's edge; false otherwise (as Qt's mergeCells).
    bool merge(int row, int column, int rows, int columns);
    // The cells wider or higher than one, top to bottom.
    std::vector<Span> merged() const;

private:
    std::size_t index(int row, int column) const
    {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columns) + static_cast<std::size_t>(column);
    }
    int& owner(int row, int column) { return m_owner[index(row, column)]; }
    int owner(int row, int column) const { return m_owner[index(row, column)]; }
    int newSpan(int row, int column);

    int m_rows = 0;
    int m_columns = 0;
    std::vector<int> m_owner; // per cell of the grid, row by row: its index in m_spans
    std::vector<Span> m_spans;
};

// True when Qt lays the table's cells out on its grid with no hole, no overlap and no cell past the
// last column. Qt's table operations assume such a layout and read past their grid otherwise.
bool tableLayoutIsSound(const QTextTable* table);

} // namespace rtf
