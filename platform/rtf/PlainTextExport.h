// The document as plain text: lines no longer than a given width, each ended by CR LF.
#pragma once

#include <QString>

class QTextDocument;

namespace rtf {

class PlainTextExport
{
public:
    // Every paragraph (and every row of a table, its cells split by tabs) becomes one line or,
    // when longer than lineWidth characters, several lines broken between words. A lineWidth of 0
    // or less keeps paragraphs whole. Every line ends with CR LF, the last one too; list items start
    // with their bullet or number. Pictures leave no text.
    static QString toText(const QTextDocument* document, int lineWidth);
    // Breaks one line of text to the width (without line ends).
    static QStringList wrap(const QString& line, int lineWidth);
};

} // namespace rtf
