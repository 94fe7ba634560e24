// The clipboard note: Ctrl+Alt+V and Alt+V each make a note under the root with the clipboard's text.
#include "tests/app/NotebookFixture.h"
#include "tests/app/x11/X11Helpers.h"
#include "tests/support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QThread>

using namespace testing_support;
using namespace notebook_fixture;
using x11_support::canGrabV;
using x11_support::tool;

namespace {

// Starts xclip as the clipboard's owner with the text; ended by the caller.
std::unique_ptr<QProcess> ownClipboard(const QByteArray& text)
{
    auto p = std::make_unique<QProcess>();
    p->start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    p->waitForStarted();
    p->write(text);
    p->closeWriteChannel();
    QThread::msleep(300);
    return p;
}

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
    auto p = folder.start(QStringLiteral("Vardelle"));
    ASSERT_TRUE(waitUntil([] { return !canGrabV(XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1); }, 15000));
    QThread::msleep(500);

    // The index is written as soon as a note is added.
    auto clipNotes = [&] { return folder.read(QStringLiteral("Notes/Default/Default.ntb")).count("Caption=\"Note at "); };
    tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+alt+v")});
    EXPECT_TRUE(waitUntil([&] { return clipNotes() == 1; }, 5000));
    EXPECT_TRUE(waitUntil([] {
        return tool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")})
            == QLatin1String("Vardelle");
    }, 5000)) << "the main window did not come to the front";
    tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+v")});
    EXPECT_TRUE(waitUntil([&] { return clipNotes() == 2; }, 5000));
    QThread::msleep(300);
    ASSERT_TRUE(terminateAndWait(*p));
    clip->kill();
    clip->waitForFinished();

    const QString archive = folder.file(QStringLiteral("Notes/Default.vrk"));
    const QString index = QString::fromUtf8(extractFromCabinet(archive, QStringLiteral("Default.ntb")));
    const QRegularExpression note(QStringLiteral("<Note ID=\"([0-9A-F]{32})\" ParentID=\"0\" Locked=\"False\" Caption=\"Note at ([^\"]+)\""));
    QStringList ids;
    for (auto it = note.globalMatch(index); it.hasNext();)
        ids << it.next().captured(1);
    ASSERT_EQ(ids.size(), 2) << index.toStdString();
    for (const QString& id : ids) {
        const QByteArray body = extractFromCabinet(archive, id + QStringLiteral(".note"));
        EXPECT_TRUE(unrtfText(body).contains(QStringLiteral("hello clip"))) << body.toStdString();
    }
}

} // namespace
