// Saving tells its caller whether the index on disk now holds what is in memory: a message for the
// user and a detail for the log when it does not, so that nobody has to read the file back.
#include "tests/core/notebook/NotebookFixture.h"

#include "core/crypto/HCMngr.h"
#include "tests/support/FullDisk.h"

#include <QDir>

#include <functional>

using notebook_test::NotebookTest;

namespace {

class Save : public NotebookTest {
protected:
    void SetUp() override
    {
        NotebookTest::SetUp();
        makeWork();
        index = nb->FileName();
        before = testing_support::readFile(index);
        ASSERT_FALSE(before.isEmpty());
    }

    QString index;
    QByteArray before;
};

struct Broken {
    const char* name;
    std::function<void()> breakIt; // makes the next write of the index fail
    const char* message;           // the start of what the user is told
};

} // namespace

TEST_F(Save, AWrittenIndexIsASuccess)
{
    a->Caption = QStringLiteral("Renamed");
    const core::Result<> r = nb->Save(false);
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(testing_support::readFile(index).contains("Renamed"));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Save, EveryIndexNotWrittenIsAFailureWithAMessageAndADetail)
{
    const Broken cases[] = {
        {"full disk", [] {}, "Can't save notebook to the "},
        {"a folder in the index's place",
         [this] {
             ASSERT_TRUE(QFile::remove(index));
             ASSERT_TRUE(QDir().mkpath(index + QStringLiteral("/in the way")));
         },
         "Can't save notebook to the "},
        {"the notebook's folder gone",
         [this] { ASSERT_TRUE(QDir(notes(QStringLiteral("Work"))).removeRecursively()); },
         "Can't save notebook to the "},
        {"an index that could not be read",
         [this] {
             testing_support::writeFile(index, "not an index");
             ASSERT_FALSE(nb->Load(false));
             before = "not an index";
         },
         "The notebook "},
        {"no notebook open", [this] { nb->Close(); }, "No notebook is open."},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = notes(QStringLiteral("Work"));
        const QString archive = notes(QStringLiteral("Work.vrk"));
        TearDown();
        QDir(folder).removeRecursively();
        QFile::remove(archive);
        SetUp();
        // Renamed before the break: closing the notebook frees its notes.
        a->Caption = QStringLiteral("Renamed");
        c.breakIt();
        core::Result<> r;
        {
            // The full disk case only: every write of more than a few bytes runs out of room.
            std::unique_ptr<testing_support::FileSizeLimit> full;
            if (QByteArray(c.name) == "full disk")
                full = std::make_unique<testing_support::FileSizeLimit>(16);
            r = nb->Save(false);
        }
        ASSERT_FALSE(r.has_value());
        EXPECT_TRUE(r.error().message.startsWith(QLatin1String(c.message))) << r.error().message.toStdString();
        EXPECT_FALSE(r.error().detail.isEmpty());
        if (QFileInfo(index).isFile()) {
            EXPECT_EQ(testing_support::readFile(index), before);
        }
    }
}

TEST_F(Save, OnAFullDiskTheUserReadsTheReasonAndTheLogTheSystemsError)
{
    a->Caption = QStringLiteral("Renamed");
    core::Result<> r;
    {
        testing_support::FileSizeLimit full(16);
        r = nb->Save(true); // nothing is packed over the notes in memory either
    }
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().message,
              QStringLiteral("Can't save notebook to the ") + index + QStringLiteral(" file.\nFile too large"));
    EXPECT_TRUE(r.error().detail.contains(index)) << r.error().detail.toStdString();
    EXPECT_TRUE(r.error().detail.contains(QStringLiteral("File too large"))) << r.error().detail.toStdString();
    // The caller tells the user and the log; the notebook itself shows nothing.
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(QFileInfo(index).isFile());
    EXPECT_FALSE(QFile::exists(notes(QStringLiteral("Work.vrk"))));

    // Once there is room again, the same notes are written.
    ASSERT_TRUE(nb->Save(false).has_value());
    EXPECT_TRUE(testing_support::readFile(index).contains("Renamed"));
}

// Locking gives the result of the index write that records the lock: the caller learns from it
// whether the lock reached the disk.
TEST_F(Save, LockingAndUnlockingReturnTheIndexWrite)
{
    THashManager hashes;
    TCipherManager ciphers;
    hashes.SetStoredClassName(QStringLiteral("THash_RipeMD256"));
    ciphers.SetStoredClassName(QStringLiteral("TCipher_Blowfish"));
    ciphers.SetMode(cmCTS);
    ciphers.SetHashManager(&hashes);
    nb->HashManager = &hashes;
    nb->CryptManager = &ciphers;

    ASSERT_TRUE(nb->EncryptNote(a->ID, QStringLiteral("pw")).has_value());
    ASSERT_TRUE(nb->DecryptNote(a->ID, QStringLiteral("pw")).has_value());

    ASSERT_TRUE(QFile::remove(index));
    ASSERT_TRUE(QDir().mkpath(index + QStringLiteral("/in the way")));
    const core::Result<> locked = nb->EncryptNote(b->ID, QStringLiteral("pw"));
    ASSERT_FALSE(locked.has_value());
    EXPECT_TRUE(b->Locked); // changed in memory; the caller decides what to do about the disk
    EXPECT_TRUE(locked.error().message.startsWith(QStringLiteral("Can't save notebook to the ")));
    EXPECT_FALSE(nb->DecryptNote(b->ID, QStringLiteral("pw")).has_value());
    EXPECT_FALSE(b->Locked);
}
