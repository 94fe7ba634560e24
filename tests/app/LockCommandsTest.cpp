// Locking and unlocking notes from the tool bar and the tree's menu: the lock dialog, the walk over
// the notes below, the index on disk agreeing with the files, and no note's text in another's file.
#include "tests/app/WorkspaceFixture.h"

#include "app/LockDialog.h"
#include "core/notebook/IndexFile.h"
#include "tests/support/Controls.h"
#include "tests/support/FullDisk.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using testing_support::control;
using namespace workspace_fixture;

namespace {

const QString P = id('A');
const QString C = id('B');
const QString G = id('C');
const QString S = id('D');
const QString kRoot = QStringLiteral("0");
const QString k1 = QStringLiteral("k1 p\u00e4ss");
const QString k2 = QStringLiteral("other k2");

using widgets::Prompts;

// Fills the lock dialog and presses its button (which stays disabled unless the entries agree).
Prompts::DialogAnswer lockDialog(const QString& password, bool recursive, const QString& again = QString())
{
    return [=](QDialog& d) {
        auto* dialog = qobject_cast<LockDialog*>(&d);
        EXPECT_NE(dialog, nullptr) << d.metaObject()->className();
        if (!dialog)
            return int(QDialog::Rejected);
        control<QLineEdit>(*dialog, "Edit1")->setText(password);
        control<QLineEdit>(*dialog, "Edit2")->setText(again.isNull() ? password : again);
        control<QCheckBox>(*dialog, "CheckBox1")->setChecked(recursive);
        if (control<QPushButton>(*dialog, "Button2")->isEnabled())
            control<QPushButton>(*dialog, "Button2")->click();
        else
            dialog->reject();
        return dialog->result();
    };
}

// The answers to one command's prompts, queued in order through the prompts seam: a dialog is answered
// by a function, a box by a button. What was asked is noted as "title: text", a dialog by its title (and
// "password" for the password prompt).
class Answers {
public:
    Answers& then(Prompts::DialogAnswer fill)
    {
        Prompts::setNextDialog([this, fill = std::move(fill)](QDialog& d) {
            seen << Prompts::takeAsked();
            seen << d.windowTitle() + QStringLiteral(": ")
                    + (d.objectName() == QLatin1String("PasswordDialog") ? QStringLiteral("password") : QString());
            return fill(d);
        });
        return *this;
    }
    Answers& cancel()
    {
        return then([](QDialog&) { return int(QDialog::Rejected); });
    }
    // Types the text into the dialog's text box and presses OK.
    Answers& type(const QString& text)
    {
        return then([text](QDialog& d) {
            auto* edit = d.findChild<QLineEdit*>();
            EXPECT_NE(edit, nullptr);
            if (!edit)
                return int(QDialog::Rejected);
            edit->setText(text);
            return int(QDialog::Accepted);
        });
    }
    // The text a text box gives.
    Answers& text(const QString& typed)
    {
        Prompts::setNextText(typed);
        return *this;
    }
    Answers& press(QMessageBox::StandardButton button)
    {
        Prompts::setNextAnswer(button);
        return *this;
    }
    QStringList seen;
};

// The notes of the index file on disk, by identifier: (locked, check value).
QHash<QString, QPair<bool, QString>> indexOnDisk(const QString& indexPath)
{
    TNoteCollection notes;
    const auto read = core::notebook::readIndex(testing_support::readFile(indexPath), notes);
    EXPECT_TRUE(read.has_value()) << (read ? std::string() : read.error().detail.toStdString());
    QHash<QString, QPair<bool, QString>> out;
    for (int i = 0; i < notes.Count(); ++i)
        out.insert(notes.idAt(i), {notes.refAt(i)->Locked, notes.refAt(i)->PasswordHash});
    return out;
}

class LockCommands : public WorkspaceTest {
protected:
    // Root > P > C > G, and S under the root; C is locked with k2 when 'childLocked'.
    void startWithTree(bool childLocked)
    {
        makeNotebook(userFolder(), QStringLiteral("Default"),
                     {{P, kRoot, QStringLiteral("Parent"), "parent text", {}, {}},
                      {C, P, QStringLiteral("Child"), "child text", childLocked ? k2 : QString(), {}},
                      {G, C, QStringLiteral("Grandchild"), "grandchild text", {}, {}},
                      {S, kRoot, QStringLiteral("Sibling"), "sibling text", {}, {}}});
        start();
    }
    QString indexFile() const { return userFolder() + QStringLiteral("/Default/Default.ntb"); }
    QByteArray bytes(const QString& noteId) const { return testing_support::readFile(noteFile(noteId)); }
    // The note's content deciphered by the core with the password.
    QString decipheredText(const QString& noteId, const QString& password)
    {
        return textOf(frm->NoteBook->LoadDecrypted(noteFile(noteId), password).value());
    }
    // What the tree shows: the lock image.
    bool nodeLocked(const QString& noteId) const { return image(noteId) == niLocked; }
    int image(const QString& noteId) const { return node(noteId).data(widgets::NoteTreeModel::ImageRole).toInt(); }
    // Runs the command with the answers it is given; what was asked, in order.
    QStringList answer(const std::function<void(Answers&)>& answers, const std::function<void()>& command)
    {
        Answers given;
        answers(given);
        const QStringList rest = answered(command);
        for (const QString& question : given.seen)
            EXPECT_FALSE(question.startsWith(QLatin1String("unanswered "))) << question.toStdString();
        return given.seen + rest;
    }
};

TEST(LockDialog, ButtonIsEnabledOnlyForTwoEqualEntriesThatAreNotBlank)
{
    struct Case {
        const char* first;
        const char* second;
        bool enabled;
    };
    const Case cases[] = {
        {"abc", "abc", true},   {"abc", "abc ", false}, {"   ", "   ", false}, {"", "", false},
        {"abc", "", false},     {"", "abc", false},     {"Abc", "abc", false}, {" a ", " a ", true},
    };
    for (const Case& c : cases) {
        LockDialog dialog;
        EXPECT_FALSE(control<QPushButton>(dialog, "Button2")->isEnabled());
        control<QLineEdit>(dialog, "Edit1")->setText(QString::fromUtf8(c.first));
        control<QLineEdit>(dialog, "Edit2")->setText(QString::fromUtf8(c.second));
        EXPECT_EQ(control<QPushButton>(dialog, "Button2")->isEnabled(), c.enabled) << c.first << "|" << c.second;
        // Clearing either entry disables the button again.
        control<QLineEdit>(dialog, "Edit1")->setText(QStringLiteral("abc"));
        control<QLineEdit>(dialog, "Edit2")->setText(QStringLiteral("abc"));
        EXPECT_TRUE(control<QPushButton>(dialog, "Button2")->isEnabled());
        control<QLineEdit>(dialog, "Edit2")->clear();
        EXPECT_FALSE(control<QPushButton>(dialog, "Button2")->isEnabled());
        // The password is the first entry as typed, blanks kept.
        control<QLineEdit>(dialog, "Edit1")->setText(QString::fromUtf8(c.first));
        EXPECT_EQ(dialog.password(), QString::fromUtf8(c.first));
    }
    LockDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Lock Note"));
    EXPECT_TRUE(control<QCheckBox>(dialog, "CheckBox1")->isChecked());
    EXPECT_TRUE(control<QPushButton>(dialog, "Button2")->isDefault());
    dialog.setUnlockForm();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Unlock Note"));
    EXPECT_EQ(control<QCheckBox>(dialog, "CheckBox1")->text(), QStringLiteral("Unlock all the children notes"));
    EXPECT_EQ(control<QPushButton>(dialog, "Button2")->text(), QStringLiteral("Unlock"));
    EXPECT_EQ(control<QLineEdit>(dialog, "Edit1")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(control<QLineEdit>(dialog, "Edit2")->echoMode(), QLineEdit::Password);
}

TEST_F(LockCommands, LockingTheOpenNoteKeepsWhatWasTypedAndOnlyThatNote)
{
    startWithTree(false);
    const QByteArray childBefore = bytes(C);
    click(P);
    typeInEditor(QStringLiteral(" typed now"));
    EXPECT_EQ(answer([](Answers& d) { d.then(lockDialog(k1, false)); }, [&] { frm->lockSelectedNote(); }),
              QStringList{QStringLiteral("Lock Note: ")});

    // The file is enciphered and holds what the editor held; the index on disk already says so.
    EXPECT_FALSE(bytes(P).startsWith("{\\rtf"));
    EXPECT_TRUE(decipheredText(P, k1).contains(QStringLiteral("parent text typed now")));
    const auto index = indexOnDisk(indexFile());
    EXPECT_TRUE(index.value(P).first);
    EXPECT_EQ(index.value(P).second.size(), 44);
    EXPECT_FALSE(index.value(C).first);
    EXPECT_EQ(bytes(C), childBefore) << "without the box ticked only the selected note changes";
    EXPECT_TRUE(nodeLocked(P));
    EXPECT_EQ(image(P), 4);

    // The note stays open with that password: what is typed next is written enciphered.
    EXPECT_EQ(frm->editorBinding().kind(), EditorBinding::Kind::LockedOpen);
    typeInEditor(QStringLiteral(" more"));
    click(S);
    EXPECT_TRUE(decipheredText(P, k1).contains(QStringLiteral("parent text typed now more")));
    EXPECT_FALSE(anyFileHolds(m_dir.path(), "typed now"));
}

// A parent locked with the box ticked, after its child was locked with another password: the child
// keeps its own, the grandchild gets the parent's; unlocking with the parent's password restores the
// parent and the grandchild byte for byte and leaves the child as it was.
TEST_F(LockCommands, RecursiveLockAndUnlockPassOverANoteWithAnotherPassword)
{
    startWithTree(true);
    const QByteArray parentPlain = bytes(P);
    const QByteArray childLocked = bytes(C);
    const QByteArray grandPlain = bytes(G);
    const QByteArray siblingPlain = bytes(S);
    ASSERT_TRUE(parentPlain.startsWith("{\\rtf"));

    click(P);
    answer([](Answers& d) { d.then(lockDialog(k1, true)); }, [&] { frm->lockSelectedNote(); });
    EXPECT_EQ(bytes(C), childLocked);
    EXPECT_FALSE(bytes(P).startsWith("{\\rtf"));
    EXPECT_FALSE(bytes(G).startsWith("{\\rtf"));
    EXPECT_EQ(bytes(S), siblingPlain);
    EXPECT_TRUE(decipheredText(G, k1).contains(QStringLiteral("grandchild text")));
    auto index = indexOnDisk(indexFile());
    EXPECT_TRUE(index.value(P).first && index.value(C).first && index.value(G).first);
    EXPECT_EQ(index.value(P).second, index.value(G).second);
    EXPECT_NE(index.value(P).second, index.value(C).second);
    EXPECT_TRUE(nodeLocked(P) && nodeLocked(C) && nodeLocked(G));

    // Unlock from the unlock button: the password is checked, the walk leaves C alone and says so.
    const QStringList seen = answer([](Answers& d) { d.then(lockDialog(k1, true)).press(QMessageBox::Ok); },
                                    [&] { frm->unlockSelectedNote(); });
    ASSERT_EQ(seen.size(), 2) << seen.join('\n').toStdString();
    EXPECT_EQ(seen.value(0), QStringLiteral("Unlock Note: "));
    EXPECT_TRUE(seen.value(1).contains(QStringLiteral("Child"))) << seen.value(1).toStdString();
    EXPECT_EQ(bytes(P), parentPlain);
    EXPECT_EQ(bytes(G), grandPlain);
    EXPECT_EQ(bytes(C), childLocked);
    index = indexOnDisk(indexFile());
    EXPECT_FALSE(index.value(P).first);
    EXPECT_TRUE(index.value(P).second.isEmpty());
    EXPECT_TRUE(index.value(C).first);
    EXPECT_FALSE(index.value(G).first);
    EXPECT_FALSE(nodeLocked(P) || nodeLocked(G));
    EXPECT_TRUE(nodeLocked(C));
    EXPECT_EQ(image(P), 0);
    EXPECT_EQ(image(G), 2);

    // The unlocked note is selected and shown, editable.
    EXPECT_EQ(frm->selectedNoteId(), P);
    EXPECT_EQ(editorText().trimmed(), QStringLiteral("parent text"));
    EXPECT_EQ(frm->editorBinding().kind(), EditorBinding::Kind::Plain);
    EXPECT_FALSE(noteEditor()->isReadOnly());
    // No note's text reached another note's file.
    EXPECT_FALSE(textOf(bytes(G)).contains(QStringLiteral("parent text")));
    EXPECT_EQ(frm->NoteBook->LoadDecrypted(noteFile(C), k2).value().isEmpty(), false);
}

TEST_F(LockCommands, WrongPasswordUnlocksNothingAndSaysNothing)
{
    startWithTree(true);
    const QByteArray before = bytes(C);
    answer([](Answers& d) { d.cancel(); }, [&] { click(C); }); // the prompt of the locked note
    const QStringList seen = answer([](Answers& d) { d.then(lockDialog(QStringLiteral("wrong"), true)); },
                                    [&] { frm->unlockSelectedNote(); });
    EXPECT_EQ(seen.size(), 1);
    EXPECT_EQ(bytes(C), before);
    EXPECT_TRUE(nodeLocked(C));
    EXPECT_TRUE(indexOnDisk(indexFile()).value(C).first);
}

struct CrossCase {
    const char* name;
    bool locked;     // the selected note is locked
    bool lockButton; // the lock button (else the unlock button)
    const char* question;
};

class CrossQuestion : public LockCommands, public ::testing::WithParamInterface<CrossCase> {};

TEST_P(CrossQuestion, IsAskedAndNoChangesNothing)
{
    startWithTree(true);
    const QString note = GetParam().locked ? C : S;
    const bool locked = GetParam().locked;
    answer([locked](Answers& d) { if (locked) d.cancel(); }, [&] { click(note); });
    const QByteArray before = bytes(note);
    auto command = [&] { GetParam().lockButton ? frm->lockSelectedNote() : frm->unlockSelectedNote(); };
    EXPECT_EQ(answer([](Answers& d) { d.press(QMessageBox::No); }, command),
              QStringList{QStringLiteral("Confirm: ") + QString::fromUtf8(GetParam().question)});
    EXPECT_EQ(bytes(note), before);

    // Yes goes on to the other form of the dialog.
    const QStringList yes = answer([](Answers& d) { d.press(QMessageBox::Yes).cancel(); }, command);
    EXPECT_EQ(yes.value(1), locked ? QStringLiteral("Unlock Note: ") : QStringLiteral("Lock Note: "));
    EXPECT_EQ(bytes(note), before);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, CrossQuestion,
    ::testing::Values(CrossCase{"LockOnLocked", true, true, "This note already locked. Do you wish to unlock note?"},
                      CrossCase{"UnlockOnUnlocked", false, false,
                                "This note already unlocked. Do you wish to lock note?"}),
    [](const auto& test) { return std::string(test.param.name); });

// A note added and never written has no file: it is locked all the same, with the notes below it.
TEST_F(LockCommands, NoteNeverWrittenIsLockedWithItsSubtree)
{
    startWithTree(false);
    click(S);
    answer([](Answers& d) { d.text(QStringLiteral("Fresh")); }, [&] { frm->addChildNote(); });
    const QString fresh = frm->selectedNoteId();
    ASSERT_NE(fresh, S);
    ASSERT_FALSE(QFileInfo::exists(noteFile(fresh)));
    click(S);
    answer([](Answers& d) { d.then(lockDialog(k1, true)); }, [&] { frm->lockSelectedNote(); });
    EXPECT_TRUE(nodeLocked(S));
    EXPECT_TRUE(nodeLocked(fresh));
    EXPECT_TRUE(indexOnDisk(indexFile()).value(fresh).first);
    EXPECT_TRUE(QFileInfo::exists(noteFile(fresh)));
    EXPECT_TRUE(decipheredText(fresh, k1).trimmed().isEmpty());
}

// When the index cannot be written, the note goes back to plain: a file enciphered while the index
// says plain would be read as a plain note after the next start.
TEST_F(LockCommands, NoteStaysPlainWhenTheIndexCannotBeWritten)
{
    startWithTree(false);
    click(S);
    const QByteArray before = bytes(S);
    // A folder in place of the index file: no index can be renamed over it.
    ASSERT_TRUE(QFile::remove(indexFile()));
    ASSERT_TRUE(QDir().mkpath(indexFile() + QStringLiteral("/in the way")));
    const QStringList seen = answer(
        [](Answers& d) {
            d.then(lockDialog(k1, false)).press(QMessageBox::Ok);
        },
        [&] { frm->lockSelectedNote(); });
    EXPECT_TRUE(seen.value(1).startsWith(QStringLiteral("Warning: These notes could not be locked")))
        << seen.join('\n').toStdString();
    EXPECT_TRUE(seen.value(1).contains(QStringLiteral("Sibling")));
    EXPECT_EQ(bytes(S), before);
    EXPECT_FALSE(nodeLocked(S));
    EXPECT_FALSE(frm->NoteBook->NoteRef(S)->Locked);
    EXPECT_EQ(frm->editorBinding().kind(), EditorBinding::Kind::Plain);
}

TEST_F(LockCommands, NoteStaysLockedWhenTheIndexCannotBeWritten)
{
    startWithTree(true);
    answer([](Answers& d) { d.cancel(); }, [&] { click(C); });
    ASSERT_TRUE(QFile::remove(indexFile()));
    ASSERT_TRUE(QDir().mkpath(indexFile() + QStringLiteral("/in the way")));
    const QStringList seen = answer(
        [](Answers& d) {
            d.then(lockDialog(k2, false)).cancel().press(QMessageBox::Ok);
        },
        [&] { frm->unlockSelectedNote(); });
    EXPECT_TRUE(seen.value(2).startsWith(QStringLiteral("Warning: These notes could not be unlocked")))
        << seen.join('\n').toStdString();
    EXPECT_FALSE(bytes(C).startsWith("{\\rtf"));
    EXPECT_TRUE(decipheredText(C, k2).contains(QStringLiteral("child text")));
    EXPECT_TRUE(nodeLocked(C));
    EXPECT_TRUE(frm->NoteBook->NoteRef(C)->Locked);
    EXPECT_EQ(frm->editorBinding().kind(), EditorBinding::Kind::LockedClosed);
}

TEST_F(LockCommands, LockedRootIsShownLockedAfterTheNextStartAndUnlocks)
{
    startWithTree(false);
    click(kRoot);
    typeInEditor(QStringLiteral("root words"));
    answer([](Answers& d) { d.then(lockDialog(k1, false)); }, [&] { frm->lockSelectedNote(); });
    EXPECT_TRUE(nodeLocked(kRoot));
    exitProgram();
    frm.reset();

    start();
    EXPECT_TRUE(nodeLocked(kRoot));
    answer([](Answers& d) { d.cancel(); }, [&] { click(kRoot); });
    EXPECT_EQ(frm->editorBinding().kind(), EditorBinding::Kind::LockedClosed);
    // Only the unlock dialog opens: the unlocked root is shown without another question.
    answer([](Answers& d) { d.then(lockDialog(k1, false)); }, [&] { frm->unlockSelectedNote(); });
    EXPECT_FALSE(nodeLocked(kRoot));
    EXPECT_TRUE(textOf(bytes(kRoot)).contains(QStringLiteral("root words")));
    EXPECT_TRUE(editorText().contains(QStringLiteral("root words")));
}

// Unlocking the note open with its password keeps what was typed and not yet written.
TEST_F(LockCommands, UnlockingTheOpenNoteKeepsItsUnwrittenEdits)
{
    startWithTree(true);
    answer([](Answers& d) { d.type(k2); }, [&] { click(C); });
    typeInEditor(QStringLiteral(" unwritten"));
    answer([](Answers& d) { d.then(lockDialog(k2, false)); }, [&] { frm->unlockSelectedNote(); });
    EXPECT_TRUE(textOf(bytes(C)).contains(QStringLiteral("child text unwritten")));
    EXPECT_TRUE(editorText().contains(QStringLiteral("child text unwritten")));
    EXPECT_FALSE(nodeLocked(G)) << "G was never locked";
}

TEST_F(LockCommands, ContextMenuOffersUnlockOnALockedNoteAndNoTagEditorOnTheRoot)
{
    startWithTree(true);
    auto* lockItem = frm->findChild<QAction*>(QStringLiteral("mnuLock"));
    auto* tagItem = frm->findChild<QAction*>(QStringLiteral("mnuTagEditor"));
    ASSERT_TRUE(lockItem && tagItem);

    // A right click on a node that is not selected selects it before the menu opens.
    click(S);
    tree()->scrollTo(node(P));
    const QPoint at = tree()->visualRect(node(P)).center();
    QTest::mouseClick(tree()->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, tree()->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree()->viewport(), &menuEvent);
    QApplication::processEvents();
    EXPECT_EQ(frm->selectedNoteId(), P);
    EXPECT_TRUE(control<QMenu>(*frm, "PopupMenu3")->isVisible());
    EXPECT_EQ(lockItem->text(), QStringLiteral("Lock"));
    EXPECT_TRUE(tagItem->isEnabled());
    control<QMenu>(*frm, "PopupMenu3")->close();

    tree()->expandAll();
    answer([](Answers& d) { d.cancel(); }, [&] { click(C); });
    frm->noteTreePane()->prepareMenu();
    EXPECT_EQ(lockItem->text(), QStringLiteral("Unlock"));
    EXPECT_EQ(answer([](Answers& d) { d.cancel(); }, [&] { lockItem->trigger(); }),
              QStringList{QStringLiteral("Unlock Note: ")});

    click(kRoot);
    frm->noteTreePane()->prepareMenu();
    EXPECT_FALSE(tagItem->isEnabled());
    EXPECT_EQ(lockItem->text(), QStringLiteral("Lock"));
}

TEST_F(LockCommands, PasswordPromptShowsItsInitialValueSelected)
{
    startWithTree(false);
    auto typeNew = [](QDialog& w) {
        auto* edit = w.findChild<QLineEdit*>();
        EXPECT_NE(edit, nullptr);
        if (!edit)
            return int(QDialog::Rejected);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Enter Password"));
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        EXPECT_EQ(edit->maxLength(), 255);
        EXPECT_EQ(edit->selectedText(), QStringLiteral("given"));
        QTest::keyClicks(edit, QStringLiteral("new"));
        return int(QDialog::Accepted);
    };
    QString password = QStringLiteral("given");
    bool ok = false;
    answer([&](Answers& d) { d.then(typeNew); }, [&] { ok = frm->AskPassword(password); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(password, QStringLiteral("new"));

    answer([](Answers& d) { d.cancel(); }, [&] { ok = frm->AskPassword(password); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(password, QStringLiteral("new"));
}

} // namespace

// A note whose last write failed (its changes are only in memory) is neither locked nor unlocked
// until they are written: its file changed to the other form would later get the kept bytes of the
// old form (plain text over a locked note, or a locked note's bytes over a plain one).
class UnsavedChanges : public LockCommands {
protected:
    // From here on every prompt is answered: a box is acknowledged (and noted), a note's password
    // prompt cancelled, the lock dialog filled with 'password'.
    void answerAll(const QString& password)
    {
        Prompts::reset();
        m_asked.clear();
        Prompts::setUnattended(true);
        Prompts::setEveryDialogAnswer([password](QDialog& d) {
            auto* lock = qobject_cast<LockDialog*>(&d);
            if (!lock)
                return int(QDialog::Rejected);
            control<QLineEdit>(*lock, "Edit1")->setText(password);
            control<QLineEdit>(*lock, "Edit2")->setText(password);
            control<QPushButton>(*lock, "Button2")->click();
            return lock->result();
        });
    }
    // Waits until a box saying 'words' has been noted.
    bool waitForBox(const QString& words)
    {
        return QTest::qWaitFor(
            [&] {
                m_asked << Prompts::takeAsked();
                return !m_asked.filter(words).isEmpty();
            },
            20000);
    }
    // Opens the note, adds text larger than a file-size limit then set, and leaves the note: the
    // write fails and the text is kept in memory. The limit stays until the test ends.
    void editPastALimit(const QString& noteId, const QString& password)
    {
        if (!password.isEmpty())
            answerPassword(password);
        EXPECT_EQ(answered([&] { click(noteId); }), QStringList());
        ASSERT_EQ(frm->editorBinding().noteId(), noteId);
        frm->insertIntoEditor(m_added);
        ASSERT_TRUE(noteEditor()->document()->isModified());
        m_limit = std::make_unique<testing_support::FileSizeLimit>(8192);
        answerAll(QString());
        frm->leaveOpenNote();
        ASSERT_TRUE(waitForBox(QStringLiteral("could not be saved"))) << m_asked.join('\n').toStdString();
        click(P);
        ASSERT_TRUE(testing_support::settle());
    }

    const QString m_added = QString(20000, QLatin1Char('z'));
    QStringList m_asked; // the boxes noted since answerAll()
    std::unique_ptr<testing_support::FileSizeLimit> m_limit;
};

TEST_F(UnsavedChanges, ALockedNoteIsNotUnlocked)
{
    startWithTree(true);
    editPastALimit(C, k2);
    const QByteArray before = bytes(C);
    answerAll(k2);
    click(C);
    frm->unlockSelectedNote();
    ASSERT_TRUE(waitForBox(QStringLiteral("could not be unlocked"))) << m_asked.join('\n').toStdString();
    EXPECT_TRUE(nodeLocked(C));
    EXPECT_EQ(bytes(C), before);
    // With room, the next save writes the kept change, enciphered: the note is whole and locked.
    m_limit.reset();
    frm->saveNoteBook(false);
    EXPECT_TRUE(decipheredText(C, k2).contains(m_added));
    EXPECT_TRUE(indexOnDisk(indexFile()).value(C).first);
}

TEST_F(UnsavedChanges, APlainNoteIsNotLocked)
{
    startWithTree(false);
    editPastALimit(S, QString());
    const QByteArray before = bytes(S);
    answerAll(k1);
    click(S);
    frm->lockSelectedNote();
    ASSERT_TRUE(waitForBox(QStringLiteral("could not be locked"))) << m_asked.join('\n').toStdString();
    EXPECT_FALSE(nodeLocked(S));
    EXPECT_EQ(bytes(S), before);
    m_limit.reset();
    frm->saveNoteBook(false);
    EXPECT_TRUE(textOf(bytes(S)).contains(m_added));
    EXPECT_FALSE(indexOnDisk(indexFile()).value(S).first);
}
