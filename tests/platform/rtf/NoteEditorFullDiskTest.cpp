// The editor's own saves (Save As RTF, plain text, HTML) when the disk is full or a file-size
// limit is reached: the save fails and names the file, the old file stays byte for byte, and no
// temporary file stays behind.
#include "platform/rtf/NoteEditor.h"

#include "tests/support/FullDisk.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <memory>
#include <ostream>

using rtf::NoteEditor;
using testing_support::FileSizeLimit;
using testing_support::SmallFileSystem;

namespace {

// The two ways a save runs out of room. FullDisk fills the small file system before the save.
// SizeLimit sets a file-size limit one byte below the number of letters.
enum class Room { FullDisk, SizeLimit };

struct Case {
    const char* suffix;
    qint64 size;
    Room room;
};

// Crosses 3 kinds with 5 sizes and 2 kinds of room, giving 30 cases. The sizes 16383 and 16385 lie
// one letter either side of 16 KiB, and 1 << 20 is one MiB.
std::vector<Case> cases()
{
    std::vector<Case> all;
    for (const char* suffix : {"rtf", "txt", "html"})
        for (qint64 size : {qint64(1), qint64(761), qint64(16 * 1024 - 1), qint64(16 * 1024 + 1), qint64(1 << 20)})
            for (Room room : {Room::FullDisk, Room::SizeLimit})
                all.push_back({suffix, size, room});
    return all;
}

// Lets gtest print a failing case readably instead of as raw bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.suffix << ", " << c.size << " letters, " << (c.room == Room::FullDisk ? "full disk" : "size limit");
}

// The generator has the fixed seed 7, so two calls with the same size give the same letters. The
// final check after the second save depends on this.
QString letters(qint64 size)
{
    QRandomGenerator random(7);
    QString text(size, QLatin1Char('a'));
    for (QChar& c : text)
        c = QLatin1Char(static_cast<char>('a' + random.bounded(26)));
    return text;
}

class EditorFullDisk : public ::testing::TestWithParam<Case> {};

} // namespace

TEST_P(EditorFullDisk, TheSaveFailsNamingTheFileAndTheOldFileStaysWhole)
{
    const Case& c = GetParam();
    // The file system holds 8 << 20 bytes, which is 8 MiB. Where it cannot be mounted, the test is
    // skipped and the reason is shown.
    SmallFileSystem disk(8 << 20);
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason().toStdString();
    const QString name = QStringLiteral("Saved.") + QLatin1String(c.suffix);
    const QString path = disk.file(name);
    const QByteArray old = "old content that must stay";
    testing_support::writeFile(path, old);

    NoteEditor editor;
    editor.insertTextAtCaret(letters(c.size));
    QString error;
    bool saved = false;
    {
        // The limit lives only inside this block. Its destructor runs at the closing brace, so the
        // second save below runs without it.
        std::unique_ptr<FileSizeLimit> limit;
        if (c.room == Room::FullDisk)
            ASSERT_TRUE(disk.fill());
        else
            limit = std::make_unique<FileSizeLimit>(c.size - 1);
        saved = editor.saveToFile(path, &error);
        // Frees the room taken by fill() before the checks, so the retry below has room again.
        disk.release();
    }

    EXPECT_FALSE(saved);
    EXPECT_TRUE(error.contains(name)) << error.toStdString();
    EXPECT_EQ(testing_support::readFile(path), old);
    // Hidden is included so that dot-named leftovers are counted too. The folder must list the
    // target file and nothing else.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});

    // With room again the same save writes everything.
    ASSERT_TRUE(editor.saveToFile(path, &error)) << error.toStdString();
    // The check is containment and not equality, because the RTF and HTML kinds surround the
    // letters with markup. The letters must still appear as one unbroken run.
    EXPECT_TRUE(testing_support::readFile(path).contains(letters(c.size).toUtf8()));
}

INSTANTIATE_TEST_SUITE_P(EveryKindAndSize, EditorFullDisk, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& test) {
                             return std::string(test.param.suffix) + "_" + std::to_string(test.param.size)
                                 + (test.param.room == Room::FullDisk ? "_FullDisk" : "_SizeLimit");
                         });
