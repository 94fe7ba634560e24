// The editor's stock actions and their dialogs: formats, lists, indents, search, tables, files and printing.
#include "platform/prompts/Prompts.h"
#include "platform/rtf/EditorActions.h"
#include "platform/rtf/FindReplaceDialog.h"
#include "platform/rtf/HyperlinkDialog.h"
#include "platform/rtf/NoteEditor.h"
#include "platform/rtf/ParagraphDialog.h"
#include "platform/rtf/RulerWidget.h"
#include "platform/rtf/SymbolDialog.h"
#include "platform/rtf/TableSizeChooser.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QTextTable>
#include <QVBoxLayout>

using prompts::Prompts;
using rtf::EditorActions;
using rtf::NoteEditor;

namespace {

// One editor holding two paragraphs, "alpha beta" and "gamma", with the stock actions bound to it;
// each test builds its own.
struct Fixture
{
    NoteEditor editor;
    // Declared after editor, so the editor exists when the actions are built from it and is
    // destroyed after them.
    EditorActions actions{&editor};

    // The questions no answer was queued for are refused at once and their warnings noted.
    Fixture()
    {
        Prompts::setUnattended(true);
        editor.insertTextAtCaret("alpha beta");
        // The caret sits at the insertion point and moves past the new block, so "gamma" lands in
        // the second paragraph.
        editor.textCursor().insertBlock();
        editor.insertTextAtCaret("gamma");
    }
    // Clears queued answers and the unattended mode so one test's prompts can't leak into the
    // next.
    ~Fixture() { Prompts::reset(); }
    QAction* operator[](EditorActions::Id id) { return actions.action(id); }
    // The warnings shown so far.
    QStringList errors()
    {
        // takeAsked drains the record, so matching warnings are kept in m_errors and earlier ones
        // survive later calls; 19 is the length of "unanswered Editor: ". Entries that don't match
        // are dropped.
        for (const QString& asked : Prompts::takeAsked())
            if (asked.startsWith(QLatin1String("unanswered Editor: ")))
                m_errors << asked.mid(19);
        return m_errors;
    }
    void selectAll() { editor.selectAll(); }
    // Block 0 is "alpha beta", block 1 is "gamma".
    QTextBlock block(int n) { return editor.document()->findBlockByNumber(n); }

private:
    QStringList m_errors;
};

} // namespace

TEST(EditorActions, CharacterFormatButtonsFollowAndSetTheSelection)
{
    Fixture f;
    f.selectAll();
    f[EditorActions::Bold]->trigger();
    f[EditorActions::Italic]->trigger();
    f[EditorActions::Underline]->trigger();
    f[EditorActions::StrikeOut]->trigger();
    QTextCursor c(f.editor.document());
    // At position 3 the cursor reports the format of the character before it, inside "alpha".
    c.setPosition(3);
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(c.charFormat().fontItalic());
    EXPECT_TRUE(c.charFormat().fontUnderline());
    EXPECT_TRUE(c.charFormat().fontStrikeOut());
    EXPECT_TRUE(f[EditorActions::Bold]->isChecked());
    // With the whole selection bold, Bold toggles it off.
    f[EditorActions::Bold]->trigger();
    c.setPosition(3);
    EXPECT_NE(c.charFormat().fontWeight(), QFont::Bold);
}

