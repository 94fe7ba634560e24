// Packed notebooks: the archive we write, checked by cabextract and gcab, and archives we read.
#include "NotebookFixture.h"

#include "core/notebook/CabArchive.h"
#include "TestConfig.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#pragma push_macro("signals")
#undef signals
#include <libgcab.h>
#pragma pop_macro("signals")

#include <sys/stat.h>

using namespace notebook_test;
using testing_support::readFile;
using testing_support::writeFile;

class NoteBookArchive : public NotebookTest {
protected:
    // The archive sits beside the notebook's folder in the notes folder, named after it with
    // ".vrk".
    QString archive() const { return notes(QStringLiteral("Work.vrk")); }
    QString folder() const { return notes(QStringLiteral("Work")); }
    QStringList notesEntries() const
    {
        // Hidden entries are included, so the "nothing left behind" checks also catch stray hidden
        // files.
        return QDir(notes()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    // The names cabextract lists, sorted.
    QStringList cabextractNames(const QString& cab)
    {
        QByteArray out;
        // cabextract -l prints a table, and each file line carries the file's name after its last
        // '|'.
        EXPECT_EQ(run(QStringLiteral("cabextract"), {QStringLiteral("-l"), cab}, &out), 0) << out.constData();
        QStringList names;
        for (const QByteArray& line : out.split('\n')) {
            const int bar = line.lastIndexOf('|');
            // A '|' must come after the first character, and the header line, which contains
            // "Name", is skipped.
            if (bar > 0 && !line.contains("Name"))
                names.append(QString::fromUtf8(line.mid(bar + 1).trimmed()));
        }
        // Sorting makes the comparison independent of the order inside the archive.
        names.sort();
        return names;
    }
};

TEST_F(NoteBookArchive, ClosePacksEveryFileIntoOneMsZipCabinetAndRemovesTheFolder)
{
    makeWork();
    // 70000 'x' plus "tail" is 70004 bytes, the size checked again after cabextract unpacks it.
    writeFile(folder() + QStringLiteral("/img/pic.bin"), QByteArray(70000, 'x') + "tail");
    // The index bytes are read before Close, to compare with what comes out of the archive.
    const QByteArray index = readFile(nb->FileName());
    const QString idA = a->ID, idB = b->ID;
    nb->Close();

    EXPECT_FALSE(QFileInfo::exists(folder()));
    ASSERT_TRUE(QFileInfo::exists(archive()));
    EXPECT_EQ(notesEntries(), QStringList({QStringLiteral("Work.vrk")})) << "nothing left behind";
    EXPECT_TRUE(messages.isEmpty());

    QByteArray out;
    // cabextract -t tests every file in the archive; exit code 0 means all of them checked out.
    EXPECT_EQ(run(QStringLiteral("cabextract"), {QStringLiteral("-t"), archive()}, &out), 0) << out.constData();
    QStringList expected = {QStringLiteral("Work.ntb"), idA + QStringLiteral(".note"), idB + QStringLiteral(".note"),
                            QStringLiteral("img/pic.bin")};
    expected.sort();
    EXPECT_EQ(cabextractNames(archive()), expected);
    // gcab lists names with backslashes, so the subfolder shows as img\pic.bin there, while
    // cabextract shows a slash.
    EXPECT_EQ(run(QStringLiteral("gcab"), {QStringLiteral("-l"), archive()}, &out), 0);
    EXPECT_TRUE(out.contains("Work.ntb")) << out.constData();
    EXPECT_TRUE(out.contains("img\\pic.bin")) << out.constData();

    // One cabinet, one folder, compression type MS-ZIP (CFFOLDER.typeCompress at offset 42).
    const QByteArray cab = readFile(archive());
    ASSERT_GT(cab.size(), 44);
    EXPECT_EQ(cab.left(4), QByteArray("MSCF"));
    // Bytes 26 and 27 are read little-endian as one 16-bit count, which must be 1.
    EXPECT_EQ(static_cast<unsigned char>(cab[26]) | static_cast<unsigned char>(cab[27]) << 8, 1) << "folders";
    EXPECT_EQ(cab.mid(42, 2), QByteArray("\x01\x00", 2));

    // cabextract gives back the very bytes.
    testing_support::TempDir x;
    EXPECT_EQ(run(QStringLiteral("cabextract"), {QStringLiteral("-q"), QStringLiteral("-d"), x.path(), archive()}), 0);
    EXPECT_EQ(x.read(QStringLiteral("Work.ntb")), index);
    EXPECT_EQ(x.read(idA + QStringLiteral(".note")), QByteArray("{\\rtf1 A}"));
    EXPECT_EQ(x.read(QStringLiteral("img/pic.bin")).size(), 70004);
}

TEST_F(NoteBookArchive, LoadWithUnpackRestoresTheFilesAndKeepsOthers)
{
    makeWork();
    const QByteArray index = readFile(nb->FileName());
    const QString idA = a->ID;
    nb->Close();

    writeFile(folder() + QStringLiteral("/extra.txt"), "stays");
    // Before loading, the folder's index is made longer than the packed one, and A's body is made
    // older and read-only (0444). Load(true) must still replace both with the archive's bytes,
    // while extra.txt, which the archive lacks, stays.
    writeFile(folder() + QStringLiteral("/Work.ntb"), index + QByteArray(5000, ' ') + "<!-- longer -->");
    writeFile(folder() + QStringLiteral("/") + idA + QStringLiteral(".note"), "older body");
    ::chmod(QFile::encodeName(folder() + QStringLiteral("/") + idA + QStringLiteral(".note")).constData(), 0444);

    nb->setFileName(folder() + QStringLiteral("/Work.ntb"));
    ASSERT_TRUE(nb->Load(true));
    EXPECT_EQ(nb->NoteCollection()->Count(), 3);
    EXPECT_EQ(readFile(nb->FileName()), index);
    EXPECT_EQ(readFile(folder() + QStringLiteral("/extra.txt")), QByteArray("stays"));
    EXPECT_EQ(readFile(nb->GetFilePath(idA)), QByteArray("{\\rtf1 A}"));
    EXPECT_EQ(current, nb->NoteCollection()->idAt(2));
}

TEST_F(NoteBookArchive, UnpackingIntoAnEmptyFolderGivesEveryFileItsBytesAndDateAndTheFolderItsUsualMode)
{
    makeWork();
    const QByteArray index = readFile(nb->FileName());
    const QString body = nb->GetFilePath(a->ID);
    // A fixed modification time is set on A's body before packing; after unpacking, the file must
    // carry that time again.
    const QDateTime written(QDate(2020, 5, 1), QTime(12, 30, 10));
    {
        QFile f(body);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(written, QFileDevice::FileModificationTime));
    }
    nb->Close();
    // The mode a folder made by the program has.
    const QString probe = notes(QStringLiteral("probe"));
    ASSERT_TRUE(QDir().mkpath(probe));
    struct stat usual {};
    ASSERT_EQ(::stat(QFile::encodeName(probe).constData(), &usual), 0);
    ASSERT_TRUE(QDir().rmdir(probe));

    // This runs twice, once with no folder and once with an empty one already in place, and both
    // rounds must end alike.
    for (const bool folderThere : {false, true}) {
        SCOPED_TRACE(folderThere ? "empty folder there" : "no folder");
        if (folderThere) {
            ASSERT_TRUE(QDir().mkpath(folder()));
        }
        nb->setFileName(folder() + QStringLiteral("/Work.ntb"));
        ASSERT_TRUE(nb->Load(true));
        EXPECT_EQ(readFile(nb->FileName()), index);
        EXPECT_EQ(readFile(body), QByteArray("{\\rtf1 A}"));
        EXPECT_EQ(QFileInfo(body).lastModified(), written);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(folder()).constData(), &st), 0);
        // Only the permission bits under 07777 are compared, not the file-type bits.
        EXPECT_EQ(st.st_mode & 07777, usual.st_mode & 07777);
        EXPECT_EQ(notesEntries(), QStringList({QStringLiteral("Work"), QStringLiteral("Work.vrk")}))
            << "nothing left beside it";
        // Close packs the folder again, so the second round unpacks a freshly written archive.
        ASSERT_TRUE(nb->Close());
    }
}

