// One notebook: file name layout, saving and loading the index, lookups.
#include "core/notebook/TNoteBook.h"

#include "core/AtomicFile.h"
#include "core/Clock.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "core/notebook/IndexFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The folder of a path, with its trailing separator ("" when it has none).
QString folderOf(const QString& path)
{
    // Only "/" counts as a separator, so callers pass paths already in that form:
    // "/d/Book/Book.ntb" gives "/d/Book/", and "Book.ntb" gives "".
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

} // namespace

// The events object exists before any note can report a change. Marking m_notes as the index and
// linking it to this notebook sends its notes' script changes through the notebook; m_found keeps
// neither, so it stays a plain list of copies.
TNoteBook::TNoteBook() : m_events(std::make_unique<NoteTreeEvents>())
{
    m_notes.HoldsIndex = true;
    m_notes.m_notebook = this;
}

TNoteBook::~TNoteBook() = default;

bool TNoteBook::IsValidNotebookName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

// Any "..", even inside a name such as "a..b", is refused, along with separators and control
// characters. This keeps GetFilePath inside the notebook folder.
bool TNoteBook::IsValidNoteID(const QString& id)
{
    if (id.isEmpty() || id.contains(QLatin1String("..")))
        return false;
    for (QChar c : id) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20)
            return false;
    }
    return true;
}

core::Result<> TNoteBook::setFileName(const QString& path)
{
    // The "&" that menus put into a name for its keyboard key goes from the file name only: the
    // folders above it are the user's own and may hold one (a program folder "R&D tools").
    QString given = QDir::fromNativeSeparators(path);
    // With no "/" the slash is -1, so left(0) is empty and the whole string has its "&" removed.
    const qsizetype slash = given.lastIndexOf(QLatin1Char('/'));
    given = given.left(slash + 1) + given.mid(slash + 1).remove(QLatin1Char('&'));
    // An empty path, or one that held only "&", leaves the notebook without a file and lifts any
    // load block.
    if (given.isEmpty()) {
        m_fileName.clear();
        m_notes.CollectionDir.clear();
        m_loadBlocked = false;
        return {};
    }
    // A relative path is taken from the process's current folder.
    if (QDir::isRelativePath(given))
        given = QDir::current().absoluteFilePath(given);
    const QString name = given.mid(given.lastIndexOf(QLatin1Char('/')) + 1);
    const QString n = TruncExt(given);
    // An empty name catches a path that ends in "/".
    if (!IsValidNotebookName(n) || name.isEmpty()) {
        const QString why = QStringLiteral("\"%1\" is not a valid notebook name").arg(n);
        return core::Failure{why, QStringLiteral("setFileName(%1): ").arg(path) + why};
    }

    const QString result = LevelUp(folderOf(given)) + QLatin1Char('/') + n + QLatin1Char('/') + name;
    // Only a change of file lifts the block; setting the same file again keeps it.
    if (result != m_fileName)
        m_loadBlocked = false;
    m_fileName = result;
    m_notes.CollectionDir = folderOf(m_fileName);
    // The folder is created here, and a failed mkpath is not reported; Save later refuses a folder
    // that is missing.
    if (!m_notes.CollectionDir.trimmed().isEmpty())
        QDir().mkpath(m_notes.CollectionDir);
    return {};
}

void TNoteBook::setFoundNotesCollection(const TNoteCollection& hits)
{
    // Copying the list onto itself would empty it through Clear before reading it.
    if (&hits == &m_found)
        return;
    m_found.Clear();
    for (int i = 0; i < hits.Count(); ++i) {
        const TNote* src = hits.at(i);
        // Only these fields are copied; tags and links are not.
        TNote* n = m_found.addNote(src->ID, src->ParentID, src->Caption);
        n->Locked = src->Locked;
        n->PasswordHash = src->PasswordHash;
        n->CreationTime = src->CreationTime;
    }
}

core::Result<> TNoteBook::NewNotebook(const QString& path)
{
    if (core::Result<> named = setFileName(path); !named)
        return named;
    // The root caption is taken from the path as given, not from the file name setFileName
    // produced.
    AddRootNote(TruncExt(QDir::fromNativeSeparators(path)));
    return {};
}

core::Result<> TNoteBook::Save(bool pack)
{
    if (m_fileName.isEmpty())
        return core::Failure{QStringLiteral("No notebook is open."), QStringLiteral("Save: the notebook has no file")};
    if (m_loadBlocked) {
        const QString detail = QStringLiteral("Notebook ") + m_fileName + QStringLiteral(" was not loaded; it is not saved over");
        // The block is logged once; Load's failure lambda resets m_blockLogged, so each new block
        // is logged again.
        if (!m_blockLogged)
            core::writeLog(detail);
        m_blockLogged = true;
        return core::Failure{QStringLiteral("The notebook ") + m_fileName
                                 + QStringLiteral(" could not be read, so it is not saved over."),
                             detail};
    }
    const QString folder = folderOf(m_fileName);
    // A missing folder fails here rather than being created.
    if (!QFileInfo(folder).isDir())
        return core::Failure{QStringLiteral("Can't save notebook to the ") + m_fileName
                                 + QStringLiteral(" file.\nIts folder does not exist."),
                             m_fileName + QStringLiteral(": the notebook's folder does not exist")};
    const QByteArray data = core::notebook::writeIndex(m_notes);
    const core::Result<> written = core::writeFileAtomic(m_fileName, data);
    if (!written) {
        // The reason goes beside the file, so that the user knows what to mend (a full disk, a
        // read-only folder...).
        // Packing now would store the old index and remove the folder: the notes in
        // memory would be lost. Keep the folder instead.
        return core::Failure{QStringLiteral("Can't save notebook to the ") + m_fileName + QStringLiteral(" file.\n")
                                 + core::writeFailureReason(written.error().message, m_fileName),
                             written.error().detail};
    }
    // Packing runs only after a successful write, and its result becomes Save's result.
    if (pack)
        return Compress();
    return {};
}

