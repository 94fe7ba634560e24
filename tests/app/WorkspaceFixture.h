// The main window in this process with a notebook made by the core library: answers to its
// dialogs, a count of the writes of a file, and the texts of the notes.
#pragma once

#include "app/EditorPanel.h"
#include "app/Main.h"
#include "app/NoteTreePane.h"
#include "app/WorkspaceEditor.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "core/crypto/HCMngr.h"
#include "core/notebook/TNoteBook.h"
#include "platform/rtf/EditorActions.h"
#include "platform/rtf/Rtf.h"
#include "widgets/NoteTreeModel.h"
#include "tests/support/Controls.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TempDir.h"
#include "widgets/Prompts.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDirIterator>
#include <QFile>
#include <QFontComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <sys/inotify.h>
#include <unistd.h>

#include <functional>

namespace workspace_fixture {

using testing_support::control;

// Counts the times a file in a folder is written whole (created, or a new file renamed into its place).
class WriteCounter {
public:
    explicit WriteCounter(const QString& folder)
    {
        m_fd = inotify_init1(IN_NONBLOCK);
        inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO);
    }
    ~WriteCounter() { ::close(m_fd); }
    int count(const QString& fileName)
    {
        drain();
        return m_counts.value(fileName);
    }

private:
    void drain()
    {
        alignas(inotify_event) char buf[8192];
        for (;;) {
            const ssize_t n = ::read(m_fd, buf, sizeof buf);
            if (n <= 0)
                return;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
                if (e->len > 0)
                    m_counts[QString::fromUtf8(e->name)] += 1;
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
    }
    int m_fd = -1;
    QHash<QString, int> m_counts;
};

inline QByteArray rtfOf(const QByteArray& text)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 " + text + "\\par}";
}

inline QString id(char c)
{
    return QString(32, QLatin1Char(c));
}

struct TagSpec {
    QString name, value, def;
};

struct NoteSpec {
    QString id;
    QString parent;
    QString caption;
    QByteArray text;      // written as RTF when not empty
    QString password;     // locks the note when not empty
    QList<QPair<QString, QString>> links; // (child, comment)
    QList<TagSpec> tags = {};
};

// Managers set up as the main window sets them up.
struct Managers {
    Managers()
    {
        hash.SetStoredClassName(QStringLiteral("THash_RipeMD256"));
        cipher.SetStoredClassName(QStringLiteral("TCipher_Blowfish"));
        cipher.SetMode(cmCTS);
        cipher.SetHashManager(&hash);
    }
    THashManager hash;
    TCipherManager cipher;
};

// Makes the packed notebook 'name' in 'userFolder' with the root and the notes given.
inline void makeNotebook(const QString& userFolder, const QString& name, const QList<NoteSpec>& notes)
{
    Managers m;
    TNoteBook nb;
    nb.HashManager = &m.hash;
    nb.CryptManager = &m.cipher;
    nb.NewNotebook(userFolder + QLatin1Char('/') + name + QLatin1Char('/') + name + QStringLiteral(".ntb"));
    for (const NoteSpec& spec : notes) {
        const core::ObjectRef<TNote> note = nb.NoteCollection()->AddNote(spec.id, spec.parent, spec.caption);
        for (const auto& link : spec.links)
            note->LinkCollection.AddLink(spec.id, link.first, link.second);
        for (const TagSpec& t : spec.tags)
            note->TagCollection.AddTag(t.name, t.value, t.def);
        if (!spec.text.isEmpty())
            testing_support::writeFile(nb.GetFilePath(spec.id), rtfOf(spec.text));
    }
    for (const NoteSpec& spec : notes)
        if (!spec.password.isEmpty())
            nb.EncryptNote(spec.id, spec.password);
    nb.Save(true);
}

// The plain text of RTF bytes as our reader gives it.
inline QString textOf(const QByteArray& rtf)
{
    return rtf::rtfToPlainText(rtf, 0);
}

// The plain text of an RTF file as unrtf gives it.
inline QString unrtfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("unrtf"), {QStringLiteral("--text"), QStringLiteral("--nopict"), path});
    if (!p.waitForFinished(300000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// True when some file below 'folder' holds the bytes.
inline bool anyFileHolds(const QString& folder, const QByteArray& bytes)
{
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(bytes))
            return true;
    }
    return false;
}