TEST_F(NoteBookArchive, PackingWithoutAFolderOrAFileNameDoesNothing)
{
    makeWork();
    nb->Close();
    const QByteArray cab = readFile(archive());
    // This notebook has a file name but no folder. Compress must succeed without doing anything,
    // leaving the archive byte for byte as it was.
    TNoteBook n;
    n.setFileName(folder() + QStringLiteral("/Work.ntb"));
    QDir(folder()).removeRecursively();
    EXPECT_TRUE(n.Compress().has_value());
    EXPECT_EQ(readFile(archive()), cab);

    // This notebook has no file name at all. Packing and unpacking must both succeed and create
    // nothing in the notes folder.
    TNoteBook empty;
    EXPECT_TRUE(empty.Compress().has_value());
    EXPECT_TRUE(empty.Decompress().has_value());
    EXPECT_EQ(notesEntries(), QStringList({QStringLiteral("Work.vrk")}));
}

TEST_F(NoteBookArchive, ArchivesMadeByGcabLoad)
{
    // gcab builds the archive once with -z and once without, so both a compressed and an
    // uncompressed cabinet must load.
    for (const QStringList& mode : {QStringList{QStringLiteral("-c"), QStringLiteral("-z")},
                                    QStringList{QStringLiteral("-c")}}) {
        const QString src = m_dir.file(QStringLiteral("src"));
        // The caption literal is read back through fromUtf8 of the same literal.
        writeFile(src + QStringLiteral("/Import.ntb"),
                  "<Notebook>\n  <Notes>\n    <Note ID=\"0\" ParentID=\"0\" Locked=\"False\" Caption=\"Import\">\n"
                  "      <Tags/>\n      <Links/>\n    </Note>\n    <Note ID=\"N1\" ParentID=\"0\" Locked=\"False\" "
                  "Caption=\"K\u00c3\u00a4se\">\n      <Tags/>\n      <Links/>\n    </Note>\n  </Notes>\n</Notebook>\n");
        writeFile(src + QStringLiteral("/N1.note"), "{\\rtf1 body}");
        QByteArray out;
        ASSERT_EQ(run(QStringLiteral("gcab"),
                      mode + QStringList{notes(QStringLiteral("Import.vrk")), QStringLiteral("Import.ntb"),
                                         QStringLiteral("N1.note")},
                      &out, src),
                  0)
            << out.constData();
        // The file name points inside "Import", and loading with true unpacks Import.vrk into that
        // folder.
        nb->setFileName(notes(QStringLiteral("Import/Import.ntb")));
        ASSERT_TRUE(nb->Load(true)) << mode.join(' ').toStdString();
        ASSERT_EQ(nb->NoteCollection()->Count(), 2);
        EXPECT_EQ(nb->NoteCollection()->refAt(1)->Caption, QString::fromUtf8("K\u00c3\u00a4se"));
        EXPECT_EQ(readFile(nb->GetFilePath(QStringLiteral("N1"))), QByteArray("{\\rtf1 body}"));
        nb->Close();
        // Close has packed and removed the folder. The source folder and the archive are then
        // deleted so the next round starts clean.
        EXPECT_FALSE(QFileInfo::exists(notes(QStringLiteral("Import"))));
        QDir(src).removeRecursively();
        QFile::remove(notes(QStringLiteral("Import.vrk")));
    }
}

