// Packed notebooks at the edges: checksums, huge entries, full disks and the file-count limit.
#include "NotebookFixture.h"

#include "core/notebook/CabArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <csignal>
#include <cstdio>

#include <sys/resource.h>

using namespace notebook_test;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

quint16 le16(const QByteArray& b, int at)
{
    return static_cast<quint16>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

quint32 le32(const QByteArray& b, int at)
{
    return le16(b, at) | static_cast<quint32>(le16(b, at + 2)) << 16;
}

// The offsets of the data blocks of a cabinet without reserved areas (what our writer and gcab make).
std::vector<int> dataBlockOffsets(const QByteArray& cab)
{
    std::vector<int> offsets;
    const int folders = le16(cab, 26);
    for (int f = 0; f < folders; ++f) {
        int at = static_cast<int>(le32(cab, 36 + 8 * f));
        const int blocks = le16(cab, 36 + 8 * f + 4);
        for (int b = 0; b < blocks; ++b) {
            offsets.push_back(at);
            at += 8 + le16(cab, at + 4);
        }
    }
    return offsets;
}

// Limits the size of the files this process writes for as long as it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old {};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace

class NoteBookBigArchive : public NotebookTest {
protected:
    QString archive() const { return notes(QStringLiteral("Work.vrk")); }
    QString folder() const { return notes(QStringLiteral("Work")); }
    QStringList notesEntries() const
    {
        return QDir(notes()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    // The packed "Work" notebook, closed; its body files' contents by name.
    void packWork(const QByteArray& bigBody = QByteArray())
    {
        makeWork();
        if (!bigBody.isEmpty())
            writeBody(a->ID, bigBody);
        idA = a->ID;
        index = readFile(nb->FileName());
        nb->Close();
        ASSERT_TRUE(QFileInfo::exists(archive()));
    }
    QString idA;
    QByteArray index;
};

// A block's checksum 0 means "no checksum": such archives open. A wrong checksum that is not 0 is
// refused, and the archive stays as it was. cabextract judges each archive first.
struct ChecksumCase {
    const char* name;
    bool zeroEvery;        // every block's checksum set to 0
    int damagedBlock;      // -1: none; else that block's checksum is changed (not to 0)
    bool opens;
};

class ArchiveChecksums : public NoteBookBigArchive, public ::testing::WithParamInterface<ChecksumCase> {};

TEST_P(ArchiveChecksums, ZeroMeansNoChecksumAndAWrongOneIsRefused)
{
    const ChecksumCase c = GetParam();
    // Three blocks at least: a body of 100 KB that does not compress away.
    QByteArray big;
    for (int i = 0; big.size() < 100000; ++i)
        big += QByteArray::number(static_cast<qint64>(i) * 2654435761u % 1000003) + ' ';
    packWork("{\\rtf1 " + big + "}");
    QByteArray cab = readFile(archive());
    const std::vector<int> blocks = dataBlockOffsets(cab);
    ASSERT_GE(blocks.size(), 3u);
    if (c.zeroEvery)
        for (int at : blocks)
            cab.replace(at, 4, QByteArray(4, '\0'));
    if (c.damagedBlock >= 0)
        cab[blocks.at(static_cast<size_t>(c.damagedBlock)) + 1] = static_cast<char>(cab[blocks.at(static_cast<size_t>(c.damagedBlock)) + 1] ^ 0x5a);
    writeFile(archive(), cab);
    QByteArray out;
    ASSERT_EQ(run(QStringLiteral("cabextract"), {QStringLiteral("-t"), archive()}, &out) == 0, c.opens) << out.constData();

    nb->setFileName(folder() + QStringLiteral("/Work.ntb"));
    const core::Result<> loaded = nb->Load(true);
    EXPECT_EQ(loaded.has_value(), c.opens) << (loaded ? std::string() : loaded.error().message.toStdString());
    if (!c.opens) {
        EXPECT_TRUE(loaded.error().message.contains(QStringLiteral("checksum"))) << loaded.error().message.toStdString();
        EXPECT_FALSE(QFileInfo::exists(nb->FileName()));
        nb->Close();
        EXPECT_EQ(readFile(archive()), cab) << "a refused archive is never packed over";
        return;
    }
    EXPECT_EQ(readFile(nb->FileName()), index);
    EXPECT_EQ(readFile(nb->GetFilePath(idA)), "{\\rtf1 " + big + "}");
    // Packed back with checksums of its own.
    nb->Close();
    EXPECT_EQ(run(QStringLiteral("cabextract"), {QStringLiteral("-t"), archive()}, &out), 0) << out.constData();
    const QByteArray packed = readFile(archive());
    for (int at : dataBlockOffsets(packed))
        EXPECT_NE(le32(packed, at), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ArchiveChecksums,
                         ::testing::Values(ChecksumCase {"EveryBlockZero", true, -1, true},
                                           ChecksumCase {"WrongFirstBlock", false, 0, false},
                                           ChecksumCase {"WrongLastBlock", false, 2, false},
                                           ChecksumCase {"ZeroAndOneWrong", true, 1, false}),
                         [](const auto& test) { return std::string(test.param.name); });

// A small archive holding one huge entry opens in little memory: the entry is streamed to disk.
// Each open runs in a child process (this test program again). The same notebook with a small
// entry first gives what the open itself needs (the program, the notes, the tree); the huge entry
// may then take at most 64 MB more: in address space, as a limit the child sets before opening,
// and in peak resident memory.
TEST_F(NoteBookBigArchive, AHugeEntryOpensWithinAMemoryLimit)
{
    constexpr qint64 kEntry = 256LL * 1024 * 1024;
    constexpr qint64 kAllowance = 64LL * 1024 * 1024;
    auto pack = [&](const QString& name, qint64 entrySize) {
        const QString bodies = m_dir.file(QStringLiteral("src"));
        QDir().mkpath(bodies);
        writeFile(bodies + QLatin1Char('/') + name + QStringLiteral(".ntb"),
                  "<Notebook><Notes><Note ID=\"0\" ParentID=\"0\" Locked=\"False\" Caption=\"Bomb\"/>"
                  "<Note ID=\"N1\" ParentID=\"0\" Locked=\"False\" Caption=\"Big\"/></Notes></Notebook>");
        QFile big(bodies + QStringLiteral("/N1.note"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(entrySize)); // a sparse file of zeros
        big.close();
        const core::Result<> written = core::cab::writeCabinetFromFiles(
            notes(name + QStringLiteral(".vrk")),
            {{name + QStringLiteral(".ntb"), bodies + QLatin1Char('/') + name + QStringLiteral(".ntb"), {}},
             {QStringLiteral("N1.note"), bodies + QStringLiteral("/N1.note"), {}}});
        ASSERT_TRUE(written) << written.error().message.toStdString();
        QDir(bodies).removeRecursively();
    };
    pack(QStringLiteral("Small"), 1024);
    pack(QStringLiteral("Bomb"), kEntry);
    ASSERT_LT(QFileInfo(notes(QStringLiteral("Bomb.vrk"))).size(), 4 * 1024 * 1024);

    struct Peaks {
        qint64 virtualBytes = 0;
        qint64 residentBytes = 0;
    };
    auto open = [&](const QString& name, qint64 limit) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VARDELLE_BOMB_NOTES"), notes());
        env.insert(QStringLiteral("VARDELLE_BOMB_NAME"), name);
        env.insert(QStringLiteral("VARDELLE_BOMB_LIMIT"), QString::number(limit));
        // One malloc arena: threads do not each reserve 64 MB of address space, which is no memory
        // used and would otherwise come and go with the timing of the threads.
        env.insert(QStringLiteral("MALLOC_ARENA_MAX"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=NoteBookBigArchive.ChildOpensTheBomb")});
        Peaks peaks;
        if (!child.waitForFinished(300000)) {
            ADD_FAILURE() << name.toStdString() << ": the child did not finish";
            return peaks;
        }
        const QByteArray report = child.readAll();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << report.constData();
        EXPECT_EQ(child.exitCode(), 0) << report.constData();
        EXPECT_TRUE(report.contains("[  PASSED  ] 1 test")) << report.constData();
        for (const QByteArray& line : report.split('\n')) {
            if (line.startsWith("VmPeak:"))
                peaks.virtualBytes = line.mid(7).trimmed().split(' ').at(0).toLongLong() * 1024;
            if (line.startsWith("VmHWM:"))
                peaks.residentBytes = line.mid(6).trimmed().split(' ').at(0).toLongLong() * 1024;
        }
        EXPECT_GT(peaks.virtualBytes, 0) << report.constData();
        EXPECT_GT(peaks.residentBytes, 0) << report.constData();
        return peaks;
    };
    const Peaks model = open(QStringLiteral("Small"), 0);
    ASSERT_GT(model.virtualBytes, 0);
    const Peaks bomb = open(QStringLiteral("Bomb"), model.virtualBytes + kAllowance);
    EXPECT_EQ(QFileInfo(notes(QStringLiteral("Bomb/N1.note"))).size(), kEntry);
    EXPECT_LE(bomb.residentBytes, model.residentBytes + kAllowance)
        << "the huge entry took " << (bomb.residentBytes - model.residentBytes) / 1024 / 1024 << " MB";
}

// The child's part: limits its address space when told to, opens, and reports its peaks.
TEST_F(NoteBookBigArchive, ChildOpensTheBomb)
{
    const QString dir = qEnvironmentVariable("VARDELLE_BOMB_NOTES");
    if (dir.isEmpty())
        GTEST_SKIP() << "run by AHugeEntryOpensWithinAMemoryLimit";
    UserFolder = dir;
    const QString name = qEnvironmentVariable("VARDELLE_BOMB_NAME");
    const rlim_t bytes = qEnvironmentVariable("VARDELLE_BOMB_LIMIT").toULongLong();
    if (bytes > 0) {
        const rlimit limit {bytes, RLIM_INFINITY};
        ASSERT_EQ(::setrlimit(RLIMIT_AS, &limit), 0);
    }
    nb->setFileName(dir + QLatin1Char('/') + name + QLatin1Char('/') + name + QStringLiteral(".ntb"));
    const core::Result<> loaded = nb->Load(true);
    ASSERT_TRUE(loaded.has_value()) << loaded.error().message.toStdString();
    EXPECT_EQ(nb->NoteCollection()->Count(), 2);
    QFile status(QStringLiteral("/proc/self/status"));
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmPeak:") || line.startsWith("VmHWM:"))
            std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

// A disk that fills while the archive is unpacked: a clear error, the archive as it was, and no
// file of the notebook folder changed or left half written.
TEST_F(NoteBookBigArchive, AFullDiskWhileUnpackingChangesNothing)
{
    QByteArray big;
    for (int i = 0; big.size() < 3000000; ++i)
        big += QByteArray::number(i) + ' ';
    packWork("{\\rtf1 " + big + "}");
    const QByteArray cab = readFile(archive());
    writeFile(folder() + QStringLiteral("/") + idA + QStringLiteral(".note"), "older body");
    core::Result<> loaded;
    {
        const FileSizeLimit full(1024 * 1024);
        nb->setFileName(folder() + QStringLiteral("/Work.ntb"));
        loaded = nb->Load(true);
    }
    ASSERT_FALSE(loaded.has_value());
    EXPECT_TRUE(nb->IsLoadBlocked());
    EXPECT_TRUE(loaded.error().message.contains(QStringLiteral("Can't unpack"))) << loaded.error().message.toStdString();
    EXPECT_EQ(readFile(archive()), cab);
    EXPECT_EQ(readFile(folder() + QStringLiteral("/") + idA + QStringLiteral(".note")), QByteArray("older body"));
    EXPECT_FALSE(QFileInfo::exists(nb->FileName()));
    EXPECT_EQ(notesEntries(), QStringList({QStringLiteral("Work"), QStringLiteral("Work.vrk")})) << "nothing left over";

    // With room again the same archive opens whole.
    nb->setFileName(folder() + QStringLiteral("/Work.ntb"));
    ASSERT_TRUE(nb->Load(true));
    EXPECT_EQ(readFile(nb->GetFilePath(idA)), "{\\rtf1 " + big + "}");
}

// A disk that fills while packing: the folder stays, the old archive stays, nothing half written.
TEST_F(NoteBookBigArchive, AFullDiskWhilePackingLosesNothing)
{
    packWork();
    const QByteArray cab = readFile(archive());
    nb->setFileName(folder() + QStringLiteral("/Work.ntb"));
    ASSERT_TRUE(nb->Load(true));
    QByteArray big;
    for (int i = 0; big.size() < 3000000; ++i)
        big += QByteArray::number(static_cast<qint64>(i) * 2654435761u % 1000003) + ' ';
    writeBody(idA, "{\\rtf1 " + big + "}");
    core::Result<> closed;
    {
        const FileSizeLimit full(512 * 1024);
        closed = nb->Close();
    }
    ASSERT_FALSE(closed.has_value());
    EXPECT_TRUE(closed.error().message.startsWith(QStringLiteral("Error on saving nootebook. Data was saved but not packed.")))
        << closed.error().message.toStdString();
    EXPECT_TRUE(closed.error().message.contains(QStringLiteral("File too large"))) << closed.error().message.toStdString();
    EXPECT_EQ(readFile(archive()), cab);
    EXPECT_EQ(readFile(folder() + QStringLiteral("/") + idA + QStringLiteral(".note")), "{\\rtf1 " + big + "}");
    EXPECT_EQ(notesEntries(), QStringList({QStringLiteral("Work"), QStringLiteral("Work.vrk")})) << "nothing left over";
}

// More files than a cabinet can count: the notebook stays in its folder on purpose, the user hears
// it once, and an archive made by gcab of such a folder (its count wrapped) is refused.
TEST_F(NoteBookBigArchive, MoreFilesThanAnArchiveCanHold)
{
    nb->NewNotebook(notes(QStringLiteral("Many/Many.ntb")));
    nb->Save(false);
    const QString many = notes(QStringLiteral("Many"));
    constexpr int kNotes = 65536; // with the index, 65,537 files: the count wraps to 1
    for (int i = 0; i < kNotes; ++i) {
        QFile f(many + QStringLiteral("/N%1.note").arg(i));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(TNoteBook::IsKeptAsFolder(many));
    const core::Result<> closed = nb->Close();
    EXPECT_TRUE(QFileInfo::exists(many + QStringLiteral("/Many.ntb")));
    EXPECT_FALSE(QFileInfo::exists(notes(QStringLiteral("Many.vrk"))));
    ASSERT_FALSE(closed.has_value());
    EXPECT_TRUE(closed.error().message.contains(QStringLiteral("kept unpacked"))) << closed.error().message.toStdString();
    EXPECT_EQ(QDir(notes()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({QStringLiteral("Many")}));

    nb->setFileName(many + QStringLiteral("/Many.ntb"));
    ASSERT_TRUE(nb->Load(false));
    EXPECT_TRUE(nb->Close().has_value()) << "told once";

    // gcab stores the count in 16 bits without complaint.
    QStringList args = {QStringLiteral("-c"), notes(QStringLiteral("Wrapped.vrk")), QStringLiteral("Many.ntb")};
    for (int i = 0; i < kNotes; ++i)
        args << QStringLiteral("N%1.note").arg(i);
    QByteArray out;
    ASSERT_EQ(run(QStringLiteral("gcab"), args, &out, many), 0) << out.constData();
    const QByteArray cab = readFile(notes(QStringLiteral("Wrapped.vrk")));
    ASSERT_EQ(le16(cab, 28), 1) << "the count wrapped";
    nb->setFileName(notes(QStringLiteral("Wrapped/Wrapped.ntb")));
    const core::Result<> wrapped = nb->Load(true);
    ASSERT_FALSE(wrapped.has_value());
    EXPECT_TRUE(wrapped.error().message.contains(QStringLiteral("65,535 files"))) << wrapped.error().message.toStdString();
    EXPECT_EQ(readFile(notes(QStringLiteral("Wrapped.vrk"))), cab);
}

// The packing path refuses too many files before it writes anything.
TEST(CabArchiveLimit, MoreFilesThanTheLimitAreRefusedBeforeWriting)
{
    testing_support::TempDir dir;
    std::vector<core::cab::SourceFile> files(static_cast<size_t>(core::cab::kMaxFiles) + 1);
    const core::Result<> written = core::cab::writeCabinetFromFiles(dir.file(QStringLiteral("x.cab")), files);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().message,
              dir.file(QStringLiteral("x.cab")) + QStringLiteral(": 65535 files are more than one archive can hold (65534)"));
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("x.cab"))));
}
