// The note editor widget: RTF in memory, links typed and followed, pasting, pictures and files.
#include "DocumentDump.h"

#include "platform/rtf/NoteEditor.h"
#include "platform/rtf/Rtf.h"
#include "platform/rtf/RtfFormat.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>

using rtf::NoteEditor;
using rtftest::DocumentDump;

namespace {

// Encodes the image into memory in the given format. The save result is not checked, so a format
// that cannot be written gives empty bytes.
QByteArray encode(const QImage& img, const char* format)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return bytes;
}

// A small image of a single colour, so its JPEG and BMP encodings stay short.
QImage picture()
{
    QImage img(12, 6, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    return img;
}

// An editor with the text and a link "link" to https://e.x at its end.
void typeLinkAtEnd(NoteEditor* e)
{
    e->insertTextAtCaret("see ");
    // The link format is derived from the current character format. It is set again as the current
    // format once the caret is at the end, so the next key typed lands at the end of a link.
    QTextCharFormat f = e->hyperlinkVariant(e->currentCharFormat());
    f.setAnchorHref("https://e.x");
    e->textCursor().insertText("link", f);
    e->moveCursor(QTextCursor::End);
    e->setCurrentCharFormat(f);
}

// Makes the protected clipboard hooks public, so tests can call them with their own QMimeData and
// never touch the system clipboard.
class MimeEditor : public NoteEditor
{
public:
    using NoteEditor::createMimeDataFromSelection;
    using NoteEditor::insertFromMimeData;
};

} // namespace

TEST(NoteEditor, RtfInMemoryLoadsAndSaves)
{
    NoteEditor e;
    QString error;
    ASSERT_TRUE(e.loadRtf("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 Hello {\\b world}\\par second}", &error))
        << error.toStdString();
    // Loading leaves nothing to undo and the document unmodified, as if the note had just been
    // opened.
    EXPECT_FALSE(e.document()->isUndoAvailable());
    EXPECT_FALSE(e.document()->isModified());
    // plainText ends every paragraph with CR LF, the last one too.
    EXPECT_EQ(e.plainText(500), "Hello world\r\nsecond\r\n");
    const QByteArray saved = e.saveRtf();
    NoteEditor again;
    ASSERT_TRUE(again.loadRtf(saved));
    // Saving and loading again must give the same document dump.
    EXPECT_EQ(DocumentDump::of(again.document()), DocumentDump::of(e.document()));
}

