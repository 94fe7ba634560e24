// Two programs on one projects file: Dorvane keeps what another writer saved after Dorvane read the file.
#include "core/projects/TSFProjectManager.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/X11Tools.h"
#include "tests/taskcompanion/x11/DorvaneWindow.h"
#include "TestConfig.h"

#include <gtest/gtest.h>

using namespace testing_support;
using namespace dorvane_window;
using x11_support::activate;
using x11_support::tool;

TEST(TwoWriters, DorvanesCreateProjectKeepsAProjectAnotherProgramAddedMeanwhile)
{
    ProgramFolder folder;
    folder.write("Notes/Tasks.xml", readFile(VARDELLE_TEST_DATA_DIR "/taskcompanion/Tasks.xml"));
    auto dorvane = folder.start("Dorvane");
    // Dorvane has read the file once its window shows; it moves the window into place just after.
    const QString window = waitUntilPlaced(dorvane->processId());
    ASSERT_FALSE(window.isEmpty()) << "no Dorvane window";

    // Another program (Vardelle's model) adds a project after Dorvane has read the file.
    TSFProjectManager other;
    other.setFileName(folder.file("Notes/Tasks.xml"));
    ASSERT_TRUE(other.Load());
    other.AddProject("Added by the other program");
    ASSERT_TRUE(other.Save());

    // Create Project through Dorvane's tool bar: the first button, then the name and Enter in the input box.
    ASSERT_TRUE(activate(window)) << "Dorvane did not get the focus";
    tool("xdotool", {"mousemove", "--window", window, "16", "16", "click", "1"});
    QString box;
    ASSERT_TRUE(waitUntil([&] { return !(box = findWindow(dorvane->processId(), "Create New Project")).isEmpty(); }))
        << "no input box";
    ASSERT_TRUE(activate(box)) << "the input box did not get the focus";
    tool("xdotool", {"type", "--delay", "20", "Omega"});
    tool("xdotool", {"key", "Return"});

    EXPECT_TRUE(waitUntil([&] { return folder.read("Notes/Tasks.xml").contains("ProjectName=\"Omega\""); }));
    const QByteArray file = folder.read("Notes/Tasks.xml");
    EXPECT_TRUE(file.contains("ProjectName=\"Added by the other program\"")) << file.constData();
    EXPECT_TRUE(file.contains("TaskName=\"Write plan\""));
    terminateAndWait(*dorvane);
}
