// Writes a QTextDocument as RTF that other word processors read: formats, lists, tables, links, pictures.
#include "platform/rtf/RtfWriter.h"

#include "platform/rtf/RtfFormat.h"
#include "platform/rtf/RtfReader.h"

#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QSet>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <vector>

namespace rtf {
namespace {

// Table width used when the table gives no fixed column widths: 6.5 inches.
constexpr int kDefaultTableWidth = 9360;

// windows-1252 bytes 0x80..0x9F; 0 where the page has no character.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E,
    0x0178,
};

// Bytes 0xA0..0xFF share their values with the Unicode code points, so those characters map
// straight to themselves. Other characters are looked up in the table of bytes 0x80..0x9F, and -1
// means the character has no byte in the page.
int cp1252Byte(char16_t c)
{
    if (c >= 0xA0 && c <= 0xFF)
        return c;
    // The c != 0 test keeps the zero entries, which are bytes the page has no character for, from
    // ever matching.
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == c && c != 0)
            return 0x80 + i;
    return -1;
}

// Writes \' followed by two lowercase hex digits; only the low 8 bits of b are used.
void appendHexByte(QByteArray& out, int b)
{
    static const char digits[] = "0123456789abcdef";
    out += "\\'";
    out += digits[(b >> 4) & 0xF];
    out += digits[b & 0xF];
}

// Text escaped for RTF: ASCII as it is, the rest as \u with a windows-1252 or "?" fallback.
void appendEscaped(QByteArray& out, const QString& text)
{
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        switch (c) {
        case u'\\': out += "\\\\"; continue;
        case u'{': out += "\\{"; continue;
        case u'}': out += "\\}"; continue;
        case u'\t': out += "\\tab "; continue;
        case 0x2028: out += "\\line "; continue;
        case 0x2029: out += "\\line "; continue;
        case 0x00A0: out += "\\~"; continue;
        case 0x00AD: out += "\\-"; continue;
        case 0x2011: out += "\\_"; continue;
        // The object replacement character carries no text here; writeRuns writes picture and
        // footnote fragments separately and never passes them to this function.
        case 0xFFFC: continue;
        default: break;
        }
        // Other control characters are dropped; the tab is already handled above.
        if (c < 0x20)
            continue;
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        out += "\\u";
        out += QByteArray::number(static_cast<int>(static_cast<int16_t>(c)));
        const int b = cp1252Byte(c);
        if (b >= 0)
            appendHexByte(out, b);
        else
            out += '?';
    }
}

QByteArray num(int v)
{
    return QByteArray::number(v);
}

// Body text collects in m_out while the font, colour and list tables grow through fontIndex,
// colorIndex and listNumber. This is why the header can only be built once all content, including
// headers, footers and footnotes, has been written.
class Writer
{
public:
    explicit Writer(const QTextDocument* doc)
        : m_doc(doc)
    {
        // The default family becomes font 0, which the header's \deff0 names as the default font.
        m_fonts << doc->defaultFont().family();
    }

    QByteArray run();

private:
    void writeFrame(const QTextFrame* frame);
    void writeTable(const QTextTable* table);
    void collectBlocks(const QTextFrame::iterator& begin, std::vector<QTextBlock>* blocks);
    void writeParagraph(const QTextBlock& block, bool inTable);
    void writeRuns(const QTextBlock& block);
    void writeCharFormat(const QTextCharFormat& f);
    void writeCharFormatFontOnly(const QTextCharFormat& f);
    void writePicture(const QTextImageFormat& f);
    int fontIndex(const QTextCharFormat& f);
    int colorIndex(const QColor& c);
    int listNumber(QTextList* list);
    QByteArray header();
    void writeParts();

    const QTextDocument* m_doc;
    QByteArray m_out;
    QStringList m_fonts;
    QList<QColor> m_colors;
    QList<QTextList*> m_lists;
    QSet<QString> m_bookmarks;
    QByteArray m_parts; // headers and footers
};

// Uses the format's first family, or the document's default family when the format has none. A
// linear search finds the index, and a family not seen before is appended, so each family appears
// once in the font table.
int Writer::fontIndex(const QTextCharFormat& f)
{
    QString family;
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty())
        family = families.first();
    if (family.isEmpty())
        family = m_doc->defaultFont().family();
    int i = m_fonts.indexOf(family);
    if (i < 0) {
        m_fonts << family;
        i = static_cast<int>(m_fonts.size()) - 1;
    }
    return i;
}