TEST_F(NoteBookArchive, NamesOutsideAsciiAreFlaggedAndListCorrectly)
{
    const QString name = QStringLiteral("K\u00e4se");
    nb->NewNotebook(notes(name + QStringLiteral("/") + name + QStringLiteral(".ntb")));
    nb->Save(false);
    // CollectionDir ends in a separator, so the file name is appended directly.
    writeFile(nb->NoteCollection()->CollectionDir + QStringLiteral("\u00e9t\u00e9.note"), "x");
    nb->Close();
    const QString cab = notes(name + QStringLiteral(".vrk"));
    QStringList expected = {name + QStringLiteral(".ntb"), QStringLiteral("\u00e9t\u00e9.note")};
    expected.sort();
    EXPECT_EQ(cabextractNames(cab), expected);
    QByteArray out;
    EXPECT_EQ(run(QStringLiteral("gcab"), {QStringLiteral("-l"), cab}, &out), 0);
    // Whether the name is flagged is checked through gcab's listing, which must contain 0xA0.
    EXPECT_TRUE(out.contains("0xA0")) << out.constData();
    nb->setFileName(notes(name + QStringLiteral("/") + name + QStringLiteral(".ntb")));
    ASSERT_TRUE(nb->Load(true));
    EXPECT_TRUE(QFileInfo::exists(nb->NoteCollection()->CollectionDir + QStringLiteral("\u00e9t\u00e9.note")));
}

