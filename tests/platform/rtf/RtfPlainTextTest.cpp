// The one-pass plain text gives the very text of the document reader and its export, or leaves
// the RTF to them; the document path is the reference throughout.
#include "platform/rtf/Rtf.h"
#include "platform/rtf/RtfPlainText.h"
#include "platform/rtf/RtfReader.h"

#include "TestConfig.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

namespace {

// The text through the document: the reader, then the plain-text export.
QString throughDocument(const QByteArray& rtf, int lineWidth)
{
    // The reference path: the document reader in text-only mode, then the plain-text export at the
    // same width.
    QTextDocument doc;
    rtf::RtfReader reader;
    reader.setTextOnly(true);
    reader.read(rtf, &doc);
    return rtf::plainText(&doc, lineWidth);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives empty bytes instead of failing the test.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Case {
    const char* name;
    const char* rtf;
};

class OnePass : public ::testing::TestWithParam<Case> {};

} // namespace

// Every part the pass reads itself gives the document's text, at two line widths.
TEST_P(OnePass, GivesTheDocumentsText)
{
    // Width 500 does not break these short texts, while 12 makes wrapping part of the comparison.
    const QByteArray rtf(GetParam().rtf);
    for (int width : {500, 12}) {
        const std::optional<QString> text = rtf::RtfPlainText::convert(rtf, width);
        // An empty optional means the pass declined and left the RTF to the reader. For these
        // cases it must answer itself.
        ASSERT_TRUE(text.has_value()) << "the pass should read this itself";
        EXPECT_EQ(text->toStdString(), throughDocument(rtf, width).toStdString()) << "width " << width;
    }
}

// Each case must be read by the pass itself: marks and breaks, code pages and Unicode with
// fallback bytes, hidden text, skipped destinations, escapes, binary data, unclosed groups and
// formatting words that add no text.
const Case kParts[] = {
        Case {"Empty", "{\\rtf1}"},
        Case {"Paragraphs", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 one\\par two\\par\\par three}"},
        Case {"TrailingParagraphMark", "{\\rtf1 one\\par}"},
        Case {"OnlyMarks", "{\\rtf1 \\par\\par\\page\\sect}"},
        Case {"Breaks", "{\\rtf1 \\page a\\page\\par b\\sect\\sect c}"},
        Case {"BytesBeforeAWord", "{\\rtf1 {\\v \\'e9\\v0 x\\'e8}\\'e0\\par\\'e1}"},
        Case {"LinesAndTabs", "{\\rtf1 a\\line b\\tab c\\par d}"},
        Case {"LongLineWrapped", "{\\rtf1 alpha beta gamma delta epsilon zeta eta theta iota kappa lambda}"},
        Case {"UnicodeAndStandIns", "{\\rtf1 caf\\u233?s {\\uc2 \\u8364\\'80\\'80 x}\\uc0\\u8212 y \\u-4064?}"},
        Case {"StandInsCutByAGroup", "{\\rtf1 a\\u233{b}c}"},
        Case {"CodePages", "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 A;}{\\f1\\fcharset161 G;}}"
                           "\\f0 \\'cf\\'f0\\'e8 {\\f1 \\'e1\\'e5} plain \\'e9}"},
        Case {"DoubleByte", "{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0\\'82\\'a2 end}"},
        Case {"HiddenText", "{\\rtf1 shown {\\v hidden\\par still hidden} {\\v\\plain back} \\v no\\v0 yes}"},
        Case {"SkippedGroups", "{\\rtf1{\\*\\generator Writer;}{\\stylesheet{\\s1 Heading;}}{\\info{\\title T}}"
                               "{\\colortbl;\\red1\\green2\\blue3;}{\\*\\unknown skipped}{\\header no} body}"},
        Case {"StarAfterText", "{\\rtf1 {\\* text\\foo gone} kept}"},
        Case {"EscapesAndSymbols", "{\\rtf1 \\{braces\\} and \\\\ \\~nb\\-soft\\_hard \\emdash\\endash\\bullet"
                                   "\\lquote\\rquote\\ldblquote\\rdblquote}"},
        Case {"Binary", "{\\rtf1 before \\bin3 abc after {\\*\\blob \\bin2 {}} end}"},
        Case {"UnicodeInFontNames", "{\\rtf1{\\fonttbl{\\f0 \\u20013?\\u25991?;}}\\f0 text}"},
        Case {"UnclosedGroups", "{\\rtf1 open {\\b group"},
        Case {"FormattingWords", "{\\rtf1\\pard\\qc\\li720\\fi-360\\sb120\\sa120\\sl276\\slmult1\\tx720 {\\b bold}"
                                 " {\\i\\ul under\\ulnone} {\\cf1\\highlight2 colour}\\par\\pard next}"},
};

// The case names become the test names, so each must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(Parts, OnePass, ::testing::ValuesIn(kParts),
                         [](const auto& test) { return std::string(test.param.name); });

