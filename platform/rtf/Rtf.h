// Entry points of the RTF codec: read, write, plain text, and one pass a fuzzer can drive.
#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace rtf {

// Replaces the document's content with the RTF; false (and the reason in error) when the bytes are
// not RTF or the RTF is damaged, in which case the document holds what could be read.
bool readRtf(const QByteArray& rtf, QTextDocument* document, QString* error = nullptr);
QByteArray writeRtf(const QTextDocument* document);
// Plain text as the search and the reminders use it: lines of at most lineWidth characters, CR LF after each.
QString plainText(const QTextDocument* document, int lineWidth);
// Plain text of RTF bytes in one call (empty for bytes that are not RTF).
QString rtfToPlainText(const QByteArray& rtf, int lineWidth);

// Reads arbitrary bytes, writes the result, reads that back and exports it as plain text:
// every path the programs take with a note's bytes. Used by the fuzz target. False when a table of
// either document has a layout Qt's table operations cannot work on.
bool exerciseCodec(const QByteArray& bytes);

// True when every table of the document, nested ones included, has a sound layout.
bool tablesAreSound(const QTextDocument* document);

} // namespace rtf