// Colours are compared by their opaque RGB value, so two colours that differ only in alpha share
// an entry. The result is 1-based because entry 0 of \colortbl is the empty entry the header
// writes first.
int Writer::colorIndex(const QColor& c)
{
    const QColor rgb = c.toRgb();
    for (int i = 0; i < m_colors.size(); ++i)
        if (m_colors[i].rgb() == rgb.rgb())
            return i + 1;
    m_colors << rgb;
    return static_cast<int>(m_colors.size());
}

// Every paragraph of the same QTextList gets the same 1-based number. The header uses it both as
// \listid and as \ls, so \lsN always refers to list N.
int Writer::listNumber(QTextList* list)
{
    int i = static_cast<int>(m_lists.indexOf(list));
    if (i < 0) {
        m_lists << list;
        i = static_cast<int>(m_lists.size()) - 1;
    }
    return i + 1;
}

QByteArray Writer::run()
{
    // writeParts must run first, while m_out is still empty, because it builds each part in m_out
    // and then clears it.
    writeParts();
    writeFrame(m_doc->rootFrame());
    QByteArray all = header();
    all += m_out;
    // Closes the "{\rtf1" group that header() opens.
    all += "}\r\n";
    return all;
}

void Writer::writeParts()
{
    static const QList<QByteArray> names = {"header", "footer", "headerl", "headerr", "headerf",
                                            "footerl", "footerr", "footerf"};
    // The property holds a name followed by its bytes, pair after pair. An odd last entry is
    // ignored, and any name not in the list above is skipped.
    const QList<QByteArray> parts = m_doc->rootFrame()->frameFormat().property(DocumentParts).value<QList<QByteArray>>();
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (!names.contains(parts[i]))
            continue;
        // The part is read alone and written with this document's fonts and colours.
        QTextDocument part;
        // The result of read is not checked, so a part is written with whatever the reader left in
        // the document.
        RtfReader().read(parts[i + 1], &part);
        writeFrame(part.rootFrame());
        // The part's output is moved into m_parts and m_out is cleared, so each part and then the
        // body start from an empty buffer.
        m_parts += "{\\" + parts[i] + "\r\n" + m_out + "}\r\n";
        m_out.clear();
    }
}

