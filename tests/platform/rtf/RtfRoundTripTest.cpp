// A document with every feature notes hold, written as RTF and read back, is the same document.
#include "DocumentDump.h"

#include "platform/rtf/Rtf.h"
#include "platform/rtf/RtfFormat.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

using rtftest::DocumentDump;

namespace {

// Checks the RTF writer and reader together. buildFullDocument puts every feature in one
// QTextDocument: block formats, character formats, links, nested and styled lists, a merged and
// shaded table, and pictures. roundTrip writes it with rtf::writeRtf and reads it back, and the
// tests then compare DocumentDump text, plain text or the written bytes. Other tests start from
// RTF that the document model cannot show, such as metafile pictures, page setup, headers, footers
// and footnotes, and check that this survives a write byte for byte. chars gives the base
// character format, Arial at 12 pt unless told otherwise, so every run carries an explicit font
// and size.
QTextCharFormat chars(const QString& family = "Arial", double size = 12)
{
    QTextCharFormat f;
    f.setFontFamilies({family});
    f.setFontPointSize(size);
    return f;
}

// Red top-left quarter and blue bottom-right quarter on white, so a decoded copy shows whether the
// orientation and size survived. w - w / 2 covers odd sizes.
QImage testImage(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.fillRect(0, 0, w / 2, h / 2, Qt::red);
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, Qt::blue);
    return img;
}

// Encodes the image in memory in the named format. The bytes stay empty if saving fails.
QByteArray encode(const QImage& img, const char* format)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return bytes;
}

// The image is registered as a resource under name, so the format's name resolves to it. A size is
// set only when w > 0, and PictureBytes and PictureKind only when bytes are given. A non-empty
// href makes the picture a link.
void addPicture(QTextDocument* doc, QTextCursor& c, const QString& name, const QImage& img,
                const QByteArray& bytes, const QString& kind, double w, double h, const QString& href = {})
{
    doc->addResource(QTextDocument::ImageResource, QUrl(name), img);
    QTextImageFormat f;
    f.setName(name);
    if (w > 0) {
        f.setWidth(w);
        f.setHeight(h);
    }
    if (!bytes.isEmpty()) {
        f.setProperty(rtf::PictureBytes, bytes);
        f.setProperty(rtf::PictureKind, kind);
    }
    if (!href.isEmpty()) {
        f.setAnchor(true);
        f.setAnchorHref(href);
    }
    c.insertImage(f);
}