// Archives written on Windows store names in the legacy code page without the UTF-8 flag.
TEST_F(NoteBookArchive, NamesWithoutTheUtf8FlagUseTheLegacyCodePage)
{
    const QString cab = archive();
    {
        // gcab writes a cabinet with one MS-ZIP folder and two files. The second file's name uses
        // a backslash and one raw high byte.
        GCabCabinet* cabinet = gcab_cabinet_new();
        GCabFolder* f = gcab_folder_new(GCAB_COMPRESSION_MSZIP);
        const QByteArray index = "<Notebook><Notes><Note ID=\"0\" ParentID=\"0\" Locked=\"False\" Caption=\"W\"/>"
                                 "</Notes></Notebook>";
        GBytes* b1 = g_bytes_new(index.constData(), index.size());
        GBytes* b2 = g_bytes_new("body", 4);
        GCabFile* f1 = gcab_file_new_with_bytes("Work.ntb", b1);
        GCabFile* f2 = gcab_file_new_with_bytes("sub\\caf\xe9.note", b2);
        gcab_folder_add_file(f, f1, FALSE, nullptr, nullptr);
        gcab_folder_add_file(f, f2, FALSE, nullptr, nullptr);
        gcab_cabinet_add_folder(cabinet, f, nullptr);
        GFile* file = g_file_new_for_path(QFile::encodeName(cab).constData());
        GFileOutputStream* os = g_file_replace(file, nullptr, FALSE, G_FILE_CREATE_NONE, nullptr, nullptr);
        ASSERT_TRUE(gcab_cabinet_write_simple(cabinet, G_OUTPUT_STREAM(os), nullptr, nullptr, nullptr, nullptr));
        g_output_stream_close(G_OUTPUT_STREAM(os), nullptr, nullptr);
        // Every GObject made above is released, and both GBytes after them.
        for (gpointer p : {(gpointer)os, (gpointer)file, (gpointer)f1, (gpointer)f2, (gpointer)f, (gpointer)cabinet})
            g_object_unref(p);
        g_bytes_unref(b1);
        g_bytes_unref(b2);
    }
    // Clear the flag the library set: the attribute word sits just before the name.
    QByteArray bytes = readFile(cab);
    const int at = bytes.indexOf("sub\\caf\xe9.note");
    ASSERT_GT(at, 2);
    // Masking with 0x7F clears only the top bit of the byte two places before the name, leaving
    // the attribute's other bits as they were.
    bytes[at - 2] = static_cast<char>(static_cast<unsigned char>(bytes[at - 2]) & 0x7F);
    writeFile(cab, bytes);

    nb->setFileName(folder() + QStringLiteral("/Work.ntb"));
    ASSERT_TRUE(nb->Load(true));
    // The backslash becomes a subfolder, and the raw byte is read as "é" in the legacy code page.
    EXPECT_EQ(readFile(folder() + QStringLiteral("/sub/caf\u00e9.note")), QByteArray("body"));
}

