// Two programs on one projects file: Dorvane keeps what another writer saved after Dorvane read the file.
#include "core/projects/TSFProjectManager.h"
#include "tests/support/ProgramFolder.h"
#include "TestConfig.h"

#include <gtest/gtest.h>

#include <QProcess>

using namespace testing_support;

namespace {

QString run(const QStringList& args)
{
    QProcess p;
    p.start("xdotool", args);
    p.waitForFinished(5000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

QString windowOf(qint64 pid, const QString& title)
{
    const QStringList ids = run({"search", "--onlyvisible", "--pid", QString::number(pid), "--name", title})
                                .split('\n', Qt::SkipEmptyParts);
    return ids.isEmpty() ? QString() : ids.last().trimmed();
}

} // namespace

TEST(TwoWriters, DorvanesCreateProjectKeepsAProjectAnotherProgramAddedMeanwhile)
{
    ProgramFolder folder;
    folder.write("Notes/Tasks.xml", readFile(VARDELLE_TEST_DATA_DIR "/taskcompanion/Tasks.xml"));
    auto dorvane = folder.start("Dorvane");
    QString window;
    ASSERT_TRUE(waitUntil([&] { return !(window = windowOf(dorvane->processId(), "^Dorvane$")).isEmpty(); }));

    // Another program (Vardelle's model) adds a project after Dorvane has read the file.
    TSFProjectManager other;
    other.setFileName(folder.file("Notes/Tasks.xml"));
    ASSERT_TRUE(other.Load());
    other.AddProject("Added by the other program");
    ASSERT_TRUE(other.Save());

    // Create Project through Dorvane's tool bar: the first button, then the name and Enter in the input box.
    run({"windowactivate", "--sync", window});
    run({"mousemove", "--window", window, "16", "16", "click", "1"});
    QString box;
    ASSERT_TRUE(waitUntil([&] { return !(box = windowOf(dorvane->processId(), "Create New Project")).isEmpty(); }))
        << "no input box";
    run({"windowactivate", "--sync", box});
    run({"type", "--delay", "20", "Omega"});
    run({"key", "Return"});

    EXPECT_TRUE(waitUntil([&] { return folder.read("Notes/Tasks.xml").contains("ProjectName=\"Omega\""); }));
    const QByteArray file = folder.read("Notes/Tasks.xml");
    EXPECT_TRUE(file.contains("ProjectName=\"Added by the other program\"")) << file.constData();
    EXPECT_TRUE(file.contains("TaskName=\"Write plan\""));
    terminateAndWait(*dorvane);
}
