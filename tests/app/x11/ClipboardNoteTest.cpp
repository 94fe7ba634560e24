// The clipboard note: Ctrl+Alt+V and Alt+V each make a note under the root with the clipboard's text.
#include "tests/app/NotebookFixture.h"
#include "tests/app/x11/X11Helpers.h"
#include "tests/support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace testing_support;
using namespace notebook_fixture;
using x11_support::activate;
using x11_support::focusedWindow;
using x11_support::ownClipboard;
using x11_support::showOtherProgram;
using x11_support::tool;
using x11_support::waitForMainWindow;

namespace {

// Writes the RTF bytes to a file in a temporary folder, runs unrtf on it to get plain text, and
// reads what the tool prints as UTF-8.
QString unrtfText(const QByteArray& rtf)
{
    TempDir dir;
    dir.write(QStringLiteral("n.rtf"), rtf);
    QByteArray out;
    runTool(QStringLiteral("unrtf"), {QStringLiteral("--text"), dir.file(QStringLiteral("n.rtf"))}, dir.path(), &out);
    return QString::fromUtf8(out);
}

TEST(ClipboardNote, BothHotKeysMakeANoteWithTheClipboardText)
{
    ProgramFolder folder;
    ASSERT_TRUE(packWithGcab(folder.file(QStringLiteral("Notes/Default.vrk")), QStringLiteral("Default"), {kNoteX}));
    auto clip = ownClipboard("hello clip");
    ASSERT_TRUE(clip) << "xclip did not take the clipboard";
    auto p = folder.start(QStringLiteral("Vardelle"));
    const QString main = waitForMainWindow();
    ASSERT_FALSE(main.isEmpty()) << "the start did not end";

    // Each hot key is pressed while another program has the focus, and brings the main window to the front.
    QWidget other;
    const QString otherId = showOtherProgram(other);
    // The index is written as soon as a note is added.
    auto clipNotes = [&] { return folder.read(QStringLiteral("Notes/Default/Default.ntb")).count("Caption=\"Note at "); };
    int made = 0;
    for (const char* key : {"ctrl+alt+v", "alt+v"}) {
        SCOPED_TRACE(key);
        // The other program is given the focus again before each key, because the key before
        // brought the main window to the front.
        ASSERT_TRUE(activate(otherId)) << "the other program did not get the focus";
        tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QLatin1String(key)});
        // made counts the keys pressed so far, so after the n-th key the index must list exactly n
        // clipboard notes: after "alt+v" the wait is for 2.
        ++made;
        EXPECT_TRUE(waitUntil([&] { return clipNotes() == made; }));
        EXPECT_TRUE(waitUntil([&] { return focusedWindow() == main; })) << "the main window did not come to the front";
    }
    // The index and note bodies are checked below from the cabinet archive, read only after the
    // program has ended.
    ASSERT_TRUE(terminateAndWait(*p));
    clip->kill();
    clip->waitForFinished();

    const QString archive = folder.file(QStringLiteral("Notes/Default.vrk"));
    const QString index = QString::fromUtf8(extractFromCabinet(archive, QStringLiteral("Default.ntb")));
    // Captures the 32-hex-digit ID of each note under the root (ParentID 0) whose caption begins
    // with "Note at".
    const QRegularExpression note(QStringLiteral("<Note ID=\"([0-9A-F]{32})\" ParentID=\"0\" Locked=\"False\" Caption=\"Note at ([^\"]+)\""));
    QStringList ids;
    for (auto it = note.globalMatch(index); it.hasNext();)
        ids << it.next().captured(1);
    // Exactly two notes, one for each hot key.
    ASSERT_EQ(ids.size(), 2) << index.toStdString();
    for (const QString& id : ids) {
        const QByteArray body = extractFromCabinet(archive, id + QStringLiteral(".note"));
        // The body is RTF, so its text is taken through unrtf before the clipboard text is
        // searched for.
        EXPECT_TRUE(unrtfText(body).contains(QStringLiteral("hello clip"))) << body.toStdString();
    }
}

} // namespace
