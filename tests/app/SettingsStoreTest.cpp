// The settings file: defaults worked out from the values read, the default notebook's name checked,
// what is written read back, the keys of others kept, and a write that fails said so.
#include "app/SettingsStore.h"
#include "core/Helpers.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>

using testing_support::TempDir;

namespace {

// Writes the given text as Vardelle.ini in dir, replacing the previous case's file, and opens a
// store on it.
SettingsStore storeWith(const TempDir& dir, const QByteArray& text)
{
    testing_support::writeFile(dir.file(QStringLiteral("Vardelle.ini")), text);
    return SettingsStore(dir.file(QStringLiteral("Vardelle.ini")));
}

} // namespace

TEST(SettingsStore, WindowBoundsLeftOutAreWorkedOutFromThoseRead)
{
    struct Case {
        QByteArray ini;
        QSize screen;
        QRect expected;
    };
    // Worked examples: with nothing read, 841 by 520 is centred on 1000 by 800, left (1000-841)/2
    // = 79 rounded down and top (800-520)/2 = 140; Height=600 makes the top 100; Width=500 as well
    // makes the left 250; Left and Top given are taken as they stand, even negative. An unreadable
    // height falls back to the defaults.
    const Case cases[] = {
        {"", QSize(1000, 800), QRect(79, 140, 841, 520)},
        {"[Window]\r\nHeight=600\r\n", QSize(1000, 800), QRect(14, 100, 971, 600)},
        {"[Window]\r\nHeight=600\r\nWidth=500\r\n", QSize(1000, 800), QRect(250, 100, 500, 600)},
        {"[Window]\r\nHeight=600\r\nWidth=500\r\nLeft=-20\r\nTop=30\r\n", QSize(1000, 800), QRect(-20, 30, 500, 600)},
        {"[Window]\r\nHeight=oops\r\n", QSize(1000, 800), QRect(79, 140, 841, 520)},
        // No screen: the window is placed at its own origin.
        {"", QSize(), QRect(0, 0, 841, 520)},
    };
    TempDir dir;
    // One temporary folder serves every case, each rewriting the file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini.constData());
        EXPECT_EQ(storeWith(dir, c.ini).windowBounds(c.screen), c.expected);
    }
    // No Splitter key gives 309 for a 500 window; a stored one is taken as it is.
    EXPECT_EQ(storeWith(dir, "").splitter(500), 309);
    EXPECT_EQ(storeWith(dir, "[Window]\r\nSplitter=250\r\n").splitter(500), 250);
}

TEST(SettingsStore, TheDefaultNotebookIsAPlainNameOrDefault)
{
    struct Case {
        QByteArray ini;
        const char* expected;
    };
    // Names that climb out with "..", hold either slash, are ".." or are empty all fall back to
    // Default.
    const Case cases[] = {
        {"", "Default"},
        {"[Notebook]\r\nDefault=Work\r\n", "Work"},
        {"[Notebook]\r\nDefault=My notes 2\r\n", "My notes 2"},
        {"[Notebook]\r\nDefault=../Outside\r\n", "Default"},
        {"[Notebook]\r\nDefault=a/b\r\n", "Default"},
        {"[Notebook]\r\nDefault=a\\b\r\n", "Default"},
        {"[Notebook]\r\nDefault=..\r\n", "Default"},
        {"[Notebook]\r\nDefault=\r\n", "Default"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini.constData());
        EXPECT_EQ(storeWith(dir, c.ini).defaultNotebook(), QString::fromUtf8(c.expected));
    }
    // A tab is refused as well, though it is no path character.
    EXPECT_FALSE(SettingsStore::isPlainNotebookName(QStringLiteral("tab\there")));
    // Without a stored last note the store gives "0".
    EXPECT_EQ(storeWith(dir, "").lastNote(), QStringLiteral("0"));
}

TEST(SettingsStore, WhatIsWrittenComesBackAndOtherKeysStay)
{
    TempDir dir;
    // CodePage belongs to a section the store must keep; LastNotes slot 5 lies beyond the 3 asked
    // for.
    SettingsStore settings = storeWith(dir, "[Options]\r\nCodePage=windows-1251\r\n[LastNotes]\r\n1=old\r\n5=gone\r\n");
    // Only slots 1 to 3 are read; those missing come back as empty strings.
    EXPECT_EQ(settings.recentNotes(3), (QStringList{"old", "", ""}));
    const QDateTime closed(QDate(2026, 3, 10), QTime(8, 20, 5));
    EXPECT_EQ(settings.closeTime(closed), closed) << "never closed: the time given";
    settings.setNotebook(QStringLiteral("Work"), QStringLiteral("N1"));
    settings.setWindow(QRect(10, 20, 700, 500), 230);
    settings.setCloseTime(closed);
    // Two names written into five slots.
    settings.setRecentNotes({QStringLiteral("A"), QStringLiteral("B")}, 5);
    ASSERT_TRUE(settings.write());

    // A second store over the same file, so the values come from disk.
    const SettingsStore read(dir.file(QStringLiteral("Vardelle.ini")));
    EXPECT_EQ(read.defaultNotebook(), QStringLiteral("Work"));
    EXPECT_EQ(read.lastNote(), QStringLiteral("N1"));
    EXPECT_EQ(read.windowBounds(QSize(1000, 800)), QRect(10, 20, 700, 500));
    EXPECT_EQ(read.splitter(500), 230);
    EXPECT_EQ(read.closeTime(QDateTime()), closed);
    EXPECT_EQ(read.recentNotes(5), (QStringList{"A", "B", "", "", ""})) << "every slot written, the empty ones too";
    const QByteArray text = testing_support::readFile(dir.file(QStringLiteral("Vardelle.ini")));
    EXPECT_TRUE(text.contains("CodePage=windows-1251\r\n")) << text.constData();
}

TEST(SettingsStore, AWriteThatFailsSaysWhichFile)
{
    TempDir dir;
    // A folder at the ini file's path makes the write fail.
    ASSERT_TRUE(QDir().mkpath(dir.file(QStringLiteral("Vardelle.ini"))));
    SettingsStore settings(SettingsStore::fileIn(dir.path()));
    settings.setCloseTime(QDateTime::currentDateTime());
    const core::Result<> written = settings.write();
    ASSERT_FALSE(written);
    // The error message carries the file's name.
    EXPECT_TRUE(written.error().message.contains(QStringLiteral("Vardelle.ini"))) << written.error().message.toStdString();
}