QByteArray Writer::header()
{
    QByteArray h = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\r\n{\\fonttbl";
    for (int i = 0; i < m_fonts.size(); ++i) {
        h += "{\\f" + num(i) + "\\fnil\\fcharset0 ";
        // A ";" would end the name early in the font table.
        appendEscaped(h, QString(m_fonts[i]).remove(u';'));
        h += ";}";
    }
    // The leading ";" is the empty entry 0, which is why colorIndex starts counting at 1.
    h += "}\r\n{\\colortbl ;";
    for (const QColor& c : m_colors)
        h += "\\red" + num(c.red()) + "\\green" + num(c.green()) + "\\blue" + num(c.blue()) + ";";
    h += "}\r\n";
    if (!m_lists.isEmpty()) {
        h += "{\\*\\listtable\r\n";
        for (int i = 0; i < m_lists.size(); ++i) {
            const QTextListFormat lf = m_lists[i]->format();
            // The code writes a bullet for 23 (the default, used for the disc style and any style
            // not listed below) and treats 255 as a marker with no number. The numbered styles map
            // to 0..4.
            int nfc = 23;
            QByteArray bullet = "\\u8226\\'95";
            switch (lf.style()) {
            case QTextListFormat::ListDecimal: nfc = 0; break;
            case QTextListFormat::ListUpperRoman: nfc = 1; break;
            case QTextListFormat::ListLowerRoman: nfc = 2; break;
            case QTextListFormat::ListUpperAlpha: nfc = 3; break;
            case QTextListFormat::ListLowerAlpha: nfc = 4; break;
            case QTextListFormat::ListCircle: bullet = "\\u9702 o"; break;
            case QTextListFormat::ListSquare: bullet = "\\u9642 ?"; break;
            case QTextListFormat::ListStyleUndefined: nfc = 255; break;
            default: break;
            }
            // An explicit number format on the list overrides the value chosen from the style.
            if (lf.hasProperty(ListNumberFormat))
                nfc = lf.intProperty(ListNumberFormat);
            const int startAt = lf.hasProperty(ListStartAt) ? lf.intProperty(ListStartAt) : 1;
            const QString prefix = lf.numberPrefix();
            // When no suffix is set, "." is used. A prefix, in contrast, stays empty unless one is
            // given.
            const QString suffix = lf.hasProperty(QTextFormat::ListNumberSuffix) ? lf.numberSuffix() : QStringLiteral(".");
            h += "{\\list\\listtemplateid" + num(i + 1) + "\\listsimple0";
            // All nine levels share the same format, start and marker text; only the level
            // placeholder and the indentation change from level to level.
            for (int level = 0; level < 9; ++level) {
                h += "{\\listlevel\\levelnfc" + num(nfc) + "\\levelnfcn" + num(nfc)
                   + "\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat" + num(startAt);
                if (nfc == 23) {
                    h += "{\\leveltext\\'01" + bullet + ";}{\\levelnumbers;}";
                } else {
                    // The marker: its length, the text before the number, the level's number, the text after.
                    const bool number = nfc != 255;
                    h += "{\\leveltext";
                    // The first byte is the marker's length. For an empty prefix, suffix "." and a
                    // number, the length is 0 + 1 + 1 = 2, so the text is \'02 \'LL ".";
                    // \levelnumbers then gives position 1, where the level's number goes.
                    appendHexByte(h, static_cast<int>(prefix.size() + suffix.size()) + (number ? 1 : 0));
                    appendEscaped(h, prefix);
                    if (number)
                        appendHexByte(h, level);
                    appendEscaped(h, suffix);
                    h += ";}{\\levelnumbers";
                    if (number)
                        appendHexByte(h, static_cast<int>(prefix.size()) + 1);
                    h += ";}";
                }
                // Level 0 is indented 720 twips and level 2 is indented 2160. The -360 first-line
                // indent hangs the marker, matching the -360 that writeParagraph applies to list
                // paragraphs.
                h += "\\fi-360\\li" + num(720 * (level + 1)) + "}";
            }
            h += "\\listid" + num(i + 1) + "}\r\n";
        }
        h += "}\r\n{\\*\\listoverridetable";
        for (int i = 0; i < m_lists.size(); ++i)
            h += "{\\listoverride\\listid" + num(i + 1) + "\\listoverridecount0\\ls" + num(i + 1) + "}";
        h += "}\r\n";
    }
    const QByteArray setup = m_doc->rootFrame()->frameFormat().property(DocumentPageSetup).toByteArray();
    // Stored page setup is copied only when it starts with a backslash and holds nothing but
    // lowercase letters, digits, backslashes and minus signs. No braces or spaces can enter the
    // header that way. An empty value fails the startsWith test and is skipped.
    const bool wordsOnly = std::all_of(setup.begin(), setup.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '\\' || c == '-';
    });
    if (setup.startsWith('\\') && wordsOnly)
        h += setup + "\r\n";
    // Headers and footers come after the page setup and before \viewkind.
    h += m_parts;
    h += "\\viewkind4\\uc1\r\n";
    return h;
}

void Writer::writeFrame(const QTextFrame* frame)
{
    for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            if (auto* table = qobject_cast<QTextTable*>(child))
                writeTable(table);
            else
                writeFrame(child);
        } else {
            // A page break before a paragraph is written as \page ahead of it; every paragraph
            // then ends with \par.
            if (it.currentBlock().blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                m_out += "\\page\r\n";
            writeParagraph(it.currentBlock(), false);
            m_out += "\\par\r\n";
        }
    }
}

