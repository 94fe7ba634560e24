// The RTF reader: text and characters, code pages, destinations, formats, lists, tables, links and bad input.
#include "platform/rtf/Rtf.h"
#include "platform/rtf/RtfFormat.h"
#include "platform/rtf/RtfReader.h"

#include "TestConfig.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <random>
#include <vector>

namespace {

QString textOf(const QByteArray& rtf)
{
    QTextDocument doc;
    rtf::readRtf(rtf, &doc);
    return rtf::plainText(&doc, 0);
}

// Returns the format of the character at position. QTextCursor::charFormat gives the format of the
// character before the cursor, so the cursor goes to position + 1, and formatAt(doc, 0) is the
// first character. The const_cast only lets the cursor be built, since the cursor just reads.
QTextCharFormat formatAt(const QTextDocument& doc, int position)
{
    QTextCursor c(const_cast<QTextDocument*>(&doc));
    c.setPosition(position + 1);
    return c.charFormat();
}

// One reader case. name becomes the gtest parameter name, so it must be a valid identifier and
// unique among the cases.
struct TextCase
{
    const char* name;
    const char* rtf;
    const char* text; // plain text, lines ended by CR LF
};

class RtfReaderText : public ::testing::TestWithParam<TextCase>
{
};

} // namespace

// The decoded QString goes through toStdString, which gives UTF-8, so on a mismatch gtest prints
// both sides as readable strings.
TEST_P(RtfReaderText, GivesTheText)
{
    EXPECT_EQ(textOf(GetParam().rtf).toStdString(), std::string(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfReaderText,
    ::testing::Values(
        TextCase{"paragraphs", "{\\rtf1 one\\par two\\par}", "one\r\ntwo\r\n"},
        TextCase{"lastParagraphWithoutPar", "{\\rtf1 one\\par two}", "one\r\ntwo\r\n"},
        TextCase{"emptyParagraphsKept", "{\\rtf1 one\\par\\par three\\par}", "one\r\n\r\nthree\r\n"},
        TextCase{"lineBreaksAndSpecials",
                 "{\\rtf1 a\\line b\\tab c\\emdash d\\endash e\\bullet \\lquote q\\rquote \\ldblquote w\\rdblquote}",
                 "a\r\nb\tc\u2014d\u2013e\u2022\u2018q\u2019\u201cw\u201d\r\n"},
        TextCase{"escapedSymbols", "{\\rtf1 \\{x\\} \\\\ y\\~z}", "{x} \\ y\u00a0z\r\n"},
        TextCase{"controlWordSpaceIsEaten", "{\\rtf1 \\b bold\\b0  plain}", "bold plain\r\n"},
        TextCase{"lineEndsInTextAreIgnored", "{\\rtf1 one\r\ntwo\n three}", "onetwo three\r\n"},
        TextCase{"backslashNewlineIsParagraph", "{\\rtf1 one\\\ntwo}", "one\r\ntwo\r\n"},
        TextCase{"unicodeSkipsFallback", "{\\rtf1 \\u8364?\\u8364\\'80 x}", "\u20ac\u20ac x\r\n"},
        TextCase{"ucZeroSkipsNothing", "{\\rtf1\\uc0 \\u8364 x}", "\u20acx\r\n"},
        TextCase{"ucTwoSkipsTwo", "{\\rtf1\\uc2 \\u8364 ab c}", "\u20ac c\r\n"},
        TextCase{"ucIsScopedToGroup", "{\\rtf1 {\\uc2 \\u8364 ab}\\u8364 ?c}", "\u20ac\u20acc\r\n"},
        TextCase{"negativeUnicode", "{\\rtf1 \\u-4064?}", "\uf020\r\n"},
        TextCase{"surrogatePair", "{\\rtf1 \\u-10179?\\u-8704?}", "\U0001F600\r\n"},
        TextCase{"ansiCodePage", "{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0}", "\u041f\u0440\r\n"},
        TextCase{"fontCharsetWins", "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 A;}{\\f1\\fcharset204 B;}}\\'e9\\f1\\'e9}",
                 "\u00e9\u0439\r\n"},
        TextCase{"greekFont", "{\\rtf1{\\fonttbl{\\f0\\fcharset161 G;}}\\f0\\'e1\\'e2}", "\u03b1\u03b2\r\n"},
        TextCase{"shiftJisTrailByteAsText", "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset128 M;}}\\f0\\'83e}",
                 "\u30c6\r\n"},
        TextCase{"literalHighBytes", "{\\rtf1\\ansi\\ansicpg1252 caf\xe9}", "caf\u00e9\r\n"},
        TextCase{"unknownStarredDestinationSkipped", "{\\rtf1 a{\\*\\foo hidden{\\b deeper}}b}", "ab\r\n"},
        TextCase{"unknownPlainGroupKept", "{\\rtf1 a{\\foo shown}b}", "ashownb\r\n"},
        TextCase{"headerDestinationsSkipped",
                 "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1\\green2\\blue3;}{\\stylesheet{\\s0 Normal;}}"
                 "{\\info{\\title T}{\\author A}}{\\*\\generator G;}{\\header head}{\\footer foot}body}",
                 "body\r\n"},
        TextCase{"listTextSkipped", "{\\rtf1{\\listtext 1.\\tab}item\\par{\\pntext\\'b7\\tab}next}",
                 "item\r\nnext\r\n"},
        TextCase{"hiddenTextSkipped", "{\\rtf1 a{\\v hidden}b}", "ab\r\n"},
        TextCase{"fieldResultShown", "{\\rtf1 page {\\field{\\*\\fldinst PAGE}{\\fldrslt 7}} end}", "page 7 end\r\n"},
        TextCase{"binarySkipped", "{\\rtf1 a{\\*\\foo\\bin3 }}}}b}", "ab\r\n"},
        TextCase{"nonShapePictureSkipped",
                 "{\\rtf1 a{\\*\\shppict{\\pict\\pngblip 00}}{\\nonshppict{\\pict\\wmetafile8 00}}b}",
                 "ab\r\n"},
        TextCase{"textAfterFinalBraceIgnored", "{\\rtf1 a}junk", "a\r\n"},
        TextCase{"byteOrderMarkAndBlankLinesBefore", "\xEF\xBB\xBF\r\n {\\rtf1 a}", "a\r\n"}),
    [](const ::testing::TestParamInfo<TextCase>& test) { return std::string(test.param.name); });

// Each input fails a different way: it is empty, it is not RTF, the header is cut short, the
// keyword is wrong, or bytes come before the brace. The document holds text beforehand, which
// shows that a failed read still clears it.
TEST(RtfReader, BytesThatAreNotRtfGiveAnEmptyDocumentAndAnError)
{
    for (const QByteArray& bytes : {QByteArray(), QByteArray("plain text"), QByteArray("{\\rtf"),
                                    QByteArray("{\\rtx1 a}"), QByteArray("\x8f\x01\xfe{\\rtf1 a}", 10)}) {
        QTextDocument doc;
        QTextCursor(&doc).insertText("old content");
        rtf::RtfReader reader;
        EXPECT_FALSE(reader.read(bytes, &doc)) << bytes.toStdString();
        EXPECT_TRUE(doc.isEmpty());
        EXPECT_FALSE(reader.errorString().isEmpty());
    }
}

TEST(RtfReader, TruncatedDocumentKeepsItsTextAndReportsTheLine)
{
    QTextDocument doc;
    rtf::RtfReader reader;
    EXPECT_FALSE(reader.read("{\\rtf1\r\n{\\b one\\par\r\ntwo", &doc));
    EXPECT_EQ(rtf::plainText(&doc, 0), "one\r\ntwo\r\n");
    EXPECT_TRUE(reader.errorString().contains("Line 3")) << reader.errorString().toStdString();
}

// The legacy code page is global state. It is saved here and set back at the end, so other tests
// keep the default. Under the default, \'cf\'f0 decodes to "Ïð"; after windows-1251 is set, the
// same bytes decode to "Пр".
TEST(RtfReader, LegacyCodePageDecodesAnsiTextWithoutACodePage)
{
    const QString before = rtf::legacyCodePage();
    EXPECT_EQ(textOf("{\\rtf1\\ansi \\'cf\\'f0}"), QString::fromUtf8("Ïð\r\n"));
    ASSERT_TRUE(rtf::setLegacyCodePage("windows-1251"));
    EXPECT_EQ(textOf("{\\rtf1\\ansi \\'cf\\'f0}"), QString::fromUtf8("Пр\r\n"));
    // A code page the file names itself still wins.
    EXPECT_EQ(textOf("{\\rtf1\\ansi\\ansicpg1253 \\'e1}"), QString::fromUtf8("α\r\n"));
    // An unknown name is refused and leaves the earlier setting in place.
    EXPECT_FALSE(rtf::setLegacyCodePage("no-such-page"));
    EXPECT_EQ(rtf::legacyCodePage(), "windows-1251");
    rtf::setLegacyCodePage(before);
}

// Every group holds one letter, so the letters a to h sit at positions 0 to 7. \fs counts half
// points, so \fs30 gives 15 pt. Text without \fs, and text after \plain, comes out at 12 pt. \cf1
// and \highlight2 index the colour table, where entry 0 is the empty entry before the first ';'.
TEST(RtfReader, CharacterFormats)
{
    QTextDocument doc;
    ASSERT_TRUE(rtf::readRtf("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}"
                             "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
                             "a{\\b\\i\\ul\\strike\\cf1\\highlight2\\super\\f1\\fs30 b}{\\sub c}{\\b\\b0 d}{\\ul\\ulnone e}"
                             "{\\plain f}{\\up6 g}{\\dn4 h}}",
                             &doc));
    QTextCharFormat a = formatAt(doc, 0);
    EXPECT_EQ(a.fontFamilies().toStringList(), QStringList{"Arial"});
    EXPECT_EQ(a.fontPointSize(), 12);
    EXPECT_NE(a.fontWeight(), QFont::Bold);
    QTextCharFormat b = formatAt(doc, 1);
    EXPECT_EQ(b.fontWeight(), QFont::Bold);
    EXPECT_TRUE(b.fontItalic());
    EXPECT_TRUE(b.fontUnderline());
    EXPECT_TRUE(b.fontStrikeOut());
    EXPECT_EQ(b.foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(b.background().color(), QColor(0, 0, 255));
    EXPECT_EQ(b.verticalAlignment(), QTextCharFormat::AlignSuperScript);
    EXPECT_EQ(b.fontFamilies().toStringList(), QStringList{"Courier New"});
    EXPECT_EQ(b.fontPointSize(), 15);
    EXPECT_EQ(formatAt(doc, 2).verticalAlignment(), QTextCharFormat::AlignSubScript);
    EXPECT_NE(formatAt(doc, 3).fontWeight(), QFont::Bold);
    EXPECT_FALSE(formatAt(doc, 4).fontUnderline());
    EXPECT_EQ(formatAt(doc, 5).fontPointSize(), 12);
    EXPECT_EQ(formatAt(doc, 6).verticalAlignment(), QTextCharFormat::AlignSuperScript);
    EXPECT_EQ(formatAt(doc, 7).verticalAlignment(), QTextCharFormat::AlignSubScript);
}

// Lengths come out at one unit per 15 twips: \li300 gives 20, \fi-150 gives -10, \sb60 gives 4 and
// \tx1500 gives 100. \sl360\slmult1 is 360/240 of a line, so 150 percent. A negative \sl with
// \slmult0 is an exact height: -300 gives 20, fixed.
TEST(RtfReader, ParagraphFormats)
{
    QTextDocument doc;
    ASSERT_TRUE(rtf::readRtf("{\\rtf1{\\colortbl;\\red0\\green255\\blue0;}"
                             "\\pard\\qc\\li300\\ri150\\fi-150\\sb60\\sa120\\sl360\\slmult1\\tqr\\tx1500\\cbpat1 a\\par"
                             "\\pard\\qj\\sl-300\\slmult0 b\\par\\qr c\\par\\pard d}",
                             &doc));
    QTextBlockFormat a = doc.findBlockByNumber(0).blockFormat();
    EXPECT_EQ(a.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_DOUBLE_EQ(a.leftMargin(), 20);
    EXPECT_DOUBLE_EQ(a.rightMargin(), 10);
    EXPECT_DOUBLE_EQ(a.textIndent(), -10);
    EXPECT_DOUBLE_EQ(a.topMargin(), 4);
    EXPECT_DOUBLE_EQ(a.bottomMargin(), 8);
    EXPECT_EQ(a.lineHeightType(), QTextBlockFormat::ProportionalHeight);
    EXPECT_DOUBLE_EQ(a.lineHeight(), 150);
    ASSERT_EQ(a.tabPositions().size(), 1);
    EXPECT_DOUBLE_EQ(a.tabPositions()[0].position, 100);
    EXPECT_EQ(a.tabPositions()[0].type, QTextOption::RightTab);
    EXPECT_EQ(a.background().color(), QColor(0, 255, 0));
    QTextBlockFormat b = doc.findBlockByNumber(1).blockFormat();
    EXPECT_EQ(b.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    EXPECT_EQ(b.lineHeightType(), QTextBlockFormat::FixedHeight);
    EXPECT_DOUBLE_EQ(b.lineHeight(), 20);
    // Paragraph properties stay until \pard.
    EXPECT_EQ(doc.findBlockByNumber(2).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(doc.findBlockByNumber(3).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
}

// \ls1 reaches \listid7 through the override table. Its level 0 is decimal (\levelnfc0), and level
// 1 is lower alpha (\levelnfc4), with indent \ilvl + 1 = 2. "sub" lives in a separate QTextList,
// so "three" is item 3 of "one"'s list even though a plain paragraph comes between.
TEST(RtfReader, ListTableListsKeepTheirLevelsAndNumbering)
{
    QTextDocument doc;
    ASSERT_TRUE(rtf::readRtf(
        "{\\rtf1{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}"
        "{\\listlevel\\levelnfc4{\\leveltext\\'02\\'01.;}}\\listid7}"
        "{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01\\u9702 ?;}}\\listid8}}"
        "{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}{\\listoverride\\listid8\\ls2}}"
        "\\pard\\ls1 one\\par\\pard\\ls1\\ilvl1 sub\\par\\pard\\ls1 two\\par\\pard plain\\par\\pard\\ls1 three\\par"
        "\\pard\\ls2 circle\\par}",
        &doc));
    QTextList* one = doc.findBlockByNumber(0).textList();
    QTextList* sub = doc.findBlockByNumber(1).textList();
    ASSERT_TRUE(one && sub);
    EXPECT_EQ(one->format().style(), QTextListFormat::ListDecimal);
    EXPECT_EQ(sub->format().style(), QTextListFormat::ListLowerAlpha);
    EXPECT_EQ(sub->format().indent(), 2);
    EXPECT_EQ(doc.findBlockByNumber(2).textList(), one);
    EXPECT_EQ(doc.findBlockByNumber(3).textList(), nullptr);
    // The same list goes on after a paragraph outside it, as it does in word processors.
    EXPECT_EQ(doc.findBlockByNumber(4).textList(), one);
    EXPECT_EQ(one->itemText(doc.findBlockByNumber(4)), "3.");
    EXPECT_EQ(doc.findBlockByNumber(5).textList()->format().style(), QTextListFormat::ListCircle);
}

// Old \pn numbering holds like any paragraph property: "b" stays in the roman list until \pard
// ends it at "c". A later \pnlvlblt then starts a disc bullet list.
TEST(RtfReader, OldStyleParagraphNumbering)
{
    QTextDocument doc;
    ASSERT_TRUE(rtf::readRtf("{\\rtf1{\\*\\pn\\pnlvlbody\\pnucrm{\\pntxta.}}a\\par b\\par\\pard c\\par"
                             "{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}d\\par}",
                             &doc));
    QTextList* l = doc.findBlockByNumber(0).textList();
    ASSERT_TRUE(l);
    EXPECT_EQ(l->format().style(), QTextListFormat::ListUpperRoman);
    EXPECT_EQ(doc.findBlockByNumber(1).textList(), l);
    EXPECT_EQ(doc.findBlockByNumber(2).textList(), nullptr);
    ASSERT_TRUE(doc.findBlockByNumber(3).textList());
    EXPECT_EQ(doc.findBlockByNumber(3).textList()->format().style(), QTextListFormat::ListDisc);
}

// After reading, the plain text is "link here file x", so the three links start at 0, 5 and 10,
// and x is at 15. The \l switch turns into a "#part" fragment, and the \o tooltip is dropped. The
// doubled backslash escapes unwind to a single backslash in the path.
TEST(RtfReader, HyperlinkFields)
{
    QTextDocument doc;
    ASSERT_TRUE(rtf::readRtf("{\\rtf1 {\\field{\\*\\fldinst{HYPERLINK \"https://e.x/a b\"}}{\\fldrslt{\\ul link}}}"
                             " {\\field{\\*\\fldinst HYPERLINK  \\\\l \"part\" }{\\fldrslt here}}"
                             " {\\field{\\*\\fldinst HYPERLINK \"C:\\\\\\\\dir\\\\\\\\f.txt\" \\\\o \"tip\"}{\\fldrslt file}} x}",
                             &doc));
    EXPECT_EQ(doc.toPlainText(), "link here file x");
    EXPECT_EQ(formatAt(doc, 0).anchorHref(), "https://e.x/a b");
    EXPECT_TRUE(formatAt(doc, 0).fontUnderline());
    EXPECT_EQ(formatAt(doc, 5).anchorHref(), "#part");
    EXPECT_EQ(formatAt(doc, 10).anchorHref(), "C:\\dir\\f.txt");
    EXPECT_FALSE(formatAt(doc, 15).isAnchor());
}

// The table begins in the second block, so the cursor first steps one block down to reach it.
TEST(RtfReader, LibreOfficeTableKeepsItsMergedCells)
{
    QFile f(VARDELLE_TEST_DATA_DIR "/rtf/corpus/lo-table.rtf");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QTextDocument doc;
    ASSERT_TRUE(rtf::readRtf(f.readAll(), &doc));
    QTextCursor c(&doc);
    c.movePosition(QTextCursor::NextBlock);
    QTextTable* t = c.currentTable();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->rows(), 3);
    EXPECT_EQ(t->columns(), 3);
    EXPECT_EQ(t->cellAt(0, 0).columnSpan(), 2);
    EXPECT_EQ(t->cellAt(1, 0).rowSpan(), 2);
    EXPECT_EQ(t->cellAt(2, 2).firstCursorPosition().block().text(), "c3 bold");
}

TEST(RtfReader, RowsWithDifferentCellEdgesShareOneGrid)
{
    // Row 1 has edges 1000, 3000; row 2 has 1000, 2000, 3000: the first row's second cell covers two columns.
    QTextDocument doc;
    ASSERT_TRUE(rtf::readRtf("{\\rtf1\\trowd\\cellx1000\\cellx3000\\intbl a\\cell wide\\cell\\row"
                             "\\trowd\\cellx1000\\cellx2000\\cellx3000\\intbl b\\cell c\\cell d\\cell\\row"
                             "\\pard after\\par}",
                             &doc));
    QTextCursor c(&doc);
    c.movePosition(QTextCursor::NextBlock);
    QTextTable* t = c.currentTable();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->columns(), 3);
    EXPECT_EQ(t->cellAt(0, 1).columnSpan(), 2);
    EXPECT_EQ(t->cellAt(0, 1).firstCursorPosition().block().text(), "wide");
    // Cells join with tabs and rows end with CR LF. The spanned "wide" cell appears once, so the
    // first row has two fields on a three-column grid.
    EXPECT_EQ(rtf::plainText(&doc, 0), "a\twide\r\nb\tc\td\r\nafter\r\n");
}

TEST(RtfReader, MergedCellsAboveNewColumnsKeepTheTableWhole)
{
    // Cells merged down, then rows whose edges split and add columns: Qt's own column insertion
    // below merged cells used to leave the table with holes, which later table operations read past.
    QTextDocument doc;
    ASSERT_TRUE(rtf::readRtf("{\\rtf1"
                             "\\trowd\\cellx1000\\clmgf\\cellx2500\\intbl t00\\cell t01\\cell \\row"
                             "\\trowd\\clvmrg\\cellx500\\intbl t10\\cell \\row"
                             "\\trowd\\clvmrg\\cellx2500\\intbl t20\\cell \\row"
                             "\\trowd\\cellx500\\clvmrg\\cellx1000\\clmgf\\cellx1500\\intbl t30\\cell t31\\cell t32\\cell \\row}",
                             &doc));
    // Writing the document and reading it back has to give a sound table as well, so the writer's
    // output of this layout is checked too.
    EXPECT_TRUE(rtf::tablesAreSound(&doc));
    const QString text = rtf::plainText(&doc, 0);
    for (const char* cell : {"t00", "t01", "t10", "t20", "t30", "t31", "t32"})
        EXPECT_TRUE(text.contains(QLatin1String(cell))) << cell;
    QTextDocument again;
    ASSERT_TRUE(rtf::readRtf(rtf::writeRtf(&doc), &again));
    EXPECT_TRUE(rtf::tablesAreSound(&again));
}

TEST(RtfReader, TablesOfMixedMergesAndEdgesAlwaysHaveASoundLayout)
{
    // Generated tables: rows of one to three cells on a few edges, with every kind of merge mark and
    // sometimes more cells than the row defines. Each must give a table Qt can go on working with.
    std::mt19937 random(7);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // The empty string fills three of the eight slots, so on average three edges in eight get no
    // merge mark, and \clvmrg comes up twice as often as the other marks.
    const char* marks[] = {"", "", "", "\\clvmgf", "\\clvmrg", "\\clvmrg", "\\clmgf", "\\clmrg"};
    for (int n = 0; n < 400; ++n) {
        QByteArray rtf = "{\\rtf1";
        const int rows = 2 + pick(3);
        for (int r = 0; r < rows; ++r) {
            std::vector<int> edges = {500, 1000, 1500, 2000, 2500};
            std::shuffle(edges.begin(), edges.end(), random);
            // This keeps one to three distinct edges out of the five and sorts them, so the \cellx
            // values rise across the row.
            edges.resize(static_cast<size_t>(1 + pick(3)));
            std::sort(edges.begin(), edges.end());
            rtf += "\\trowd";
            for (int e : edges)
                rtf += QByteArray(marks[pick(8)]) + "\\cellx" + QByteArray::number(e);
            rtf += "\\intbl ";
            // In two draws out of five, up to two cells beyond the row's edges are added, to test
            // cells the row does not define.
            const int cells = static_cast<int>(edges.size()) + (pick(5) < 2 ? pick(3) : 0);
            for (int c = 0; c < cells; ++c)
                rtf += "t" + QByteArray::number(r) + QByteArray::number(c) + "\\cell ";
            rtf += "\\row ";
        }
        rtf += "}";
        QTextDocument doc;
        // The result of the read is ignored; only the soundness of the layout is checked.
        rtf::readRtf(rtf, &doc);
        ASSERT_TRUE(rtf::tablesAreSound(&doc)) << rtf.constData();
    }
}

TEST(RtfReader, CellsBeyondTheRowDefinitionGetColumns)
{
    // There is no \trowd at all, so the three cells have no edges. They still become columns,
    // joined by tabs.
    EXPECT_EQ(textOf("{\\rtf1\\intbl a\\cell b\\cell c\\cell\\row\\pard x}"), "a\tb\tc\r\nx\r\n");
}

TEST(RtfReader, PicturesFromHexAndBinaryData)
{
    // A 1x1 PNG, once as hex and once as \bin data.
    const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000000010000000108020000009077"
                                               "53de0000000c4944415408d763f8cfc000000301010018dd8db00000000049454e"
                                               "44ae426082");
    // \picwgoal300 and \pichgoal150 become a 20 by 10 size at 15 twips a unit. After \bin the
    // count gives the length of the raw bytes, which follow one delimiter space.
    QByteArray rtfBytes = "{\\rtf1{\\pict\\pngblip\\picwgoal300\\pichgoal150 " + png.toHex() + "}x{\\pict\\pngblip\\bin"
                        + QByteArray::number(png.size()) + " " + png + "}}";
    QTextDocument doc;
    ASSERT_TRUE(rtf::readRtf(rtfBytes, &doc));
    QTextCursor c(&doc);
    // The content is image, "x", image. Position 1 reads the first image at 0, and position 3
    // reads the second at 2.
    c.setPosition(1);
    QTextImageFormat first = c.charFormat().toImageFormat();
    ASSERT_TRUE(first.isValid());
    EXPECT_DOUBLE_EQ(first.width(), 20);
    EXPECT_DOUBLE_EQ(first.height(), 10);
    EXPECT_EQ(first.property(rtf::PictureBytes).toByteArray(), png);
    c.setPosition(3);
    EXPECT_EQ(c.charFormat().toImageFormat().property(rtf::PictureBytes).toByteArray(), png);
    // The decoded image is stored as a document resource under the format's name, and that is how
    // it is found here.
    QImage img = doc.resource(QTextDocument::ImageResource, QUrl(first.name())).value<QImage>();
    EXPECT_EQ(img.size(), QSize(1, 1));
}

TEST(RtfReader, HostileInputStaysBounded)
{
    // Each of these once crashed, hung or ate memory in readers of this kind; all must simply end.
    const QByteArray cases[] = {
        "{\\rtf1 " + QByteArray(200000, '{') + "deep" + QByteArray(200000, '}') + "}",
        "{\\rtf1 " + QByteArray(100000, '}'),
        "{\\rtf1\\bin2000000000 }",
        "{\\rtf1{\\pict\\emfblip\\picw2147483647\\pich2147483647\\picscalex10000 00}}",
        "{\\rtf1\\fs999999999 big\\li-2147483648 x\\u99999999999 y}",
        "{\\rtf1\\trowd" + QByteArray("\\cellx100").repeated(5000) + "\\intbl a\\cell\\row}",
        "{\\rtf1" + QByteArray("\\intbl x\\cell").repeated(2000) + "}",
        "{\\rtf1" + QByteArray("\\'").repeated(100000) + "}",
        "{\\rtf1\\uc2147483647\\u65 abc}",
    };
    // There are no assertions: the test passes when every read and every exerciseCodec call
    // returns.
    for (const QByteArray& bytes : cases) {
        QTextDocument doc;
        rtf::readRtf(bytes, &doc);
        rtf::exerciseCodec(bytes);
    }
}

TEST(RtfReader, VeryLongListsAndTablesKeepTheirText)
{
    // Qt's lists and tables grow slower than their length; past a limit far above any note the
    // reader gives plain paragraphs, so a crafted file cannot stall the search.
    QTextDocument doc;
    ASSERT_TRUE(rtf::readRtf("{\\rtf1" + QByteArray("\\pard\\ls1 item\\par").repeated(2500) + "}", &doc));
    // All 2500 paragraphs are kept, but the last one has no list, so the list limit falls below
    // 2500 items.
    EXPECT_EQ(doc.blockCount(), 2500);
    EXPECT_TRUE(doc.findBlockByNumber(0).textList());
    EXPECT_FALSE(doc.findBlockByNumber(2499).textList());
    EXPECT_EQ(doc.findBlockByNumber(2499).text(), "item");

    QByteArray cells;
    for (int c = 1; c <= 10; ++c)
        cells += "\\cellx" + QByteArray::number(c * 500);
    QTextDocument table;
    // The ten-cell row, repeated 6000 times, forms one table at first. Past the limit the rows
    // become plain paragraphs.
    ASSERT_TRUE(rtf::readRtf("{\\rtf1\\trowd" + cells + QByteArray("\\intbl c\\cell").repeated(10).append("\\row").repeated(6000)
                                 + "\\pard end\\par}",
                             &table));
    const QStringList lines = rtf::plainText(&table, 0).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6001);
    EXPECT_EQ(lines[0], "c\tc\tc\tc\tc\tc\tc\tc\tc\tc");
    EXPECT_EQ(lines[5999], "c\tc\tc\tc\tc\tc\tc\tc\tc\tc\t");
    EXPECT_EQ(lines[6000], "end");
    QTextCursor c(&table);
    c.movePosition(QTextCursor::NextBlock);
    ASSERT_TRUE(c.currentTable());
    // Only the first 2000 rows stay in the table.
    EXPECT_EQ(c.currentTable()->rows(), 2000);
}
