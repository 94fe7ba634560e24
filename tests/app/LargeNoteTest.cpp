// Large notes in the main window: the window answers while one is read, a note too large for the editor
// is shown read-only in the plain view and its file is never written, a large note the editor takes is
// edited and written as any other.
#include "app/NoteLoader.h"
#include "app/PlainNoteView.h"
#include "tests/app/WorkspaceFixture.h"

#include <QDir>
#include <QLabel>

#include <csignal>
#include <unistd.h>

using namespace workspace_fixture;

namespace {

const QString A = id('A');
const QString B = id('B');
using Kind = EditorBinding::Kind;

// RTF of the text; its paragraphs end at the line breaks.
QByteArray rtfWithParagraphs(const QByteArray& text)
{
    QByteArray body = text;
    return rtfOf(body.replace("\n", "\\par\n"));
}

// Lines of about 70 characters until the text is that long.
QByteArray lines(qsizetype size)
{
    QByteArray text;
    text.reserve(size + 100);
    for (int i = 0; text.size() < size; ++i)
        text += "Line " + QByteArray::number(i) + " of a large note, with words to break the line at.\n";
    text.chop(1);
    return text;
}

// True while a thread reading a note runs in this process (threads carry their object's name).
bool loaderThreadRuns()
{
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& task : tasks)
        if (testing_support::readFile(QStringLiteral("/proc/self/task/") + task + QStringLiteral("/comm")).trimmed()
            == "NoteLoader")
            return true;
    return false;
}

class LargeNote : public WorkspaceTest {
protected:
    void startWithNotes()
    {
        makeNotebook(userFolder(), QStringLiteral("Default"),
                     {{A, QStringLiteral("0"), QStringLiteral("Large"), {}, {}, {}},
                      {B, QStringLiteral("0"), QStringLiteral("Beta"), "beta text", {}, {}}});
        start();
    }
    QLabel* message() const { return frm->findChild<QLabel*>(QStringLiteral("NoteMessage")); }
    PlainNoteView* plainView() const { return frm->findChild<PlainNoteView*>(); }
    // Clicks the note and checks that the click came back before the note was read.
    // The click is not followed by an event loop turn, in which a quick reading could already be done.
    void openInTheBackground(const QString& noteId)
    {
        const QModelIndex row = node(noteId);
        ASSERT_TRUE(row.isValid());
        tree()->scrollTo(row);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualRect(row).center());
        EXPECT_EQ(frm->editorBinding().kind(), Kind::Opening);
        EXPECT_TRUE(noteEditor()->isReadOnly());
        EXPECT_TRUE(message()->isVisible());
    }
    // Waits until the editor is bound to the note as 'kind'.
    bool waitForKind(const QString& noteId, Kind kind) const
    {
        return QTest::qWaitFor([&] { return frm->editorBinding().kind() == kind; }, 300000)
            && frm->editorBinding().noteId() == noteId && frm->editorBinding().filePath() == noteFile(noteId);
    }
};

struct TooLargeCase {
    const char* name;
    QByteArray text;
};

class TooLargeForTheEditor : public LargeNote, public ::testing::WithParamInterface<TooLargeCase> {};

TEST_P(TooLargeForTheEditor, IsShownReadOnlyInThePlainViewAndNeverWritten)
{
    const QByteArray rtf = rtfWithParagraphs(GetParam().text);
    ASSERT_GT(rtf.size(), NoteLoader::kBackgroundBytes);
    startWithNotes();
    testing_support::writeFile(noteFile(A), rtf);
    openInTheBackground(A);
    // The window answers while the note is read.
    bool answered = false;
    QTimer::singleShot(0, frm.get(), [&] { answered = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 60000));

    ASSERT_TRUE(waitForKind(A, Kind::PlainView));
    EXPECT_TRUE(plainView()->isVisible());
    EXPECT_FALSE(noteEditor()->isVisible());
    EXPECT_TRUE(message()->text().contains(QStringLiteral("too large"))) << message()->text().toStdString();
    EXPECT_EQ(plainView()->text()->text.trimmed(), QString::fromLatin1(GetParam().text));
    EXPECT_EQ(frm->RecentNotes.first(), A);

    // Nothing typed goes anywhere; leaving the note writes nothing.
    plainView()->setFocus();
    QTest::keyClicks(plainView(), QStringLiteral("typed"));
    frm->insertIntoEditor(QStringLiteral("inserted"));
    frm->storeOpenNote();
    click(B);
    EXPECT_EQ(editorText().trimmed(), QStringLiteral("beta text"));
    EXPECT_TRUE(noteEditor()->isVisible());
    EXPECT_FALSE(plainView()->isVisible());
    EXPECT_FALSE(message()->isVisible());
    EXPECT_FALSE(noteEditor()->isReadOnly());
    EXPECT_TRUE(testing_support::readFile(noteFile(A)) == rtf);

    // Exit while the note is being read again: the reading is dropped, the file packed as it was.
    openInTheBackground(A);
    exitProgram();
    TNoteBook nb;
    nb.setFileName(userFolder() + QStringLiteral("/Default/Default.ntb"));
    ASSERT_TRUE(nb.Load(true));
    EXPECT_TRUE(testing_support::readFile(noteFile(A)) == rtf);
}

