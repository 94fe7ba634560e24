// Switching to another program writes the open note and the index, and leaves the notebook unpacked.
#include "tests/app/NotebookFixture.h"
#include "tests/app/x11/X11Helpers.h"
#include "tests/support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>

using namespace testing_support;
using namespace notebook_fixture;
using x11_support::activate;
using x11_support::focusedWindow;
using x11_support::FocusWatch;
using x11_support::ownClipboard;
using x11_support::showOtherProgram;
using x11_support::tool;
using x11_support::waitForMainWindow;

namespace {

TEST(Autosave, AnotherProgramBecomingActiveWritesTheNoteWithoutPacking)
{
    ProgramFolder folder;
    ASSERT_TRUE(packWithGcab(folder.file(QStringLiteral("Notes/Default.vrk")), QStringLiteral("Default"), {kNoteX}));
    auto clip = ownClipboard("typed before the switch");
    ASSERT_TRUE(clip) << "xclip did not take the clipboard";

    auto p = folder.start(QStringLiteral("Vardelle"));
    const QString main = waitForMainWindow();
    ASSERT_FALSE(main.isEmpty()) << "the start did not end";

    // The user works in another program and makes a clipboard note with the hot key: Vardelle comes
    // to the front with it. Once Vardelle has the focus, its requests to be activated are done with,
    // so none of them can take the focus back from the other program below.
    QWidget other;
    const QString otherId = showOtherProgram(other);
    ASSERT_TRUE(activate(otherId)) << "the other program did not get the focus";
    FocusWatch focus(main);
    ASSERT_TRUE(focus.ok()) << "cannot watch the focus of " << main.toStdString();
    focus.clear();
    tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+alt+v")});
    QString id;
    ASSERT_TRUE(waitUntil([&] {
        const QString index = QString::fromUtf8(folder.read(QStringLiteral("Notes/Default/Default.ntb")));
        id = QRegularExpression(QStringLiteral("<Note ID=\"([0-9A-F]{32})\" ParentID=\"0\" Locked=\"False\" Caption=\"Note at "))
                 .match(index)
                 .captured(1);
        return !id.isEmpty();
    }));
    ASSERT_TRUE(waitUntil([&] { return focusedWindow() == main; })) << "Vardelle did not come to the front";

    // On a loaded machine the window manager may hand the focus back and forth while Vardelle comes to
    // the front; a focus lost on the way rightly writes the note. Only a write while Vardelle never
    // lost the focus is a fault (the losses are read after the file, so none before the write is missed).
    const QString body = QStringLiteral("Notes/Default/") + id + QStringLiteral(".note");
    const bool written = folder.read(body).contains("typed before the switch");
    if (written) {
        EXPECT_GT(focus.losses(), 0) << "the editor wrote before losing the focus";
    }

    // Back to the other program.
    ASSERT_TRUE(activate(otherId)) << "the other program did not get the focus";
    EXPECT_TRUE(waitUntil([&] { return folder.read(body).contains("typed before the switch"); }))
        << folder.read(body).toStdString();
    EXPECT_TRUE(folder.exists(QStringLiteral("Notes/Default/Default.ntb"))) << "the notebook stays unpacked";
    EXPECT_EQ(p->state(), QProcess::Running);
    EXPECT_TRUE(terminateAndWait(*p));
    clip->kill();
    clip->waitForFinished();
}

} // namespace
