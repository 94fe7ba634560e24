// The data objects the main window owns for the whole run: the open notebook, the recycle
// notebook, the reminders and the projects; their creation at start and their saving.
#include "app/Main.h"
#include "app/NoteTreePane.h"
#include "app/NotebookResult.h"
#include "app/RecyclePanel.h"
#include "app/RemindersPage.h"
#include "app/TasksPage.h"
#include "app/ReminderDesktop.h"
#include "app/ReminderSticker.h"
#include "app/SettingsStore.h"

#include "platform/icons/Icons.h"
#include "core/Clock.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "core/notebook/IndexFile.h"
#include "scripting/NoteTreeView.h"
#include "widgets/Prompts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTreeWidget>

namespace {

const QString kUncleanExitQuestion = QStringLiteral(
    "Probably, Vardelle was finished incorrectly. It may corrupt non saved data. \n"
    "Do you wish try to restore non-compressed data (Yes) or load latest compressed notebook (No)?");

// True when the file holds a notebook index and sits in the folder named after it, so that
// opening it touches nothing but that notebook.
bool isNotebookIndexFile(const QString& path, QString* why)
{
    const QFileInfo fi(path);
    const QString name = TruncExt(fi.absoluteFilePath());
    if (!TNoteBook::IsValidNotebookName(name) || fi.suffix().compare(QLatin1String("ntb"), Qt::CaseInsensitive) != 0) {
        *why = QStringLiteral("not a notebook index file name");
        return false;
    }
    if (fi.absoluteDir().dirName() != name) {
        *why = QStringLiteral("a notebook index must sit in a folder named after it");
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *why = f.errorString();
        return false;
    }
    TNoteCollection notes;
    const core::Result<core::notebook::IndexRead> read = core::notebook::readIndex(f.readAll(), notes);
    if (!read || !read.value().hasNotes) {
        *why = read ? QStringLiteral("no notes in it") : read.error().detail;
        return false;
    }
    return true;
}

// Tells what a save of the notebook gave back. A notebook that could not be read, or whose file or
// folder is gone (with its drive), writes nothing on purpose: the user heard of that when it
// happened, so the log alone takes it.
void reportSave(const TNoteBook& nb, const core::Result<>& saved)
{
    const QString file = nb.FileName();
    if (nb.IsLoadBlocked() || file.isEmpty() || !QFileInfo(QFileInfo(file).path()).isDir())
        logNotebookResult(saved);
    else
        reportNotebookResult(saved);
}

} // namespace

void MainWindow::createManagers()
{
    HashManager = std::make_unique<THashManager>();
    HashManager->setOwnedByProgram(true);
    HashManager->SetStoredClassName(QStringLiteral("THash_RipeMD256"));
    CryptManager = std::make_unique<TCipherManager>();
    CryptManager->setOwnedByProgram(true);
    CryptManager->SetStoredClassName(QStringLiteral("TCipher_Blowfish"));
    CryptManager->SetMode(cmCTS);
    CryptManager->SetHashManager(HashManager.get());
}

void MainWindow::createReminders()
{
    installStickerWindowHook();
    lendReminderDesktopServices();
    ReminderCollection = std::make_unique<TReminderCollection>();
    ReminderCollection->setOwnedByProgram(true);
    ReminderCollection->SetFileName(UserFolder + QStringLiteral("/Reminders.xml"));
    m_remindersPage->attachReminders();
    ReminderCollection->Load();
}

void MainWindow::createNoteBook()
{
    NoteBook = std::make_unique<TNoteBook>();
    NoteBook->setOwnedByProgram(true);
    NoteBook->HashManager = HashManager.get();
    NoteBook->CryptManager = CryptManager.get();
    m_notePane->setNotebook(NoteBook.get(), noteTreeImages());
    // Scripts see it as NoteBook.Tree.
    scripting::setNoteTreeView(*NoteBook, m_notePane->view());
}

void MainWindow::createRecycle()
{
    Recycle = std::make_unique<TNoteBook>();
    Recycle->setOwnedByProgram(true);
    Recycle->HashManager = HashManager.get();
    Recycle->CryptManager = CryptManager.get();
    QList<QIcon> images = noteTreeImages();
    images[niRoot] = icons::get(QStringLiteral("user-trash"));
    m_recyclePanel->showNotebook(Recycle.get(), images);
    const QString path = UserFolder + QStringLiteral("/Recycle/Recycle.ntb");
    if (QFileInfo(path).isFile()) {
        // Left unpacked by a run that did not end cleanly: newer than the archive.
        Recycle->setFileName(path);
        logNotebookResult(Recycle->Load(false));
        return;
    }
    Recycle->NewNotebook(path);
    reportNotebookResult(Recycle->Save(false));
    logNotebookResult(Recycle->Load(true));
}

