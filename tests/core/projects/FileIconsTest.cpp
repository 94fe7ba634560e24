// The numbers of the desktop's file and folder icons.
#include "core/projects/FileIcons.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>

using testing_support::TempDir;

TEST(FileIcons, OneNumberPerKindAndMinusOneForNothing)
{
    TempDir dir;
    dir.write("a.txt", "x");
    dir.write("b.txt", "y");
    QDir().mkpath(dir.file("sub"));
    const int text = GetImageIndex(dir.file("a.txt"));
    EXPECT_GE(text, 0);
    EXPECT_EQ(GetImageIndex(dir.file("missing")), -1);
    EXPECT_EQ(GetImageIndex(QString()), -1);
    EXPECT_EQ(GetImageIndex(dir.file("a.txt")), GetImageIndex(dir.file("b.txt")));
    EXPECT_EQ(GetImageIndex(dir.file("sub")), GetImageIndex(dir.path()));
    EXPECT_NE(GetImageIndex(dir.file("sub")), GetImageIndex(dir.file("a.txt")));
    // Each number keeps the first path of its kind, for the widgets to draw its icon.
    EXPECT_EQ(core::projects::imagePath(GetImageIndex(dir.file("b.txt"))), core::projects::imagePath(text));
    EXPECT_TRUE(core::projects::imagePath(text).endsWith("/a.txt"));
    EXPECT_TRUE(core::projects::imagePath(-1).isEmpty());
}
