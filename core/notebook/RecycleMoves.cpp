// Moving a note to the recycle notebook and back.
//
// The order keeps a note whole whatever step fails: its body is read first; then the new note is
// added to the receiving notebook, whose index is written, and the body copied there; only then does
// the note leave the giving notebook and its index is written. A failure undoes the steps before
// it: the new note is taken out again, and a note that left its notebook is put back where it was,
// with its body file.
#include "core/notebook/RecycleMoves.h"

#include "core/AtomicFile.h"
#include "core/Log.h"
#include "core/notebook/TNoteBook.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

namespace core::notebook {
namespace {

const QString kRoot = QStringLiteral("0");

// What a direction tells the user.
struct Wording {
    QString stays;       // the note "could not be ... and stays ..."
    QString logAction;   // the log line's start, the caption for %1
    QString toIndex;     // the receiving notebook's index, as the user knows it
    QString fromIndex;   // the giving notebook's index
    QString cannotTake;  // the receiving notebook cannot take notes now
    QString hasChildren; // the note has notes below it
};

Failure refused(const QString& message, const QString& detail)
{
    return Failure{message, detail};
}

// ": <why>" for a write of the notebook's index that failed.
QString indexReason(const TNoteBook& nb, const Result<>& written)
{
    const QString why = written ? QString() : writeFailureReason(written.error().detail, nb.FileName());
    return why.isEmpty() ? QString() : QStringLiteral(": ") + why;
}

// The body file's bytes; nothing when the note has no file; a failure when it exists but cannot be
// read whole.
Result<std::optional<QByteArray>> readBody(const QString& path)
{
    if (path.isEmpty())
        return Failure{QStringLiteral("no file name for the note"), QStringLiteral("no file name for the note")};
    if (!QFileInfo::exists(path))
        return std::optional<QByteArray>();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const QString why = path + QStringLiteral(": ") + file.errorString();
        return Failure{why, why};
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        const QString why = path + QStringLiteral(": ") + file.errorString();
        return Failure{why, why};
    }
    return std::optional<QByteArray>(std::move(bytes));
}

// Every tag with its value, its spelling and its default value (Assign would merge, not copy).
void copyTags(const TTagCollection& from, TTagCollection& to)
{
    for (int i = 0; i < from.Count(); ++i)
        to.AddTag(from.at(i)->TagName, from.at(i)->Value, from.at(i)->DefaultValue);
}

// What is needed to put a note back as it was.
struct KeptNote {
    QString id, parentId, caption, passwordHash;
    bool locked = false;
    QDateTime created;
    TTagCollection tags;
    TLinkCollection links;
    int position = -1;

    explicit KeptNote(const TNote& note, int at)
        : id(note.ID), parentId(note.ParentID), caption(note.Caption), passwordHash(note.PasswordHash),
          locked(note.Locked), created(note.CreationTime), position(at)
    {
        copyTags(note.TagCollection, tags);
        for (int i = 0; i < note.LinkCollection.Count(); ++i) {
            const TLink* link = note.LinkCollection.at(i);
            links.AddLink(link->ParentId, link->ChildId, link->Comment);
        }
    }