// Every feature the notes use, once.
void buildFullDocument(QTextDocument* doc)
{
    QTextCursor c(doc);
    QTextBlockFormat b1;
    b1.setAlignment(Qt::AlignHCenter);
    b1.setLeftMargin(20);
    b1.setRightMargin(10);
    b1.setTextIndent(15);
    b1.setTopMargin(6);
    b1.setBottomMargin(4);
    // The three line-height kinds each appear once: proportional here, fixed in b2, minimum in
    // right.
    b1.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    b1.setTabPositions({QTextOption::Tab(100, QTextOption::LeftTab), QTextOption::Tab(200, QTextOption::RightTab),
                        QTextOption::Tab(300, QTextOption::CenterTab)});
    b1.setBackground(QColor(255, 255, 200));
    c.setBlockFormat(b1);
    c.insertText("Plain ", chars());
    QTextCharFormat f = chars();
    f.setFontWeight(QFont::Bold);
    c.insertText("bold ", f);
    f = chars();
    f.setFontItalic(true);
    c.insertText("italic ", f);
    f = chars();
    f.setFontUnderline(true);
    c.insertText("under ", f);
    f = chars();
    f.setFontStrikeOut(true);
    c.insertText("strike ", f);
    f = chars();
    f.setForeground(QColor(200, 0, 0));
    c.insertText("red ", f);
    f = chars();
    f.setBackground(QColor(255, 255, 0));
    c.insertText("marked ", f);
    f = chars();
    f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    c.insertText("up", f);
    f = chars();
    f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    c.insertText("down", f);
    c.insertText(" big\ttab", chars("Times New Roman", 18));
    // QChar::LineSeparator is how a line break inside one block is held, as distinct from a new
    // block.
    c.insertText(QString(" line") + QChar(QChar::LineSeparator) + "break", chars("Courier New", 9.5));
    // This mixes scripts that no single code page holds, a character beyond the BMP, and the
    // RTF-special braces and backslash, so every escape path of the writer is used.
    c.insertText(QString::fromUtf8(" ü ñ € — «quote» Ωμέγα Привет 中文 日本語 😀 {braces} back\\slash"), chars());

    QTextBlockFormat b2;
    b2.setAlignment(Qt::AlignJustify);
    b2.setLineHeight(20, QTextBlockFormat::FixedHeight);
    c.insertBlock(b2);
    c.insertText("Link: ", chars());
    QTextCharFormat link = chars();
    link.setAnchor(true);
    link.setAnchorHref("https://example.com/a?b=c&d=%C3%A9#top");
    link.setForeground(QColor(0, 0, 255));
    link.setFontUnderline(true);
    c.insertText("example", link);
    c.insertText(" and ", chars());
    link.setAnchorHref("mailto:someone@example.org");
    link.setFontWeight(QFont::Bold);
    c.insertText("mail", link);

    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    right.setLineHeight(18, QTextBlockFormat::MinimumHeight);
    c.insertBlock(right);
    c.insertText("right aligned", chars());

    // Lists: bullets with a nested level, numbers, letters and roman numbers.
    QTextListFormat disc;
    disc.setStyle(QTextListFormat::ListDisc);
    disc.setIndent(1);
    c.insertBlock(QTextBlockFormat());
    // createList turns the current block into the first item of the disc list.
    QTextList* bullets = c.createList(disc);
    c.insertText("first bullet", chars());
    c.insertBlock();
    c.insertText("second bullet", chars());
    QTextListFormat circle;
    circle.setStyle(QTextListFormat::ListCircle);
    circle.setIndent(2);
    c.insertBlock();
    c.createList(circle);
    c.insertText("nested", chars());
    c.insertBlock();
    // The block after "nested" goes back into the outer list, so the outer list runs on around the
    // nested one.
    bullets->add(c.block());
    c.insertText("third bullet", chars());
    for (auto style : {QTextListFormat::ListDecimal, QTextListFormat::ListLowerAlpha,
                       QTextListFormat::ListUpperRoman, QTextListFormat::ListSquare}) {
        QTextListFormat lf;
        lf.setStyle(style);
        lf.setIndent(1);
        // The empty block format stops the new block from joining the previous list, so each style
        // gets a list of its own.
        c.insertBlock(QTextBlockFormat());
        c.createList(lf);
        // int(style) makes each list's first item text differ.
        c.insertText(QString("item one %1").arg(int(style)), chars());
        c.insertBlock();
        c.insertText("item two", chars());
    }

    c.insertBlock(QTextBlockFormat());
    c.insertText("Before the table", chars());

    // A table with merged cells across and down, shading and formatted cell text.
    QTextTableFormat tf;
    tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 100), QTextLength(QTextLength::FixedLength, 120),
                                  QTextLength(QTextLength::FixedLength, 80), QTextLength(QTextLength::FixedLength, 60)});
    QTextTable* t = c.insertTable(4, 4, tf);
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col) {
            QTextCursor cc = t->cellAt(r, col).firstCursorPosition();
            cc.insertText(QString("r%1c%2").arg(r).arg(col), chars());
        }
    // mergeCells takes row, column, row count and column count. This gives one 1x2 span across,
    // one 2x1 span down and one 2x2 block.
    t->mergeCells(0, 0, 1, 2);
    t->mergeCells(1, 0, 2, 1);
    t->mergeCells(1, 2, 2, 2);
    QTextTableCell shaded = t->cellAt(0, 3);
    QTextCharFormat cf = shaded.format();
    // Shading goes on the cell's own format, not on its text.
    cf.setBackground(QColor(200, 220, 255));
    shaded.setFormat(cf);
    // lastCursorPosition places the bold text after "r3c0" in the same cell, and the new block
    // adds a second paragraph inside that cell.
    QTextCursor cc = t->cellAt(3, 0).lastCursorPosition();
    f = chars();
    f.setFontWeight(QFont::Bold);
    cc.insertText(" bold in cell", f);
    cc.insertBlock();
    cc.insertText("second paragraph in cell", chars());
    // The table's last position, then NextBlock, puts the cursor in the block after the table.
    c = t->lastCursorPosition();
    c.movePosition(QTextCursor::NextBlock);
    c.insertText("After the table ", chars());

    // This picture has no stored bytes and no size, so the writer has only the resource image to
    // work from.
    addPicture(doc, c, "test:png", testImage(20, 10), {}, {}, 0, 0);
    c.insertText(" ", chars());
    const QImage jpeg = testImage(32, 16);
    QByteArray jpegBytes = encode(jpeg, "JPEG");
    QImage decoded;
    // The resource is the decoded JPEG, not the source image, so it matches what reading the same
    // bytes gives.
    decoded.loadFromData(jpegBytes, "JPEG");
    addPicture(doc, c, "test:jpeg", decoded, jpegBytes, "jpegblip", 64, 32);
    c.insertText(" ", chars());
    addPicture(doc, c, "test:linked", testImage(8, 8), {}, {}, 16, 16, "https://example.com/picture");

    c.insertBlock(QTextBlockFormat());
}