// Gathers every paragraph under begin in document order, descending into child frames, so a cell
// can be written as a flat run of paragraphs.
void Writer::collectBlocks(const QTextFrame::iterator& begin, std::vector<QTextBlock>* blocks)
{
    for (QTextFrame::iterator it = begin; !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            // A table inside a cell is written as the paragraphs of its cells.
            if (auto* inner = qobject_cast<QTextTable*>(child)) {
                for (int r = 0; r < inner->rows(); ++r)
                    for (int c = 0; c < inner->columns(); ++c) {
                        QTextTableCell cell = inner->cellAt(r, c);
                        // cellAt returns the spanning cell for covered positions, so checking that
                        // (r, c) is the cell's own origin visits each merged cell once.
                        if (cell.row() == r && cell.column() == c)
                            collectBlocks(cell.begin(), blocks);
                    }
            } else {
                collectBlocks(child->begin(), blocks);
            }
        } else {
            blocks->push_back(it.currentBlock());
        }
    }
}

void Writer::writeTable(const QTextTable* table)
{
    const int columns = table->columns();
    const QTextTableFormat tf = table->format();
    const QList<QTextLength> constraints = tf.columnWidthConstraints();
    std::vector<int> edges;
    int edge = 0;
    for (int c = 0; c < columns; ++c) {
        // With no width constraints, the default width is split evenly: 3 columns give edges at
        // 3120, 6240 and 9360. A percentage is taken of 9360, so 25% gives 2340; a fixed width is
        // converted from pixels.
        int width = kDefaultTableWidth / columns;
        if (c < constraints.size()) {
            const QTextLength& l = constraints[c];
            if (l.type() == QTextLength::FixedLength)
                width = pixelsToTwips(l.rawValue());
            else if (l.type() == QTextLength::PercentageLength)
                width = static_cast<int>(std::lround(kDefaultTableWidth * l.rawValue() / 100.0));
        }
        // Each column is at least 1 twip wide, so the edges strictly increase.
        edge += std::max(width, 1);
        edges.push_back(edge);
    }
    static const QByteArray borders =
        "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10";
    for (int r = 0; r < table->rows(); ++r) {
        m_out += "\\trowd\\trgaph70\\trleft0";
        for (int c = 0; c < columns;) {
            const QTextTableCell cell = table->cellAt(r, c);
            // The number of grid columns from c to the end of the cell covering c: a cell at
            // column 1 with a span of 3 gives 3 when c is 1.
            const int span = std::max(1, cell.column() + cell.columnSpan() - c);
            QByteArray vertical;
            // Positions covered by a cell from a row above get \clvmrg, and the first row of a
            // taller cell gets \clvmgf.
            if (cell.row() < r)
                vertical = "\\clvmrg";
            else if (cell.rowSpan() > 1)
                vertical = "\\clvmgf";
            QByteArray shade;
            const QBrush bg = cell.format().background();
            if (bg.style() != Qt::NoBrush)
                shade = "\\clcbpat" + num(colorIndex(bg.color()));
            // One \cellx is written per grid column, with \clmgf on the first and \clmrg on the
            // rest, so every row defines exactly the table's column count.
            for (int k = 0; k < span && c + k < columns; ++k) {
                m_out += vertical;
                if (span > 1)
                    m_out += k == 0 ? "\\clmgf" : "\\clmrg";
                m_out += shade + borders + "\\cellx" + num(edges[static_cast<size_t>(c + k)]);
            }
            c += span;
        }
        m_out += "\r\n";
        // The second pass writes exactly one \cell for each \cellx above. Covered positions and
        // the extra columns of a wide cell get empty cells.
        for (int c = 0; c < columns;) {
            const QTextTableCell cell = table->cellAt(r, c);
            const int span = std::max(1, cell.column() + cell.columnSpan() - c);
            if (cell.row() == r && cell.column() == c) {
                std::vector<QTextBlock> blocks;
                collectBlocks(cell.begin(), &blocks);
                for (size_t i = 0; i < blocks.size(); ++i) {
                    writeParagraph(blocks[i], true);
                    // The cell's last paragraph ends with \cell instead of \par, so a cell with n
                    // paragraphs writes n - 1 \par.
                    m_out += i + 1 < blocks.size() ? "\\par\r\n" : "\\cell\r\n";
                }
                if (blocks.empty())
                    m_out += "\\pard\\intbl\\cell\r\n";
            } else {
                m_out += "\\pard\\intbl\\cell\r\n";
            }
            for (int k = 1; k < span && c + k < columns; ++k)
                m_out += "\\pard\\intbl\\cell\r\n";
            c += span;
        }
        m_out += "\\row\r\n";
    }
}

