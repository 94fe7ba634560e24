// Our reader's document in the dump form tests/support/lo-rtf-dump writes of what LibreOffice reads.
#pragma once

#include "DocumentWalk.h"

#include "platform/rtf/RtfFormat.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <cmath>

namespace rtftest {

class RunDump : public DocumentWalk<RunDump>
{
    friend class DocumentWalk<RunDump>;

    explicit RunDump(const QTextDocument* doc)
        : DocumentWalk(doc)
    {
    }

    static constexpr int kFrameIndent = 0;

    // Pixels to points at 96 dpi (72/96); 48 px gives 36 pt, and lround rounds halves away from
    // zero.
    static long pt(double pixels) { return std::lround(pixels * 0.75); }

    void table(const QTextTable* t, int depth)
    {
        // Column widths are shown as rounded percentages of their summed raw values: 100,200,100
        // gives 25,50,25. With no positive sum the divisor is 1.
        double total = 0;
        const QList<QTextLength> widths = t->format().columnWidthConstraints();
        for (const QTextLength& l : widths)
            total += l.rawValue();
        QStringList shares;
        for (const QTextLength& l : widths)
            shares << QString::number(std::lround(l.rawValue() * 100 / (total > 0 ? total : 1)));
        line(depth, QString("table %1x%2 widths=%3").arg(t->rows()).arg(t->columns()).arg(shares.join(',')));
        for (int r = 0; r < t->rows(); ++r)
            for (int c = 0; c < t->columns(); ++c) {
                const QTextTableCell cell = t->cellAt(r, c);
                // cellAt() on a spanned position returns the cell that starts elsewhere, so each
                // merged cell is printed once, at its own first row and column.
                if (cell.row() != r || cell.column() != c)
                    continue;
                line(depth + 1, QString("cell %1,%2 span %3x%4").arg(r).arg(c).arg(cell.rowSpan()).arg(cell.columnSpan()));
                for (QTextFrame::iterator ci = cell.begin(); !ci.atEnd(); ++ci) {
                    // Nested tables are dumped recursively two levels deeper; frames that are not
                    // tables are skipped.
                    if (auto* inner = qobject_cast<QTextTable*>(ci.currentFrame()))
                        table(inner, depth + 2);
                    else if (!ci.currentFrame())
                        block(ci.currentBlock(), depth + 2);
                }
            }
    }

    void block(const QTextBlock& b, int depth)
    {
        const QTextBlockFormat f = b.blockFormat();
        QStringList desc{"para"};
        const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
        // Center is tested first, then justify, then right; no horizontal flag gives "left".
        desc << (a & Qt::AlignHCenter ? "center" : a & Qt::AlignJustify ? "justify" : a & Qt::AlignRight ? "right" : "left");
        QTextList* list = b.textList();
        // List paragraphs show neither left nor first-line indent, and their tab stops are not
        // shown either.
        if (!list) {
            // Each value is shown only when it rounds to a nonzero point count: a margin of 30 px
            // with indent 1 and indentWidth 40 gives 70 px, shown as li=53.
            if (long li = pt(f.leftMargin() + f.indent() * m_doc->indentWidth()))
                desc << QString("li=%1").arg(li);
            if (long fi = pt(f.textIndent()))
                desc << QString("fi=%1").arg(fi);
        }
        if (long v = pt(f.rightMargin()))
            desc << QString("ri=%1").arg(v);
        if (long v = pt(f.topMargin()))
            desc << QString("sb=%1").arg(v);
        if (long v = pt(f.bottomMargin()))
            desc << QString("sa=%1").arg(v);
        if (list) {
            const QString label = rtf::listItemLabel(b);
            const QTextListFormat::Style s = list->format().style();
            const bool bullet = s == QTextListFormat::ListDisc || s == QTextListFormat::ListCircle
                             || s == QTextListFormat::ListSquare;
            // Disc, circle and square all print as "list=bullet"; other styles print the item's
            // label.
            desc << (bullet ? QString("list=bullet") : QString("list=\"%1\"").arg(label));
        }
        if (f.headingLevel() > 0)
            desc << QString("outline=%1").arg(f.headingLevel());
        if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            desc << "pagebreak";
        if (!list)
            for (const QTextOption::Tab& t : f.tabPositions()) {
                QString kind = t.type == QTextOption::RightTab    ? "right"
                             : t.type == QTextOption::CenterTab   ? "center"
                             : t.type == QTextOption::DelimiterTab ? "char"
                                                                  : "left";
                QString leader = rtf::tabLeader(f, t);
                // A 48 px right tab with no leader prints as tab=36:right.
                desc << QString("tab=%1:%2%3").arg(pt(t.position)).arg(kind, leader.isEmpty() ? QString() : ":" + leader);
            }
        QStringList bookmarks;
        QStringList runs;
        QString text;
        QString last;
        // Adjacent fragments with the same character description are joined into one quoted run; a
        // change of description ends the current run.
        auto flush = [&] {
            if (!text.isEmpty())
                runs << QString("\"%1\" %2").arg(text, last);
            text.clear();
        };
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QTextCharFormat cf = frag.charFormat();
            bookmarks << cf.anchorNames();
            QString piece = frag.text();
            if (cf.isImageFormat()) {
                const QTextImageFormat img = cf.toImageFormat();
                // An image fragment is replaced by one "[picture WxH]" per character of the
                // fragment, sizes in points.
                piece = QString("[picture %1x%2]").arg(pt(img.width())).arg(pt(img.height())).repeated(frag.length());
            }
            // Line separators and tabs are written as escapes so each run stays on one line.
            piece.replace(QChar::LineSeparator, "\\n").replace('\t', "\\t");
            const QString d = cf.isImageFormat() ? QString("picture") : chars(cf);
            if (d != last)
                flush();
            last = d;
            text += piece;
        }
        flush();
        if (!bookmarks.isEmpty())
            desc << "bookmarks=" + bookmarks.join(',');
        line(depth, desc.join(' '));
        for (const QString& r : runs)
            line(depth + 1, r);
    }

    static QString chars(const QTextCharFormat& f)
    {
        const QStringList families = f.fontFamilies().toStringList();
        QStringList d;
        d << "font=" + (families.isEmpty() ? QString("-") : families.first());
        // Size is rounded to one decimal: 10.26 pt shows as 10.3.
        d << QString("size=%1").arg(std::round(f.fontPointSize() * 10) / 10);
        // Any weight from DemiBold up counts as bold.
        if (f.fontWeight() >= QFont::DemiBold)
            d << "b";
        if (f.fontItalic())
            d << "i";
        if (const QString u = rtf::underlineKind(f); !u.isEmpty())
            d << "u=" + u;
        if (f.fontStrikeOut())
            d << (f.boolProperty(rtf::DoubleStrike) ? "s=double" : "s");
        if (f.fontCapitalization() == QFont::AllUppercase)
            d << "caps";
        if (f.fontCapitalization() == QFont::SmallCaps)
            d << "scaps";
        // Colours are shown only when a brush is set, as the colour's hex name.
        if (f.foreground().style() != Qt::NoBrush)
            d << "fg=" + f.foreground().color().name();
        if (f.background().style() != Qt::NoBrush)
            d << "bg=" + f.background().color().name();
        if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            d << "va=super";
        else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
            d << "va=sub";
        // Anchors with no href, such as bookmark targets, add nothing here.
        if (f.isAnchor() && !f.anchorHref().isEmpty())
            d << "href=" + f.anchorHref();
        return d.join(' ');
    }
};

} // namespace rtftest