QTextDocument* roundTrip(const QTextDocument* doc, QTextDocument* into)
{
    QString error;
    EXPECT_TRUE(rtf::readRtf(rtf::writeRtf(doc), into, &error)) << error.toStdString();
    return into;
}

} // namespace

TEST(RtfRoundTrip, EveryFeatureComesBackTheSame)
{
    QTextDocument doc;
    buildFullDocument(&doc);
    QTextDocument back;
    roundTrip(&doc, &back);
    const QString dump = DocumentDump::of(&doc);
    EXPECT_EQ(dump.toStdString(), DocumentDump::of(&back).toStdString());
    // The dump may leave things out, so the plain texts are compared as well.
    EXPECT_EQ(doc.toPlainText(), back.toPlainText());
    // The picture of the document does hold what it is meant to compare.
    for (const char* part : {"cell 1,2 span 2x2", "cell 0,0 span 1x2", "cell 1,0 span 2x1", "bg=#c8dcff", "list=6",
                             "style=-2 indent=2", "kind=jpegblip", "href=https://example.com/picture",
                             "href=mailto:someone@example.org", "lh=2:20", "tab=200:1", "va=1", "va=2",
                             "font=Times New Roman size=18", "size=9.5", "image 20x10 shown 0x0"})
        EXPECT_TRUE(dump.contains(part)) << part << "\n" << dump.toStdString();
}

TEST(RtfRoundTrip, WritingWhatWasReadGivesTheSameBytes)
{
    QTextDocument doc;
    buildFullDocument(&doc);
    QTextDocument back;
    roundTrip(&doc, &back);
    QTextDocument again;
    roundTrip(&back, &again);
    // A read is compared with a read of its own output: from then on, writing and reading must
    // give the same bytes.
    EXPECT_EQ(rtf::writeRtf(&back), rtf::writeRtf(&again));
}

TEST(RtfRoundTrip, JpegKeepsItsOriginalBytes)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    const QByteArray jpegBytes = encode(testImage(40, 30), "JPEG");
    QImage decoded;
    decoded.loadFromData(jpegBytes, "JPEG");
    addPicture(&doc, c, "x", decoded, jpegBytes, "jpegblip", 0, 0);
    QTextDocument back;
    roundTrip(&doc, &back);
    QTextCursor bc(&back);
    // One step right puts the cursor after the image at position 0, so charFormat reads the
    // image's format.
    bc.movePosition(QTextCursor::NextCharacter);
    const QTextImageFormat f = bc.charFormat().toImageFormat();
    ASSERT_TRUE(f.isValid());
    EXPECT_EQ(f.property(rtf::PictureKind).toString(), "jpegblip");
    EXPECT_EQ(f.property(rtf::PictureBytes).toByteArray(), jpegBytes);
}