// Small tables, lists and fields: the pass reads them itself and gives the document's text.
const Case kStructures[] = {
        Case {"CellsOutsideATable", "{\\rtf1 text\\par\\trowd\\cellx2000\\cellx4000 one\\cell two\\cell\\row\\pard after}"},
        Case {"Table", "{\\rtf1 before\\par\\trowd\\cellx2000\\cellx4000\\intbl a\\cell b\\cell\\row"
                       "\\trowd\\cellx2000\\cellx4000\\intbl c\\cell d\\cell\\row\\pard after\\par}"},
        Case {"TableFirst", "{\\rtf1\\trowd\\cellx1000\\intbl x\\cell\\row\\pard}"},
        Case {"TableAfterTextWithoutMark", "{\\rtf1 text\\trowd\\cellx1000\\intbl x\\cell\\row\\pard\\par y}"},
        Case {"TableAtTheEnd", "{\\rtf1 a\\par\\trowd\\cellx1000\\cellx2000\\intbl x\\cell\\row}"},
        Case {"ParagraphsInACell", "{\\rtf1\\trowd\\cellx1000\\cellx2000\\intbl one\\par two\\line three\\cell"
                                   "\\par\\cell\\row\\pard}"},
        Case {"RowWithFewerCells", "{\\rtf1\\trowd\\cellx1000\\cellx2000\\cellx3000\\intbl a\\cell b\\cell c\\cell\\row"
                                   "\\trowd\\cellx1000\\cellx2000\\intbl d\\cell\\row\\pard end}"},
        Case {"TwoTables", "{\\rtf1\\trowd\\cellx1000\\intbl a\\cell\\row\\pard between\\par"
                           "\\trowd\\cellx500\\cellx900\\intbl b\\cell c\\cell\\row\\pard\\par}"},
        Case {"NestedCellWords", "{\\rtf1\\trowd\\cellx1000\\intbl a\\nestcell b\\nestrow c\\cell\\row\\pard}"},
        Case {"HiddenCellText", "{\\rtf1\\trowd\\cellx1000\\cellx2000\\intbl {\\v gone\\cell}shown\\cell\\row\\pard}"},
        Case {"Field", "{\\rtf1 see {\\field{\\*\\fldinst HYPERLINK \"http://x/\"}{\\fldrslt the \\b link}} here}"},
        Case {"FieldInstructionOnly", "{\\rtf1 a{\\field{\\*\\fldinst PAGE \\u233? \\par}}b}"},
        Case {"FieldInATable", "{\\rtf1\\trowd\\cellx1000\\intbl {\\field{\\*\\fldinst X}{\\fldrslt r}}\\cell\\row\\pard}"},
        Case {"Bookmark", "{\\rtf1 {\\*\\bkmkstart mark}text{\\*\\bkmkend mark} more}"},
        Case {"OldStyleNumbers", "{\\rtf1{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}one\\par"
                                 "{\\pntext 2.\\tab}two\\par\\pard after\\par}"},
        Case {"OldStyleBullets", "{\\rtf1{\\*\\pn\\pnlvlblt{\\pntxtb \\'b7}}a\\par b\\par\\pard c}"},
        Case {"OldStyleRomanThenLetters", "{\\rtf1{\\*\\pn\\pnlvlbody\\pnucrm}a\\par b\\par"
                                          "{\\*\\pn\\pnlvlbody\\pnlcltr}c\\par\\pard d}"},
        Case {"ListTable", "{\\rtf1{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat3"
                           "{\\leveltext\\'02\\'00);}{\\levelnumbers\\'01;}}{\\listlevel\\levelnfc4{\\leveltext\\'02\\'01.;}}"
                           "{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}}\\listid7}}"
                           "{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}}"
                           "{\\listtext 3)\\tab}\\ls1 one\\par\\ls1\\ilvl1 sub\\par sub2\\par\\ilvl2 dot\\par"
                           "\\ilvl0 two\\par\\ilvl1 again\\par\\pard plain\\par}"},
        Case {"ListLevelFormats", "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc22{\\leveltext\\'02\\'00.;}}"
                                  "{\\listlevel\\levelnfc255{\\leveltext\\'00;}}{\\listlevel\\levelnfc2{\\leveltext\\'03(\\'02);}}"
                                  "\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1\\ls2}}"
                                  "\\ls2 a\\par b\\par\\ilvl1 c\\par\\ilvl2 d\\par e\\par}"},
        Case {"ListWithoutDefinition", "{\\rtf1\\ls5 a\\par b\\par\\pard c\\par\\ls5 d}"},
        Case {"ListItemsAfterPlainParagraphs", "{\\rtf1 x\\par\\ls1 a\\par\\pard y\\par\\ls1 b\\par}"},
};

