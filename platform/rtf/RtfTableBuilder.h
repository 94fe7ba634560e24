// Builds a QTextTable from RTF table rows: column grid from the cell edges, merged cells, cell shading.
#pragma once

#include "platform/rtf/RtfCellSpans.h"

#include <QColor>

#include <vector>

class QTextCursor;
class QTextDocument;
class QTextTable;

namespace rtf {

struct RtfCellDefinition
{
    int right = 0; // the cell's right edge in twips (\cellx)
    bool hFirst = false; // \clmgf
    bool hMerge = false; // \clmrg
    bool vFirst = false; // \clvmgf
    bool vMerge = false; // \clvmrg
    QColor shade; // \clcbpat
};

// The row being defined by \trowd ... \cellx.
struct RtfRowDefinition
{
    int left = 0;
    std::vector<RtfCellDefinition> cells;
    RtfCellDefinition pending; // properties given before the next \cellx

    void clear();
    void addCell(int right);
};

class RtfTableBuilder
{
public:
    explicit RtfTableBuilder(QTextDocument* document);

    RtfRowDefinition& rowDefinition() { return m_definition; }
    bool isOpen() const { return m_table != nullptr; }
    // Inserts a new table at the cursor.
    void open(QTextCursor* cursor);
    // True while the text that comes next has no cell to go to.
    bool needsCell() const { return m_table && (!m_rowOpen || !m_placed); }
    // False once the document's tables hold so many cells that one more row would pass the limit;
    // the reader then gives further table text as plain paragraphs.
    bool hasRoomForRow() const;
    bool rowOpen() const { return m_rowOpen; }
    // Starts the row when needed and puts the cursor at the end of the current cell.
    void enterCell(QTextCursor* cursor);
    void nextCell();
    void endRow();
    // Finishes the table and puts the cursor in the paragraph after it.
    void close(QTextCursor* cursor);

private:
    struct Place
    {
        int column = 0;
        int span = 1;
    };
    int addEdge(int edge);
    int columnOf(int edge) const;
    void startRow();
    Place place(int cell);
    void mergeSpans();

    QTextDocument* m_doc;
    QTextTable* m_table = nullptr;
    RtfRowDefinition m_definition;
    RtfRowDefinition m_active;
    std::vector<int> m_grid; // right edges of the columns, ascending
    int m_left = 0;
    int m_row = -1;
    bool m_rowOpen = false;
    bool m_placed = false;
    int m_cell = 0;
    std::vector<Place> m_places;
    qint64 m_cells = 0; // cells of all tables so far
    int m_tableCount = 0;
    bool m_broken = false;
    qint64 m_mergeWork = 0; // cells Qt has gone through for merges so far
    RtfCellSpans m_spans; // the current table's merged cells, made when it is complete
};

} // namespace rtf