// Unpacking never writes outside the notebook folder, and never through a link.
TEST_F(NoteBookArchive, EntriesThatWouldLandOutsideTheFolderAreNotUnpacked)
{
    const QString outside = m_dir.file(QStringLiteral("outside"));
    QDir().mkpath(outside);
    QDir().mkpath(folder());
    // A folder link and a link named Work.ntb both point outside the notebook folder; the file
    // they reach must keep "untouched".
    QFile::link(outside, folder() + QStringLiteral("/linked"));
    QFile::link(outside + QStringLiteral("/target.txt"), folder() + QStringLiteral("/Work.ntb"));
    writeFile(outside + QStringLiteral("/target.txt"), "untouched");

    const QByteArray index = "<Notebook><Notes><Note ID=\"0\" ParentID=\"0\" Locked=\"False\" Caption=\"W\"/>"
                             "</Notes></Notebook>";
    // Among the entries are a parent escape, an absolute path, a path that climbs out through
    // "sub", a drive letter, and a path through the folder link, next to two ordinary entries that
    // must unpack.
    std::vector<core::cab::Entry> entries = {
        {QStringLiteral("../evil.txt"), "e", {}},         {QStringLiteral("/abs.txt"), "a", {}},
        {QStringLiteral("sub/../../evil2.txt"), "e", {}}, {QStringLiteral("C:/drive.txt"), "d", {}},
        {QStringLiteral("linked/through.txt"), "l", {}},  {QStringLiteral("ok/fine.txt"), "fine", {}},
        {QStringLiteral("Work.ntb"), index, {}},
    };
    // writeCabinet stores these names as given, so the archive really holds the escaping paths.
    const core::Result<> written = core::cab::writeCabinet(archive(), entries);
    ASSERT_TRUE(written) << written.error().message.toStdString();
    // The test folder's top level is listed before loading, to show that nothing new appears
    // beside it afterwards.
    const QStringList before = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    nb->setFileName(folder() + QStringLiteral("/Work.ntb"));
    ASSERT_TRUE(nb->Load(true));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    EXPECT_EQ(QDir(outside).entryList(QDir::Files), QStringList({QStringLiteral("target.txt")}));
    EXPECT_EQ(readFile(outside + QStringLiteral("/target.txt")), QByteArray("untouched"));
    EXPECT_EQ(readFile(folder() + QStringLiteral("/ok/fine.txt")), QByteArray("fine"));
    // Work.ntb was a link before loading and is now an ordinary file that holds the index, while
    // the link's target kept its bytes.
    EXPECT_FALSE(QFileInfo(nb->FileName()).isSymLink());
    EXPECT_EQ(readFile(nb->FileName()), index);
    EXPECT_EQ(notesEntries(), QStringList({QStringLiteral("Work"), QStringLiteral("Work.vrk")}));
}

// A notebook whose folder would be the data folder itself is never packed or removed.
TEST_F(NoteBookArchive, TheDataFolderIsNeverPackedOrRemoved)
{
    writeFile(notes(QStringLiteral("Reminders.xml")), "<Reminders/>");
    // The notebook is asked for under x/Notes.ntb but ends up as Notes.ntb directly in the notes
    // folder.
    nb->NewNotebook(m_dir.file(QStringLiteral("x/Notes.ntb")));
    EXPECT_EQ(nb->FileName(), notes(QStringLiteral("Notes.ntb")));
    nb->Close();
    EXPECT_TRUE(QFileInfo::exists(notes(QStringLiteral("Reminders.xml"))));
    // Closing it must leave Reminders.xml in place and make no Notes.vrk in the test folder.
    EXPECT_FALSE(QFileInfo::exists(m_dir.file(QStringLiteral("Notes.vrk"))));
}