// Uses the same test as the parts above, instantiated with the table, list and field cases.
INSTANTIATE_TEST_SUITE_P(Structures, OnePass, ::testing::ValuesIn(kStructures),
                         [](const auto& test) { return std::string(test.param.name); });

// Pictures, footnotes, merged or uneven table cells, and lists beside tables are left to the document reader.
TEST(OnePass, LeavesPicturesMergesAndMixturesToTheReader)
{
    // Each input must give an empty optional, leaving it to the reader. They are a picture, a
    // control character, a footnote, merged cells, more cells than cell boundaries, rows with
    // different boundaries, \intbl without a row definition, a list next to a table or inside one,
    // and bytes that are not RTF.
    for (const char* rtf :
         {"{\\rtf1 {\\pict\\pngblip 89504e47}}", "{\\rtf1 a\\u10?b}", "{\\rtf1 a{\\footnote b}}",
          "{\\rtf1\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\intbl a\\cell\\cell\\row}",
          "{\\rtf1\\trowd\\cellx1000\\intbl a\\cell b\\cell\\row}",
          "{\\rtf1\\trowd\\cellx1000\\intbl a\\cell\\row\\trowd\\cellx500\\cellx1000\\intbl b\\cell\\row}",
          "{\\rtf1\\intbl a\\cell\\row}",
          "{\\rtf1\\ls1 a\\par\\pard\\trowd\\cellx1000\\intbl b\\cell\\row}",
          "{\\rtf1\\trowd\\cellx1000\\intbl\\ls1 b\\cell\\row}", "not rtf at all"})
        EXPECT_FALSE(rtf::RtfPlainText::convert(rtf, 500).has_value()) << rtf;
}

// Over every RTF file the tests hold (the corpus of other programs' files, the fuzzers' inputs) and
// over what our own writer makes of them: where the pass answers, it answers what the document does.
TEST(OnePass, AgreesWithTheDocumentOverTheCorpora)
{
    // No name filter is used, so every file in the five folders is read, RTF or not.
    QStringList files;
    for (const QString& dir : {QStringLiteral(VARDELLE_TEST_DATA_DIR "/rtf/corpus"),
                               QStringLiteral(VARDELLE_TEST_DATA_DIR "/rtf/faults"),
                               QStringLiteral(VARDELLE_SOURCE_DIR "/fuzz/rtf/corpus"),
                               QStringLiteral(VARDELLE_SOURCE_DIR "/fuzz/rtf/corpus/found"),
                               QStringLiteral(VARDELLE_TEST_DATA_DIR "/rtf")})
        for (const QString& name : QDir(dir).entryList(QDir::Files, QDir::Name))
            files << dir + QLatin1Char('/') + name;
    // Stops the test if the data folders are missing, which would make the loop pass with nothing
    // checked.
    ASSERT_GT(files.size(), 20);
    int answered = 0;
    for (const QString& file : files) {
        const QByteArray bytes = readFile(file);
        QTextDocument doc;
        rtf::readRtf(bytes, &doc);
        // Each file is tried twice: as it is, and as our writer rewrites it after reading.
        for (const QByteArray& rtf : {bytes, rtf::writeRtf(&doc)}) {
            if (const std::optional<QString> text = rtf::RtfPlainText::convert(rtf, 500)) {
                ++answered;
                EXPECT_EQ(text->toStdString(), throughDocument(rtf, 500).toStdString()) << file.toStdString();
            }
        }
    }
    // More than 10 answers are required, so a pass that always declines cannot succeed here.
    EXPECT_GT(answered, 10) << "the pass should read the plain notes among them";
}

