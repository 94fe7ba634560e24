// Reading notes for the editor: which notes the editor takes and which go to the plain view, the plain
// view's lines, and a reading in the background that can be dropped.
#include "app/NoteLoader.h"
#include "app/PlainNoteView.h"
#include "platform/rtf/RtfReader.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>

namespace {

QStringList linesOf(const WrappedText& w)
{
    QStringList lines;
    for (qsizetype i = 0; i < w.lineCount(); ++i)
        lines << w.line(i).toString();
    return lines;
}

struct WrapCase {
    const char* name;
    QString text;
    int columns;
    QStringList lines;
};

class Wrapping : public ::testing::TestWithParam<WrapCase> {};

TEST_P(Wrapping, CutsLinesAtLineEndsThenBlanksThenAnywhere)
{
    const WrapCase& c = GetParam();
    const WrappedText w = WrappedText::wrap(c.text, c.columns);
    EXPECT_EQ(linesOf(w), c.lines);
    // Nothing is lost or added: the lines and their breaks give the text back.
    QString joined;
    for (qsizetype i = 0; i < w.lineCount(); ++i)
        joined += QStringView(w.text).mid(w.lineStarts[size_t(i)],
                                          (i + 1 < w.lineCount() ? w.lineStarts[size_t(i + 1)] : w.text.size())
                                              - w.lineStarts[size_t(i)]);
    EXPECT_EQ(joined, c.text);
}

const QString kClef = QString::fromUtf16(u"\U0001D11E"); // a character of two UTF-16 units

INSTANTIATE_TEST_SUITE_P(
    Cases, Wrapping,
    ::testing::Values(
        WrapCase{"Empty", QString(), 10, {QString()}},
        WrapCase{"ShortLines", QStringLiteral("ab\ncd"), 10, {QStringLiteral("ab"), QStringLiteral("cd")}},
        WrapCase{"EmptyLines", QStringLiteral("a\n\nb\n"), 10, {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        WrapCase{"ExactlyTheWidth", QStringLiteral("abcd\nef"), 4, {QStringLiteral("abcd"), QStringLiteral("ef")}},
        WrapCase{"AtTheLastBlank", QStringLiteral("aaa bbb ccc ddd"), 10,
                 {QStringLiteral("aaa bbb "), QStringLiteral("ccc ddd")}},
        WrapCase{"BlankTooEarlyIsNotUsed", QStringLiteral("a bcdefghijklm"), 10,
                 {QStringLiteral("a bcdefghi"), QStringLiteral("jklm")}},
        WrapCase{"UnbrokenWord", QString(25, QLatin1Char('x')), 10,
                 {QString(10, QLatin1Char('x')), QString(10, QLatin1Char('x')), QString(5, QLatin1Char('x'))}},
        WrapCase{"CharacterNotSplit", QStringLiteral("abc") + kClef + QStringLiteral("de"), 4,
                 {QStringLiteral("abc"), kClef + QStringLiteral("de")}}),
    [](const auto& test) { return std::string(test.param.name); });

// A mouse event on the view's viewport, with the left button held from the press to the release.
void mouse(PlainNoteView& view, QEvent::Type type, const QPoint& at, Qt::KeyboardModifiers modifiers = {})
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, view.viewport()->mapToGlobal(at), button, held, modifiers);
    QApplication::sendEvent(view.viewport(), &event);
}

} // namespace