TEST_F(NoteBookArchive, AFailedPackKeepsTheOldArchiveAndTheFolder)
{
    makeWork();
    // Save(true) leaves an archive, whose bytes are kept for the comparison below.
    nb->Save(true);
    const QByteArray oldCab = readFile(archive());
    ASSERT_FALSE(oldCab.isEmpty());
    nb->setFileName(folder() + QStringLiteral("/Work.ntb"));
    ASSERT_TRUE(nb->Load(true));
    const QString c = nb->Add(QStringLiteral("C"), QStringLiteral("0"));
    // A write hook that returns false makes the cabinet write fail. The hook is cleared right
    // after Close, before any assertion can end the test, so later tests write normally.
    core::cab::setWriteHook([](const QString&) { return false; });
    const core::Result<> closed = nb->Close();
    core::cab::setWriteHook({});
    ASSERT_FALSE(closed.has_value());
    const QString message = closed.error().message;
    // The message begins with this fixed sentence and a line break, then names the archive and the
    // cause.
    EXPECT_TRUE(message.startsWith(QStringLiteral("Error on saving nootebook. Data was saved but not packed.\n")));
    EXPECT_TRUE(message.contains(QStringLiteral("Work.vrk: the archive could not be written"))) << message.toStdString();
    EXPECT_TRUE(messages.isEmpty()) << "the caller tells the user, not the notebook";
    EXPECT_EQ(readFile(archive()), oldCab);
    // The folder stays with an index that already holds the new note C, even though packing
    // failed.
    EXPECT_TRUE(readFile(folder() + QStringLiteral("/Work.ntb")).contains(c.toUtf8()));
    EXPECT_EQ(notesEntries(), QStringList({QStringLiteral("Work"), QStringLiteral("Work.vrk")}));
}

TEST_F(NoteBookArchive, ADamagedArchiveIsNeverPackedOver)
{
    QDir().mkpath(notes());
    // The text starts with the four bytes a cabinet starts with but holds nothing else of one.
    writeFile(archive(), "MSCF this is not a cabinet");
    nb->setFileName(folder() + QStringLiteral("/Work.ntb"));
    const core::Result<> loaded = nb->Load(true);
    ASSERT_FALSE(loaded.has_value());
    // The load is marked as blocked, and the Close that follows leaves the damaged archive byte
    // for byte as it was.
    EXPECT_TRUE(nb->IsLoadBlocked());
    EXPECT_TRUE(loaded.error().message.startsWith(QStringLiteral("Can't unpack the notebook archive: ")))
        << loaded.error().message.toStdString();
    EXPECT_FALSE(loaded.error().detail.isEmpty());
    nb->Close();
    EXPECT_EQ(readFile(archive()), QByteArray("MSCF this is not a cabinet"));
}

// A notebook opened from outside the data folder is packed in place, beside its own folder.
TEST_F(NoteBookArchive, NotebookOutsideTheDataFolderIsPackedInPlace)
{
    const QString elsewhere = m_dir.file(QStringLiteral("elsewhere/Out/Out.ntb"));
    nb->NewNotebook(elsewhere);
    nb->Save(false);
    nb->Close();
    // The archive takes the folder's name and sits beside the folder in "elsewhere", and the notes
    // folder stays empty.
    EXPECT_TRUE(QFileInfo::exists(m_dir.file(QStringLiteral("elsewhere/Out.vrk"))));
    EXPECT_FALSE(QFileInfo::exists(m_dir.file(QStringLiteral("elsewhere/Out"))));
    EXPECT_TRUE(notesEntries().isEmpty());
    nb->setFileName(elsewhere);
    ASSERT_TRUE(nb->Load(true));
    EXPECT_EQ(nb->NoteCollection()->refAt(0)->Caption, QStringLiteral("Out"));
}

