// Every kind of data file, written when the disk is full or a file-size limit is reached: the
// save fails and says which file, the old file stays byte for byte, no temporary file stays
// behind, and the data kept in memory is written by the next save once there is room.
#include "core/AtomicFile.h"
#include "core/Helpers.h"
#include "core/IniFile.h"
#include "core/Log.h"
#include "core/crypto/HCMngr.h"
#include "core/notebook/TNoteBook.h"
#include "core/projects/TSFProjectManager.h"
#include "core/reminders/ReminderCollection.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>

#include <functional>
#include <ostream>
#include <memory>

using testing_support::FileSizeLimit;
using testing_support::SmallFileSystem;

namespace {

// Text of exactly 'size' letters that no packer can shrink much.
QString letters(qint64 size, quint32 seed)
{
    // The same seed gives the same text each time, so holds() can rebuild what save() wrote. Each
    // kind uses its own seed.
    QRandomGenerator random(seed);
    QString text(size, QLatin1Char('a'));
    for (QChar& c : text)
        c = QLatin1Char(static_cast<char>('a' + random.bounded(26)));
    return text;
}

// Random bytes from a seed. Seed 1 is used for the raw file and seed 7 for the archive's note
// body.
QByteArray noise(qint64 size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, '\0');
    for (char& b : bytes)
        b = static_cast<char>(random.bounded(256));
    return bytes;
}

// Every file below 'folder' with its bytes.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    // Keys are paths relative to 'folder': mid(size + 1) drops the folder and its slash. Hidden
    // and system entries are included, so a dot-named leftover also counts. Files named filler.bin
    // are left out of the comparison.
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName() != QLatin1String("filler.bin"))
            files.insert(path.mid(folder.size() + 1), testing_support::readFile(path));
    }
    return files;
}

// One kind of data file. 'prepare' writes its old state in the folder; 'save' writes it again
// with 'size' more bytes of data and returns the failure's message, empty on success; 'holds' tells
// whether the file on disk holds the new data. The error names 'fileName', or for a pack the
// index it writes first.
struct Kind {
    const char* name;
    QString fileName; // relative to the folder
    std::function<void(const QString& folder)> prepare;
    std::function<QString(const QString& folder, qint64 size)> save;
    std::function<bool(const QString& folder, qint64 size)> holds;
};

// The objects that live in memory across the failed and the next save, as in the programs.
struct Model {
    // The notebook reaches both managers for locked notes, and the cipher uses the hash manager.
    // The constructor wires these once, before any kind prepares its files.
    THashManager hash;
    TCipherManager cipher;
    TNoteBook notebook;
    TSFProjectManager projects;
    std::unique_ptr<TReminderCollection> reminders;
    std::unique_ptr<core::IniFile> ini;

    Model()
    {
        hash.SetStoredClassName(QStringLiteral("THash_RipeMD256"));
        cipher.SetStoredClassName(QStringLiteral("TCipher_Blowfish"));
        cipher.SetMode(cmCTS);
        cipher.SetHashManager(&hash);
        notebook.HashManager = &hash;
        notebook.CryptManager = &cipher;
    }
};

// The kinds' functions receive only a folder and a size, so they reach the model through this
// pointer. It is set in SetUp and cleared in TearDown.
Model* g_model = nullptr;

// The message of a failed result, empty for one that succeeded.
QString messageOf(const core::Result<>& result)
{
    return result ? QString() : result.error().message;
}

QString noteBookFile(const QString& folder)
{
    return folder + QStringLiteral("/Work/Work.ntb");
}

// The same password encrypts the locked note and decrypts it in holds().
const QString kPassword = QStringLiteral("secret");