// A program folder with the main window started in it.
class WorkspaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        core::setProgramFolder(programFolder());
        core::startCore();
    }
    // The folder the program runs in; a test may put it elsewhere.
    virtual QString programFolder() const { return m_dir.path(); }
    void TearDown() override
    {
        widgets::Prompts::reset();
        frm.reset();
        widgets::Prompts::reset();
        core::finishCore();
        CloseWithoutSaving = false;
        EXPECT_EQ(widgets::Prompts::pendingAnswers(), 0) << "an answer was not asked for";
        widgets::Prompts::reset();
    }
    QString userFolder() const { return programFolder() + QStringLiteral("/Notes"); }
    QString noteFile(const QString& noteId, const QString& notebook = QStringLiteral("Default")) const
    {
        return userFolder() + QLatin1Char('/') + notebook + QLatin1Char('/') + noteId + QStringLiteral(".note");
    }
    // Starts the window with the settings file's text and shows it, active.
    void start(const QByteArray& ini = QByteArray())
    {
        if (!ini.isEmpty())
            testing_support::writeFile(programFolder() + QStringLiteral("/Vardelle.ini"), ini);
        // A window reset without Exit (a crash) left the notebook unpacked: its files are kept (unless
        // the test queued its own answers for the start).
        const QString unpacked = userFolder() + QStringLiteral("/Default");
        if (QFileInfo::exists(unpacked + QStringLiteral("/Default.ntb")) && !TNoteBook::IsKeptAsFolder(unpacked)
            && widgets::Prompts::pendingAnswers() == 0)
            widgets::Prompts::setNextAnswer(QMessageBox::Yes);
        frm = std::make_unique<MainWindow>();
        frm->startUp({});
        frm->show();
        frm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get(), 60000)); // a loaded machine's X server is slow
    }
    // The note tree ("Tree") and the row of a note in it (invalid when it shows no such note).
    QTreeView* tree() const { return testing_support::control<QTreeView>(*frm, "Tree"); }
    QModelIndex node(const QString& noteId) const { return frm->noteTreePane()->model()->indexOf(noteId); }
    // The note of the tree's selected row, empty when none.
    QString selectedNote() const { return widgets::NoteTreeModel::noteOf(tree()->currentIndex()); }
    // Selects the note's row as the program does (not with the mouse).
    void selectNode(const QString& noteId) { tree()->setCurrentIndex(node(noteId)); }
    // Clicks a node of the tree with the mouse, as the user would.
    void click(const QString& noteId)
    {
        const QModelIndex row = node(noteId);
        ASSERT_TRUE(row.isValid()) << noteId.toStdString();
        tree()->scrollTo(row);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualRect(row).center());
        QApplication::processEvents();
    }
    void typeInEditor(const QString& text)
    {
        noteEditor()->setFocus();
        QApplication::processEvents();
        noteEditor()->moveCursor(QTextCursor::End);
        QTest::keyClicks(noteEditor(), text);
    }
    // Runs a command whose questions take the answers queued before it (Prompts::setNext...): every
    // answer must be taken and nothing else asked. What the boxes asked, "title: text", in order.
    QStringList answered(const std::function<void()>& command)
    {
        widgets::Prompts::setUnattended(true);
        command();
        EXPECT_TRUE(testing_support::settle());
        const QStringList asked = widgets::Prompts::takeAsked();
        EXPECT_EQ(widgets::Prompts::pendingAnswers(), 0) << asked.join(QLatin1Char('\n')).toStdString();
        for (const QString& question : asked)
            EXPECT_FALSE(question.startsWith(QLatin1String("unanswered "))) << question.toStdString();
        widgets::Prompts::reset();
        return asked;
    }
    // The next "Enter Password" prompt gets the password and OK, or Cancel when there is none.
    static void answerPassword(const std::optional<QString>& password)
    {
        widgets::Prompts::setNextDialog([password](QDialog& d) {
            EXPECT_EQ(d.objectName(), QStringLiteral("PasswordDialog"));
            if (!password)
                return int(QDialog::Rejected);
            auto* edit = d.findChild<QLineEdit*>(QStringLiteral("PasswordEdit"));
            EXPECT_NE(edit, nullptr);
            if (edit)
                edit->setText(*password);
            return int(QDialog::Accepted);
        });
    }
    // Exit, as the tray menu's Exit; the quit it asks of the event loops is taken back, so that
    // later dialogs in this process still run their loops.
    void exitProgram()
    {
        frm->exitProgram();
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
    QString editorText() const { return noteEditor()->toPlainText(); }
    WorkspaceEditor* noteEditor() const { return testing_support::control<WorkspaceEditor>(*frm, "Editor"); }
    // The links panel's list of the selected note's links.
    QListWidget* linkList() const { return testing_support::control<QListWidget>(*frm, "LinkView"); }

    testing_support::TempDir m_dir;
    std::unique_ptr<MainWindow> frm;
};

} // namespace workspace_fixture
