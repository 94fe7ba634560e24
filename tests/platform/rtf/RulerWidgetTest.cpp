// The ruler above the note editor: tab stops set, moved and taken off with the mouse and kept in the
// note's RTF, nothing changed in a read-only note, and the ruler shown only while the editor is.
#include "platform/rtf/NoteEditor.h"
#include "platform/rtf/RulerWidget.h"
#include "tests/support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QVBoxLayout>

using rtf::NoteEditor;
using rtf::RulerWidget;

namespace {

class Ruler : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(&ruler);
        layout->addWidget(&editor);
        window.resize(500, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));
        editor.insertTextAtCaret(QStringLiteral("first\tparagraph"));
        QTest::keyClick(&editor, Qt::Key_Return);
        editor.insertTextAtCaret(QStringLiteral("second"));
    }

    QList<qreal> tabsOfBlock(int block) const
    {
        QList<qreal> positions;
        for (const QTextOption::Tab& t : editor.document()->findBlockByNumber(block).blockFormat().tabPositions())
            positions << t.position;
        return positions;
    }
    // A position on the ruler's scale (its lower half), that many pixels into the text.
    QPoint onScale(int intoText) const { return QPoint(ruler.markerX(RulerWidget::Left) + intoText, 18); }

    QWidget window;
    NoteEditor editor;
    RulerWidget ruler{&editor};
};

TEST_F(Ruler, AClickOnTheScaleSetsATabStopForTheCurrentParagraphOnly)
{
    QTest::mouseClick(&ruler, Qt::LeftButton, {}, onScale(96));
    EXPECT_EQ(tabsOfBlock(1), QList<qreal>{96});
    EXPECT_TRUE(tabsOfBlock(0).isEmpty());
    EXPECT_EQ(ruler.tabStopsX(), QList<int>{ruler.markerX(RulerWidget::Left) + 96});
    // A second stop comes in its order; the note's RTF keeps both (96 px at 96 dpi is 1440 twips).
    QTest::mouseClick(&ruler, Qt::LeftButton, {}, onScale(48));
    EXPECT_EQ(tabsOfBlock(1), (QList<qreal>{48, 96}));
    const QString rtf = QString::fromLatin1(editor.saveRtf());
    EXPECT_TRUE(rtf.contains(QRegularExpression(QStringLiteral("\\\\tx720\\\\tx1440(?![0-9])")))) << rtf.toStdString();
    // The stops come back with the note.
    NoteEditor again;
    ASSERT_TRUE(again.loadRtf(editor.saveRtf()));
    EXPECT_EQ(again.document()->findBlockByNumber(1).blockFormat().tabPositions().size(), 2);
}

TEST_F(Ruler, ATabStopIsDraggedAlongAndOffTheRuler)
{
    ruler.addTabStop(onScale(40).x());
    ruler.addTabStop(onScale(100).x());
    // Dragged past the other stop: the order follows the places.
    QTest::mousePress(&ruler, Qt::LeftButton, {}, onScale(40));
    QTest::mouseMove(&ruler, onScale(80));
    QTest::mouseMove(&ruler, onScale(130));
    QTest::mouseRelease(&ruler, Qt::LeftButton, {}, onScale(130));
    EXPECT_EQ(tabsOfBlock(1), (QList<qreal>{100, 130}));
    // Dragged well below the ruler and let go there: the stop is gone, the other stays.
    QTest::mousePress(&ruler, Qt::LeftButton, {}, onScale(100));
    QTest::mouseMove(&ruler, QPoint(onScale(100).x(), ruler.height() + 40));
    QTest::mouseRelease(&ruler, Qt::LeftButton, {}, QPoint(onScale(100).x(), ruler.height() + 40));
    EXPECT_EQ(tabsOfBlock(1), QList<qreal>{130});
    // Dragging an indent marker sets no tab stop on release.
    const int left = ruler.markerX(RulerWidget::Left);
    QTest::mousePress(&ruler, Qt::LeftButton, {}, QPoint(left, 18));
    QTest::mouseMove(&ruler, QPoint(left + 20, 18));
    QTest::mouseRelease(&ruler, Qt::LeftButton, {}, QPoint(left + 20, 18));
    EXPECT_DOUBLE_EQ(editor.textCursor().blockFormat().leftMargin(), 20);
    EXPECT_EQ(tabsOfBlock(1), QList<qreal>{130});
}

TEST_F(Ruler, AReadOnlyNoteIsNotChangedFromTheRuler)
{
    editor.setReadOnly(true);
    editor.document()->setModified(false);
    const QByteArray before = editor.saveRtf();
    const int left = ruler.markerX(RulerWidget::Left);
    QTest::mousePress(&ruler, Qt::LeftButton, {}, QPoint(left, 18));
    QTest::mouseMove(&ruler, QPoint(left + 30, 18));
    QTest::mouseRelease(&ruler, Qt::LeftButton, {}, QPoint(left + 30, 18));
    QTest::mouseClick(&ruler, Qt::LeftButton, {}, onScale(90));
    ruler.moveMarker(RulerWidget::Right, ruler.markerX(RulerWidget::Right) - 40);
    EXPECT_EQ(editor.saveRtf(), before);
    EXPECT_FALSE(editor.document()->isModified());
    editor.setReadOnly(false);
    QTest::mouseClick(&ruler, Qt::LeftButton, {}, onScale(90));
    EXPECT_EQ(tabsOfBlock(1), QList<qreal>{90});
}

TEST_F(Ruler, ShowsWhileTheEditorShows)
{
    EXPECT_TRUE(ruler.isVisible());
    editor.hide();
    EXPECT_FALSE(ruler.isVisible());
    editor.show();
    EXPECT_TRUE(ruler.isVisible());
    // The window's own hiding is not the editor's: shown again, both are there.
    window.hide();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 60000));
    EXPECT_TRUE(ruler.isVisible());
    EXPECT_TRUE(editor.isVisible());
}

TEST_F(Ruler, FollowsANoteLoadedIntoTheEditor)
{
    ASSERT_TRUE(editor.loadRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\li720\\tx2160 indented\\par}"));
    editor.moveCursor(QTextCursor::Start);
    // 720 twips are 48 px at 96 dpi, 2160 twips 144 px (tab stops count from the text's left edge).
    EXPECT_DOUBLE_EQ(editor.textCursor().blockFormat().leftMargin(), 48);
    ASSERT_EQ(ruler.tabStopsX().size(), 1);
    EXPECT_EQ(ruler.tabStopsX().first() - ruler.markerX(RulerWidget::Left), 96);
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

TEST_F(Ruler, RepaintsForAParagraphChangedByAnotherToolInADocumentGivenLater)
{
    // The editor may be handed a new document for each note.
    auto* given = new QTextDocument(&editor);
    given->setPlainText(QStringLiteral("given"));
    editor.setDocument(given);
    QApplication::processEvents();
    PaintCounter paints;
    ruler.installEventFilter(&paints);
    QTextBlockFormat f;
    f.setLeftMargin(30);
    editor.textCursor().mergeBlockFormat(f);
    EXPECT_TRUE(testing_support::waitUntil([&] { return paints.count > 0; }, 5000))
        << "the ruler still shows the old indents";
}

} // namespace
