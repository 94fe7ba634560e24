// Entry points of the RTF codec: read, write, plain text, and one pass a fuzzer can drive.
#include "platform/rtf/Rtf.h"

#include "platform/rtf/PlainTextExport.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <QTextDocument>

namespace rtf {

bool readRtf(const QByteArray& rtf, QTextDocument* document, QString* error)
{
    RtfReader reader;
    const bool ok = reader.read(rtf, document);
    if (error)
        *error = reader.errorString();
    return ok;
}

QByteArray writeRtf(const QTextDocument* document)
{
    return RtfWriter().write(document);
}

QString plainText(const QTextDocument* document, int lineWidth)
{
    return PlainTextExport::toText(document, lineWidth);
}

QString rtfToPlainText(const QByteArray& rtf, int lineWidth)
{
    QTextDocument doc;
    RtfReader reader;
    reader.setTextOnly(true);
    reader.read(rtf, &doc);
    return plainText(&doc, lineWidth);
}

void exerciseCodec(const QByteArray& bytes)
{
    QTextDocument doc;
    readRtf(bytes, &doc);
    const QByteArray written = writeRtf(&doc);
    QTextDocument again;
    readRtf(written, &again);
    (void)plainText(&again, 30);
    (void)rtfToPlainText(bytes, 500);
}

} // namespace rtf
