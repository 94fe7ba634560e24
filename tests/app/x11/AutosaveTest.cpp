// Switching to another program writes the open note and the index, and leaves the notebook unpacked.
#include "tests/app/NotebookFixture.h"
#include "tests/app/x11/X11Helpers.h"
#include "tests/support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QWidget>

using namespace testing_support;
using namespace notebook_fixture;
using x11_support::canGrabV;
using x11_support::tool;

namespace {

TEST(Autosave, AnotherProgramBecomingActiveWritesTheNoteWithoutPacking)
{
    ProgramFolder folder;
    ASSERT_TRUE(packWithGcab(folder.file(QStringLiteral("Notes/Default.vrk")), QStringLiteral("Default"), {kNoteX}));
    QProcess clip;
    clip.start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    ASSERT_TRUE(clip.waitForStarted());
    clip.write("typed before the switch");
    clip.closeWriteChannel();

    auto p = folder.start(QStringLiteral("Vardelle"));
    ASSERT_TRUE(waitUntil([] { return !canGrabV(XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1); }, 15000));
    QThread::msleep(300);
    tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+alt+v")});
    QString id;
    ASSERT_TRUE(waitUntil([&] {
        const QString index = QString::fromUtf8(folder.read(QStringLiteral("Notes/Default/Default.ntb")));
        id = QRegularExpression(QStringLiteral("<Note ID=\"([0-9A-F]{32})\" ParentID=\"0\" Locked=\"False\" Caption=\"Note at "))
                 .match(index)
                 .captured(1);
        return !id.isEmpty();
    }, 5000));
    ASSERT_TRUE(waitUntil([] {
        return tool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")})
            == QLatin1String("Vardelle");
    }, 5000));

    const QString body = QStringLiteral("Notes/Default/") + id + QStringLiteral(".note");
    QThread::msleep(300);
    EXPECT_FALSE(folder.read(body).contains("typed before the switch")) << "the editor wrote before losing the focus";

    // Another program takes the focus.
    QWidget other;
    other.setWindowTitle(QStringLiteral("Other program"));
    other.resize(200, 100);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    tool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                                    QString::number(other.winId())});
    EXPECT_TRUE(waitUntil([&] { return folder.read(body).contains("typed before the switch"); }, 5000))
        << folder.read(body).toStdString();
    EXPECT_TRUE(folder.exists(QStringLiteral("Notes/Default/Default.ntb"))) << "the notebook stays unpacked";
    EXPECT_EQ(p->state(), QProcess::Running);
    EXPECT_TRUE(terminateAndWait(*p));
    clip.kill();
    clip.waitForFinished();
}

} // namespace