INSTANTIATE_TEST_SUITE_P(Cases, TooLargeForTheEditor,
                         ::testing::Values(TooLargeCase{"ManyCharacters", lines(NoteLoader::kEditorCharacters + 1000)},
                                           TooLargeCase{"UnbrokenWord", QByteArray(300'000, 'w')}),
                         [](const auto& test) { return std::string(test.param.name); });

// A note larger than what is read at once, but within what the editor takes: read in the background,
// then edited and written back as any note.
TEST_F(LargeNote, ReadInTheBackgroundThenEditedAsAnyNote)
{
    const QByteArray text = lines(400'000);
    startWithNotes();
    testing_support::writeFile(noteFile(A), rtfWithParagraphs(text));
    openInTheBackground(A);
    ASSERT_TRUE(waitForKind(A, Kind::Plain));
    EXPECT_FALSE(message()->isVisible());
    EXPECT_FALSE(noteEditor()->isReadOnly());
    EXPECT_EQ(editorText().trimmed(), QString::fromLatin1(text));
    EXPECT_FALSE(noteEditor()->document()->isModified());
    typeInEditor(QStringLiteral(" added at the end"));
    EXPECT_TRUE(noteEditor()->document()->isModified());
    EXPECT_TRUE(editorText().trimmed().endsWith(QStringLiteral("added at the end"))) << editorText().right(60).toStdString();
    click(B);
    const QString written = textOf(testing_support::readFile(noteFile(A)));
    EXPECT_TRUE(written.trimmed().endsWith(QStringLiteral("break the line at. added at the end"))) << written.right(80).toStdString();
    EXPECT_TRUE(written.startsWith(QStringLiteral("Line 0 of a large note")));
}

// Another note chosen while one is read: the first is dropped and never shown over the second.
TEST_F(LargeNote, NoteChosenWhileAnotherIsReadIsTheOneShown)
{
    startWithNotes();
    testing_support::writeFile(noteFile(A), rtfWithParagraphs(lines(NoteLoader::kEditorCharacters + 1000)));
    openInTheBackground(A);
    click(B);
    EXPECT_EQ(frm->editorBinding().kind(), Kind::Plain);
    EXPECT_FALSE(message()->isVisible());
    // Once the dropped reading has ended (and whatever it sent has come), the editor keeps the note chosen last.
    ASSERT_TRUE(QTest::qWaitFor([] { return !loaderThreadRuns(); }, 300000));
    QApplication::processEvents();
    EXPECT_EQ(frm->editorBinding().noteId(), B);
    EXPECT_EQ(frm->editorBinding().kind(), Kind::Plain);
    EXPECT_EQ(editorText().trimmed(), QStringLiteral("beta text"));
    EXPECT_FALSE(plainView()->isVisible());
}

// A large locked note: deciphered and read in the background while the window answers, then edited
// and written back enciphered; one too large for the editor is shown in the plain view and never
// written; an Exit while one is read saves everything else and leaves its file as it was.
class LargeLockedNote : public LargeNote {
protected:
    void startWithLockedNote(const QByteArray& text)
    {
        QByteArray body = text;
        makeNotebook(userFolder(), QStringLiteral("Default"),
                     {{A, QStringLiteral("0"), QStringLiteral("Large"), body.replace("\n", "\\par\n"), kPassword, {}},
                      {B, QStringLiteral("0"), QStringLiteral("Beta"), "beta text", {}, {}}});
        start();
        m_saved = testing_support::readFile(noteFile(A));
        ASSERT_GT(m_saved.size(), NoteLoader::kBackgroundBytes);
    }
    // Clicks the note, gives its password, and checks that the click came back before it was read.
    void openLockedInTheBackground()
    {
        answerPassword(kPassword);
        click(A);
        EXPECT_EQ(widgets::Prompts::pendingAnswers(), 0);
        EXPECT_EQ(frm->editorBinding().kind(), Kind::OpeningLocked);
        EXPECT_TRUE(noteEditor()->isReadOnly());
        EXPECT_TRUE(message()->isVisible());
        bool answered = false;
        QTimer::singleShot(0, frm.get(), [&] { answered = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 60000));
    }
    QString deciphered() { return textOf(frm->NoteBook->LoadDecrypted(noteFile(A), kPassword).value()); }

    const QString kPassword = QStringLiteral("k1");
    QByteArray m_saved;
};

TEST_F(LargeLockedNote, IsDecipheredInTheBackgroundThenEditedAndWrittenEnciphered)
{
    const QByteArray text = lines(400'000);
    startWithLockedNote(text);
    openLockedInTheBackground();
    ASSERT_TRUE(waitForKind(A, Kind::LockedOpen));
    EXPECT_FALSE(message()->isVisible());
    EXPECT_FALSE(noteEditor()->isReadOnly());
    EXPECT_EQ(editorText().trimmed(), QString::fromLatin1(text));
    EXPECT_FALSE(noteEditor()->document()->isModified());
    typeInEditor(QStringLiteral(" added at the end"));
    click(B);
    EXPECT_TRUE(deciphered().trimmed().endsWith(QStringLiteral("break the line at. added at the end")));
    EXPECT_FALSE(anyFileHolds(m_dir.path(), "added at the end"));
    EXPECT_FALSE(anyFileHolds(m_dir.path(), "Line 1000 of a large note"));
}

TEST_F(LargeLockedNote, TooLargeForTheEditorIsShownInThePlainViewAndNeverWritten)
{
    const QByteArray text = lines(NoteLoader::kEditorCharacters + 1000);
    startWithLockedNote(text);
    openLockedInTheBackground();
    ASSERT_TRUE(waitForKind(A, Kind::LockedClosed));
    EXPECT_TRUE(plainView()->isVisible());
    EXPECT_EQ(plainView()->text()->text.trimmed(), QString::fromLatin1(text));
    frm->insertIntoEditor(QStringLiteral("inserted"));
    frm->storeOpenNote();
    click(B);
    EXPECT_TRUE(testing_support::readFile(noteFile(A)) == m_saved);
    EXPECT_FALSE(plainView()->isVisible());
}

// The session's end (SIGTERM) while a locked note is deciphered: the window answers it, everything
// else is saved and packed, the locked note's file stays as it was.
TEST_F(LargeLockedNote, SessionEndWhileOneIsReadSavesEverythingElse)
{
    startWithLockedNote(lines(NoteLoader::kEditorCharacters + 1000));
    click(B);
    typeInEditor(QStringLiteral(" typed before"));
    openLockedInTheBackground();
    frm->NoteBook->NoteRef(B)->Caption = QStringLiteral("Beta renamed meanwhile"); // only in memory
    ::kill(::getpid(), SIGTERM);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frm->isClosed(); }, 60000));
    // The quit it asked of the event loops is taken back, as after Exit.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    TNoteBook nb;
    nb.setFileName(userFolder() + QStringLiteral("/Default/Default.ntb"));
    ASSERT_TRUE(nb.Load(true));
    EXPECT_TRUE(textOf(testing_support::readFile(noteFile(B))).contains(QStringLiteral("beta text typed before")));
    EXPECT_EQ(nb.GetNoteName(B), QStringLiteral("Beta renamed meanwhile"));
    EXPECT_TRUE(testing_support::readFile(noteFile(A)) == m_saved);
}

} // namespace
