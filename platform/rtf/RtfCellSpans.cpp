// The merged cells of a table being read; the check of a table's layout.
#include "platform/rtf/RtfCellSpans.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>
#include <utility>

namespace rtf {

// Starts a grid of one row with a single cell per column; a count of 0 or less still gives one
// column. m_spans holds every cell made, and m_owner maps each grid place to the span that covers
// it.
void RtfCellSpans::reset(int columns)
{
    m_rows = 1;
    m_columns = std::max(1, columns);
    m_spans.clear();
    m_owner.clear();
    for (int c = 0; c < m_columns; ++c)
        m_owner.push_back(newSpan(0, c));
}

// Appends a one-by-one span at the place and returns its index. Spans are never removed before the
// next reset, so indexes stay valid.
int RtfCellSpans::newSpan(int row, int column)
{
    Span s;
    s.row = row;
    s.column = column;
    m_spans.push_back(s);
    return static_cast<int>(m_spans.size()) - 1;
}

// Each place of the new row gets a fresh single cell, so merged cells above never reach into it.
void RtfCellSpans::appendRow()
{
    for (int c = 0; c < m_columns; ++c)
        m_owner.push_back(newSpan(m_rows, c));
    ++m_rows;
}

// m_owner is stored row by row, so a new column means rebuilding it. Each row copies its owners
// and then ends with a new single cell. No span moves, because the column is added on the right.
void RtfCellSpans::appendColumn()
{
    std::vector<int> grown;
    grown.reserve(static_cast<size_t>(m_rows) * static_cast<size_t>(m_columns + 1));
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_columns; ++c)
            grown.push_back(owner(r, c));
        grown.push_back(newSpan(r, m_columns));
    }
    m_owner = std::move(grown);
    ++m_columns;
}

// The owner of `column` is copied into the new place beside it. Each span there grows by one
// column, and the widened flags count this once per span even when it covers several rows. Spans
// that start right of `column` move right by one. Example: one row A B C with widenColumn(0) gives
// owners A A B C, A two columns wide, B at column 2 and C at column 3.
void RtfCellSpans::widenColumn(int column)
{
    if (column < 0 || column >= m_columns)
        return;
    std::vector<bool> widened(m_spans.size(), false);
    std::vector<int> grown;
    grown.reserve(static_cast<size_t>(m_rows) * static_cast<size_t>(m_columns + 1));
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_columns; ++c) {
            const int id = owner(r, c);
            grown.push_back(id);
            if (c == column) {
                grown.push_back(id);
                if (!widened[static_cast<size_t>(id)]) {
                    widened[static_cast<size_t>(id)] = true;
                    ++m_spans[static_cast<size_t>(id)].columns;
                }
            } else if (c > column && m_spans[static_cast<size_t>(id)].column == c && !widened[static_cast<size_t>(id)]) {
                widened[static_cast<size_t>(id)] = true; // moved right, once
                ++m_spans[static_cast<size_t>(id)].column;
            }
        }
    }
    m_owner = std::move(grown);
    ++m_columns;
}

RtfCellSpans::Span RtfCellSpans::at(int row, int column) const
{
    // Outside the grid the span has row -1 and no size, so merge sees a mismatched top left and
    // refuses.
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return Span{-1, -1, 0, 0};
    return m_spans[static_cast<size_t>(owner(row, column))];
}