void Writer::writeParagraph(const QTextBlock& block, bool inTable)
{
    const QTextBlockFormat bf = block.blockFormat();
    m_out += "\\pard";
    if (inTable)
        m_out += "\\intbl";
    // Center is tested first, then justify. Right alignment is used only when left is not also
    // set, and anything else is written as left.
    const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
        m_out += "\\qc";
    else if (a & Qt::AlignJustify)
        m_out += "\\qj";
    else if (a & (Qt::AlignRight | Qt::AlignTrailing) && !(a & Qt::AlignLeft))
        m_out += "\\qr";
    else
        m_out += "\\ql";
    // The left indent adds the margin to indent steps of the document's indent width; a list adds
    // one more step for each level.
    double left = bf.leftMargin() + bf.indent() * m_doc->indentWidth();
    double first = bf.textIndent();
    QTextList* list = block.textList();
    int level = 0;
    if (list) {
        // A list indent of 1..9 gives levels 0..8, and values outside that range are clamped.
        level = std::clamp(list->format().indent(), 1, 9) - 1;
        left += m_doc->indentWidth() * (level + 1);
    }
    int fi = pixelsToTwips(first);
    // The -360 matches the \fi-360 of every list level in the header, so the marker hangs in front
    // of the text.
    if (list)
        fi -= 360;
    if (fi != 0)
        m_out += "\\fi" + num(fi);
    if (int li = pixelsToTwips(left); li != 0)
        m_out += "\\li" + num(li);
    if (int ri = pixelsToTwips(bf.rightMargin()); ri != 0)
        m_out += "\\ri" + num(ri);
    if (int sb = pixelsToTwips(bf.topMargin()); sb != 0)
        m_out += "\\sb" + num(sb);
    if (int sa = pixelsToTwips(bf.bottomMargin()); sa != 0)
        m_out += "\\sa" + num(sa);
    switch (bf.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        // Proportional height is written in 240ths of a line: 150% gives \sl360\slmult1, and 100%
        // is left out. A fixed height is written with a negative \sl and a minimum height with a
        // positive one.
        if (std::abs(bf.lineHeight() - 100.0) > 0.01)
            m_out += "\\sl" + num(static_cast<int>(std::lround(bf.lineHeight() * 240.0 / 100.0))) + "\\slmult1";
        break;
    case QTextBlockFormat::FixedHeight:
        m_out += "\\sl-" + num(pixelsToTwips(bf.lineHeight())) + "\\slmult0";
        break;
    case QTextBlockFormat::MinimumHeight:
        m_out += "\\sl" + num(pixelsToTwips(bf.lineHeight())) + "\\slmult0";
        break;
    default: break;
    }
    // For each tab stop, the leader and alignment keywords come before the \tx they apply to.
    for (const QTextOption::Tab& tab : bf.tabPositions()) {
        const QString leader = tabLeader(bf, tab);
        if (leader == QLatin1String("."))
            m_out += "\\tldot";
        else if (leader == QLatin1String("-"))
            m_out += "\\tlhyph";
        else if (leader == QLatin1String("_"))
            m_out += "\\tlul";
        else if (leader == QLatin1String("="))
            m_out += "\\tleq";
        if (tab.type == QTextOption::RightTab)
            m_out += "\\tqr";
        else if (tab.type == QTextOption::CenterTab)
            m_out += "\\tqc";
        else if (tab.type == QTextOption::DelimiterTab)
            m_out += "\\tqdec";
        m_out += "\\tx" + num(pixelsToTwips(tab.position));
    }
    if (bf.background().style() != Qt::NoBrush)
        m_out += "\\cbpat" + num(colorIndex(bf.background().color()));
    if (list)
        m_out += "\\ls" + num(listNumber(list)) + "\\ilvl" + num(level);
    // Heading levels 1..9 become outline levels 0..8.
    if (bf.headingLevel() > 0 && bf.headingLevel() <= 9)
        m_out += "\\outlinelevel" + num(bf.headingLevel() - 1);
    // A block whose length is at most 1 holds only its separator. Its font and size are written so
    // the empty line keeps its height.
    if (block.length() <= 1) {
        // An empty paragraph: its font, for its height.
        const QTextCharFormat cf = block.charFormat();
        writeCharFormatFontOnly(cf);
    }
    m_out += ' ';
    // The marker is also written as \listtext: a bullet for disc, circle and square lists,
    // otherwise the item's label, followed by a tab.
    if (list) {
        // The marker as text, for readers that do not know lists.
        m_out += "{\\listtext\\f" + num(fontIndex(block.charFormat())) + ' ';
        const QTextListFormat::Style style = list->format().style();
        if (style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle
            || style == QTextListFormat::ListSquare)
            m_out += "\\u8226\\'95";
        else
            appendEscaped(m_out, listItemLabel(block));
        m_out += "\\tab}";
    }
    writeRuns(block);
}