TEST(EditorActions, AlignmentIndentsAndLists)
{
    Fixture f;
    f.selectAll();
    f[EditorActions::AlignCenter]->trigger();
    // Centring applies to every selected paragraph, checked here on the second.
    EXPECT_EQ(f.block(1).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_TRUE(f[EditorActions::AlignCenter]->isChecked());
    f[EditorActions::AlignJustify]->trigger();
    EXPECT_EQ(f.block(0).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);

    f[EditorActions::Indent]->trigger();
    f[EditorActions::Indent]->trigger();
    // Indent raises the left margin by one indentWidth each time rather than the indent level.
    EXPECT_DOUBLE_EQ(f.block(1).blockFormat().leftMargin(), 2 * f.editor.document()->indentWidth());
    f[EditorActions::Unindent]->trigger();
    f[EditorActions::Unindent]->trigger();
    f[EditorActions::Unindent]->trigger();
    // Three unindents after two indents stop at zero instead of going negative.
    EXPECT_DOUBLE_EQ(f.block(0).blockFormat().leftMargin(), 0);

    f[EditorActions::Bullets]->trigger();
    ASSERT_TRUE(f.block(0).textList());
    // Bullets put both selected paragraphs into one list.
    EXPECT_EQ(f.block(0).textList(), f.block(1).textList());
    EXPECT_EQ(f.block(0).textList()->format().style(), QTextListFormat::ListDisc);
    EXPECT_TRUE(f[EditorActions::Bullets]->isChecked());
    // Inside a list, Indent raises the list's own indent (1 to 2) instead of the margin.
    f[EditorActions::Indent]->trigger();
    EXPECT_EQ(f.block(0).textList()->format().indent(), 2);
    // Numbering on a bulleted list changes its style; triggering it again on a numbered list takes
    // both paragraphs out of it.
    f[EditorActions::Numbering]->trigger();
    EXPECT_EQ(f.block(0).textList()->format().style(), QTextListFormat::ListDecimal);
    f[EditorActions::Numbering]->trigger();
    EXPECT_FALSE(f.block(0).textList());
    EXPECT_FALSE(f.block(1).textList());
}

TEST(EditorActions, ColoursAndFontThroughTheirQuestions)
{
    Fixture f;
    // Answers are used in the order asked: the first colour for the text, the second for the
    // paragraph background, then the font.
    Prompts::setNextColor(QColor(10, 20, 30));
    Prompts::setNextColor(QColor(10, 20, 30));
    Prompts::setNextFont(QFont("Courier New", 17));
    f.selectAll();
    f[EditorActions::TextColor]->trigger();
    f[EditorActions::ParagraphColor]->trigger();
    f[EditorActions::Font]->trigger();
    QTextCursor c(f.editor.document());
    c.setPosition(2);
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(10, 20, 30));
    EXPECT_EQ(c.charFormat().fontPointSize(), 17);
    EXPECT_EQ(f.block(0).blockFormat().background().color(), QColor(10, 20, 30));
    // A cancelled question changes nothing.
    Prompts::setNextColor(std::nullopt);
    Prompts::setNextFont(std::nullopt);
    f[EditorActions::TextColor]->trigger();
    f[EditorActions::Font]->trigger();
    c.setPosition(2);
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(10, 20, 30));
    EXPECT_EQ(c.charFormat().fontPointSize(), 17);
    const QStringList asked = Prompts::takeAsked();
    // Five questions: text colour, paragraph background and font, then the two cancelled ones.
    ASSERT_EQ(asked.size(), 5);
    EXPECT_TRUE(asked[0].startsWith(QLatin1String("Text Colour: #"))) << asked[0].toStdString();
    EXPECT_TRUE(asked[1].startsWith(QLatin1String("Paragraph Background: #"))) << asked[1].toStdString();
    EXPECT_TRUE(asked[2].startsWith(QLatin1String("Font: "))) << asked[2].toStdString();
}

TEST(EditorActions, ReadOnlyDisablesEditing)
{
    Fixture f;
    f.editor.setReadOnly(true);
    // Read-only disables only editing actions; selecting and printing stay available.
    EXPECT_FALSE(f[EditorActions::Bold]->isEnabled());
    EXPECT_FALSE(f[EditorActions::Paste]->isEnabled());
    EXPECT_FALSE(f[EditorActions::InsertTable]->isEnabled());
    EXPECT_TRUE(f[EditorActions::SelectAll]->isEnabled());
    EXPECT_TRUE(f[EditorActions::Print]->isEnabled());
    f.editor.setReadOnly(false);
    EXPECT_TRUE(f[EditorActions::Bold]->isEnabled());
}

