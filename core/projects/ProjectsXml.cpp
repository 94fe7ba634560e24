// Helpers shared by the element readers and writers of the projects file.
#include "core/projects/ProjectsXml.h"

#include "core/DateText.h"

#include <QDomNode>

namespace core::projects {
namespace {

// Only these characters can stand in an XML 1.0 document, escaped or not.
QString xmlSafe(const QString& value)
{
    QString out;
    // The output is never longer than the input, so one reservation is enough.
    out.reserve(value.size());
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        const ushort u = c.unicode();
        // A valid surrogate pair is copied whole and i steps past its low half.
        if (c.isHighSurrogate() && i + 1 < value.size() && value.at(i + 1).isLowSurrogate()) {
            out.append(c);
            out.append(value.at(++i));
            continue;
        }
        // A surrogate without its partner is dropped.
        if (c.isSurrogate())
            continue;
        // Control characters other than tab, LF and CR are dropped: "a", U+0001, "b" becomes "ab".
        if (u < 0x20 && u != 0x9 && u != 0xA && u != 0xD)
            continue;
        // U+FFFE and U+FFFF cannot stand in XML 1.0 and are dropped.
        if (u == 0xFFFE || u == 0xFFFF)
            continue;
        out.append(c);
    }
    return out;
}

core::Failure failure(const QDomElement& node, const QString& what)
{
    // One text serves both fields of the Failure.
    const QString text = QStringLiteral("line %1: %2").arg(node.lineNumber()).arg(what);
    return core::Failure{text, text};
}

} // namespace

void setLines(core::StringList& list, const QStringList& lines)
{
    // Clearing first leaves the list holding exactly the given lines, in order.
    list.Clear();
    for (const QString& line : lines)
        list.Add(line);
}

void writeAttribute(QXmlStreamWriter& xml, const QString& name, const QString& value)
{
    // Only the value is filtered; the name is written as given.
    xml.writeAttribute(name, xmlSafe(value));
}

void writeDateAttribute(QXmlStreamWriter& xml, const QString& name, const QDateTime& value)
{
    // The date text goes through dateTimeToText and is not filtered.
    xml.writeAttribute(name, core::dateTimeToText(value));
}

QList<QDomElement> childElements(const QDomElement& node)
{
    QList<QDomElement> out;
    for (QDomElement e = node.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        out.append(e);
    return out;
}

void readTextAttribute(const QDomElement& node, const char* name, QString& field)
{
    const QString n = QLatin1String(name);
    // A missing attribute leaves the field unchanged; a present but empty one sets it empty.
    if (node.hasAttribute(n))
        field = node.attribute(n);
}

core::Result<int> integerAttribute(const QDomElement& node, const QString& name)
{
    const QString text = node.attribute(name);
    bool ok = false;
    // Trimming lets " 5 " read as 5; a missing attribute gives empty text, which fails.
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        return failure(node, QStringLiteral("the %1 \"%2\" of %3 is not an integer").arg(name, text, node.tagName()));
    return value;
}

std::optional<QDateTime> dateAttribute(const QDomElement& node, const QString& name)
{
    return core::textToDateTime(node.attribute(name));
}

core::Result<> readFiles(const QDomElement& files, core::StringList& list)
{
    // No "Files" element counts as success and leaves the list untouched.
    if (files.isNull())
        return {};
    QStringList out;
    for (const QDomElement& e : childElements(files)) {
        // Child elements other than "File" are skipped.
        if (e.tagName() != QLatin1String("File"))
            continue;
        // The first "File" without a name fails the whole read before setLines, so the list keeps
        // its old lines.
        if (!e.hasAttribute(QStringLiteral("FileName")))
            return failure(e, QStringLiteral("a File element has no FileName"));
        out.append(e.attribute(QStringLiteral("FileName")));
    }
    // The list is replaced only after every child was read.
    setLines(list, out);
    return {};
}

void writeFiles(QXmlStreamWriter& xml, const QStringList& files)
{
    // The "Files" element is written even for an empty list, so reading it back empties the list
    // rather than leaving it untouched.
    xml.writeStartElement(QStringLiteral("Files"));
    for (const QString& f : files) {
        xml.writeStartElement(QStringLiteral("File"));
        writeAttribute(xml, QStringLiteral("FileName"), f);
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

} // namespace core::projects