// Cabinets of the Windows program may be LZX-compressed.
TEST_F(NoteBookArchive, LzxCabinetLoads)
{
    const QString cab = notes(QStringLiteral("Lzx.vrk"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VARDELLE_TEST_DATA_DIR "/notebook/Lzx.vrk"), cab));
    const core::Result<core::cab::Contents> read = core::cab::readCabinet(cab);
    ASSERT_TRUE(read) << read.error().message.toStdString();
    // folderCompressions has one value per folder; this archive holds a single folder, which the
    // reader reports with type 3.
    EXPECT_EQ(read.value().folderCompressions, std::vector<int>({3}));
    nb->setFileName(notes(QStringLiteral("Lzx/Lzx.ntb")));
    ASSERT_TRUE(nb->Load(true));
    ASSERT_EQ(nb->NoteCollection()->Count(), 2);
    EXPECT_EQ(nb->NoteCollection()->refAt(1)->Caption, QStringLiteral("Packed with LZX"));
    EXPECT_EQ(readFile(nb->GetFilePath(QStringLiteral("N1"))), QByteArray("{\\rtf1\\ansi LZX body}"));
}

// Packing leaves out links and keeps hidden files.
TEST_F(NoteBookArchive, PackingSkipsLinksAndKeepsHiddenFiles)
{
    makeWork();
    writeFile(m_dir.file(QStringLiteral("secret.txt")), "outside");
    // This link is named like a note but points to a file outside the folder. Packing leaves it
    // out, while the hidden file goes in.
    QFile::link(m_dir.file(QStringLiteral("secret.txt")), folder() + QStringLiteral("/link.note"));
    writeFile(folder() + QStringLiteral("/.hidden"), "h");
    const QString idA = a->ID, idB = b->ID;
    nb->Close();
    QStringList expected = {QStringLiteral("Work.ntb"), idA + QStringLiteral(".note"), idB + QStringLiteral(".note"),
                            QStringLiteral(".hidden")};
    expected.sort();
    EXPECT_EQ(cabextractNames(archive()), expected);
    EXPECT_EQ(readFile(m_dir.file(QStringLiteral("secret.txt"))), QByteArray("outside"));
}

// What writes cut short by a crash leave in the folder is never stored in the archive, and the
// next load removes it once it is stale.
TEST_F(NoteBookArchive, TemporariesOfInterruptedWritesAreNeverPacked)
{
    makeWork();
    // The first name is a note's file name followed by 32 hex digits and ".tmp", and the second is
    // the index's name followed by six characters. Neither may be packed, while kept.tmp, whose
    // name has neither form, is packed like any other file.
    const QString ours = folder() + QLatin1Char('/') + a->ID + QStringLiteral(".note.0123456789ABCDEF0123456789ABCDEF.tmp");
    const QString earlier = folder() + QStringLiteral("/Work.ntb.aB3xYz");
    writeFile(ours, "half a note");
    writeFile(earlier, "half an index");
    writeFile(folder() + QStringLiteral("/kept.tmp"), "not ours");
    QStringList expected = {QStringLiteral("Work.ntb"), a->ID + QStringLiteral(".note"), b->ID + QStringLiteral(".note"),
                            QStringLiteral("kept.tmp")};
    nb->Close();

    expected.sort();
    EXPECT_EQ(cabextractNames(archive()), expected);
}

TEST_F(NoteBookArchive, LoadingRemovesStaleTemporariesOnly)
{
    makeWork();
    const QString stale = folder() + QLatin1Char('/') + a->ID + QStringLiteral(".note.0123456789ABCDEF0123456789ABCDEF.tmp");
    const QString fresh = folder() + QStringLiteral("/Work.ntb.FEDCBA9876543210FEDCBA9876543210.tmp");
    writeFile(stale, "left by a crash");
    writeFile(fresh, "a write running now");
    // The stale temporary is dated one hour back; the fresh one keeps the current time.
    // Load(false) must remove only the stale one.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    QFile f(stale);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    f.close();
    ASSERT_TRUE(nb->Load(false));
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(QFileInfo::exists(fresh));
}