bool MainWindow::openCommandLineNotebook(const QString& argument)
{
    QString why;
    if (!isNotebookIndexFile(argument, &why)) {
        core::writeLog(QStringLiteral("Specified file ") + argument + QStringLiteral(" is not opened: ") + why);
        return false;
    }
    const core::Result<> named = NoteBook->setFileName(QFileInfo(argument).absoluteFilePath());
    const core::Result<> loaded = named ? NoteBook->Load(true) : named;
    if (!loaded) {
        logNotebookResult(loaded);
        NoteBook->setFileName(QString());
        return false;
    }
    m_noteBookReady = true;
    LoadSettings(false);
    setTrayHint(noteBookName());
    return true;
}

void MainWindow::loadProjects()
{
    PM = std::make_unique<TSFProjectManager>();
    PM->setOwnedByProgram(true);
    PM->setFileName(UserFolder + QStringLiteral("/Tasks.xml"));
    // The tree follows the projects from now on (a failed load was logged by the projects).
    m_tasksPage->attachProjects();
    PM->Load();
}

void MainWindow::openDefaultNotebook(const QString& name, const QString& lastNote)
{
    const QString path = UserFolder + QLatin1Char('/') + name + QLatin1Char('/') + name + QStringLiteral(".ntb");
    if (const core::Result<> named = NoteBook->setFileName(path); !named) {
        logNotebookResult(named);
        return;
    }
    const QString index = NoteBook->FileName();
    m_notOpenedWhy.clear();
    core::Result<> loaded;
    if (QFileInfo(index).isFile() && TNoteBook::IsKeptAsFolder(NoteBook->FolderPath())) {
        // Too many files for an archive: unpacked on purpose, nothing to ask.
        loaded = NoteBook->Load(false);
    } else if (QFileInfo(index).isFile()) {
        // Not packed at the last close.
        const bool keepUnpacked = widgets::Prompts::question(nullptr, QStringLiteral("Confirm"), kUncleanExitQuestion,
                                                             QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
            == QMessageBox::Yes;
        if (isEnding() || isClosed())
            return; // ended while asking: the notebook stays as it was on disk
        loaded = NoteBook->Load(!keepUnpacked);
    } else if (QFileInfo::exists(NoteBook->ArchivePath())) {
        loaded = NoteBook->Load(true);
    } else {
        // Neither unpacked nor packed: a new, empty notebook, so that notes added from the
        // tray or a hot key have a root to go under and are kept.
        NoteBook->NewNotebook(path);
        reportNotebookResult(NoteBook->Save(false));
        loaded = NoteBook->Load(false);
    }
    logNotebookResult(loaded);
    if (!loaded)
        m_notOpenedWhy = loaded.error().message;
    m_noteBookReady = true;
    setTrayHint(noteBookName());
    if (!lastNote.isEmpty())
        NoteBook->GoToNote(lastNote);
}

void MainWindow::saveNoteBook(bool pack)
{
    // A notebook whose file is named but not yet read (the start was cut short) is never written.
    writeUnsavedNotes();
    if (NoteBook && m_noteBookReady)
        reportSave(*NoteBook, NoteBook->Save(pack));
}

void MainWindow::saveProjects()
{
    if (!PM)
        return;
    if (const core::Result<> saved = PM->Save(); !saved)
        reportNotSaved(saved.error().message);
}

void MainWindow::saveRecycle()
{
    if (Recycle)
        reportSave(*Recycle, Recycle->Save(true));
}

bool MainWindow::addNoteUnderRoot(const QString& caption)
{
    if (!NoteBook || !m_noteBookReady || NoteBook->FileName().isEmpty() || NoteBook->IsLoadBlocked() || NoteBook->Find(QStringLiteral("0")) < 0)
        return false;
    NoteBook->Add(caption, QStringLiteral("0"));
    reportNotebookResult(NoteBook->Save(false));
    return true;
}

QString MainWindow::noteBookName() const
{
    return NoteBook ? TruncExt(NoteBook->FileName()) : QString();
}

void MainWindow::freeDataObjects()
{
    // Nothing is saved here: Exit and the session's end have saved already.
    ReminderCollection.reset();
    NoteBook.reset();
    Recycle.reset();
    PM.reset();
    CryptManager.reset();
    HashManager.reset();
}
