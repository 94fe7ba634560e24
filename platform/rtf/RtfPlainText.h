// Plain text of RTF in one pass over the tokens, for notes of paragraphs, character formatting,
// fields, simple tables and lists: the same text as reading the RTF into a document and exporting
// it (PlainTextExport), without building the document.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace rtf {

class RtfPlainText
{
public:
    // The plain text of the RTF (lines of at most lineWidth characters, CR LF after each), or
    // nothing when the RTF holds parts this pass leaves to the document reader: pictures, objects,
    // footnotes, tables with merged, added or uneven cells, lists beside tables, or characters that
    // would start a paragraph of their own.
    static std::optional<QString> convert(const QByteArray& rtf, int lineWidth);
};

} // namespace rtf