TEST(EditorActions, UndoAndRedoFollowTheHistory)
{
    Fixture f;
    // With no history, Undo starts disabled.
    f.editor.clearUndoHistory();
    EXPECT_FALSE(f[EditorActions::Undo]->isEnabled());
    f.editor.insertTextAtCaret("x");
    EXPECT_TRUE(f[EditorActions::Undo]->isEnabled());
    f[EditorActions::Undo]->trigger();
    EXPECT_EQ(f.editor.toPlainText(), "alpha beta\ngamma");
    EXPECT_TRUE(f[EditorActions::Redo]->isEnabled());
}

TEST(EditorActions, FindNextGoesRoundAndReplaceAllCounts)
{
    Fixture f;
    // The text is now "alpha beta\ngamma alpha ALPHA"; the paragraph break takes position 10, so
    // the second "alpha" starts at 17.
    f.editor.insertTextAtCaret(" alpha ALPHA");
    rtf::FindReplaceDialog dialog(&f.editor, true);
    dialog.setFindText("alpha");
    f.editor.moveCursor(QTextCursor::End);
    // Searching from the end wraps round to the first match at 0; the search ignores case until
    // setMatchCase.
    EXPECT_TRUE(dialog.findNext());
    EXPECT_EQ(f.editor.textCursor().selectionStart(), 0);
    EXPECT_TRUE(rtf::FindReplaceDialog::findAgain(&f.editor));
    EXPECT_EQ(f.editor.textCursor().selectionStart(), 17);
    dialog.setMatchCase(true);
    dialog.setReplaceText("alphabet");
    // With case matched only the two lowercase "alpha" are replaced and "ALPHA" stays.
    EXPECT_EQ(dialog.replaceAll(), 2);
    EXPECT_EQ(f.editor.toPlainText(), "alphabet beta\ngamma alphabet ALPHA");
    dialog.setFindText("missing");
    QSignalSpy spy(&dialog, &rtf::FindReplaceDialog::notFound);
    EXPECT_FALSE(dialog.findNext());
    EXPECT_EQ(spy.count(), 1);
    // One undo step puts every replacement back.
    f.editor.undo();
    EXPECT_EQ(f.editor.toPlainText(), "alpha beta\ngamma alpha ALPHA");
}

