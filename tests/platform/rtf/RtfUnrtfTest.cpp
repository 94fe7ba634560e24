// Our RTF opens in another reader: unrtf --text on what we write gives the words of our plain text.
#include "platform/rtf/Rtf.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <functional>

namespace {

// unrtf's text output after its header (ISO 8859-1 bytes, other characters as "?").
QString unrtfText(const QByteArray& rtfBytes)
{
    // Writes the RTF into a temporary folder and runs unrtf there with pictures left out, so only
    // text reaches stdout; the test fails if unrtf has not finished within 300000 ms.
    testing_support::TempDir dir;
    dir.write("note.rtf", rtfBytes);
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start("unrtf", {"--nopict", "--text", dir.file("note.rtf")});
    EXPECT_TRUE(p.waitForFinished(300000));
    // unrtf's text output is read as Latin-1, byte for byte.
    const QString out = QString::fromLatin1(p.readAllStandardOutput());
    // The dashed line ends unrtf's header; without it the whole output is kept.
    const qsizetype dashes = out.indexOf("-----------------\n");
    QString text = dashes < 0 ? out : out.mid(dashes + 18);
    // Notes of its own, such as "### picture data found, ...", run to the end of their line.
    text.remove(QRegularExpression("###[^\n]*"));
    return text;
}

// The words of a text as unrtf can show them: characters beyond ISO 8859-1 become "?" (one per
// UTF-16 unit, as our writer's fallback), list bullets are left out.
QString comparable(const QString& text)
{
    QString t;
    for (QChar c : text)
        t += c.unicode() > 0xFF ? QChar(u'?') : c;
    // Splitting on any whitespace run makes line breaks, tabs and paragraph spacing from either
    // side compare the same.
    QStringList words;
    for (const QString& w : t.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
        if (w != "\"" && w != "?")
            words << w;
    return words.join(' ');
}

// The base character format for every case; the bold run starts from it and changes weight, colour
// and size.
QTextCharFormat chars()
{
    QTextCharFormat f;
    f.setFontFamilies({"Arial"});
    f.setFontPointSize(11);
    return f;
}

// One document for the oracle: a name for the test instance and a function that fills an empty
// QTextDocument.
struct OracleCase
{
    const char* name;
    std::function<void(QTextDocument*)> build;
};

class RtfUnrtf : public ::testing::TestWithParam<OracleCase>
{
};

} // namespace

// Compares unrtf's reading of our RTF with our own plain text of the same document, both reduced
// by comparable().
TEST_P(RtfUnrtf, ShowsOurPlainText)
{
    QTextDocument doc;
    GetParam().build(&doc);
    const QString ours = comparable(rtf::plainText(&doc, 0));
    // An empty reference would let an empty unrtf output pass.
    ASSERT_FALSE(ours.isEmpty());
    EXPECT_EQ(comparable(unrtfText(rtf::writeRtf(&doc))).toStdString(), ours.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Documents, RtfUnrtf,
    ::testing::Values(
        OracleCase{"formattedParagraphs",
                   [](QTextDocument* doc) {
                       // Braces and a backslash in the text must come through as characters, and
                       // the accented letters stay within Latin-1.
                       QTextCursor c(doc);
                       c.insertText("Plain ", chars());
                       QTextCharFormat b = chars();
                       b.setFontWeight(QFont::Bold);
                       b.setForeground(Qt::red);
                       b.setFontPointSize(20);
                       c.insertText("bold red big", b);
                       c.insertText(QString::fromUtf8(" café naïve Größe {braces} back\\slash"), chars());
                       QTextBlockFormat centred;
                       centred.setAlignment(Qt::AlignHCenter);
                       centred.setLeftMargin(30);
                       c.insertBlock(centred);
                       c.insertText("centred and indented\twith a tab", chars());
                       c.insertBlock(QTextBlockFormat());
                       // A line separator inside one paragraph, compared as whitespace.
                       c.insertText(QString("line") + QChar(QChar::LineSeparator) + "break", chars());
                   }},
        OracleCase{"lists",
                   [](QTextDocument* doc) {
                       QTextCursor c(doc);
                       c.insertText("Shopping", chars());
                       // insertBlock() without a format carries the list on to the next item,
                       // while insertBlock(QTextBlockFormat()) ends the list before a new decimal
                       // one.
                       c.insertBlock();
                       QTextListFormat lf;
                       lf.setStyle(QTextListFormat::ListDisc);
                       c.createList(lf);
                       c.insertText("apples", chars());
                       c.insertBlock();
                       c.insertText("pears", chars());
                       c.insertBlock(QTextBlockFormat());
                       lf.setStyle(QTextListFormat::ListDecimal);
                       c.createList(lf);
                       c.insertText("first step", chars());
                       c.insertBlock();
                       c.insertText("second step", chars());
                   }},
        OracleCase{"tableWithMergedCells",
                   [](QTextDocument* doc) {
                       QTextCursor c(doc);
                       c.insertText("Before", chars());
                       QTextTable* table = c.insertTable(3, 3);
                       // Cell (0,1) stays empty so merging it into (0,0) adds no text of its own.
                       for (int r = 0; r < 3; ++r)
                           for (int col = 0; col < 3; ++col)
                               table->cellAt(r, col).firstCursorPosition().insertText(
                                   r == 0 && col == 1 ? "" : QString("cell%1%2").arg(r).arg(col), chars());
                       table->mergeCells(0, 0, 1, 2);
                       // Merges rows 1 and 2 of the last column into one cell.
                       table->mergeCells(1, 2, 2, 1);
                       // Moves out of the table so "After" goes into the block after it.
                       c = table->lastCursorPosition();
                       c.movePosition(QTextCursor::NextBlock);
                       c.insertText("After", chars());
                   }},
        OracleCase{"textBeyondLatin1",
                   [](QTextDocument* doc) {
                       // Cyrillic, Chinese and an emoji, none of them in Latin-1, so both sides
                       // show question marks.
                       QTextCursor(doc).insertText(QString::fromUtf8("Привет мир 中文 😀 end"), chars());
                   }},
        OracleCase{"picture",
                   [](QTextDocument* doc) {
                       QImage img(8, 8, QImage::Format_RGB32);
                       img.fill(Qt::green);
                       // The image is registered under the name the image format refers to.
                       doc->addResource(QTextDocument::ImageResource, QUrl("p"), img);
                       QTextCursor c(doc);
                       c.insertText("before ", chars());
                       QTextImageFormat f;
                       f.setName("p");
                       c.insertImage(f);
                       c.insertText(" after", chars());
                   }}),
    [](const ::testing::TestParamInfo<OracleCase>& test) { return std::string(test.param.name); });

// Checked against a fixed string instead of our plain text, since unrtf shows the field's target
// where our text has the link's words.
TEST(RtfUnrtfLinks, ShowsTheHyperlinkFieldWeWrite)
{
    // unrtf shows a HYPERLINK field as its quoted target: it read our field.
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText("see ", chars());
    QTextCharFormat link = chars();
    link.setAnchor(true);
    link.setAnchorHref("https://example.com/x?a=1&b=2");
    c.insertText("the site", link);
    c.insertText(" now", chars());
    EXPECT_EQ(comparable(unrtfText(rtf::writeRtf(&doc))).toStdString(), "see \"https://example.com/x?a=1&b=2\" now");
}
