// Builds a QTextTable from RTF table rows: column grid from the cell edges, merged cells, cell shading.
#include "platform/rtf/RtfTableBuilder.h"

#include "platform/rtf/RtfFormat.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>

namespace rtf {
namespace {
// More columns than this are folded into the last one, so a crafted row cannot build a huge grid.
constexpr int kMaxColumns = 64;
constexpr int kDefaultCellWidth = 1440;
// Cells of all tables of one document; far above any note, low enough that a crafted file stays quick.
constexpr qint64 kMaxCells = 50000;
// Qt goes through every cell of a table for each merge and each new table goes through every table
// before it: past these limits cells stay unmerged and further tables become plain paragraphs.
constexpr qint64 kMaxMergeWork = 5000000;
constexpr int kMaxTables = 1000;
// Qt rebuilds a table for every row added, so long tables take time in the square of their length.
constexpr int kMaxRows = 2000;
// The width of a page's text in twips (6.5 inches, as the writer's tables without widths).
constexpr double kPageWidth = 9360.0;
} // namespace

void RtfRowDefinition::clear()
{
    left = 0;
    cells.clear();
    pending = RtfCellDefinition();
}

void RtfRowDefinition::addCell(int right)
{
    RtfCellDefinition c = pending;
    const int previous = cells.empty() ? left : cells.back().right;
    c.right = std::max(right, previous + 1);
    if (cells.size() < 1000)
        cells.push_back(c);
    pending = RtfCellDefinition();
}

RtfTableBuilder::RtfTableBuilder(QTextDocument* document)
    : m_doc(document)
{
}

void RtfTableBuilder::open(QTextCursor* cursor)
{
    m_grid.clear();
    m_left = m_definition.left;
    for (const RtfCellDefinition& c : m_definition.cells)
        addEdge(c.right);
    QTextTableFormat tf;
    tf.setBorder(1);
    tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    tf.setBorderCollapse(true);
    tf.setCellPadding(4);
    tf.setCellSpacing(0);
    m_table = cursor->insertTable(1, std::max<int>(1, static_cast<int>(m_grid.size())), tf);
    ++m_tableCount;
    m_spans.reset(m_table->columns());
    m_row = -1;
    m_rowOpen = false;
    m_placed = false;
}

int RtfTableBuilder::columnOf(int edge) const
{
    auto it = std::lower_bound(m_grid.begin(), m_grid.end(), edge);
    if (it == m_grid.end())
        return std::max(0, static_cast<int>(m_grid.size()) - 1);
    return static_cast<int>(it - m_grid.begin());
}

int RtfTableBuilder::addEdge(int edge)
{
    auto it = std::lower_bound(m_grid.begin(), m_grid.end(), edge);
    if (it != m_grid.end() && *it == edge)
        return static_cast<int>(it - m_grid.begin());
    if (static_cast<int>(m_grid.size()) >= kMaxColumns)
        return columnOf(edge);
    const int index = static_cast<int>(it - m_grid.begin());
    m_grid.insert(it, edge);
    if (!m_table || static_cast<int>(m_grid.size()) <= m_table->columns())
        return index;
    if (index == static_cast<int>(m_grid.size()) - 1) {
        m_table->appendColumns(1);
        m_spans.appendColumn();
        return index;
    }
    // A new edge splits a column in two; the new right part is inserted, and the cells of the rows
    // so far grow over it.
    m_table->insertColumns(index + 1, 1);
    m_spans.widenColumn(index);
    return index;
}

bool RtfTableBuilder::hasRoomForRow() const
{
    if (m_broken || (!m_table && m_tableCount >= kMaxTables) || (m_table && m_row + 1 >= kMaxRows))
        return false;
    const qint64 columns = m_table ? m_table->columns() : std::max<qint64>(1, qint64(m_definition.cells.size()));
    return m_cells + columns <= kMaxCells;
}

void RtfTableBuilder::mergeSpans()
{
    if (m_spans.rows() != m_table->rows() || m_spans.columns() != m_table->columns())
        return;
    const qint64 size = qint64(m_spans.rows()) * m_spans.columns();
    for (const RtfCellSpans::Span& s : m_spans.merged()) {
        if (m_mergeWork + size > kMaxMergeWork)
            return;
        m_mergeWork += size;
        m_table->mergeCells(s.row, s.column, s.rows, s.columns);
    }
}

void RtfTableBuilder::startRow()
{
    m_active = m_definition;
    if (m_row < 0) {
        m_row = 0;
    } else {
        for (const RtfCellDefinition& c : m_active.cells)
            addEdge(c.right);
        ++m_row;
        m_table->appendRows(1);
        m_spans.appendRow();
        if (m_row >= m_table->rows()) {
            // Qt could not add the row: the row's text goes into the last row, and the rest of the
            // tables become plain paragraphs.
            m_row = m_table->rows() - 1;
            m_broken = true;
        }
    }
    m_cells += m_table->columns();
    m_places.clear();
    int next = 0;
    for (const RtfCellDefinition& c : m_active.cells) {
        Place p;
        p.column = std::min(next, m_table->columns() - 1);
        const int last = std::max(p.column, columnOf(c.right));
        p.span = last - p.column + 1;
        next = last + 1;
        m_places.push_back(p);
    }
    m_rowOpen = true;
    m_cell = 0;
    m_placed = false;
}

RtfTableBuilder::Place RtfTableBuilder::place(int cell)
{
    if (cell < static_cast<int>(m_places.size()))
        return m_places[static_cast<size_t>(cell)];
    // A cell the row definition does not describe: the next free column, added when needed.
    const int next = m_places.empty() ? 0 : m_places.back().column + m_places.back().span;
    if (next >= m_table->columns() && m_table->columns() < kMaxColumns) {
        while (static_cast<int>(m_grid.size()) < m_table->columns())
            m_grid.push_back((m_grid.empty() ? m_left : m_grid.back()) + kDefaultCellWidth);
        m_grid.push_back(m_grid.back() + kDefaultCellWidth);
        m_table->appendColumns(1);
        m_spans.appendColumn();
    }
    Place p;
    p.column = std::min(next, m_table->columns() - 1);
    m_places.push_back(p);
    RtfCellDefinition def;
    def.right = m_grid.empty() ? m_left + kDefaultCellWidth : m_grid[static_cast<size_t>(p.column)];
    m_active.cells.push_back(def);
    return p;
}

void RtfTableBuilder::enterCell(QTextCursor* cursor)
{
    if (!m_rowOpen)
        startRow();
    const Place p = place(m_cell);
    const QTextTableCell cell = m_table->cellAt(m_row, p.column);
    *cursor = cell.isValid() ? cell.lastCursorPosition() : m_table->lastCursorPosition();
    m_placed = true;
}

void RtfTableBuilder::nextCell()
{
    ++m_cell;
    m_placed = false;
}

void RtfTableBuilder::endRow()
{
    if (!m_rowOpen)
        return;
    const int count = std::min(static_cast<int>(m_places.size()), m_cell);
    // Cells wider than one column and cells merged into the one on their left.
    for (int i = 0; i < count; ++i) {
        const Place& p = m_places[static_cast<size_t>(i)];
        const RtfCellDefinition& d = m_active.cells[static_cast<size_t>(i)];
        if (d.hMerge && i > 0) {
            const RtfCellSpans::Span left = m_spans.at(m_row, m_places[static_cast<size_t>(i - 1)].column);
            if (left.row < 0)
                continue;
            const int span = p.column + p.span - left.column;
            if (span > left.columns)
                m_spans.merge(m_row, left.column, 1, span);
        } else if (p.span > 1) {
            m_spans.merge(m_row, p.column, 1, p.span);
        }
    }
    // Cells merged into the one above.
    for (int i = 0; i < count && m_row > 0; ++i) {
        const Place& p = m_places[static_cast<size_t>(i)];
        if (!m_active.cells[static_cast<size_t>(i)].vMerge)
            continue;
        const RtfCellSpans::Span above = m_spans.at(m_row - 1, p.column);
        const RtfCellSpans::Span here = m_spans.at(m_row, p.column);
        if (above.row < 0 || here.row < 0 || above.column != here.column || above.row == here.row)
            continue;
        const int span = std::max(above.columns, here.columns);
        m_spans.merge(above.row, above.column, m_row - above.row + 1, span);
    }
    for (int i = 0; i < count; ++i) {
        const RtfCellDefinition& d = m_active.cells[static_cast<size_t>(i)];
        if (!d.shade.isValid() || d.hMerge || d.vMerge)
            continue;
        QTextTableCell cell = m_table->cellAt(m_row, m_places[static_cast<size_t>(i)].column);
        if (!cell.isValid())
            continue;
        QTextCharFormat f = cell.format();
        f.setBackground(d.shade);
        cell.setFormat(f);
    }
    m_rowOpen = false;
    m_placed = false;
}

void RtfTableBuilder::close(QTextCursor* cursor)
{
    if (m_rowOpen)
        endRow();
    mergeSpans();
    if (!m_grid.empty() && static_cast<int>(m_grid.size()) == m_table->columns()) {
        QList<QTextLength> widths;
        // A table wider than the page keeps its columns' proportions at the page's width.
        const double total = double(m_grid.back()) - m_left;
        const double scale = total > kPageWidth ? kPageWidth / total : 1.0;
        double previous = m_left;
        for (int edge : m_grid) {
            widths << QTextLength(QTextLength::FixedLength, std::max(1.0, (edge - previous) * scale / kTwipsPerPixel));
            previous = edge;
        }
        QTextTableFormat tf = m_table->format();
        tf.setColumnWidthConstraints(widths);
        m_table->setFormat(tf);
    }
    *cursor = m_table->lastCursorPosition();
    cursor->movePosition(QTextCursor::NextBlock);
    m_table = nullptr;
    m_rowOpen = false;
    m_placed = false;
}

} // namespace rtf
