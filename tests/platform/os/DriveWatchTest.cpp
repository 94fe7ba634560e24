// The drive watch: the program file's absence is reported once, again only after the mount table changed.
#include "platform/os/DriveWatch.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace testing_support;

TEST(DriveWatch, MissingFileIsReportedOnceUntilTheMountsChangeOrItComesBack)
{
    TempDir dir;
    dir.write(QStringLiteral("Vardelle"), "program");
    os::DriveWatch watch(dir.file(QStringLiteral("Vardelle")), 50);
    QSignalSpy missing(&watch, &os::DriveWatch::programFileMissing);
    QTimer* ticks = watch.findChild<QTimer*>();
    ASSERT_NE(ticks, nullptr);
    ASSERT_TRUE(waitForTicks(*ticks, 3));
    EXPECT_EQ(missing.count(), 0) << "the file is there";

    ASSERT_TRUE(QDir().rename(dir.file(QStringLiteral("Vardelle")), dir.file(QStringLiteral("moved"))));
    EXPECT_TRUE(waitUntil([&] { return missing.count() == 1; }));
    ASSERT_TRUE(waitForTicks(*ticks, 3));
    EXPECT_EQ(missing.count(), 1) << "one question per trigger, not one per timer tick";
    watch.check(true); // a change of the mount table asks again
    EXPECT_EQ(missing.count(), 2);

    ASSERT_TRUE(QDir().rename(dir.file(QStringLiteral("moved")), dir.file(QStringLiteral("Vardelle"))));
    watch.check(); // a check while the file is back, as the timer's next tick would make
    ASSERT_TRUE(QDir().rename(dir.file(QStringLiteral("Vardelle")), dir.file(QStringLiteral("moved"))));
    EXPECT_TRUE(waitUntil([&] { return missing.count() == 3; })) << "gone again after coming back";
}