std::vector<Kind> kinds()
{
    return {
        Kind{"RawFile", QStringLiteral("Saved.filter"),
             [](const QString& folder) { testing_support::writeFile(folder + "/Saved.filter", "old rows"); },
             [](const QString& folder, qint64 size) {
                 // The raw kind calls the atomic writer directly, with no model in between.
                 // holds() compares the whole file with the same noise.
                 const core::Result<> written = core::writeFileAtomic(folder + "/Saved.filter", noise(size, 1));
                 return written ? QString() : written.error().message;
             },
             [](const QString& folder, qint64 size) {
                 return testing_support::readFile(folder + "/Saved.filter") == noise(size, 1);
             }},
        Kind{"Index", QStringLiteral("Work/Work.ntb"),
             [](const QString& folder) {
                 g_model->notebook.NewNotebook(noteBookFile(folder));
                 g_model->notebook.NoteCollection()->AddNote(GetGUID(), QStringLiteral("0"), "saved before");
                 g_model->notebook.Save(false);
             },
             [](const QString&, qint64 size) {
                 // Each call adds one more note with the same letters, so the save after the
                 // failure writes the text again. holds() only checks that the index contains it.
                 g_model->notebook.NoteCollection()->AddNote(GetGUID(), QStringLiteral("0"), letters(size, 2));
                 return messageOf(g_model->notebook.Save(false));
             },
             [](const QString& folder, qint64 size) {
                 return testing_support::readFile(noteBookFile(folder)).contains(letters(size, 2).toUtf8());
             }},
        Kind{"LockedNote", QStringLiteral("Work/L.note"),
             [](const QString& folder) {
                 g_model->notebook.NewNotebook(noteBookFile(folder));
                 g_model->notebook.NoteCollection()->AddNote(QStringLiteral("L"), QStringLiteral("0"), "locked");
                 testing_support::writeFile(g_model->notebook.GetFilePath("L"), "{\\rtf1 old}");
                 // The note file holds RTF before it is encrypted, so the old state on disk is an
                 // encrypted note.
                 ASSERT_TRUE(g_model->notebook.EncryptNote(QStringLiteral("L"), kPassword).has_value());
             },
             [](const QString&, qint64 size) {
                 return messageOf(g_model->notebook.SaveEncrypted(g_model->notebook.GetFilePath("L"), kPassword,
                                                                  letters(size, 3).toUtf8()));
             },
             [](const QString&, qint64 size) {
                 return g_model->notebook.LoadDecrypted(g_model->notebook.GetFilePath("L"), kPassword).value()
                     == letters(size, 3).toUtf8();
             }},
        Kind{"Archive", QStringLiteral("Work.vrk"),
             [](const QString& folder) {
                 TNoteBook& nb = g_model->notebook;
                 nb.NewNotebook(noteBookFile(folder));
                 // Saving with true packs the notebook into Work.vrk. Loading with true opens it
                 // again, and adding note N with an unpacked save leaves a folder that the test's
                 // pack must write.
                 nb.Save(true);
                 ASSERT_TRUE(QFileInfo::exists(folder + "/Work.vrk"));
                 ASSERT_TRUE(nb.Load(true).has_value());
                 nb.NoteCollection()->AddNote(QStringLiteral("N"), QStringLiteral("0"), "big");
                 nb.Save(false);
             },
             [](const QString&, qint64) { return messageOf(g_model->notebook.Save(true)); },
             [](const QString& folder, qint64) {
                 // After a pack succeeds, Work.vrk exists and the unpacked Work folder is gone.
                 return QFileInfo::exists(folder + "/Work.vrk") && !QFileInfo::exists(folder + "/Work");
             }},
        Kind{"Reminders", QStringLiteral("Reminders.xml"),
             [](const QString& folder) {
                 g_model->reminders = std::make_unique<TReminderCollection>();
                 g_model->reminders->SetFileName(folder + "/Reminders.xml");
                 g_model->reminders->CreateReminder()->Caption = QStringLiteral("saved before");
                 ASSERT_TRUE(g_model->reminders->Save());
             },
             [](const QString&, qint64 size) {
                 g_model->reminders->CreateReminder()->Caption = letters(size, 4);
                 const core::Result<> saved = g_model->reminders->Save();
                 // Message and detail are joined, so the checks on file name and reason find them
                 // in either.
                 return saved ? QString() : saved.error().message + QLatin1Char(' ') + saved.error().detail;
             },
             [](const QString& folder, qint64 size) {
                 return testing_support::readFile(folder + "/Reminders.xml").contains(letters(size, 4).toUtf8());
             }},
        Kind{"Tasks", QStringLiteral("Tasks.xml"),
             [](const QString& folder) {
                 g_model->projects.setFileName(folder + "/Tasks.xml");
                 g_model->projects.AddProject(QStringLiteral("saved before"));
                 ASSERT_TRUE(g_model->projects.Save());
             },
             [](const QString&, qint64 size) {
                 g_model->projects.AddProject(letters(size, 5));
                 const core::Result<> saved = g_model->projects.Save();
                 return saved ? QString() : saved.error().message;
             },
             [](const QString& folder, qint64 size) {
                 return testing_support::readFile(folder + "/Tasks.xml").contains(letters(size, 5).toUtf8());
             }},
        Kind{"Settings", QStringLiteral("Vardelle.ini"),
             [](const QString& folder) {
                 g_model->ini = std::make_unique<core::IniFile>(folder + "/Vardelle.ini");
                 g_model->ini->WriteString(QStringLiteral("Options"), QStringLiteral("Saved"), QStringLiteral("1"));
                 ASSERT_TRUE(g_model->ini->UpdateFile().has_value());
             },
             [](const QString&, qint64 size) {
                 // The big value goes into memory first, and UpdateFile writes the whole file.
                 g_model->ini->WriteString(QStringLiteral("Options"), QStringLiteral("Big"), letters(size, 6));
                 return messageOf(g_model->ini->UpdateFile());
             },
             [](const QString& folder, qint64 size) {
                 return testing_support::readFile(folder + "/Vardelle.ini").contains(letters(size, 6).toUtf8());
             }},
    };
}