// The plain view is read-only, but its text is selected with the mouse (or all at once) and copied
// as it is in the note, line breaks included; the wrapping of long lines adds nothing.
TEST(PlainNoteView, SelectsWithTheMouseAndCopies)
{
    const QString text = QStringLiteral("first line\nsecond line\n") + QString(30, QLatin1Char('w')) + QStringLiteral("\nend");
    PlainNoteView view;
    view.resize(400, 300);
    view.show();
    view.setText(std::make_shared<WrappedText>(WrappedText::wrap(text, 20)));
    ASSERT_EQ(view.text()->lineCount(), 5);
    const int width = view.fontMetrics().horizontalAdvance(QLatin1Char('M'));
    const int height = view.fontMetrics().lineSpacing();
    auto at = [&](int line, int column) { return QPoint(4 + column * width + 1, line * height + height / 2); };

    // From "line" of the first line to "second" of the next.
    mouse(view, QEvent::MouseButtonPress, at(0, 6));
    mouse(view, QEvent::MouseMove, at(1, 3));
    mouse(view, QEvent::MouseMove, at(1, 6));
    mouse(view, QEvent::MouseButtonRelease, at(1, 6));
    EXPECT_EQ(view.selectedText(), QStringLiteral("line\nsecond"));
    QApplication::clipboard()->clear();
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("line\nsecond"));

    // Shift+click moves the end: across the wrapped line, which is one line of the note.
    mouse(view, QEvent::MouseButtonPress, at(3, 10), Qt::ShiftModifier);
    mouse(view, QEvent::MouseButtonRelease, at(3, 10), Qt::ShiftModifier);
    EXPECT_EQ(view.selectedText(), QStringLiteral("line\nsecond line\n") + QString(30, QLatin1Char('w')));
    // Below the last line is the end of the text.
    mouse(view, QEvent::MouseButtonPress, at(0, 0));
    mouse(view, QEvent::MouseMove, at(12, 0));
    EXPECT_EQ(view.selectedText(), text);

    // Select All and copy; a new text drops the selection.
    mouse(view, QEvent::MouseButtonPress, at(1, 2));
    EXPECT_FALSE(view.hasSelection());
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    view.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), text);
    view.setText(std::make_shared<WrappedText>(WrappedText::wrap(QStringLiteral("other"), 20)));
    EXPECT_FALSE(view.hasSelection());
    EXPECT_EQ(view.selectedText(), QString());
}

namespace {

QByteArray rtfOf(const QByteArray& body)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 " + body + "\\par}";
}

// Text of 'count' words of eight letters (no break inside a word).
QByteArray words(qsizetype count)
{
    QByteArray text;
    text.reserve(count * 9);
    for (qsizetype i = 0; i < count; ++i)
        text += "abcdefgh ";
    return text;
}

struct SizeCase {
    const char* name;
    QByteArray rtf;
    bool editor; // true: the note editor takes it; false: the plain view
};

class EditorOrPlainView : public ::testing::TestWithParam<SizeCase> {};

