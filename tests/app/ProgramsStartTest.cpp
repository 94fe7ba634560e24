// The three programs start from a copied program folder.
#include "tests/support/ProgramFolder.h"

#include <gtest/gtest.h>

using namespace testing_support;

TEST(Programs, VardelleStartsAndWritesItsLogBesideItself)
{
    ProgramFolder folder;
    auto p = folder.start("Vardelle");
    EXPECT_TRUE(waitUntil([&] { return folder.read("Vardelle.log").contains("\t Application started\r\n"); }));
    EXPECT_EQ(p->state(), QProcess::Running);
    terminateAndWait(*p);
}

TEST(Programs, CompanionsStartAndStayUp)
{
    ProgramFolder folder;
    for (const char* name : {"Dorvane", "Pellory"}) {
        auto p = folder.start(name);
        EXPECT_FALSE(p->waitForFinished(1500)) << name << " ended at once";
        EXPECT_EQ(p->state(), QProcess::Running) << name;
        terminateAndWait(*p);
    }
}
