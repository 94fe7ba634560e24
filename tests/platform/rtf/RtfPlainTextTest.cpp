// The one-pass plain text gives the very text of the document reader and its export, or leaves
// the RTF to them; the document path is the reference throughout.
#include "platform/rtf/Rtf.h"
#include "platform/rtf/RtfPlainText.h"
#include "platform/rtf/RtfReader.h"

#include "TestConfig.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTextDocument>

namespace {

// The text through the document: the reader, then the plain-text export.
QString throughDocument(const QByteArray& rtf, int lineWidth)
{
    QTextDocument doc;
    rtf::RtfReader reader;
    reader.setTextOnly(true);
    reader.read(rtf, &doc);
    return rtf::plainText(&doc, lineWidth);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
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
    const QByteArray rtf(GetParam().rtf);
    for (int width : {500, 12}) {
        const std::optional<QString> text = rtf::RtfPlainText::convert(rtf, width);
        ASSERT_TRUE(text.has_value()) << "the pass should read this itself";
        EXPECT_EQ(text->toStdString(), throughDocument(rtf, width).toStdString()) << "width " << width;
    }
}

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

INSTANTIATE_TEST_SUITE_P(Parts, OnePass, ::testing::ValuesIn(kParts),
                         [](const auto& test) { return std::string(test.param.name); });

// Tables, lists, fields and pictures are left to the document reader.
TEST(OnePass, LeavesTablesListsFieldsAndPicturesToTheReader)
{
    for (const char* rtf :
         {"{\\rtf1 \\trowd\\cellx1000 a\\cell\\row}", "{\\rtf1 {\\pntext 1.}\\pn\\pnlvlbody\\pndec one\\par}",
          "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}}", "{\\rtf1 {\\pict\\pngblip 89504e47}}",
          "{\\rtf1 a\\u10?b}", "{\\rtf1 {\\bkmkstart mark}text}", "{\\rtf1 \\ls1\\ilvl0 item\\par}", "not rtf at all"})
        EXPECT_FALSE(rtf::RtfPlainText::convert(rtf, 500).has_value()) << rtf;
}

// Over every RTF file the tests hold (the corpus of other programs' files, the fuzzers' inputs) and
// over what our own writer makes of them: where the pass answers, it answers what the document does.
TEST(OnePass, AgreesWithTheDocumentOverTheCorpora)
{
    QStringList files;
    for (const QString& dir : {QStringLiteral(VARDELLE_TEST_DATA_DIR "/rtf/corpus"),
                               QStringLiteral(VARDELLE_SOURCE_DIR "/fuzz/rtf/corpus"),
                               QStringLiteral(VARDELLE_TEST_DATA_DIR "/rtf")})
        for (const QString& name : QDir(dir).entryList(QDir::Files, QDir::Name))
            files << dir + QLatin1Char('/') + name;
    ASSERT_GT(files.size(), 20);
    int answered = 0;
    for (const QString& file : files) {
        const QByteArray bytes = readFile(file);
        QTextDocument doc;
        rtf::readRtf(bytes, &doc);
        for (const QByteArray& rtf : {bytes, rtf::writeRtf(&doc)}) {
            if (const std::optional<QString> text = rtf::RtfPlainText::convert(rtf, 500)) {
                ++answered;
                EXPECT_EQ(text->toStdString(), throughDocument(rtf, 500).toStdString()) << file.toStdString();
            }
        }
    }
    EXPECT_GT(answered, 10) << "the pass should read the plain notes among them";
}
