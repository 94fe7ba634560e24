// The ini reader and writer keeps files as they are.
#include "core/IniFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using testing_support::TempDir;

TEST(IniFile, KeepsValuesOrderAndOtherLinesAsWritten)
{
    TempDir dir;
    // The file has CRLF endings, a comment line, a blank line, a value with a comma and quotes,
    // and spaces around 300. Reading must not disturb any of it, so writing the file back gives
    // the same bytes.
    const QByteArray original = "; comment\r\n[Options]\r\nNotebook=My notes, \"quoted\"\r\nWidth= 300 \r\n\r\n"
                                "[Recent]\r\nB=2\r\nA=1\r\n";
    dir.write("a.ini", original);
    core::IniFile ini(dir.file("a.ini"));
    // Section and key names are matched without regard to letter case. The value is everything
    // after "=", with its quotes kept.
    EXPECT_EQ(ini.ReadString("options", "NOTEBOOK"), "My notes, \"quoted\"");
    // The spaces around " 300 " do not stop it being read as the integer 300.
    EXPECT_EQ(ini.ReadInteger("Options", "Width", -1), 300);
    // ReadSection gives keys in file order (B before A), not sorted.
    EXPECT_EQ(ini.ReadSection("Recent"), (QStringList{"B", "A"}));
    ASSERT_TRUE(ini.UpdateFile().has_value());
    EXPECT_EQ(dir.read("a.ini"), original);
}

TEST(IniFile, WritesNewKeysAndSections)
{
    TempDir dir;
    core::IniFile ini(dir.file("new.ini"));
    EXPECT_EQ(ini.ReadString("S", "K", "def"), "def");
    ini.WriteString("Options", "Notebook", "Default");
    ini.WriteBool("Options", "Maximized", true);
    ini.WriteInteger("Window", "Left", -20);
    ini.WriteString("Options", "Notebook", "Work");
    ASSERT_TRUE(ini.UpdateFile().has_value());
    // Writing an existing key again replaces its value in place. New sections appear in the order
    // of their first write. A true bool is written as 1.
    EXPECT_EQ(dir.read("new.ini"), "[Options]\r\nNotebook=Work\r\nMaximized=1\r\n[Window]\r\nLeft=-20\r\n");

    core::IniFile back(dir.file("new.ini"));
    EXPECT_TRUE(back.ReadBool("Options", "Maximized"));
    EXPECT_EQ(back.ReadInteger("Window", "Left"), -20);
    EXPECT_EQ(back.ReadInteger("Window", "Missing", 7), 7);
    back.EraseSection("Window");
    back.DeleteKey("Options", "Maximized");
    EXPECT_EQ(back.toText(), "[Options]\r\nNotebook=Work\r\n");
}

TEST(IniFile, LegacyBytesAreRead)
{
    TempDir dir;
    // The byte \xe9 on its own is not valid UTF-8. The expected "Café" shows that such a line is
    // read in the legacy single-byte code page.
    dir.write("old.ini", "[Options]\r\nNotebook=Caf\xe9\r\n");
    core::IniFile ini(dir.file("old.ini"));
    EXPECT_EQ(ini.ReadString("Options", "Notebook"), QString::fromUtf8("Café"));
}

TEST(IniFile, DatesUseTheSharedTextForm)
{
    TempDir dir;
    core::IniFile ini(dir.file("d.ini"));
    const QDateTime dt(QDate(2026, 2, 3), QTime(4, 5, 6));
    ini.WriteDateTime("Options", "CloseTime", dt);
    // Dates are written as month/day/year, an hour without a leading zero, and a 12-hour clock
    // with AM/PM. Reading the text back gives the same QDateTime, and a missing key gives the
    // default passed in.
    EXPECT_EQ(ini.ReadString("Options", "CloseTime"), "2/3/2026 4:05:06 AM");
    EXPECT_EQ(ini.ReadDateTime("Options", "CloseTime", QDateTime()), dt);
    EXPECT_EQ(ini.ReadDateTime("Options", "Missing", dt), dt);
}
