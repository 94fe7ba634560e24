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

// A crash while a locked note is open must not put its text into a core file.
TEST(Programs, AllThreeRunWithCoreDumpsOff)
{
    ProgramFolder folder;
    for (const char* name : {"Vardelle", "Dorvane", "Pellory"}) {
        auto p = folder.start(name);
        const QString limits = QStringLiteral("/proc/%1/limits").arg(p->processId());
        QByteArray line;
        EXPECT_TRUE(waitUntil([&] {
            for (const QByteArray& l : readFile(limits).split('\n'))
                if (l.startsWith("Max core file size"))
                    line = l.simplified();
            return line == "Max core file size 0 0 bytes";
        })) << name << ": " << line.constData();
        terminateAndWait(*p);
    }
}