bool RtfCellSpans::merge(int row, int column, int rows, int columns)
{
    const Span first = at(row, column);
    if (first.row != row || first.column != column)
        return false;
    // The rectangle is clipped to the grid. In a grid of 3 rows, merge(1, 0, 5, 1) becomes 2 rows
    // high.
    rows = std::min(rows, m_rows - row);
    columns = std::min(columns, m_columns - column);
    // The rectangle must grow the cell and never shrink it in either direction. A 2-by-1 cell
    // asked to become 1-by-2 fails because 1 is less than 2, and the same size also fails.
    if (rows < first.rows || columns < first.columns || (rows == first.rows && columns == first.columns))
        return false;
    // Every cell met must lie wholly inside the rectangle.
    for (int r = row; r < row + rows; ++r) {
        for (int c = column; c < column + columns; ++c) {
            const Span& s = m_spans[static_cast<size_t>(owner(r, c))];
            if (s.row < row || s.column < column || s.row + s.rows > row + rows || s.column + s.columns > column + columns)
                return false;
        }
    }
    // Every place of the rectangle now points to the top-left span. The swallowed spans stay in
    // m_spans, but no place refers to them, so merged() never reports them.
    const int id = owner(row, column);
    for (int r = row; r < row + rows; ++r)
        for (int c = column; c < column + columns; ++c)
            owner(r, c) = id;
    m_spans[static_cast<size_t>(id)].rows = rows;
    m_spans[static_cast<size_t>(id)].columns = columns;
    return true;
}

// Each span is found at its top-left place, so each is listed once, in row-major order. Single
// cells are left out.
std::vector<RtfCellSpans::Span> RtfCellSpans::merged() const
{
    std::vector<Span> out;
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_columns; ++c) {
            const Span& s = m_spans[static_cast<size_t>(owner(r, c))];
            if (s.row == r && s.column == c && (s.rows > 1 || s.columns > 1))
                out.push_back(s);
        }
    }
    return out;
}

bool tableLayoutIsSound(const QTextTable* table)
{
    // A table without columns cannot be laid out. Stopping here also keeps the divisions below
    // from dividing by zero.
    const qint64 columns = table->format().columns();
    if (columns <= 0)
        return false;
    // The table's cells in document order, with their spans. Qt finds the cell of a position from its
    // list of cells alone, so this reads nothing of the grid being checked.
    std::vector<std::pair<int, int>> spans;
    // The blocks of one cell all give the same first position. Comparing with the previous cell
    // counts a cell with several paragraphs once.
    int previous = -1;
    for (QTextBlock b = table->document()->findBlock(table->firstPosition());
         b.isValid() && b.position() <= table->lastPosition(); b = b.next()) {
        const QTextTableCell cell = table->cellAt(b.position());
        if (!cell.isValid() || cell.firstPosition() == previous)
            continue;
        previous = cell.firstPosition();
        spans.emplace_back(std::max(1, cell.rowSpan()), std::max(1, cell.columnSpan()));
    }
    // Qt's layout: each cell takes the next free place of the grid, with rows added for row spans.
    qint64 rows = (static_cast<qint64>(spans.size()) + columns - 1) / columns;
    std::vector<char> taken(static_cast<size_t>(rows * columns), 0);
    qint64 at = 0;
    for (const auto& [rowSpan, columnSpan] : spans) {
        // Places already taken by row spans from above are skipped.
        while (at < rows * columns && taken[static_cast<size_t>(at)])
            ++at;
        const qint64 r = at / columns;
        const qint64 c = at % columns;
        // A cell that would cross the last column makes the layout unsound.
        if (c + columnSpan > columns)
            return false;
        // A row span past the last row adds rows. Filling every place also moves `at` past the
        // end, which then starts a new row.
        if (r + rowSpan > rows) {
            rows = r + rowSpan;
            taken.resize(static_cast<size_t>(rows * columns), 0);
        }
        for (qint64 i = r; i < r + rowSpan; ++i) {
            for (qint64 j = c; j < c + columnSpan; ++j) {
                char& place = taken[static_cast<size_t>(i * columns + j)];
                // A place claimed twice means two cells overlap.
                if (place)
                    return false;
                place = 1;
            }
        }
    }
    // Any place left free is a hole. For example, 5 single cells in 3 columns leave one of 6
    // places empty, which gives false.
    return std::all_of(taken.begin(), taken.end(), [](char t) { return t != 0; });
}

} // namespace rtf