core::Result<> TNoteBook::Load(bool unpack)
{
    // Failures that pass block=true keep Save and Close from writing over an index or archive that
    // could not be read.
    auto failed = [&](const QString& message, const QString& detail, bool block) {
        if (block) {
            m_loadBlocked = true;
            m_blockLogged = false;
        }
        return core::Failure{message, detail};
    };

    if (!m_fileName.trimmed().isEmpty() && unpack) {
        const core::Result<> unpacked = Decompress();
        if (!unpacked)
            return failed(unpacked.error().message, unpacked.error().detail, true);
    }
    if (!m_fileName.trimmed().isEmpty())
        core::removeStaleTemporaries(folderOf(m_fileName));
    // A missing index blocks only when an archive exists. Without an archive (a new notebook, or
    // an empty FileName whose ArchivePath is empty), saving stays allowed.
    if (!QFileInfo(m_fileName).isFile()) {
        // With an archive that did not give the index, keep the archive from being packed over.
        const QString archive = ArchivePath();
        const QString message = m_fileName + QStringLiteral(" file not found");
        return failed(message, message, !archive.isEmpty() && QFile::exists(archive));
    }

    const QString notNotebook = QStringLiteral("Specified file ") + m_fileName + QStringLiteral("is not notebook file");
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        return failed(notNotebook, m_fileName + QStringLiteral(": ") + file.errorString(), true);
    const QByteArray data = file.readAll();
    file.close();

    // The index is parsed into a separate collection, so a failed read leaves m_notes untouched.
    TNoteCollection fresh;
    const core::Result<core::notebook::IndexRead> read = core::notebook::readIndex(data, fresh);
    if (!read)
        return failed(notNotebook, m_fileName + QLatin1Char(' ') + read.error().detail, true);
    // Duplicate identifiers and the like: the notebook opens, the log keeps what was odd.
    for (const QString& w : read.value().warnings)
        core::writeLog(m_fileName + QStringLiteral(": ") + w);
    // An index read without notes leaves the notes in memory as they were. The hierarchy is still
    // rebuilt and the block lifted.
    if (read.value().hasNotes) {
        // The folder is kept aside and set again, so the notes keep this notebook's folder
        // whatever the move does with it.
        const QString dir = m_notes.CollectionDir;
        m_notes.takeNotesFrom(fresh);
        m_notes.CollectionDir = dir;
    }
    m_loadBlocked = false;
    RebuildHierarchy();
    if (m_notes.Count() > 0)
        GoToNote(m_notes.at(m_notes.Count() - 1)->ID);
    return {};
}

core::Result<> TNoteBook::Close()
{
    // A notebook that could not be read, or whose folder is gone, has nothing to write or pack.
    core::Result<> saved;
    // Clear, the file reset and the lock reset run even when nothing is saved. setFileName with an
    // empty path always succeeds.
    if (!m_loadBlocked && !m_fileName.isEmpty() && QFileInfo(folderOf(m_fileName)).isDir())
        saved = Save(true);
    Clear();
    setFileName(QString());
    Locked = false;
    return saved;
}

void TNoteBook::Clear()
{
    // Views hear aboutToReset before any note is freed and reset once the notes are gone.
    emit m_events->aboutToReset();
    clearHierarchy();
    m_notes.Clear();
    emit m_events->reset();
}

int TNoteBook::Find(const QString& ID) const
{
    // This is a hash look-up; positions are counted again only when they have gone stale.
    return m_notes.positionOfId(ID);
}

int TNoteBook::FindCaption(const QString& Caption) const
{
    // This is a linear scan that compares captions exactly, letter case included, and returns the
    // first match.
    for (int i = 0; i < m_notes.Count(); ++i)
        if (m_notes.at(i)->Caption == Caption)
            return i;
    return -1;
}

TNote* TNoteBook::noteByID(const QString& ID) const
{
    return m_notes.noteById(ID);
}

core::ObjectRef<TNote> TNoteBook::NoteRef(const QString& ID) const
{
    return core::ObjectRef<TNote>(noteByID(ID));
}

QString TNoteBook::GetNoteName(const QString& ID) const
{
    const TNote* note = noteByID(ID);
    return note ? note->Caption : QString();
}

QString TNoteBook::GetFilePath(const QString& ID) const
{
    // Example: ID "12" with "/d/Book/Book.ntb" gives "/d/Book/12.note". An ID with a separator or
    // ".." gives "".
    if (m_fileName.isEmpty() || !IsValidNoteID(ID))
        return QString();
    return folderOf(m_fileName) + ID + QStringLiteral(".note");
}
