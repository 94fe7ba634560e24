// A text picture of a QTextDocument's structure and formats, for comparing documents in the RTF tests.
#pragma once

#include "DocumentWalk.h"

#include "platform/rtf/RtfFormat.h"

#include <QCryptographicHash>
#include <QHash>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

namespace rtftest {

// Renders a document as indented lines through DocumentWalk's hooks: a table lists each cell once
// with the blocks inside it, and a block gives its paragraph format and then its text in runs that
// share one character description, with images on lines of their own. Numbers are rounded to one
// decimal, so tiny floating-point differences between two documents don't show up in the
// comparison.
class DocumentDump : public DocumentWalk<DocumentDump>
{
    // The hooks, the constructor and kFrameIndent are private (class default), so DocumentWalk
    // must be a friend to build the dump in of() and call table() and block().
    friend class DocumentWalk<DocumentDump>;

    explicit DocumentDump(const QTextDocument* doc)
        : DocumentWalk(doc)
    {
    }

    // Each depth level is two spaces in line(), so a nested non-table frame's content is indented
    // by two more spaces.
    static constexpr int kFrameIndent = 1;

    // Rounds to one decimal and drops trailing zeros: 12.345 becomes qRound(123.45) = 123, so
    // "12.3", and 12.0 prints as "12".
    static QString num(double v) { return QString::number(qRound(v * 10) / 10.0); }
    // "-" keeps an unset brush apart from a brush that is set to black.
    static QString color(const QBrush& b) { return b.style() == Qt::NoBrush ? QString("-") : b.color().name(); }

    void table(const QTextTable* t, int depth)
    {
        QStringList widths;
        // Only the raw number of each column width is printed; the width's type does not appear.
        for (const QTextLength& l : t->format().columnWidthConstraints())
            widths << num(l.rawValue());
        line(depth, QString("table %1x%2 widths=%3").arg(t->rows()).arg(t->columns()).arg(widths.join(',')));
        for (int r = 0; r < t->rows(); ++r)
            for (int c = 0; c < t->columns(); ++c) {
                QTextTableCell cell = t->cellAt(r, c);
                // cellAt on a position covered by a span returns the spanning cell, whose row and
                // column are its top-left; for a 2x2 span at 0,0, the positions 0,1, 1,0 and 1,1
                // are skipped, so a merged cell is printed once.
                if (cell.row() != r || cell.column() != c)
                    continue;
                line(depth + 1, QString("cell %1,%2 span %3x%4 bg=%5")
                                    .arg(r).arg(c).arg(cell.rowSpan()).arg(cell.columnSpan())
                                    .arg(color(cell.format().background())));
                QTextFrame::iterator ci = cell.begin();
                // Frames nested inside a cell are passed over; only the cell's own blocks are
                // printed.
                for (; !ci.atEnd(); ++ci)
                    if (!ci.currentFrame())
                        block(ci.currentBlock(), depth + 2);
            }
    }