// Documents strung together at random from the pieces of paragraphs, tables, lists and fields, in
// orders no program writes: where the pass answers, it answers what the document does.
TEST(OnePass, AgreesWithTheDocumentOverRandomMixtures)
{
    // Defines list 1 with three levels, a number, a bullet and a third starting at 4, and maps
    // \ls1 to it. \ls2 among the pieces has no definition.
    const char* header = "{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}"
                         "{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}}{\\listlevel\\levelnfc2\\levelstartat4"
                         "{\\leveltext\\'02\\'02);}}\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}";
    // The pieces include single braces, so groups may stay unbalanced. \par, \intbl and \cell
    // appear twice each, which makes them twice as likely to be drawn.
    const char* pieces[] = {
        "a", "b c", " word ", "\\par ", "\\par ", "\\line ", "\\tab ", "\\page ", "\\pard ", "\\intbl ", "\\intbl ",
        "\\cell ", "\\cell ", "\\row ", "\\trowd\\cellx1000\\cellx2000 ", "\\trowd\\cellx1000 ", "\\nestcell ",
        "\\nestrow ", "{\\field{\\*\\fldinst X \\par}{\\fldrslt r}}", "\\ls1 ", "\\ls2 ", "\\ilvl1 ", "\\ilvl0 ",
        "\\ilvl2 ", "{\\*\\pn\\pnlvlbody\\pndec}", "{\\*\\pn\\pnlvlblt}", "{\\*\\pn\\pnlvlbody\\pnucltr}", "{\\v h}",
        "\\v ", "\\v0 ", "{", "}", "\\'e9", "\\u8364?", "{\\listtext 1.\\tab}", "\\sect ", "{\\*\\bkmkstart m}",
    };
    // A linear congruential generator with a fixed seed makes the same 4000 documents on every
    // run. Each draw takes the upper bits of the seed modulo n.
    quint32 seed = 12345;
    auto next = [&seed](quint32 n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    int answered = 0;
    for (int doc = 0; doc < 4000; ++doc) {
        QByteArray rtf = "{\\rtf1\\ansi";
        // About half of the documents get the list definitions.
        if (next(2))
            rtf += header;
        // Each document has between 1 and 30 pieces.
        const int length = 1 + static_cast<int>(next(30));
        for (int i = 0; i < length; ++i)
            rtf += pieces[next(std::size(pieces))];
        rtf += "}";
        // Width 4 is narrower than most words, so breaks and cuts are exercised too.
        for (int width : {500, 4}) {
            if (const std::optional<QString> text = rtf::RtfPlainText::convert(rtf, width)) {
                ++answered;
                // ASSERT stops at the first disagreement and prints that document and its width.
                ASSERT_EQ(text->toStdString(), throughDocument(rtf, width).toStdString())
                    << rtf.toStdString() << " width " << width;
            }
        }
    }
    // More than 2000 of the 8000 conversions, 4000 documents at two widths each, must be answered
    // by the pass.
    EXPECT_GT(answered, 2000) << "the pass should read most of them itself";
}

// What the editor saves: a note with a table and lists, as our writer writes it, is read by the pass itself.
TEST(OnePass, ReadsTheTablesAndListsOurWriterWrites)
{
    QTextDocument tables;
    QTextCursor c(&tables);
    c.insertText(QStringLiteral("Before"));
    c.insertBlock();
    QTextTable* table = c.insertTable(2, 3);
    // The six texts fill the 2 by 3 table row by row: i / 3 gives the row and i % 3 the column.
    // One cell stays empty and one holds é.
    const char* cells[] = {"a", "b b", "", "c", "d\xC3\xA9", "e"};
    for (int i = 0; i < 6; ++i)
        table->cellAt(i / 3, i % 3).firstCursorPosition().insertText(QString::fromUtf8(cells[i]));
    // Cell (1, 1) gets a second paragraph, "second".
    table->cellAt(1, 1).lastCursorPosition().insertBlock();
    table->cellAt(1, 1).lastCursorPosition().insertText(QStringLiteral("second"));
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral("After"));

    QTextDocument lists;
    QTextCursor l(&lists);
    l.insertText(QStringLiteral("Steps"));
    // Three lists follow "Steps", each with a different style and three items.
    for (QTextListFormat::Style style : {QTextListFormat::ListDecimal, QTextListFormat::ListDisc,
                                         QTextListFormat::ListUpperRoman}) {
        l.insertBlock();
        QTextListFormat f;
        f.setStyle(style);
        l.createList(f);
        for (const char* item : {"one", "two", "three"}) {
            l.insertText(QString::fromLatin1(item));
            l.insertBlock();
        }
        l.insertText(QStringLiteral("end"));
        // The block after the last item takes a plain format and is then removed from its list, so
        // "end" is an ordinary paragraph between the lists.
        QTextBlockFormat plain;
        l.setBlockFormat(plain);
        if (QTextList* list = l.block().textList())
            list->remove(l.block());
    }

    for (const QTextDocument* doc : {&tables, &lists}) {
        const QByteArray rtf = rtf::writeRtf(doc);
        const std::optional<QString> text = rtf::RtfPlainText::convert(rtf, 500);
        ASSERT_TRUE(text.has_value()) << rtf.toStdString();
        EXPECT_EQ(text->toStdString(), throughDocument(rtf, 500).toStdString());
        // The pass must also match the export of the document that was written, so the writer
        // loses no text on the way.
        EXPECT_EQ(text->toStdString(), rtf::plainText(doc, 500).toStdString());
    }
}
