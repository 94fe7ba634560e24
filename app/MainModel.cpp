// The data objects the main window owns for the whole run: the open notebook, the recycle
// notebook, the reminders and the projects; their creation at start and their saving.
#include "app/Main.h"
#include "app/ReminderSticker.h"

#include "platform/icons/Icons.h"
#include "core/Clock.h"
#include "core/Helpers.h"
#include "core/IniFile.h"
#include "core/Log.h"
#include "core/notebook/IndexFile.h"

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
    const core::notebook::IndexReadResult read = core::notebook::readIndex(f.readAll(), notes);
    if (!read.ok || !read.hasNotes) {
        *why = read.ok ? QStringLiteral("no notes in it") : read.error;
        return false;
    }
    return true;
}

} // namespace

void TfrmMain::createManagers()
{
    HashManager = std::make_unique<THashManager>();
    HashManager->setOwnedByProgram(true);
    HashManager->SetStoredClassName(QStringLiteral("THash_RipeMD256"));
    CryptManager = std::make_unique<TCipherManager>();
    CryptManager->setOwnedByProgram(true);
    CryptManager->SetStoredClassName(QStringLiteral("TCipher_Blowfish"));
    CryptManager->SetMode(cmCTS);
    CryptManager->SetHashManager(HashManager.get());
    TNoteBook::setMessageHandler([](const QString& text) {
        // While the program ends nobody is there to answer a box; what Exit could not save is
        // shown once at its end.
        if (frmMain && frmMain->isExiting() && !frmMain->isEnding()) {
            frmMain->reportNotSaved(text);
            return;
        }
        if (!frmMain || frmMain->isEnding() || CloseWithoutSaving) {
            core::writeLog(text);
            return;
        }
        QMessageBox::information(nullptr, QStringLiteral("Vardelle"), text);
    });
    if (!askUncleanExit) {
        askUncleanExit = [] {
            return QMessageBox::question(nullptr, QStringLiteral("Confirm"), kUncleanExitQuestion,
                                         QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
                == QMessageBox::Yes;
        };
    }
}

void TfrmMain::createReminders()
{
    installStickerWindowHook();
    ReminderCollection = std::make_unique<TReminderCollection>();
    ReminderCollection->setOwnedByProgram(true);
    ReminderCollection->SetTree(RTree);
    ReminderCollection->SetFileName(UserFolder + QStringLiteral("/Reminders.xml"));
    // The list follows what the timer changes (next dates, completed reminders).
    ReminderCollection->setChangeHandler([this] { refreshReminderList(); });
    ReminderCollection->Load();
    ReminderCollection->UpdateTree();
}

void TfrmMain::createNoteBook()
{
    NoteBook = std::make_unique<TNoteBook>();
    NoteBook->setOwnedByProgram(true);
    NoteBook->HashManager = HashManager.get();
    NoteBook->CryptManager = CryptManager.get();
    widgets::NoteTreeBinder::bind(NoteBook.get(), Tree)->setImages(noteTreeImages());
}

void TfrmMain::createRecycle()
{
    Recycle = std::make_unique<TNoteBook>();
    Recycle->setOwnedByProgram(true);
    Recycle->HashManager = HashManager.get();
    Recycle->CryptManager = CryptManager.get();
    QList<QIcon> images = noteTreeImages();
    images[niRoot] = icons::get(QStringLiteral("user-trash"));
    widgets::NoteTreeBinder::bind(Recycle.get(), RecycleTree)->setImages(images);
    const QString path = UserFolder + QStringLiteral("/Recycle/Recycle.ntb");
    if (QFileInfo(path).isFile()) {
        // Left unpacked by a run that did not end cleanly: newer than the archive.
        Recycle->setFileName(path);
        Recycle->Load(false);
        return;
    }
    Recycle->NewNotebook(path);
    Recycle->Save(false);
    Recycle->Load(true);
}

bool TfrmMain::openCommandLineNotebook(const QString& argument)
{
    QString why;
    if (!isNotebookIndexFile(argument, &why)) {
        core::writeLog(QStringLiteral("Specified file ") + argument + QStringLiteral(" is not opened: ") + why);
        return false;
    }
    NoteBook->setFileName(QFileInfo(argument).absoluteFilePath());
    if (!NoteBook->Load(true)) {
        NoteBook->setFileName(QString());
        return false;
    }
    m_noteBookReady = true;
    LoadSettings(false);
    setTrayHint(noteBookName());
    return true;
}

void TfrmMain::loadProjects()
{
    PM = std::make_unique<TSFProjectManager>();
    PM->setOwnedByProgram(true);
    PM->setFileName(UserFolder + QStringLiteral("/Tasks.xml"));
    vtTask->clear();
    QString error;
    if (!PM->Load(&error))
        core::writeLog(error);
    reloadTaskTree();
}

void TfrmMain::openDefaultNotebook(const QString& name, const QString& lastNote)
{
    const QString path = UserFolder + QLatin1Char('/') + name + QLatin1Char('/') + name + QStringLiteral(".ntb");
    NoteBook->setFileName(path);
    const QString index = NoteBook->FileName();
    if (QFileInfo(index).isFile() && TNoteBook::IsKeptAsFolder(NoteBook->FolderPath())) {
        // Too many files for an archive: unpacked on purpose, nothing to ask.
        NoteBook->Load(false);
    } else if (QFileInfo(index).isFile()) {
        // Not packed at the last close.
        const bool keepUnpacked = askUncleanExit();
        if (m_ending || m_finalClose)
            return; // ended while asking: the notebook stays as it was on disk
        NoteBook->Load(!keepUnpacked);
    } else if (QFileInfo::exists(NoteBook->ArchivePath())) {
        NoteBook->Load(true);
    } else {
        // Neither unpacked nor packed: a new, empty notebook, so that notes added from the
        // tray or a hot key have a root to go under and are kept.
        NoteBook->NewNotebook(path);
        NoteBook->Save(false);
        NoteBook->Load(false);
    }
    m_noteBookReady = true;
    setTrayHint(noteBookName());
    if (!lastNote.isEmpty())
        NoteBook->GoToNote(lastNote);
}

void TfrmMain::saveNoteBook(bool pack)
{
    // A notebook whose file is named but not yet read (the start was cut short) is never written.
    writeUnsavedNotes();
    if (NoteBook && m_noteBookReady)
        NoteBook->Save(pack);
}

void TfrmMain::saveProjects()
{
    if (!PM)
        return;
    QString error;
    if (!PM->Save(&error))
        reportNotSaved(error);
}

void TfrmMain::saveRecycle()
{
    if (Recycle)
        Recycle->Save(true);
}

bool TfrmMain::addNoteUnderRoot(const QString& caption)
{
    if (!NoteBook || !m_noteBookReady || NoteBook->FileName().isEmpty() || NoteBook->IsLoadBlocked() || NoteBook->Find(QStringLiteral("0")) < 0)
        return false;
    NoteBook->Add(caption, QStringLiteral("0"));
    NoteBook->Save(false);
    return true;
}

QString TfrmMain::noteBookName() const
{
    return NoteBook ? TruncExt(NoteBook->FileName()) : QString();
}

QString TfrmMain::selectedNoteId() const
{
    return widgets::NoteTreeBinder::noteOf(Tree->currentItem());
}

void TfrmMain::RunMissedReminders()
{
    if (!ReminderCollection || !QFileInfo(core::programFolder()).isDir())
        return;
    const core::IniFile ini(settingsFile());
    const QDateTime closeTime = ini.ReadDateTime(QStringLiteral("Options"), QStringLiteral("CloseTime"), core::Clock::now());
    ReminderCollection->CheckMissedReminders(closeTime);
}

void TfrmMain::FormDestroy()
{
    // Nothing is saved here: Exit and the session's end have saved already.
    ReminderCollection.reset();
    NoteBook.reset();
    Recycle.reset();
    PM.reset();
    CryptManager.reset();
    HashManager.reset();
}
