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

    // Text only: pictures are neither decoded nor kept (for plain-text export, where they leave no text).
    void setTextOnly(bool textOnly) { m_textOnly = textOnly; }

    bool hasError() const { return !m_error.isEmpty(); }
    QString errorString() const { return m_error; }

private:
    QString m_error;
    bool m_textOnly = false;
};

} // namespace rtf