    void block(const QTextBlock& b, int depth)
    {
        const QTextBlockFormat f = b.blockFormat();
        // left adds indent levels times the document's indentWidth to the margin, so both ways of
        // indenting give one number: indent 2 at width 40 with margin 10 prints 90.
        QString p = QString("para align=%1 left=%2 right=%3 first=%4 top=%5 bottom=%6")
                        .arg(int(f.alignment() & Qt::AlignHorizontal_Mask))
                        .arg(num(f.leftMargin() + f.indent() * m_doc->indentWidth()))
                        .arg(num(f.rightMargin())).arg(num(f.textIndent()))
                        .arg(num(f.topMargin())).arg(num(f.bottomMargin()));
        // The line-height part appears only for non-single spacing, so most paragraph lines keep
        // their short form.
        if (f.lineHeightType() != QTextBlockFormat::SingleHeight)
            p += QString(" lh=%1:%2").arg(f.lineHeightType()).arg(num(f.lineHeight()));
        for (const QTextOption::Tab& t : f.tabPositions())
            p += QString(" tab=%1:%2").arg(num(t.position)).arg(int(t.type));
        if (f.background().style() != Qt::NoBrush)
            p += " bg=" + color(f.background());
        if (QTextList* l = b.textList()) {
            // Lists are numbered in the order they are first met, so blocks of one list share a
            // number and the output doesn't depend on pointer values; the first list met is 1.
            if (!m_lists.contains(l))
                m_lists.insert(l, int(m_lists.size()) + 1);
            p += QString(" list=%1 style=%2 indent=%3").arg(m_lists[l]).arg(int(l->format().style()))
                     .arg(l->format().indent());
        }
        line(depth, p);
        QString lastDesc;
        QString text;
        // Writes the pending run only when it has a description, so nothing is written before the
        // first fragment or straight after an image.
        auto flush = [&] {
            if (!lastDesc.isEmpty())
                line(depth + 1, QString("\"%1\" %2").arg(text, lastDesc));
            text.clear();
        };
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QTextCharFormat cf = frag.charFormat();
            if (cf.isImageFormat()) {
                // An image closes the current run, and clearing lastDesc makes the text after it
                // start a new run even when its format matches the text before.
                flush();
                lastDesc.clear();
                line(depth + 1, image(cf.toImageFormat()));
                continue;
            }
            const QString desc = chars(cf);
            // Neighbouring fragments with equal descriptions are merged into one quoted run, so
            // the same text split into fragments differently dumps the same.
            if (desc != lastDesc) {
                flush();
                lastDesc = desc;
            }
            text += frag.text();
        }
        // The loop only writes a run when the description changes, so the last run is written
        // here.
        flush();
    }

    QString chars(const QTextCharFormat& f) const
    {
        QStringList families = f.fontFamilies().toStringList();
        return QString("font=%1 size=%2 b=%3 i=%4 u=%5 s=%6 fg=%7 bg=%8 va=%9 href=%10")
            .arg(families.isEmpty() ? QString("-") : families.first())
            .arg(num(f.fontPointSize())).arg(f.fontWeight() >= QFont::DemiBold).arg(f.fontItalic())
            .arg(f.fontUnderline()).arg(f.fontStrikeOut()).arg(color(f.foreground())).arg(color(f.background()))
            .arg(int(f.verticalAlignment())).arg(f.isAnchor() ? f.anchorHref() : QString("-"));
    }

    QString image(const QTextImageFormat& f) const
    {
        // The pixels are taken from the document's image resource named by the format, then
        // converted to one pixel format so the MD5 depends on the colours and not on how the image
        // was stored.
        QImage img = m_doc->resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
        img = img.convertToFormat(QImage::Format_ARGB32);
        QByteArray pixels(reinterpret_cast<const char*>(img.constBits()), img.sizeInBytes());
        QString s = QString("image %1x%2 shown %3x%4 pixels=%5")
                        .arg(img.width()).arg(img.height()).arg(num(f.width())).arg(num(f.height()))
                        .arg(QString(QCryptographicHash::hash(pixels, QCryptographicHash::Md5).toHex()));
        const QString kind = f.property(rtf::PictureKind).toString();
        // For a kind other than empty or "pngblip", the bytes kept under rtf::PictureBytes are
        // hashed as well, so two such pictures must also match byte for byte.
        if (!kind.isEmpty() && kind != "pngblip")
            s += QString(" kind=%1 bytes=%2").arg(kind).arg(QString(QCryptographicHash::hash(
                f.property(rtf::PictureBytes).toByteArray(), QCryptographicHash::Md5).toHex()));
        if (f.isAnchor())
            s += " href=" + f.anchorHref();
        return s;
    }

    // List pointer to its number in order of first appearance; it is filled by block() as the walk
    // goes.
    QHash<const QTextList*, int> m_lists;
};

} // namespace rtftest
