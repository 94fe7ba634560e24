// The notebook index file: writing the notes as XML and reading them back.
#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class TNoteCollection;

namespace core::notebook {

// The index document of the notes: "Notebook" > "Notes" > "Note"*, two-space indents,
// UTF-8 without a declaration.
QByteArray writeIndex(const TNoteCollection& notes);

// What a read index document held besides its notes.
struct IndexRead {
    bool hasNotes = false;  // the root element had a "Notes" child
    QStringList warnings;   // duplicate identifiers and the like
};

// Reads an index document into 'out' (which should be empty). On failure 'out' holds what
// was read so far and must be thrown away; the failure's detail says where ("line N: ...").
Result<IndexRead> readIndex(const QByteArray& data, TNoteCollection& out);
// Reads the index file at 'path' as it is on disk.
Result<> readIndexFile(const QString& path, TNoteCollection& out);

// "True"/"False" in any letter case, or a number (0 is false, any other true).
bool parseBoolean(const QString& text, bool* value);

// Appends ' name="value"' to an index text, the value escaped for an attribute and in UTF-8.
void appendAttribute(QByteArray& out, const char* name, const QString& value);

// The text with every character XML 1.0 cannot hold left out.
QString xmlText(const QString& text);

// appendAttribute(out, name, xmlText(value)), in one pass for the values of ASCII alone.
void appendXmlAttribute(QByteArray& out, const char* name, const QString& value);

} // namespace core::notebook