TEST(NoteEditor, CiphertextIsRefusedAndLeavesTheEditorEmpty)
{
    NoteEditor e;
    e.insertTextAtCaret("previous note");
    QString error;
    // The bytes do not start as RTF. The load fails with a message, and the earlier text is
    // cleared as well, not kept.
    EXPECT_FALSE(e.loadRtf(QByteArray("\x9c\x11{\\rtf1 fake}\xff", 14), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(e.document()->isEmpty());
}

TEST(NoteEditor, ClearAndInsertText)
{
    NoteEditor e;
    e.insertTextAtCaret("abc");
    // clearDocument empties the text and also drops the undo history.
    e.clearDocument();
    EXPECT_TRUE(e.document()->isEmpty());
    EXPECT_FALSE(e.document()->isUndoAvailable());
    e.insertTextAtCaret("This record protected by password.");
    EXPECT_EQ(e.toPlainText(), "This record protected by password.");
}

TEST(NoteEditor, TabIsTypedIntoTheText)
{
    NoteEditor e;
    // The widget is shown so that the simulated key presses reach it.
    e.show();
    QTest::keyClick(&e, Qt::Key_A);
    // Tab inserts a tab character instead of moving the focus.
    QTest::keyClick(&e, Qt::Key_Tab);
    QTest::keyClick(&e, Qt::Key_B);
    EXPECT_EQ(e.toPlainText(), "a\tb");
}

TEST(NoteEditor, SpaceOrEnterAtTheEndOfALinkEndsIt)
{
    // Each key gets a fresh editor with the caret at the end of a link.
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        NoteEditor e;
        e.show();
        typeLinkAtEnd(&e);
        QTest::keyClick(&e, key);
        QTest::keyClicks(&e, "abc");
        QTextCursor c(e.document());
        c.movePosition(QTextCursor::End);
        // The letters typed after the key carry no anchor and not the link blue of (0, 0, 255).
        EXPECT_FALSE(c.charFormat().isAnchor()) << key;
        EXPECT_NE(c.charFormat().foreground().color(), QColor(0, 0, 255));
    }
}

TEST(NoteEditor, TypingInsideALinkKeepsIt)
{
    NoteEditor e;
    e.show();
    typeLinkAtEnd(&e);
    QTextCursor c = e.textCursor();
    // "see " takes positions 0 to 3 and "link" takes 4 to 7, so position 6 lies between "li" and
    // "nk".
    c.setPosition(6); // between "li" and "nk"
    e.setTextCursor(c);
    QTest::keyClick(&e, Qt::Key_Space);
    QTest::keyClicks(&e, "x");
    // After " x" is typed at 6, the x sits at index 7. charFormat at position 8 reads the
    // character before it, which is the typed x, and it still carries the link.
    c.setPosition(8);
    EXPECT_EQ(c.charFormat().anchorHref(), "https://e.x");
}

TEST(NoteEditor, ReadOnlyTypesNothing)
{
    NoteEditor e;
    e.show();
    e.insertTextAtCaret("text");
    e.setReadOnly(true);
    QTest::keyClicks(&e, "abc");
    EXPECT_EQ(e.toPlainText(), "text");
}

TEST(NoteEditor, CtrlClickHandsTheLinkToTheHook)
{
    NoteEditor e;
    e.resize(400, 200);
    e.show();
    // Waits until the window is on screen, so cursorRect gives coordinates where the mouse click
    // actually lands.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&e, 60000));
    typeLinkAtEnd(&e);
    QStringList opened;
    e.setLinkHandler([&](const QString& t) { opened << t; });
    QTextCursor c(e.document());
    c.setPosition(6);
    const QPoint at = e.cursorRect(c).center();
    // A plain click only moves the caret. Only the Ctrl+click below passes the href to the
    // handler.
    QTest::mouseClick(e.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(opened.isEmpty());
    QTest::mouseClick(e.viewport(), Qt::LeftButton, Qt::ControlModifier, at);
    EXPECT_EQ(opened, QStringList{"https://e.x"});
}

TEST(NoteEditor, ConvertingTheSelectionToLinksAndBack)
{
    NoteEditor e;
    e.insertTextAtCaret("one two");
    QTextCursor c = e.textCursor();
    c.setPosition(0);
    // Selects "one", positions 0 to 3.
    c.setPosition(3, QTextCursor::KeepAnchor);
    e.setTextCursor(c);
    // Kind 1 makes the selection a link to the given URL, blue and underlined. Kind 2 removes the
    // link and the underline. Kind 3 returns false.
    EXPECT_TRUE(e.convertSelection(1, "https://one.example"));
    QTextCursor probe(e.document());
    probe.setPosition(2);
    EXPECT_EQ(probe.charFormat().anchorHref(), "https://one.example");
    EXPECT_EQ(probe.charFormat().foreground().color(), QColor(0, 0, 255));
    EXPECT_TRUE(probe.charFormat().fontUnderline());
    EXPECT_TRUE(e.convertSelection(2));
    probe.setPosition(2);
    EXPECT_FALSE(probe.charFormat().isAnchor());
    EXPECT_FALSE(probe.charFormat().fontUnderline());
    EXPECT_FALSE(e.convertSelection(3));
}

TEST(NoteEditor, FontActionWithoutDialogChangesOnlyOneProperty)
{
    NoteEditor e;
    QTextCharFormat f;
    f.setFontFamilies({"Arial"});
    f.setFontPointSize(14);
    f.setFontWeight(QFont::Bold);
    e.textCursor().insertText("text", f);
    e.selectAll();
    // Only the family changes, and the size of 14 and the bold weight stay. applyFontSize below
    // likewise leaves the family alone.
    e.applyFontFamily("Courier New");
    QTextCursor c(e.document());
    c.setPosition(2);
    EXPECT_EQ(c.charFormat().fontFamilies().toStringList(), QStringList{"Courier New"});
    EXPECT_EQ(c.charFormat().fontPointSize(), 14);
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
    e.applyFontSize(20);
    c.setPosition(2);
    EXPECT_EQ(c.charFormat().fontPointSize(), 20);
    EXPECT_EQ(c.charFormat().fontFamilies().toStringList(), QStringList{"Courier New"});
}

TEST(NoteEditor, FontSizesForTheSizeBox)
{
    // The sizes come sorted. An unknown family still gets a non-empty list, so the size box is
    // never empty.
    const QList<int> sizes = NoteEditor::fontSizes("Arial");
    EXPECT_TRUE(sizes.contains(10));
    EXPECT_TRUE(sizes.contains(12));
    EXPECT_TRUE(std::is_sorted(sizes.begin(), sizes.end()));
    EXPECT_FALSE(NoteEditor::fontSizes("No Such Font Family").isEmpty());
}

TEST(NoteEditor, TextStylesOfTheStyleSheet)
{
    // The names are in index order 0 to 5, and textStyle(i) gives the format of the name at i.
    EXPECT_EQ(NoteEditor::textStyleNames(),
              (QStringList{"Normal text", "Heading", "Subheading", "Keywords", "Jump 1", "Jump 2"}));
    EXPECT_EQ(NoteEditor::textStyle(1).foreground().color(), QColor(0, 0, 255));
    EXPECT_EQ(NoteEditor::textStyle(2).foreground().color(), QColor(0, 0, 128));
    EXPECT_TRUE(NoteEditor::textStyle(3).fontItalic());
    EXPECT_TRUE(NoteEditor::textStyle(4).isAnchor());
    EXPECT_EQ(NoteEditor::textStyle(5).foreground().color(), QColor(0, 128, 0));
    EXPECT_EQ(NoteEditor::textStyle(0).fontFamilies().toStringList(), QStringList{"Arial"});
}

TEST(NoteEditor, PastedHtmlKeepsOnlyWhatRtfStores)
{
    MimeEditor e;
    QMimeData data;
    data.setHtml("<p style='letter-spacing:5px'>Hello <b>bold</b> <a href='https://x.example'>link</a>"
                 "<img src='https://remote.example/p.png'></p><table border=1><tr><td>c</td></tr></table>"
                 "<ul><li>item</li></ul><p style='text-indent:10px'>end</p>");
    // The HTML holds letter spacing, a remote image, a table, a list and an indent. What remains
    // after pasting is checked by the round trip below.
    e.insertFromMimeData(&data);
    EXPECT_TRUE(e.toPlainText().contains("Hello bold link"));
    // Writing and reading the result back changes nothing: nothing is left that RTF cannot hold.
    QTextDocument back;
    // If the pasted document kept anything RTF cannot store, writing and reading it back would
    // change the dump.
    ASSERT_TRUE(rtf::readRtf(e.saveRtf(), &back));
    EXPECT_EQ(DocumentDump::of(&back).toStdString(), DocumentDump::of(e.document()).toStdString());
}

TEST(NoteEditor, PastedRtfIsReadWithOurReader)
{
    MimeEditor e;
    e.insertTextAtCaret("A");
    QMimeData data;
    // Both RTF and plain text are offered. The result "Axbold" shows that the RTF was chosen and
    // read.
    data.setData("text/rtf", "{\\rtf1 x{\\b bold}}");
    data.setText("plain fallback");
    e.insertFromMimeData(&data);
    EXPECT_EQ(e.toPlainText(), "Axbold");
    QTextCursor c(e.document());
    // Position 4 reads the character at index 3, the "b" of "bold".
    c.setPosition(4);
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
}

TEST(NoteEditor, CopyOffersRtfWithThePictureBytes)
{
    MimeEditor e;
    const QByteArray jpeg = encode(picture(), "JPEG");
    ASSERT_TRUE(e.insertPicture(jpeg));
    e.insertTextAtCaret(" tail");
    e.selectAll();
    std::unique_ptr<QMimeData> data(e.createMimeDataFromSelection());
    ASSERT_TRUE(data->hasFormat("text/rtf"));
    // The first 64 hex digits, that is the first 32 bytes of the JPEG, appear in the RTF, so the
    // picture is stored as its own hex bytes.
    EXPECT_TRUE(data->data("text/rtf").contains(jpeg.toHex().left(64)));
    // Pasting it again gives a second picture with the same bytes and a name of its own.
    MimeEditor target;
    target.insertFromMimeData(data.get());
    target.moveCursor(QTextCursor::Start);
    QTextCursor c(target.document());
    // Position 1 reads the format of the character at index 0, which is the pasted picture.
    c.setPosition(1);
    const QTextImageFormat f = c.charFormat().toImageFormat();
    ASSERT_TRUE(f.isValid());
    EXPECT_EQ(f.property(rtf::PictureBytes).toByteArray(), jpeg);
    // The picture is also registered as an image resource of the document under its format name,
    // so it can be drawn.
    EXPECT_FALSE(target.document()->resource(QTextDocument::ImageResource, QUrl(f.name())).isNull());
}

TEST(NoteEditor, PicturesFromFiles)
{
    testing_support::TempDir dir;
    const QByteArray jpeg = encode(picture(), "JPEG");
    dir.write("p.jpg", jpeg);
    dir.write("p.bmp", encode(picture(), "BMP"));
    // A file named .png that holds text is refused with a message, and so is a file that does not
    // exist.
    dir.write("not-a-picture.png", "hello");
    NoteEditor e;
    ASSERT_TRUE(e.insertPictureFile(dir.file("p.jpg")));
    ASSERT_TRUE(e.insertPictureFile(dir.file("p.bmp")));
    QString error;
    EXPECT_FALSE(e.insertPictureFile(dir.file("not-a-picture.png"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(e.insertPictureFile(dir.file("missing.png"), &error));
    QTextCursor c(e.document());
    c.setPosition(1);
    // The JPEG is kept as a jpegblip with its bytes unchanged.
    EXPECT_EQ(c.charFormat().property(rtf::PictureKind).toString(), "jpegblip");
    EXPECT_EQ(c.charFormat().property(rtf::PictureBytes).toByteArray(), jpeg);
    c.setPosition(2);
    // The BMP is stored as a pngblip, and its bytes begin with the PNG signature.
    EXPECT_EQ(c.charFormat().property(rtf::PictureKind).toString(), "pngblip");
    EXPECT_TRUE(c.charFormat().property(rtf::PictureBytes).toByteArray().startsWith("\x89PNG"));
}

TEST(NoteEditor, InsertingRtfAndTextFiles)
{
    testing_support::TempDir dir;
    dir.write("a.rtf", "{\\rtf1 from {\\i rtf}}");
    // A UTF-8 file with CR LF line ends reads as é and a single paragraph break.
    dir.write("b.txt", "utf8 \xc3\xa9\r\nline");
    // This byte alone is not valid UTF-8, yet the expected text shows it read as é.
    dir.write("c.txt", "legacy \xe9");
    NoteEditor e;
    ASSERT_TRUE(e.insertDocumentFile(dir.file("a.rtf")));
    ASSERT_TRUE(e.insertDocumentFile(dir.file("b.txt")));
    ASSERT_TRUE(e.insertTextFile(dir.file("c.txt")));
    // The inserted files run on without separators between them.
    EXPECT_EQ(e.toPlainText(), QString::fromUtf8("from rtfutf8 é\nlinelegacy é"));
    QTextCursor c(e.document());
    // Position 6 reads index 5, the "r" of the italic "rtf".
    c.setPosition(6);
    EXPECT_TRUE(c.charFormat().fontItalic());
}

TEST(NoteEditor, SavingToFilesByKind)
{
    testing_support::TempDir dir;
    NoteEditor e;
    e.insertTextAtCaret("first");
    e.textCursor().insertBlock();
    e.insertTextAtCaret("second");
    // The kind of file is chosen by its suffix: RTF, plain text with CR LF line ends, or HTML.
    ASSERT_TRUE(e.saveToFile(dir.file("n.rtf")));
    ASSERT_TRUE(e.saveToFile(dir.file("n.txt")));
    ASSERT_TRUE(e.saveToFile(dir.file("n.html")));
    EXPECT_TRUE(dir.read("n.rtf").startsWith("{\\rtf1"));
    EXPECT_EQ(dir.read("n.txt"), "first\r\nsecond\r\n");
    EXPECT_TRUE(dir.read("n.html").contains("second"));
    QString error;
    // A path into a folder that does not exist fails and fills the error.
    EXPECT_FALSE(e.saveToFile(dir.file("missing-folder/n.rtf"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(NoteEditor, InsertTableOfTheChosenSize)
{
    NoteEditor e;
    // The table goes after the first, empty block, so NextBlock moves into its first cell.
    e.insertTable(3, 4);
    QTextCursor c(e.document());
    c.movePosition(QTextCursor::NextBlock);
    ASSERT_TRUE(c.currentTable());
    EXPECT_EQ(c.currentTable()->rows(), 3);
    EXPECT_EQ(c.currentTable()->columns(), 4);
    e.insertTable(0, 2);
}
