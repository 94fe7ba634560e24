// Writing a cabinet from files and checking it against them: what each failure says.
#include "core/notebook/CabArchive.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <functional>

using testing_support::TempDir;

namespace {

// Two files on disk, "a.txt" and "sub/b.txt", as a notebook's folder holds them.
std::vector<core::cab::SourceFile> twoFiles(const TempDir& dir)
{
    // Both sources are written under "in/". This means "in" exists as a folder, which
    // TargetIsAFolder aims at, and the cabinet targets sit beside it.
    dir.write("in/a.txt", "first file");
    dir.write("in/sub/b.txt", "second file, a little longer");
    // Each SourceFile pairs the name stored in the archive, with the subfolder kept behind a
    // forward slash, with the path it is read from on disk. The third member is left empty.
    return {{QStringLiteral("a.txt"), dir.file("in/a.txt"), {}},
            {QStringLiteral("sub/b.txt"), dir.file("in/sub/b.txt"), {}}};
}

TEST(CabArchive, WrittenFilesVerify)
{
    TempDir dir;
    const auto files = twoFiles(dir);
    // Writing the list and then verifying the cabinet against that same list must both succeed;
    // the message is printed only if one of them fails.
    const core::Result<> written = core::cab::writeCabinetFromFiles(dir.file("x.cab"), files);
    ASSERT_TRUE(written) << written.error().message.toStdString();
    const core::Result<> verified = core::cab::verifyCabinet(dir.file("x.cab"), files);
    EXPECT_TRUE(verified) << verified.error().message.toStdString();
}

// Each case is one way that writing fails. Paths and messages are built from the TempDir inside
// functions because the folder differs on every run.
struct WriteCase {
    const char* name;
    const char* target; // relative to the test's folder
    std::function<void(const TempDir&, std::vector<core::cab::SourceFile>&)> spoil;
    std::function<QString(const TempDir&)> message;
};

class CabinetNotWritten : public ::testing::TestWithParam<WriteCase> {};

TEST_P(CabinetNotWritten, SaysWhichFileAndWhy)
{
    const WriteCase& c = GetParam();
    TempDir dir;
    auto files = twoFiles(dir);
    // The spoil step runs after the two sources exist and before the write. It may change the
    // folder or the list.
    c.spoil(dir, files);
    const core::Result<> written = core::cab::writeCabinetFromFiles(dir.file(c.target), files);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().message.toStdString(), c.message(dir).toStdString());
    // Detail must equal message, so a caller that shows either one gives the same text.
    EXPECT_EQ(written.error().detail, written.error().message);
}

// Each expected message is the target path, a colon, and the system's text for the error. The
// three targets are a missing folder, a folder path that is a plain file, and an existing folder.
// The case name becomes the test's name.
INSTANTIATE_TEST_SUITE_P(
    CabArchive, CabinetNotWritten,
    ::testing::Values(
        WriteCase{"MissingFolder", "none/x.cab", [](const TempDir&, auto&) {},
                  [](const TempDir& dir) { return dir.file("none/x.cab") + ": No such file or directory"; }},
        WriteCase{"FolderIsAFile", "plain/x.cab", [](const TempDir& dir, auto&) { dir.write("plain", "text"); },
                  [](const TempDir& dir) { return dir.file("plain/x.cab") + ": Not a directory"; }},
        WriteCase{"TargetIsAFolder", "in", [](const TempDir&, auto&) {},
                  [](const TempDir& dir) { return dir.file("in") + ": Is a directory"; }}),
    [](const auto& test) { return std::string(test.param.name); });

// The reason comes from the archive library, in its words: it names the archive, the file and the cause.
TEST(CabArchive, AMissingSourceFileIsNamed)
{
    TempDir dir;
    auto files = twoFiles(dir);
    // Only the source path changes while the stored name stays "sub/b.txt", so the failure comes
    // from reading the source, not from the names.
    files[1].path = dir.file("in/none.txt");
    const core::Result<> written = core::cab::writeCabinetFromFiles(dir.file("x.cab"), files);
    ASSERT_FALSE(written);
    const QString message = written.error().message;
    // The message is checked in three pieces rather than as a whole, because the text between the
    // pieces comes from the library.
    EXPECT_TRUE(message.startsWith(dir.file("x.cab") + ": ")) << message.toStdString();
    EXPECT_TRUE(message.contains(dir.file("in/none.txt"))) << message.toStdString();
    EXPECT_TRUE(message.endsWith("No such file or directory")) << message.toStdString();
}

struct VerifyCase {
    const char* name;
    // Changes the files (or the archive) after the archive was written from them.
    std::function<void(const TempDir&, std::vector<core::cab::SourceFile>&)> spoil;
    std::function<QString(const TempDir&)> why; // after "<archive>: "
};

class CabinetDiffers : public ::testing::TestWithParam<VerifyCase> {};