    void putBack(TNoteBook& nb) const
    {
        TNoteCollection* notes = nb.NoteCollection();
        TNote* note = NoteAccess::add(*notes, id, parentId, caption);
        note->Locked = locked;
        note->PasswordHash = passwordHash;
        note->CreationTime = created;
        copyTags(tags, note->TagCollection);
        for (int i = 0; i < links.Count(); ++i)
            note->LinkCollection.AddLink(links.at(i)->ParentId, links.at(i)->ChildId, links.at(i)->Comment);
        if (position >= 0 && position < notes->Count() - 1)
            notes->move(notes->Count() - 1, position);
        nb.RebuildHierarchy();
        nb.GoToNote(id);
    }
};

// Why the note cannot move now; done when it can.
Result<> check(const TNoteBook& from, const QString& id, const TNoteBook& to, const Wording& words, bool refuseLocked)
{
    const core::ObjectRef<TNote> note = from.NoteRef(id);
    if (!note || id == kRoot || !from.IsPlaced(id))
        return refused(QStringLiteral("There is no such note to move."),
                       words.logAction.arg(id) + QStringLiteral(": no such note"));
    const QString logStart = words.logAction.arg(note->Caption) + QStringLiteral(": ");
    if (from.ChildCount(id) > 0)
        return refused(words.hasChildren, logStart + QStringLiteral("it has child notes"));
    if (refuseLocked && from.IsNodeLocked(id))
        return refused(QStringLiteral(
                           "You can't delete any locked record. You should unlock a record before deleting. "),
                       logStart + QStringLiteral("it is locked"));
    if (!canTakeNotes(to))
        return refused(words.cannotTake, logStart + words.cannotTake);
    return {};
}

Result<QString> moveNote(TNoteBook& from, const QString& id, TNoteBook& to, const Wording& words, bool refuseLocked)
{
    if (const Result<> can = check(from, id, to, words, refuseLocked); !can)
        return can.error();
    const core::ObjectRef<TNote> note = from.NoteRef(id);
    const QString caption = note->Caption;
    const QString logStart = words.logAction.arg(caption) + QStringLiteral(": ");

    auto fail = [&](const QString& why) {
        const Failure failure{QStringLiteral("The note \"") + caption + QStringLiteral("\" ") + words.stays
                                  + QStringLiteral(": ") + why,
                              logStart + why};
        writeLog(failure.detail);
        return failure;
    };

    // 1. The body, read whole before anything changes.
    const QString source = from.GetFilePath(id);
    const Result<std::optional<QByteArray>> body = readBody(source);
    if (!body)
        return fail(body.error().message);

    // 2. The new note in the receiving notebook, its index written.
    const bool locked = note->Locked;
    const QString checkValue = note->PasswordHash;
    const QString newId = to.Add(caption, kRoot);
    if (locked)
        to.SetNoteLocked(newId, true, checkValue);
    auto takeBack = [&] {
        to.DeleteNote(newId);
        const Result<> again = to.Save(false);
        if (!again)
            writeLog(logStart + QStringLiteral("the new note could not be taken out of ") + to.FileName()
                     + QStringLiteral(" again: ") + again.error().detail);
    };
    const Result<> written = to.Save(false);
    if (!written) {
        takeBack();
        return fail(words.toIndex + QStringLiteral(" could not be written") + indexReason(to, written));
    }

    // 3. The body beside it.
    if (body.value()) {
        const Result<> bodyWritten = writeFileAtomic(to.GetFilePath(newId), *body.value());
        if (!bodyWritten) {
            takeBack();
            return fail(writeFailureReason(bodyWritten.error().message, to.GetFilePath(newId)));
        }
    }

    // 4. Out of the giving notebook.
    const KeptNote kept(*note, from.Find(id));
    from.DeleteNote(id);
    const Result<> left = from.Save(false);
    if (!left) {
        kept.putBack(from);
        if (body.value()) {
            const Result<> putBack = writeFileAtomic(source, *body.value());
            if (!putBack)
                writeLog(logStart + QStringLiteral("its file could not be put back: ") + putBack.error().detail);
        }
        takeBack();
        return fail(words.fromIndex + QStringLiteral(" could not be written") + indexReason(from, left));
    }
    return newId;
}

const Wording& toRecycle()
{
    static const Wording words{
        QStringLiteral("could not be moved to the recycle bin and stays where it is"),
        QStringLiteral("Move note \"%1\" to the recycle bin"),
        QStringLiteral("the recycle bin's index"),
        QStringLiteral("the notebook's index"),
        QStringLiteral("The recycle bin can't be used now; the note stays where it is."),
        QStringLiteral("You can't move this note to recycle bin, because it has child notes."),
    };
    return words;
}

const Wording& fromRecycle()
{
    static const Wording words{
        QStringLiteral("could not be restored and stays in the recycle bin"),
        QStringLiteral("Restore note \"%1\""),
        QStringLiteral("the notebook's index"),
        QStringLiteral("the recycle bin's index"),
        QStringLiteral("There is no open notebook to restore the note into."),
        QStringLiteral("The note has notes below it in the recycle bin; restore those first."),
    };
    return words;
}

} // namespace

bool canTakeNotes(const TNoteBook& nb)
{
    return !nb.FileName().isEmpty() && !nb.IsLoadBlocked() && nb.Find(kRoot) >= 0 && nb.IsPlaced(kRoot);
}

Result<> checkMoveToRecycle(const TNoteBook& noteBook, const QString& noteId, const TNoteBook& recycle)
{
    return check(noteBook, noteId, recycle, toRecycle(), true);
}

Result<QString> moveToRecycle(TNoteBook& noteBook, const QString& noteId, TNoteBook& recycle)
{
    return moveNote(noteBook, noteId, recycle, toRecycle(), true);
}

Result<> checkRestore(const TNoteBook& recycle, const QString& recycledId, const TNoteBook& noteBook)
{
    return check(recycle, recycledId, noteBook, fromRecycle(), false);
}

Result<QString> restoreFromRecycle(TNoteBook& recycle, const QString& recycledId, TNoteBook& noteBook)
{
    return moveNote(recycle, recycledId, noteBook, fromRecycle(), false);
}

} // namespace core::notebook