TEST(RtfRoundTrip, PictureKindsWeCannotShowAreWrittenBackUnchanged)
{
    // An enhanced metafile and a Windows metafile: shown as placeholders, kept byte for byte.
    const QByteArray rtfIn = "{\\rtf1\\ansi{\\pict\\emfblip\\picw2540\\pich1270\\picwgoal1440\\pichgoal720 "
                             "0102030405060708090a}x{\\pict\\wmetafile8\\picw100\\pich100 ffee}}";
    QTextDocument doc;
    ASSERT_TRUE(rtf::readRtf(rtfIn, &doc));
    const QByteArray written = rtf::writeRtf(&doc);
    // The header keeps its keywords in their order, with CR LF before the hex data.
    EXPECT_TRUE(written.contains("\\emfblip\\picw2540\\pich1270\\picwgoal1440\\pichgoal720\r\n0102030405060708090a"))
        << written.toStdString();
    EXPECT_TRUE(written.contains("\\wmetafile8\\picw100\\pich100")) << written.toStdString();
    EXPECT_TRUE(written.contains("ffee"));
}

TEST(RtfRoundTrip, ColoursAndFontsAreListedOnce)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat link = chars();
    link.setAnchor(true);
    link.setForeground(QColor(0, 0, 255));
    link.setAnchorHref("https://a.example");
    c.insertText("one", link);
    c.insertText(" ", chars());
    link.setAnchorHref("https://b.example");
    c.insertText("two", link);
    const QByteArray out = rtf::writeRtf(&doc);
    // Both links share one blue and one font, so the colour table and the font table list each of
    // them once.
    EXPECT_EQ(out.count("\\red0\\green0\\blue255;"), 1) << out.toStdString();
    EXPECT_EQ(out.count(" Arial;"), 1);
}

TEST(RtfRoundTrip, EmptyParagraphsKeepTheirFont)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText("above", chars());
    // The second argument sets the empty block's own character format; it has no text to carry it.
    c.insertBlock(QTextBlockFormat(), chars("Courier New", 20));
    c.insertBlock(QTextBlockFormat(), chars());
    c.insertText("below", chars());
    QTextDocument back;
    roundTrip(&doc, &back);
    const QTextCharFormat empty = back.findBlockByNumber(1).charFormat();
    EXPECT_EQ(empty.fontPointSize(), 20);
    EXPECT_EQ(empty.fontFamilies().toStringList(), QStringList{"Courier New"});
    EXPECT_EQ(back.findBlockByNumber(2).text(), "below");
    // The "below" text is back at 12 pt, so the empty paragraph's font does not spread past it.
    EXPECT_EQ(back.findBlockByNumber(2).begin().fragment().charFormat().fontPointSize(), 12);
}

TEST(RtfRoundTrip, FontNamesThatWouldBreakTheFontTable)
{
    QTextDocument doc;
    QTextCursor(&doc).insertText("x", chars("Odd; {Font} \\Name"));
    QTextDocument back;
    roundTrip(&doc, &back);
    EXPECT_EQ(back.begin().begin().fragment().charFormat().fontFamilies().toStringList(),
              QStringList{"Odd {Font} \\Name"});
    EXPECT_EQ(back.toPlainText(), "x");
}

class RtfUnicodeRoundTrip : public ::testing::TestWithParam<const char*>
{
};

TEST_P(RtfUnicodeRoundTrip, TextSurvives)
{
    const QString text = QString::fromUtf8(GetParam());
    QTextDocument doc;
    QTextCursor(&doc).insertText(text, chars());
    QTextDocument back;
    roundTrip(&doc, &back);
    // Only the first block is compared, since the text holds no line breaks.
    EXPECT_EQ(back.begin().text(), text);
}

INSTANTIATE_TEST_SUITE_P(Texts, RtfUnicodeRoundTrip,
                         ::testing::Values("plain ascii", "{\\}", "café crème", "€‚ƒ„…†‡ˆ‰Š‹Œ", "Привет мир",
                                           "Ελληνικά", "עברית", "中文字符", "😀🎉 surrogate pairs",
                                           "nbsp\u00a0soft\u00adhyphen\u2011", "\\u1234? not a control word",
                                           "?? questions ??", "trailing space "));

