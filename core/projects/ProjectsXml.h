// Small helpers shared by the readers and writers of the projects file's elements.
#pragma once

#include <QDateTime>
#include <QDomElement>
#include <QString>
#include <QXmlStreamWriter>

#include "core/Object.h"
#include "core/Result.h"

namespace core::projects {

// Replaces the list's lines.
void setLines(core::StringList& list, const QStringList& lines);

// Writes an attribute, leaving out characters an XML file cannot hold.
void writeAttribute(QXmlStreamWriter& xml, const QString& name, const QString& value);
void writeDateAttribute(QXmlStreamWriter& xml, const QString& name, const QDateTime& value);

// The element's child elements in order (text and comments left out).
QList<QDomElement> childElements(const QDomElement& node);

// Sets 'field' to the attribute when the element has it; leaves it as it is otherwise.
void readTextAttribute(const QDomElement& node, const char* name, QString& field);
// The attribute as an integer; fails naming the line when it is not one.
core::Result<int> integerAttribute(const QDomElement& node, const QString& name);
// The attribute as a date-time; empty when it cannot be read.
std::optional<QDateTime> dateAttribute(const QDomElement& node, const QString& name);
// The "FileName" of every "File" child of a "Files" element into list (left as it is when there
// is no such element); fails naming the line when one has none.
core::Result<> readFiles(const QDomElement& files, core::StringList& list);
// Writes a "Files" element with one "File" per entry.
void writeFiles(QXmlStreamWriter& xml, const QStringList& files);

} // namespace core::projects