TEST_P(CabinetDiffers, NamesTheFirstDifference)
{
    const VerifyCase& c = GetParam();
    TempDir dir;
    auto files = twoFiles(dir);
    // The archive is written from the unchanged files first, and only then does spoil alter the
    // files or the list. Verify therefore compares the archive against sources it no longer
    // matches.
    ASSERT_TRUE(core::cab::writeCabinetFromFiles(dir.file("x.cab"), files));
    c.spoil(dir, files);
    const core::Result<> verified = core::cab::verifyCabinet(dir.file("x.cab"), files);
    ASSERT_FALSE(verified);
    // The expected text is the archive path, ": ", and the case's reason.
    EXPECT_EQ(verified.error().message.toStdString(), (dir.file("x.cab") + ": " + c.why(dir)).toStdString());
    EXPECT_EQ(verified.error().detail, verified.error().message);
}

// A count mismatch is reported as entries held against entries expected. A different name or size
// names the entry by its position, counted from 1. When only the bytes differ at the same size,
// which is what the upper-case "LONGER" gives, the message names just the source file.
INSTANTIATE_TEST_SUITE_P(
    CabArchive, CabinetDiffers,
    ::testing::Values(
        VerifyCase{"AFileMore",
                   [](const TempDir& dir, auto& files) {
                       dir.write("in/c.txt", "c");
                       // The third source is added only to the list, after writing, so the archive
                       // holds 2 entries where 3 are expected.
                       files.push_back({QStringLiteral("c.txt"), dir.file("in/c.txt"), {}});
                   },
                   [](const TempDir&) { return QStringLiteral("the written archive holds 2 entries instead of 3"); }},
        VerifyCase{"AnotherName", [](const TempDir&, auto& files) { files[1].name = QStringLiteral("sub/c.txt"); },
                   [](const TempDir& dir) {
                       // b.txt is the second source, so the mismatch is reported as entry 2.
                       return "entry 2 of the written archive differs from " + dir.file("in/sub/b.txt");
                   }},
        VerifyCase{"AnotherSize", [](const TempDir& dir, auto&) { dir.write("in/a.txt", "first file!"); },
                   [](const TempDir& dir) { return "entry 1 of the written archive differs from " + dir.file("in/a.txt"); }},
        VerifyCase{"OtherBytesOfTheSameSize",
                   [](const TempDir& dir, auto&) { dir.write("in/sub/b.txt", "second file, a little LONGER"); },
                   [](const TempDir& dir) { return "the written archive differs from " + dir.file("in/sub/b.txt"); }}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(CabArchive, AMissingArchiveDoesNotVerify)
{
    TempDir dir;
    const auto files = twoFiles(dir);
    // No archive was ever written here. Only the path prefix is checked, because the rest is the
    // system's text.
    const core::Result<> verified = core::cab::verifyCabinet(dir.file("x.cab"), files);
    ASSERT_FALSE(verified);
    EXPECT_TRUE(verified.error().message.startsWith(dir.file("x.cab") + ": ")) << verified.error().message.toStdString();
}

} // namespace

namespace {

// Reading and unpacking refuse a missing or cut-off archive alike, naming it.
TEST(CabArchive, AMissingOrCutArchiveIsNotReadNorUnpacked)
{
    TempDir dir;
    const auto files = twoFiles(dir);
    ASSERT_TRUE(core::cab::writeCabinetFromFiles(dir.file("x.cab"), files));
    const QByteArray whole = dir.read("x.cab");
    // Dropping the last 8 bytes leaves a file that begins like the cabinet but ends too early.
    dir.write("cut.cab", whole.left(whole.size() - 8));
    // A missing file and a cut-off file must fail in the same way, both when reading and when
    // unpacking.
    for (const char* name : {"none.cab", "cut.cab"}) {
        const QString path = dir.file(name);
        const auto read = core::cab::readCabinet(path);
        ASSERT_FALSE(read) << name;
        EXPECT_TRUE(read.error().message.startsWith(path + ": ")) << read.error().message.toStdString();
        EXPECT_EQ(read.error().detail, read.error().message);

        // A new staging folder is made each round so unpacking has an existing target, and it is
        // removed afterwards so the next round starts empty too.
        QDir(dir.path()).mkdir("staging");
        const auto unpacked = core::cab::extractCabinet(path, dir.file("staging"), {});
        ASSERT_FALSE(unpacked) << name;
        EXPECT_TRUE(unpacked.error().message.startsWith(path + ": ")) << unpacked.error().message.toStdString();
        QDir(dir.file("staging")).removeRecursively();
    }
    // The untouched archive still reads, with its entries in the order they were given. This shows
    // the failures above come from the damage, not from the writer.
    const auto read = core::cab::readCabinet(dir.file("x.cab"));
    ASSERT_TRUE(read) << read.error().message.toStdString();
    ASSERT_EQ(read.value().entries.size(), 2u);
    EXPECT_EQ(read.value().entries[1].name, QStringLiteral("sub/b.txt"));
    EXPECT_EQ(read.value().entries[1].data, QByteArray("second file, a little longer"));
}

} // namespace