void Writer::writeCharFormatFontOnly(const QTextCharFormat& f)
{
    m_out += "\\f" + num(fontIndex(f));
    // Falls back from the format's size to the default font's size and then to 12 points. \fs
    // counts half points, so 10.5 points gives \fs21.
    double size = f.fontPointSize();
    if (size <= 0)
        size = m_doc->defaultFont().pointSizeF();
    if (size <= 0)
        size = 12;
    m_out += "\\fs" + num(static_cast<int>(std::lround(size * 2)));
}

void Writer::writeCharFormat(const QTextCharFormat& f)
{
    writeCharFormatFontOnly(f);
    // Weights from DemiBold upward are written as bold.
    if (f.fontWeight() >= QFont::DemiBold)
        m_out += "\\b";
    if (f.fontItalic())
        m_out += "\\i";
    const QString keyword = f.stringProperty(UnderlineKeyword);
    if (f.underlineStyle() != QTextCharFormat::NoUnderline
        && (keyword == QLatin1String("uldb") || keyword == QLatin1String("ulw"))) {
        m_out += '\\' + keyword.toLatin1();
    } else {
        switch (f.underlineStyle()) {
        case QTextCharFormat::NoUnderline: break;
        case QTextCharFormat::DotLine: m_out += "\\uld"; break;
        case QTextCharFormat::DashUnderline:
        case QTextCharFormat::DashDotLine:
        case QTextCharFormat::DashDotDotLine: m_out += "\\uldash"; break;
        case QTextCharFormat::WaveUnderline: m_out += "\\ulwave"; break;
        default: m_out += "\\ul"; break;
        }
    }
    if (f.fontStrikeOut())
        m_out += f.boolProperty(DoubleStrike) ? "\\striked1" : "\\strike";
    if (f.fontCapitalization() == QFont::AllUppercase)
        m_out += "\\caps";
    else if (f.fontCapitalization() == QFont::SmallCaps)
        m_out += "\\scaps";
    if (f.foreground().style() != Qt::NoBrush)
        m_out += "\\cf" + num(colorIndex(f.foreground().color()));
    if (f.background().style() != Qt::NoBrush) {
        m_out += "\\highlight" + num(colorIndex(f.background().color()));
    }
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        m_out += "\\super";
    else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        m_out += "\\sub";
}