TEST(EditorActions, ParagraphDialogGivesTheFormat)
{
    QTextBlockFormat start;
    start.setAlignment(Qt::AlignRight);
    rtf::ParagraphDialog dialog(start);
    dialog.setLeftIndent(10);
    dialog.setFirstLineIndent(-5);
    dialog.setLineSpacingPercent(150);
    const QTextBlockFormat f = dialog.format();
    EXPECT_EQ(f.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // Indents are given in millimetres and stored in pixels at 96 per inch: 10 mm becomes 10 * 96
    // / 25.4, about 37.8.
    EXPECT_NEAR(f.leftMargin(), 10 * 96 / 25.4, 0.01);
    EXPECT_NEAR(f.textIndent(), -5 * 96 / 25.4, 0.01);
    EXPECT_EQ(f.lineHeightType(), QTextBlockFormat::ProportionalHeight);
    EXPECT_EQ(f.lineHeight(), 150);
}

TEST(EditorActions, TableChooserInsertsTheSizePointedAt)
{
    Fixture f;
    rtf::TableSizeChooser* chooser = f.actions.tableSizeChooser();
    chooser->resize(chooser->sizeHint());
    // The point is the middle of an 18-pixel cell; cellAt gives column and row as counts, so (3,
    // 4) means 3 columns by 4 rows.
    const QPoint cell(2 * 18 + 9, 3 * 18 + 9); // third column, fourth row
    EXPECT_EQ(chooser->cellAt(cell), QPoint(3, 4));
    QTest::mouseMove(chooser, cell);
    QTest::mouseClick(chooser, Qt::LeftButton, Qt::NoModifier, cell);
    QTextCursor c(f.editor.document());
    // Moves block by block until the cursor is inside the inserted table.
    while (!c.currentTable() && c.movePosition(QTextCursor::NextBlock)) {
    }
    ASSERT_TRUE(c.currentTable());
    EXPECT_EQ(c.currentTable()->rows(), 4);
    EXPECT_EQ(c.currentTable()->columns(), 3);
    // The chooser opens from the action itself (menus, keys); the tool bar's button holds the menu.
    EXPECT_EQ(f[EditorActions::InsertTable]->menu(), nullptr);
}

TEST(EditorActions, SymbolDialogPicksACharacter)
{
    rtf::SymbolDialog dialog;
    dialog.selectSymbol(0x20AC);
    EXPECT_EQ(dialog.symbol(), QString(QChar(0x20AC)));
    dialog.selectSymbol(0x2192);
    EXPECT_EQ(dialog.symbol(), QString(QChar(0x2192)));
}

// An answer that fills the dialog of type D and gives 'result'; a dialog of another type is refused.
template <typename D>
Prompts::DialogAnswer filling(std::function<void(D&)> fill, int result = QDialog::Accepted)
{
    // The returned int stands for the dialog's result; a dialog of the wrong type fails the test
    // and counts as rejected, so nothing is applied.
    return [fill = std::move(fill), result](QDialog& d) {
        auto* dialog = qobject_cast<D*>(&d);
        EXPECT_NE(dialog, nullptr) << d.metaObject()->className();
        if (!dialog)
            return int(QDialog::Rejected);
        fill(*dialog);
        return result;
    };
}

TEST(EditorActions, ParagraphHyperlinkAndSymbolDialogsAnsweredThroughTheSeam)
{
    Fixture f;
    // The paragraph dialog starts from the caret's paragraph and its answer is merged into it.
    Prompts::setNextDialog(filling<rtf::ParagraphDialog>([](rtf::ParagraphDialog& d) { d.setLeftIndent(10); }));
    f[EditorActions::Paragraph]->trigger();
    EXPECT_NEAR(f.block(1).blockFormat().leftMargin(), 10 * 96 / 25.4, 0.01);
    // The caret is at the end of the text after the fixture, so only the second paragraph takes
    // the new indent.
    EXPECT_EQ(f.block(0).blockFormat().leftMargin(), 0);
    Prompts::setNextDialog(
        filling<rtf::ParagraphDialog>([](rtf::ParagraphDialog& d) { d.setLeftIndent(30); }, QDialog::Rejected));
    f[EditorActions::Paragraph]->trigger();
    EXPECT_NEAR(f.block(1).blockFormat().leftMargin(), 10 * 96 / 25.4, 0.01) << "a cancelled dialog changes nothing";

    // The hyperlink dialog shows the selected text, not to be edited, and links it to the target typed.
    QTextCursor c(f.editor.document());
    // Selects from the start of the document to the end of the first word, "alpha".
    c.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    f.editor.setTextCursor(c);
    Prompts::setNextDialog(filling<rtf::HyperlinkDialog>([](rtf::HyperlinkDialog& d) {
        auto* text = d.findChild<QLineEdit*>(QStringLiteral("TextEdit"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), QStringLiteral("alpha"));
        EXPECT_FALSE(text->isEnabled());
        // The spaces round the target are trimmed, as the check of hyperlinkAtCursor below shows.
        d.findChild<QLineEdit*>(QStringLiteral("TargetEdit"))->setText(QStringLiteral(" https://example.org/a "));
    }));
    f[EditorActions::InsertHyperlink]->trigger();
    c.setPosition(2);
    f.editor.setTextCursor(c);
    EXPECT_EQ(f.editor.hyperlinkAtCursor(), QStringLiteral("https://example.org/a"));
    // The link is applied to the selected text without changing the text.
    EXPECT_EQ(f.editor.toPlainText(), QStringLiteral("alpha beta\ngamma"));

    // The symbol picked is typed at the caret.
    f.editor.moveCursor(QTextCursor::End);
    Prompts::setNextDialog(filling<rtf::SymbolDialog>([](rtf::SymbolDialog& d) { d.selectSymbol(0x20AC); }));
    f[EditorActions::InsertSymbol]->trigger();
    EXPECT_EQ(f.editor.toPlainText(), QStringLiteral("alpha beta\ngamma\u20ac"));

    // With no answer waiting nothing is shown, and the dialog is noted.
    f[EditorActions::InsertSymbol]->trigger();
    // The second trigger finds no answer queued, so the dialog is not shown and is only recorded.
    EXPECT_EQ(Prompts::takeAsked(), QStringList{QStringLiteral("unanswered dialog: Insert Symbol")});
    EXPECT_EQ(f.editor.toPlainText(), QStringLiteral("alpha beta\ngamma\u20ac"));
    // Every queued answer has been used by now.
    EXPECT_EQ(Prompts::pendingAnswers(), 0);
}

TEST(EditorActions, PrintGoesToThePrinterChosenInItsDialog)
{
    testing_support::TempDir dir;
    Fixture f;
    // The answer points the dialog's printer at a PDF file, so printing can be checked without a
    // real printer.
    Prompts::setNextDialog(filling<QPrintDialog>([&](QPrintDialog& d) {
        d.printer()->setOutputFormat(QPrinter::PdfFormat);
        d.printer()->setOutputFileName(dir.file("chosen.pdf"));
    }));
    f[EditorActions::Print]->trigger();
    EXPECT_TRUE(dir.read("chosen.pdf").startsWith("%PDF"));
    // Cancelled: nothing printed.
    Prompts::setNextDialog(filling<QPrintDialog>(
        [&](QPrintDialog& d) {
            d.printer()->setOutputFormat(QPrinter::PdfFormat);
            d.printer()->setOutputFileName(dir.file("cancelled.pdf"));
        },
        QDialog::Rejected));
    f[EditorActions::Print]->trigger();
    EXPECT_FALSE(QFileInfo::exists(dir.file("cancelled.pdf")));
    // A rejected preview must use its answer and leave no warning.
    Prompts::setNextDialog(filling<QPrintPreviewDialog>([](QPrintPreviewDialog&) {}, QDialog::Rejected));
    f[EditorActions::PrintPreview]->trigger();
    EXPECT_EQ(Prompts::pendingAnswers(), 0);
    EXPECT_TRUE(f.errors().isEmpty());
}

TEST(EditorActions, SaveAsAndExportWriteTheChosenFile)
{
    testing_support::TempDir dir;
    Fixture f;
    // Two names, used by SaveAs and then Export; a name without an extension gets ".rtf" or ".txt"
    // added.
    Prompts::setNextFileName(dir.file("note"));
    Prompts::setNextFileName(dir.file("note"));
    f[EditorActions::SaveAs]->trigger();
    EXPECT_TRUE(dir.read("note.rtf").startsWith("{\\rtf1"));
    f[EditorActions::Export]->trigger();
    // Export writes CRLF line endings, with one after the last line too.
    EXPECT_EQ(dir.read("note.txt"), "alpha beta\r\ngamma\r\n");
    EXPECT_TRUE(f.errors().isEmpty());
    // Saving into a folder that doesn't exist gives exactly one warning.
    Prompts::setNextFileName(dir.file("no/such/folder/x.rtf"));
    f[EditorActions::SaveAs]->trigger();
    EXPECT_EQ(f.errors().size(), 1);
    // Cancelled: nothing written, nothing said.
    Prompts::setNextFileName(QString());
    f[EditorActions::Export]->trigger();
    EXPECT_EQ(f.errors().size(), 1);
}

TEST(EditorActions, InsertActionsReadTheChosenFile)
{
    testing_support::TempDir dir;
    dir.write("t.txt", "inserted");
    Fixture f;
    f.editor.moveCursor(QTextCursor::End);
    Prompts::setNextFileName(dir.file("t.txt"));
    // The same file is queued for InsertText and then InsertPicture.
    Prompts::setNextFileName(dir.file("t.txt"));
    f[EditorActions::InsertText]->trigger();
    // The text goes in at the caret, joining "gamma" without a new paragraph.
    EXPECT_EQ(f.editor.toPlainText(), "alpha beta\ngammainserted");
    f[EditorActions::InsertPicture]->trigger(); // a text file is no picture
    EXPECT_EQ(f.errors().size(), 1);
    // Cancelling InsertFile leaves the warning count at one.
    Prompts::setNextFileName(QString());
    f[EditorActions::InsertFile]->trigger();
    EXPECT_EQ(f.errors().size(), 1);
}

TEST(EditorActions, PrintsToPdf)
{
    testing_support::TempDir dir;
    Fixture f;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.file("note.pdf"));
    // printTo writes to a printer chosen by the caller, with no dialog.
    f.editor.printTo(&printer);
    EXPECT_TRUE(dir.read("note.pdf").startsWith("%PDF"));
}