TEST_P(EditorOrPlainView, GoesWhereItIsLaidOutInTime)
{
    const SizeCase& c = GetParam();
    NoteLoader::Result r = NoteLoader::read(c.rtf, QFont());
    EXPECT_TRUE(r.fileRead);
    EXPECT_TRUE(r.rtf);
    EXPECT_EQ(r.document != nullptr, c.editor);
    EXPECT_EQ(r.plain != nullptr, !c.editor);
    // The plain view shows the text our reader reads from the same bytes.
    QTextDocument doc;
    rtf::RtfReader().read(c.rtf, &doc);
    const QString expected = doc.toPlainText();
    if (r.document)
        EXPECT_EQ(r.document->toPlainText(), expected);
    else
        EXPECT_EQ(r.plain->text, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditorOrPlainView,
    ::testing::Values(
        SizeCase{"Ordinary", rtfOf("Hello \\b world\\b0 \\par second"), true},
        SizeCase{"WordAtTheLimit", rtfOf(QByteArray(NoteLoader::kEditorWord - 1, 'w')), true},
        SizeCase{"WordPastTheLimit", rtfOf(QByteArray(NoteLoader::kEditorWord + 1, 'w')), false},
        SizeCase{"LongParagraphOfWords", rtfOf(words(NoteLoader::kEditorParagraph / 9 + 1)), false},
        SizeCase{"ManyShortParagraphs", rtfOf(words(NoteLoader::kEditorCharacters / 9 - 200).replace("h ", "h\\par ")),
                 true},
        SizeCase{"TooManyCharacters", rtfOf(words(NoteLoader::kEditorCharacters / 9 + 1).replace("h ", "h\\par ")),
                 false},
        SizeCase{"WordInATableCell",
                 rtfOf("\\trowd\\cellx2000\\cellx4000\\intbl a\\cell " + QByteArray(NoteLoader::kEditorWord + 1, 'z')
                       + "\\cell\\row"),
                 false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(NoteLoader, BytesThatAreNotRtfAreSaidSo)
{
    const NoteLoader::Result r = NoteLoader::read(QByteArray("\x01\x02 not rtf at all", 17), QFont());
    EXPECT_FALSE(r.rtf);
    EXPECT_FALSE(r.error.isEmpty());
}

TEST(NoteLoader, StoppedReadingGivesNothing)
{
    std::atomic_bool stop{true};
    const NoteLoader::Result r = NoteLoader::read(rtfOf(words(100000)), QFont(), &stop);
    EXPECT_FALSE(r.fileRead);
    EXPECT_EQ(r.document, nullptr);
    EXPECT_EQ(r.plain, nullptr);
}

TEST(NoteLoader, ReaderStopsWhenAskedAndTellsItsProgress)
{
    const QByteArray rtf = rtfOf(words(200000).replace("h ", "h\\par "));
    QList<qint64> seen;
    rtf::RtfReader reader;
    reader.setProgress([&](qint64 done, qint64 total) {
        EXPECT_EQ(total, rtf.size());
        seen << done;
        return seen.size() < 3;
    });
    QTextDocument doc;
    EXPECT_FALSE(reader.read(rtf, &doc));
    EXPECT_FALSE(reader.errorString().isEmpty());
    ASSERT_EQ(seen.size(), 3);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_LT(doc.characterCount(), rtf.size() / 2); // what was read before the stop
}

// A large file is read in another thread: the call comes back at once and the result follows.
TEST(NoteLoader, LargeFileIsReadInTheBackground)
{
    testing_support::TempDir dir;
    const QByteArray text = words(NoteLoader::kEditorCharacters / 9 + 1000);
    dir.write(QStringLiteral("large.note"), rtfOf(text));
    NoteLoader loader;
    QSignalSpy finished(&loader, &NoteLoader::finished);
    loader.start(dir.file(QStringLiteral("large.note")), QFont());
    EXPECT_TRUE(loader.isBusy());
    EXPECT_EQ(finished.count(), 0); // delivered through the event loop only
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 300000));
    NoteLoader::Result r = loader.take();
    EXPECT_FALSE(loader.isBusy());
    ASSERT_NE(r.plain, nullptr);
    EXPECT_EQ(r.plain->text.trimmed(), QString::fromLatin1(text).trimmed());
}

// A reading dropped (another note chosen, the program ending) delivers nothing, and the loader
// can go while its thread still runs.
TEST(NoteLoader, DroppedReadingDeliversNothing)
{
    testing_support::TempDir dir;
    dir.write(QStringLiteral("large.note"), rtfOf(words(1'000'000)));
    dir.write(QStringLiteral("small.note"), rtfOf("small"));
    {
        NoteLoader loader;
        QSignalSpy finished(&loader, &NoteLoader::finished);
        loader.start(dir.file(QStringLiteral("large.note")), QFont());
        loader.start(dir.file(QStringLiteral("small.note")), QFont());
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 300000));
        NoteLoader::Result r = loader.take();
        ASSERT_NE(r.document, nullptr);
        EXPECT_EQ(r.document->toPlainText().trimmed(), QStringLiteral("small"));
        EXPECT_EQ(r.document->thread(), QThread::currentThread());
        loader.start(dir.file(QStringLiteral("large.note")), QFont());
    } // the destructor stops the reading and waits for it
}

TEST(NoteLoader, MissingFileIsSaidSo)
{
    NoteLoader loader;
    QSignalSpy finished(&loader, &NoteLoader::finished);
    loader.start(QStringLiteral("/nonexistent/folder/x.note"), QFont());
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 60000));
    const NoteLoader::Result r = loader.take();
    EXPECT_FALSE(r.fileRead);
    EXPECT_FALSE(r.error.isEmpty());
}

} // namespace
