// Reads RTF into a QTextDocument: text, character and paragraph formats, lists, tables, links, pictures.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <functional>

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

    // Called now and then while reading with the bytes read so far and the total; false stops the reading
    // (read gives false, the document holds what was read). Lets a reader in another thread be stopped.
    void setProgress(std::function<bool(qint64 done, qint64 total)> progress) { m_progress = std::move(progress); }

    bool hasError() const { return !m_error.isEmpty(); }
    QString errorString() const { return m_error; }

private:
    QString m_error;
    bool m_textOnly = false;
    std::function<bool(qint64, qint64)> m_progress;
};

} // namespace rtf
