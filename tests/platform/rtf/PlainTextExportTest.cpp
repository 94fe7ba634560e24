// Plain-text export: line width, CR LF line ends, lists, tables and pictures.
#include "platform/rtf/PlainTextExport.h"
#include "platform/rtf/Rtf.h"

#include <gtest/gtest.h>

#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

using rtf::PlainTextExport;

namespace {

// One line, a width, and the lines wrap() must give back.
struct WrapCase
{
    const char* line;
    int width;
    std::vector<const char*> lines;
};

class PlainTextWrap : public ::testing::TestWithParam<WrapCase>
{
};

} // namespace

TEST_P(PlainTextWrap, BreaksBetweenWords)
{
    QStringList expected;
    for (const char* l : GetParam().lines)
        expected << QString::fromUtf8(l);
    // Breaks happen at spaces. A word longer than the width is cut at the width, so "abcdefghijkl"
    // at width 5 gives "abcde" and "fghij", and "kl mn" still fits. A width of 0 or less never
    // wraps, and an empty line stays one empty line. Width counts characters, so the 11-letter
    // Cyrillic word fills a line of 12.
    EXPECT_EQ(PlainTextExport::wrap(QString::fromUtf8(GetParam().line), GetParam().width), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlainTextWrap,
    ::testing::Values(WrapCase{"short line", 30, {"short line"}},
                      WrapCase{"exactly ten", 11, {"exactly ten"}},
                      WrapCase{"one two three four", 9, {"one two", "three", "four"}},
                      WrapCase{"abcdefghijkl mn", 5, {"abcde", "fghij", "kl mn"}},
                      WrapCase{"no wrap when width is zero or less", 0, {"no wrap when width is zero or less"}},
                      WrapCase{"", 30, {""}},
                      WrapCase{"Напоминание о встрече завтра", 12, {"Напоминание", "о встрече", "завтра"}}));

TEST(PlainTextExport, EveryLineEndsWithCrLfTheLastToo)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText("first");
    c.insertBlock();
    c.insertBlock();
    // A line separator inside a paragraph becomes CR LF too. An empty document still gives one CR
    // LF.
    c.insertText(QString("third") + QChar(QChar::LineSeparator) + "still third");
    EXPECT_EQ(PlainTextExport::toText(&doc, 500), "first\r\n\r\nthird\r\nstill third\r\n");
    QTextDocument empty;
    EXPECT_EQ(PlainTextExport::toText(&empty, 500), "\r\n");
}

TEST(PlainTextExport, ReminderWidthBreaksLongParagraphs)
{
    QTextDocument doc;
    QTextCursor(&doc).insertText("Call the garage about the winter tyres before Friday");
    // "Call the garage about the" has 25 characters. Adding " winter" would make 32, more than 30,
    // so the break comes there.
    EXPECT_EQ(PlainTextExport::toText(&doc, 30), "Call the garage about the\r\nwinter tyres before Friday\r\n");
}

TEST(PlainTextExport, ListsTablesAndPictures)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText("Intro ");
    // The picture adds no text and leaves the two spaces around it.
    c.insertImage(QImage(4, 4, QImage::Format_RGB32));
    c.insertText(" end");
    c.insertBlock();
    QTextListFormat lf;
    lf.setStyle(QTextListFormat::ListDecimal);
    c.createList(lf);
    c.insertText("one");
    c.insertBlock();
    c.insertText("two");
    // A block with a default format leaves the list, and a new list then starts with another
    // style.
    c.insertBlock(QTextBlockFormat());
    lf.setStyle(QTextListFormat::ListDisc);
    c.createList(lf);
    c.insertText("dot");
    c.insertBlock(QTextBlockFormat());
    QTextTable* t = c.insertTable(2, 3);
    t->cellAt(0, 0).firstCursorPosition().insertText("a");
    t->cellAt(0, 2).firstCursorPosition().insertText("c");
    QTextCursor cell = t->cellAt(1, 1).firstCursorPosition();
    cell.insertText("two");
    cell.insertBlock();
    cell.insertText("lines");
    // Each row is one line, with cells joined by tabs. The merged first cell counts once, and the
    // two paragraphs of a cell are joined by a space.
    t->mergeCells(0, 0, 1, 2);
    EXPECT_EQ(PlainTextExport::toText(&doc, 500).toStdString(),
              "Intro  end\r\n1. one\r\n2. two\r\n\u2022 dot\r\n\r\na\tc\r\n\ttwo lines\t\r\n\r\n");
}

TEST(PlainTextExport, OfRtfBytes)
{
    // A paragraph mark becomes CR LF, and the text ends with one.
    EXPECT_EQ(rtf::rtfToPlainText("{\\rtf1 a\\par b}", 500), "a\r\nb\r\n");
    // Bytes that are not RTF give one empty line, not an error.
    EXPECT_EQ(rtf::rtfToPlainText("\x13\x99 ciphertext", 500), "\r\n");
    // A picture group gives no text, so "a" and "b" join.
    EXPECT_EQ(rtf::rtfToPlainText("{\\rtf1 a{\\pict\\pngblip 89504e47}b\\par c}", 500), "ab\r\nc\r\n");
}