TEST(RtfRoundTrip, PageAndSectionSetupIsWrittenBackUnchanged)
{
    QTextDocument doc;
    ASSERT_TRUE(rtf::readRtf("{\\rtf1\\ansi\\paperw11906\\paperh16838\\margl1134\\margr567\\landscape"
                             "\\sectd\\sbknone\\pgwsxn11906\\marglsxn1134 text\\par\\sectd\\margl99 more\\par}",
                             &doc));
    const QByteArray written = rtf::writeRtf(&doc);
    // The setup before the text, in its order; a later section's setup is not the page's.
    EXPECT_TRUE(written.contains("\\paperw11906\\paperh16838\\margl1134\\margr567\\landscape\\sectd\\sbknone"
                                 "\\pgwsxn11906\\marglsxn1134\r\n"))
        << written.toStdString();
    // \margl99 belongs to a later section, so it must not be taken into the written page setup.
    EXPECT_FALSE(written.contains("margl99"));
    QTextDocument back;
    ASSERT_TRUE(rtf::readRtf(written, &back));
    // Reading the written bytes and writing again gives them unchanged.
    EXPECT_EQ(rtf::writeRtf(&back), written);
}

TEST(RtfRoundTrip, HeadersAndFootersAreWrittenBackWithTheirText)
{
    QTextDocument doc;
    ASSERT_TRUE(rtf::readRtf("{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Times New Roman;}}"
                             "{\\colortbl;\\red255\\green0\\blue0;}\\sectd"
                             "{\\header \\pard\\f1\\cf1 \\'cf\\'f0\\'e8 head\\par}{\\footerl \\pard\\qc\\b Page\\par}"
                             "\\pard\\f0 body\\par}",
                             &doc));
    // Header and footer text stays out of the body's plain text.
    EXPECT_EQ(doc.toPlainText(), QString("body"));
    const QByteArray written = rtf::writeRtf(&doc);
    ASSERT_TRUE(written.contains("{\\header")) << written.toStdString();
    ASSERT_TRUE(written.contains("{\\footerl")) << written.toStdString();
    // The header's text and format come back in what we wrote, read as its own document.
    const qsizetype at = written.indexOf("{\\header");
    // This takes the header group from "{\header" up to the first "}" and CR LF after its first
    // \par.
    const QByteArray header = written.mid(at, written.indexOf("}\r\n", written.indexOf("\\par", at)) - at);
    EXPECT_TRUE(header.contains("\\u1055")) << header.toStdString();
    EXPECT_TRUE(header.contains("\\cf")) << header.toStdString();
    QTextDocument back;
    ASSERT_TRUE(rtf::readRtf(written, &back));
    EXPECT_EQ(back.toPlainText(), QString("body"));
    EXPECT_EQ(rtf::writeRtf(&back), written);
}

TEST(RtfRoundTrip, FootnotesKeepTheirTextOnTheirMark)
{
    QTextDocument doc;
    ASSERT_TRUE(rtf::readRtf("{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Times New Roman;}}"
                             "\\pard\\f0 Text{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} \\f1\\b \\'cf\\'f0 note\\par}"
                             " after\\par}",
                             &doc));
    // The mark shows as the footnote's number, raised.
    EXPECT_EQ(doc.toPlainText(), QString("Text1 after"));
    QTextCursor c(&doc);
    // The mark "1" sits at position 4, so a cursor at 5 reads its format.
    c.setPosition(5);
    EXPECT_EQ(c.charFormat().verticalAlignment(), QTextCharFormat::AlignSuperScript);
    const QByteArray written = rtf::writeRtf(&doc);
    const qsizetype at = written.indexOf("{\\footnote");
    ASSERT_GE(at, 0) << written.toStdString();
    EXPECT_TRUE(written.mid(at).contains("\\b \\u1055")) << written.toStdString();
    QTextDocument back;
    ASSERT_TRUE(rtf::readRtf(written, &back));
    EXPECT_EQ(back.toPlainText(), QString("Text1 after"));
    EXPECT_EQ(rtf::writeRtf(&back), written);
}
