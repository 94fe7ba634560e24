// The program on a full disk: editing a note, adding a note and Exit fail to write, the user is told
// which files were not saved, and nothing saved before is lost.
#include "tests/app/WorkspaceFixture.h"
#include "tests/support/FullDisk.h"

#include <QDirIterator>

using namespace workspace_fixture;
using widgets::Prompts;

namespace {

const QString kRoot = QStringLiteral("0");

// Every file below 'folder' with its bytes, the filler and the log left out.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName() != QLatin1String("filler.bin") && it.fileName() != QLatin1String("Vardelle.log"))
            files.insert(path.mid(folder.size() + 1), testing_support::readFile(path));
    }
    return files;
}

class FullDiskProgram : public WorkspaceTest {
protected:
    void SetUp() override
    {
        if (!m_disk.mounted())
            GTEST_SKIP() << m_disk.reason().toStdString();
        WorkspaceTest::SetUp();
    }
    QString programFolder() const override { return m_disk.path(); }
    // The boxes noted so far ("title: text"), those with no answer queued as "unanswered title: text".
    const QStringList& asked()
    {
        m_asked << Prompts::takeAsked();
        return m_asked;
    }

    testing_support::SmallFileSystem m_disk {32 << 20};
    QStringList m_asked;
};

} // namespace

TEST_F(FullDiskProgram, EditAddAndExitLoseNothingSavedAndNameTheFiles)
{
    const QString a = id('a');
    makeNotebook(userFolder(), QStringLiteral("Default"),
                 {{a, kRoot, QStringLiteral("Alpha"), "alpha saved", {}, {}},
                  {id('b'), kRoot, QStringLiteral("Beta"), "beta saved", {}, {}}});
    start();
    const QString noteFile = userFolder() + QStringLiteral("/Default/") + a + QStringLiteral(".note");
    ASSERT_TRUE(QFileInfo::exists(noteFile));
    const QMap<QString, QByteArray> saved = snapshot(m_disk.path());

    ASSERT_TRUE(m_disk.fill());
    // Each box is acknowledged (and noted); the new note's name is typed when asked.
    Prompts::setUnattended(true);
    Prompts::setNextText(QStringLiteral("Gamma"));
    // Edit a note and leave it: its file cannot be written.
    click(a);
    typeInEditor(QStringLiteral(" and more"));
    click(id('b'));
    ASSERT_TRUE(testing_support::settle());
    // Add a note: the index cannot be written.
    frm->addChildNote();
    ASSERT_TRUE(testing_support::settle());
    // Exit: nothing can be written, nothing is packed over the folder.
    exitProgram();
    m_disk.release();

    EXPECT_EQ(Prompts::pendingAnswers(), 0) << "the new note's name was not asked";
    const QString seen = asked().join(QLatin1Char('\n'));
    EXPECT_TRUE(seen.contains(QStringLiteral("New Note Creation: Input New Note Name"))) << seen.toStdString();
    EXPECT_TRUE(seen.contains(a + QStringLiteral(".note"))) << seen.toStdString();
    EXPECT_TRUE(seen.contains(QStringLiteral("Default.ntb"))) << seen.toStdString();
    EXPECT_TRUE(seen.contains(QStringLiteral("No space left on device"))) << seen.toStdString();
    // Each box says why beside the file it names.
    for (const QString& box : asked()) {
        if (box.contains(QStringLiteral(".ntb")) || box.contains(QStringLiteral(".note"))) {
            EXPECT_TRUE(box.contains(QStringLiteral("No space left on device"))) << box.toStdString();
        }
    }

    // Every file saved before the disk filled up is there, byte for byte; no temporary stays.
    const QMap<QString, QByteArray> after = snapshot(m_disk.path());
    for (auto it = saved.begin(); it != saved.end(); ++it)
        EXPECT_TRUE(after.value(it.key()) == it.value()) << it.key().toStdString() << " was lost or changed";
    EXPECT_EQ(after.keys(), saved.keys());

    // The next start, with room again, shows the notes as they were saved.
    frm.reset();
    start();
    click(a);
    EXPECT_TRUE(noteEditor()->toPlainText().contains(QStringLiteral("alpha saved")));
    EXPECT_NE(frm->NoteBook->Find(id('b')), -1);
}

// A locked note edited while the disk is full: its file keeps what was saved, the box names it and
// says why, the edit stays in memory (enciphered) and is shown when the note is opened again, and
// the next save with room writes it; its plain text never reaches the disk.
TEST_F(FullDiskProgram, ALockedNoteKeepsItsEditWhenItsWriteFails)
{
    const QString locked = id('l');
    const QString password = QStringLiteral("k1");
    makeNotebook(userFolder(), QStringLiteral("Default"),
                 {{locked, kRoot, QStringLiteral("Locked"), "locked saved", password, {}},
                  {id('b'), kRoot, QStringLiteral("Beta"), "beta saved", {}, {}}});
    start();
    const QString file = noteFile(locked);
    const QByteArray savedBytes = testing_support::readFile(file);
    ASSERT_FALSE(savedBytes.isEmpty());

    answerPassword(password);
    EXPECT_EQ(answered([&] { click(locked); }), QStringList());
    ASSERT_TRUE(editorText().contains(QStringLiteral("locked saved"))) << editorText().toStdString();
    typeInEditor(QStringLiteral(" typed while full"));

    ASSERT_TRUE(m_disk.fill());
    // Boxes are acknowledged (and noted), the password given when asked (leaving the editor may try the
    // write twice).
    Prompts::setUnattended(true);
    Prompts::setEveryDialogAnswer([password](QDialog& d) {
        auto* edit = d.findChild<QLineEdit*>(QStringLiteral("PasswordEdit"));
        EXPECT_NE(edit, nullptr) << d.objectName().toStdString();
        if (!edit)
            return int(QDialog::Rejected);
        edit->setText(password);
        return int(QDialog::Accepted);
    });
    const auto notSaved = [&] { return asked().filter(QStringLiteral("could not be saved")).size(); };
    click(id('b'));
    ASSERT_TRUE(QTest::qWaitFor([&] { return notSaved() >= 1; }, 60000));
    for (const QString& box : asked().filter(QStringLiteral("could not be saved"))) {
        EXPECT_TRUE(box.contains(locked + QStringLiteral(".note"))) << box.toStdString();
        EXPECT_TRUE(box.contains(QStringLiteral("No space left on device"))) << box.toStdString();
    }
    EXPECT_EQ(testing_support::readFile(file), savedBytes) << "what was saved stays byte for byte";

    // Opened again (the disk still full), the note shows the edit kept in memory; leaving it fails again.
    click(locked);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editorText().contains(QStringLiteral("locked saved typed while full")); },
                                60000))
        << editorText().toStdString() << asked().join('\n').toStdString();
    const int before = notSaved();
    typeInEditor(QStringLiteral(" again"));
    click(id('b'));
    ASSERT_TRUE(QTest::qWaitFor([&] { return notSaved() > before; }, 60000)) << asked().join('\n').toStdString();
    EXPECT_EQ(testing_support::readFile(file), savedBytes);
    m_disk.release();
    EXPECT_FALSE(anyFileHolds(m_disk.path(), "typed while full"));

    // With room again the next save writes it, enciphered.
    frm->saveNoteBook(false);
    EXPECT_NE(testing_support::readFile(file), savedBytes);
    EXPECT_TRUE(textOf(frm->NoteBook->LoadDecrypted(file, password).value())
                    .contains(QStringLiteral("typed while full again")));
    EXPECT_FALSE(anyFileHolds(m_disk.path(), "typed while full"));
}
