// Entry points of the RTF codec: read, write, plain text, and one pass a fuzzer can drive.
#include "platform/rtf/Rtf.h"

#include "platform/rtf/PlainTextExport.h"
#include "platform/rtf/RtfCellSpans.h"
#include "platform/rtf/RtfPlainText.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"

#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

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
    // Most notes go through one pass over the tokens; the rest (pictures, merged table cells...)
    // through the document, which gives the same text for all.
    if (std::optional<QString> text = RtfPlainText::convert(rtf, lineWidth))
        return *text;
    QTextDocument doc;
    RtfReader reader;
    reader.setTextOnly(true);
    reader.read(rtf, &doc);
    return plainText(&doc, lineWidth);
}

namespace {
bool framesAreSound(const QTextFrame* frame)
{
    if (const auto* table = qobject_cast<const QTextTable*>(frame); table && !tableLayoutIsSound(table))
        return false;
    for (const QTextFrame* child : frame->childFrames())
        if (!framesAreSound(child))
            return false;
    return true;
}
} // namespace

bool tablesAreSound(const QTextDocument* document)
{
    return framesAreSound(document->rootFrame());
}

bool exerciseCodec(const QByteArray& bytes)
{
    QTextDocument doc;
    readRtf(bytes, &doc);
    bool sound = tablesAreSound(&doc);
    const QByteArray written = writeRtf(&doc);
    QTextDocument again;
    readRtf(written, &again);
    sound = sound && tablesAreSound(&again);
    (void)plainText(&again, 30);
    (void)rtfToPlainText(bytes, 500);
    return sound;
}

} // namespace rtf
