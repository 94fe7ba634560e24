// Reads RTF into a QTextDocument: text, character and paragraph formats, lists, tables, links, pictures.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

class QTextDocument;

namespace rtf {

class RtfReader
{
    Q_DECLARE_TR_FUNCTIONS(RtfReader)

public:
    // Replaces the document's content with the RTF. Bytes that are not RTF leave an empty document
    // and give false; a damaged RTF keeps what could be read and gives false with the line of the fault.
    bool read(const QByteArray& rtf, QTextDocument* document);

    bool hasError() const { return !m_error.isEmpty(); }
    QString errorString() const { return m_error; }

private:
    QString m_error;
};

} // namespace rtf