enum class Room { FullDisk, SizeLimit };

struct Case {
    Kind kind;
    qint64 size;
    Room room;
};

// 7 kinds by 5 sizes by 2 ways of running out of room gives 70 cases. The sizes are 1 byte, 761
// bytes, one byte either side of 16 KiB, and 1 MiB.
std::vector<Case> cases()
{
    std::vector<Case> all;
    for (const Kind& kind : kinds())
        for (qint64 size : {qint64(1), qint64(761), qint64(16 * 1024 - 1), qint64(16 * 1024 + 1), qint64(1 << 20)})
            for (Room room : {Room::FullDisk, Room::SizeLimit})
                all.push_back({kind, size, room});
    return all;
}

// Google Test calls this to show a case's parameter in its failure messages.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.kind.name << ", " << c.size << " bytes, " << (c.room == Room::FullDisk ? "full disk" : "size limit");
}

class FullDisk : public ::testing::TestWithParam<Case> {
protected:
    // A new Model for each case, so notes, reminders or settings from one case never reach the
    // next.
    void SetUp() override
    {
        m_model = std::make_unique<Model>();
        g_model = m_model.get();
    }
    void TearDown() override
    {
        m_model.reset();
        g_model = nullptr;
        // The test points UserFolder at the small file system, so it is cleared before that folder
        // goes away.
        UserFolder.clear();
    }
    std::unique_ptr<Model> m_model;
};

} // namespace

TEST_P(FullDisk, TheSaveFailsNamingTheFileAndTheOldFileStaysWhole)
{
    const Case& c = GetParam();
    // An 8 MiB file system (8 << 20 bytes). The case is skipped, with the reason given, when it
    // cannot be mounted.
    SmallFileSystem disk(8 << 20);
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason().toStdString();
    const QString folder = disk.path();
    UserFolder = folder;
    c.kind.prepare(folder);
    ASSERT_FALSE(HasFatalFailure());
    // The note's body is written while there is still room, so only the pack itself runs out of
    // space.
    if (QLatin1String(c.kind.name) == QLatin1String("Archive"))
        // The note's body was written while there was room; the pack at Exit runs out of it.
        testing_support::writeFile(g_model->notebook.GetFilePath("N"), noise(c.size, 7));
    const QMap<QString, QByteArray> before = snapshot(folder);
    ASSERT_TRUE(before.contains(c.kind.fileName)) << before.keys().join(' ').toStdString();

    QString shown;
    {
        // The limit lives only in this block, so it is lifted before the snapshot and the second
        // save. It is one byte below the added data, which means any file holding that data
        // exceeds it. For size 1 the limit is 0.
        std::unique_ptr<FileSizeLimit> limit;
        if (c.room == Room::FullDisk)
            ASSERT_TRUE(disk.fill());
        else
            limit = std::make_unique<FileSizeLimit>(c.size - 1);
        shown = c.kind.save(folder, c.size);
        // The disk is freed before the block ends, so the second save has room.
        disk.release();
    }

    const bool archive = QLatin1String(c.kind.name) == QLatin1String("Archive");
    // The message names the kind's file. A pack may instead name Work.ntb, the index it writes
    // first.
    EXPECT_TRUE(shown.contains(QFileInfo(c.kind.fileName).fileName())
                || (archive && shown.contains(QStringLiteral("Work.ntb"))))
        << shown.toStdString();
    // Beside the file, the reason: what the user has to mend.
    const QString reason = c.room == Room::FullDisk ? QStringLiteral("No space left on device")
                                                    : QStringLiteral("File too large");
    EXPECT_TRUE(shown.contains(reason)) << shown.toStdString();
    // Byte for byte what was there, and nothing more: no temporary file stays.
    const QMap<QString, QByteArray> after = snapshot(folder);
    // Equal keys mean no file was added or lost, and each file is then compared byte for byte.
    EXPECT_EQ(after.keys(), before.keys());
    for (auto it = before.begin(); it != before.end(); ++it)
        EXPECT_TRUE(after.value(it.key()) == it.value()) << it.key().toStdString() << " changed";

    // With room again, what was kept in memory is written.
    EXPECT_EQ(c.kind.save(folder, c.size), QString());
    EXPECT_TRUE(c.kind.holds(folder, c.size));
    // Only the folder's top level is checked here, for any name isWriteTemporary recognises.
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(core::isWriteTemporary(info.fileName())) << info.fileName().toStdString();
}

// Instance names take the form kind, size and room, for example RawFile_761_FullDisk.
INSTANTIATE_TEST_SUITE_P(EveryKindAndSize, FullDisk, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& test) {
                             return std::string(test.param.kind.name) + "_" + std::to_string(test.param.size)
                                 + (test.param.room == Room::FullDisk ? "_FullDisk" : "_SizeLimit");
                         });
