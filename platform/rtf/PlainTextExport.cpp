// The document as plain text: lines no longer than a given width, each ended by CR LF.
#include "platform/rtf/PlainTextExport.h"

#include "platform/rtf/RtfFormat.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

namespace rtf {
namespace {

// Drops the object replacement characters, which leave pictures without text. A list item gets its
// marker and a space in front. When listPlainMarker has no marker for the style, Qt's own item
// text is used.
QString blockText(const QTextBlock& block)
{
    QString text = block.text();
    text.remove(QChar::ObjectReplacementCharacter);
    if (QTextList* list = block.textList()) {
        const QString marker =
            listPlainMarker(list->format(), list->itemNumber(block)).value_or(list->itemText(block));
        if (!marker.isEmpty())
            text = marker + u' ' + text;
    }
    return text;
}

// Declared ahead because cellText and frameLines call each other for frames nested in cells.
void frameLines(const QTextFrame* frame, QStringList* lines);

// A cell's paragraphs, joined by spaces so that a row stays one line.
QString cellText(const QTextTableCell& cell)
{
    QStringList parts;
    for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            QStringList inner;
            frameLines(child, &inner);
            parts << inner.join(u' ');
        } else {
            parts << blockText(it.currentBlock());
        }
    }
    QString s = parts.join(u' ');
    // Line breaks inside a cell become spaces, so the row stays a single line.
    s.replace(QChar::LineSeparator, u' ');
    return s;
}

void tableLines(const QTextTable* table, QStringList* lines)
{
    for (int r = 0; r < table->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->columns(); ++c) {
            QTextTableCell cell = table->cellAt(r, c);
            // cellAt returns a merged cell for every grid place it covers. Only its top-left place
            // adds it, so a cell two columns wide is written once and its row has one tab fewer.
            if (cell.row() != r || cell.column() != c)
                continue;
            cells << cellText(cell);
        }
        *lines << cells.join(u'\t');
    }
}

void frameLines(const QTextFrame* frame, QStringList* lines)
{
    QTextFrame::iterator it = frame->begin();
    // A frame that starts with a table has an empty paragraph before it that nobody typed.
    if (!it.atEnd() && !it.currentFrame() && it.currentBlock().length() <= 1) {
        QTextFrame::iterator next = it;
        ++next;
        if (!next.atEnd() && qobject_cast<QTextTable*>(next.currentFrame()))
            it = next;
    }
    for (; !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            if (auto* table = qobject_cast<QTextTable*>(child))
                tableLines(table, lines);
            else
                frameLines(child, lines);
        } else {
            // A line break inside a paragraph starts a new line.
            for (const QString& part : blockText(it.currentBlock()).split(QChar::LineSeparator))
                *lines << part;
        }
    }
}

} // namespace

QStringList PlainTextExport::wrap(const QString& line, int lineWidth)
{
    // A width of 0 or less, or a line that already fits, comes back as one part. An empty line
    // gives one empty line.
    if (lineWidth <= 0 || line.size() <= lineWidth)
        return {line};
    QStringList out;
    QString rest = line;
    while (rest.size() > lineWidth) {
        // Searching backwards from index lineWidth finds a space at index lineWidth or less. The
        // part before it then fits, and the space itself is dropped. For example, "aaaa bbbb" at
        // width 6 gives cut 4, then "aaaa" and "bbbb".
        qsizetype cut = rest.lastIndexOf(u' ', lineWidth);
        // When there is no space, or only one at index 0, the line is cut hard at the width. For
        // example, "abcdefgh" at width 3 gives "abc", "def", "gh".
        if (cut <= 0) {
            out << rest.left(lineWidth);
            rest = rest.mid(lineWidth);
        } else {
            out << rest.left(cut);
            rest = rest.mid(cut + 1);
        }
    }
    out << rest;
    return out;
}

QString PlainTextExport::toText(const QTextDocument* document, int lineWidth)
{
    QStringList lines;
    // All lines are collected unwrapped first and then wrapped one by one. Every part, the last
    // one included, gets CR LF.
    frameLines(document->rootFrame(), &lines);
    QString out;
    for (const QString& line : lines)
        for (const QString& part : wrap(line, lineWidth)) {
            out += part;
            out += QLatin1String("\r\n");
        }
    return out;
}

} // namespace rtf