void Writer::writeRuns(const QTextBlock& block)
{
    // openLink is the href of the field currently open. Neighbouring fragments with the same href
    // stay in that one field.
    QString openLink;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        if (!frag.isValid())
            continue;
        const QTextCharFormat f = frag.charFormat();
        const QString href = f.isAnchor() ? f.anchorHref() : QString();
        if (href != openLink) {
            // The "}}" closes both the \fldrslt group and the field group.
            if (!openLink.isEmpty())
                m_out += "}}";
            if (!href.isEmpty()) {
                QString target = href;
                // Backslashes are doubled and quotes become %22, so the target cannot end the
                // quoted field instruction; appendEscaped then escapes the result again for RTF.
                target.replace(u'\\', QLatin1String("\\\\")).replace(u'"', QLatin1String("%22"));
                m_out += "{\\field{\\*\\fldinst{HYPERLINK \"";
                appendEscaped(m_out, target);
                m_out += "\"}}{\\fldrslt";
            }
            openLink = href;
        }
        for (const QString& name : f.anchorNames()) {
            // A bookmark: written once, even when typing has spread its name over more characters.
            if (name.isEmpty() || m_bookmarks.contains(name))
                continue;
            // m_bookmarks spans the whole document, so a name is written only at its first
            // fragment.
            m_bookmarks.insert(name);
            m_out += "{\\*\\bkmkstart ";
            appendEscaped(m_out, name);
            m_out += "}{\\*\\bkmkend ";
            appendEscaped(m_out, name);
            m_out += '}';
        }
        if (f.hasProperty(FootnoteContent)) {
            // The mark numbered by the reader, then the footnote written with this document's fonts and colours.
            QTextDocument note;
            RtfReader().read(f.property(FootnoteContent).toByteArray(), &note);
            // The footnote body is written into an emptied m_out, and the saved text is then
            // restored. Any fonts and colours the note adds still go into the shared tables.
            const QByteArray saved = m_out;
            m_out.clear();
            writeFrame(note.rootFrame());
            const QByteArray body = m_out;
            m_out = saved;
            // Each character of the fragment gets its own footnote, each with the same formatting
            // and body. The continue below keeps the fragment's text from being written as well.
            for (int i = 0; i < frag.length(); ++i) {
                m_out += '{';
                writeCharFormat(f);
                m_out += "\\chftn{\\footnote\\pard\\plain{\\super\\chftn}" + body + "}}";
            }
            continue;
        }
        if (f.isImageFormat()) {
            // Each object replacement character of the fragment is one picture.
            for (int i = 0; i < frag.length(); ++i)
                writePicture(f.toImageFormat());
            continue;
        }
        // Ordinary text goes in its own group, so its formatting does not carry over to the next
        // fragment.
        m_out += '{';
        writeCharFormat(f);
        m_out += ' ';
        appendEscaped(m_out, frag.text());
        m_out += '}';
    }
    if (!openLink.isEmpty())
        m_out += "}}";
}

void Writer::writePicture(const QTextImageFormat& f)
{
    // Stored bytes and kind are written unchanged. The document's image resource is used only to
    // fill in what is missing.
    QByteArray bytes = f.property(PictureBytes).toByteArray();
    QString kind = f.property(PictureKind).toString();
    int nativeW = f.property(PictureNativeWidth).toInt();
    int nativeH = f.property(PictureNativeHeight).toInt();
    QImage image;
    const QVariant res = m_doc->resource(QTextDocument::ImageResource, QUrl(f.name()));
    if (res.canConvert<QImage>())
        image = res.value<QImage>();
    if (image.isNull() && res.canConvert<QPixmap>())
        image = res.value<QPixmap>().toImage();
    // Without stored bytes or kind, the resource image is encoded as PNG and its size becomes the
    // native size; with neither bytes nor image, nothing at all is written.
    if (bytes.isEmpty() || kind.isEmpty()) {
        if (image.isNull())
            return; // nothing we can store
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        image.save(&buf, "PNG");
        kind = QStringLiteral("pngblip");
        nativeW = image.width();
        nativeH = image.height();
    }
    if (nativeW <= 0 && !image.isNull())
        nativeW = image.width();
    if (nativeH <= 0 && !image.isNull())
        nativeH = image.height();
    m_out += "{\\pict\\" + kind.toLatin1();
    if (nativeW > 0 && nativeH > 0)
        m_out += "\\picw" + num(nativeW) + "\\pich" + num(nativeH);
    // The goal size is the format's displayed size in pixels, converted to twips, and is written
    // only when both dimensions are positive.
    if (f.width() > 0 && f.height() > 0)
        m_out += "\\picwgoal" + num(pixelsToTwips(f.width())) + "\\pichgoal" + num(pixelsToTwips(f.height()));
    m_out += "\r\n";
    static const char digits[] = "0123456789abcdef";
    QByteArray hex;
    // Two hex digits per byte, plus a CRLF after every 64 bytes: 130 bytes give 260 digits and 2
    // line breaks, after byte 63 and after byte 127.
    hex.reserve(bytes.size() * 2 + bytes.size() / 64 * 2);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        hex += digits[b >> 4];
        hex += digits[b & 0xF];
        if (i % 64 == 63)
            hex += "\r\n";
    }
    m_out += hex;
    m_out += "}";
}

} // namespace

QByteArray RtfWriter::write(const QTextDocument* document)
{
    // A fresh Writer is used for each call, so its font, colour, list and bookmark tables start
    // empty every time.
    Writer w(document);
    return w.run();
}

} // namespace rtf