TEST(EditorActions, QuickPrintWithoutAPrinterSaysSo)
{
    // The missing-printer warning can only happen where no printer is installed.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "this machine has a printer";
    Fixture f;
    f[EditorActions::QuickPrint]->trigger();
    const QStringList errors = f.errors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(QStringLiteral("no printer"))) << errors.first().toStdString();
}

TEST(EditorActions, RulerMovesTheIndentsOfTheCurrentParagraph)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    NoteEditor editor;
    rtf::RulerWidget ruler(&editor);
    layout->addWidget(&ruler);
    layout->addWidget(&editor);
    window.resize(500, 300);
    window.show();
    // The ruler needs a shown, laid-out window to give marker positions.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));
    editor.insertTextAtCaret("paragraph");
    // The left marker's x at zero indent, the base for the moves below.
    const int origin = ruler.markerX(rtf::RulerWidget::Left);
    // Moving the left marker by 30 also sets the first-line indent to -30, so the first line stays
    // at 30 - 30 = 0.
    ruler.moveMarker(rtf::RulerWidget::Left, origin + 30);
    EXPECT_DOUBLE_EQ(editor.textCursor().blockFormat().leftMargin(), 30);
    EXPECT_DOUBLE_EQ(editor.textCursor().blockFormat().textIndent(), -30);
    ruler.moveMarker(rtf::RulerWidget::FirstLine, origin + 50);
    // The first-line indent is measured from the left margin: 50 - 30 = 20.
    EXPECT_DOUBLE_EQ(editor.textCursor().blockFormat().textIndent(), 20);
    EXPECT_EQ(ruler.markerX(rtf::RulerWidget::FirstLine), origin + 50);
    const int right = ruler.markerX(rtf::RulerWidget::Right);
    // Moving the right marker 40 pixels inward gives a right margin of 40.
    ruler.moveMarker(rtf::RulerWidget::Right, right - 40);
    EXPECT_DOUBLE_EQ(editor.textCursor().blockFormat().rightMargin(), 40);
    // Dragging with the mouse does the same.
    QTest::mousePress(&ruler, Qt::LeftButton, Qt::NoModifier, QPoint(ruler.markerX(rtf::RulerWidget::Left), 18));
    QTest::mouseMove(&ruler, QPoint(origin + 60, 18));
    QTest::mouseRelease(&ruler, Qt::LeftButton, Qt::NoModifier, QPoint(origin + 60, 18));
    EXPECT_DOUBLE_EQ(editor.textCursor().blockFormat().leftMargin(), 60);
}
