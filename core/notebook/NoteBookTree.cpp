// The notebook's hierarchy (each note under its ParentID, the root "0" on top), the note
// operations that change it, and the lock and unlock of a subtree. Views follow TreeEvents().
#include "core/notebook/TNoteBook.h"

#include "core/AtomicFile.h"
#include "core/Clock.h"
#include "core/Helpers.h"
#include "core/Log.h"

#include <QFile>
#include <QSet>

#include <vector>

namespace {

const QString kRoot = QStringLiteral("0");

} // namespace

void TNoteBook::clearHierarchy()
{
    m_nodes.clear();
    m_hasRoot = false;
    m_rootCaption.clear();
}

void TNoteBook::placeNote(const QString& id, const QString& parent)
{
    m_nodes.insert(id, Node{parent, {}});
    m_nodes[parent].children.append(id);
}

void TNoteBook::removeLeaf(const QString& id)
{
    auto it = m_nodes.find(id);
    if (it == m_nodes.end() || id == kRoot)
        return;
    const QString parent = it->parent;
    const int row = RowOf(id);
    emit m_events->aboutToRemove(id);
    m_nodes[parent].children.removeAt(row);
    m_nodes.erase(it);
    emit m_events->removed(id, parent, row);
    if (m_nodes.value(parent).children.isEmpty())
        emit m_events->changed(parent); // no longer a parent: its images change
}

void TNoteBook::AddRootNote(const QString& Caption)
{
    TNote* note = m_notes.addNote(kRoot, kRoot, Caption);
    note->CreationTime = core::Clock::now();
    // A second root note stays in the notes only: the hierarchy has one node per identifier.
    if (!m_hasRoot) {
        emit m_events->aboutToAdd(QString(), 0);
        m_nodes.insert(kRoot, Node{});
        m_hasRoot = true;
        m_rootCaption = Caption;
        emit m_events->added(kRoot);
        emit m_events->currentRequested(kRoot);
    }
}

void TNoteBook::RebuildHierarchy()
{
    emit m_events->aboutToReset();
    clearHierarchy();

    // The children of every identifier, in collection order; the root note is never a child.
    QHash<QString, std::vector<const TNote*>> children;
    children.reserve(m_notes.Count());
    for (int i = 0; i < m_notes.Count(); ++i) {
        const TNote* note = m_notes.at(i);
        if (note->ID != kRoot)
            children[note->ParentID].push_back(note);
    }
    m_hasRoot = true;
    m_rootCaption = TruncExt(m_fileName);
    m_nodes.reserve(m_notes.Count() + 1);
    m_nodes.insert(kRoot, Node{});

    // Depth first, children in collection order. Every identifier is placed at most once, so
    // duplicate identifiers or a cycle of parents cannot make the walk endless.
    struct Frame {
        QString id;
        const std::vector<const TNote*>* kids;
        size_t next;
    };
    static const std::vector<const TNote*> none;
    auto kidsOf = [&](const QString& id) -> const std::vector<const TNote*>* {
        auto it = children.constFind(id);
        return it == children.constEnd() ? &none : &it.value();
    };
    std::vector<Frame> stack;
    stack.push_back(Frame{kRoot, kidsOf(kRoot), 0});
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next >= f.kids->size()) {
            stack.pop_back();
            continue;
        }
        const TNote* note = (*f.kids)[f.next++];
        if (m_nodes.contains(note->ID))
            continue;
        placeNote(note->ID, f.id);
        stack.push_back(Frame{note->ID, kidsOf(note->ID), 0});
    }
    emit m_events->reset();
}

QString TNoteBook::Add(const QString& Caption, const QString& ParentID)
{
    const QString id = GetGUID();
    TNote* note = m_notes.addNote(id, ParentID, Caption);
    note->CreationTime = core::Clock::now();
    const int parentPos = Find(ParentID);
    if (parentPos > 0)
        note->TagCollection.Assign(m_notes.at(parentPos)->TagCollection);
    Save(false);

    if (m_nodes.contains(ParentID)) {
        const int row = ChildCount(ParentID);
        emit m_events->aboutToAdd(ParentID, row);
        placeNote(id, ParentID);
        emit m_events->added(id);
        if (row == 0)
            emit m_events->changed(ParentID); // a parent now: its images change
        emit m_events->currentRequested(id);
    }
    return id;
}

void TNoteBook::DeleteNote(const QString& ID)
{
    if (!m_nodes.contains(ID) || ID == kRoot)
        return; // the root note cannot be deleted

    // Descendants first, deepest first, children in order.
    QStringList order;
    struct Frame {
        QString id;
        int next;
    };
    std::vector<Frame> stack{{ID, 0}};
    while (!stack.empty()) {
        Frame& f = stack.back();
        const QStringList& kids = m_nodes[f.id].children;
        if (f.next < kids.size()) {
            const QString child = kids.at(f.next++);
            stack.push_back({child, 0});
            continue;
        }
        order.append(f.id);
        stack.pop_back();
    }

    for (const QString& id : order) {
        const int pos = Find(id);
        if (pos >= 0)
            m_notes.Collection::Delete(pos);
        const QString body = GetFilePath(id);
        if (!body.isEmpty())
            QFile::remove(body);
        // The note is gone from the collection before the selection moves off it.
        emit m_events->currentRequested(ParentOf(id));
        removeLeaf(id);
    }
}

void TNoteBook::deleteFromCollection(int index)
{
    const QString id = m_notes.Items(index)->ID;
    m_notes.Collection::Delete(index);
    if (id == kRoot || !m_nodes.contains(id))
        return; // the root stays on top; a note not placed has no node
    if (Find(id) >= 0) {
        // Another note has that identifier: it takes the place a rebuild gives it.
        RebuildHierarchy();
        return;
    }
    emit m_events->currentRequested(ParentOf(id));
    // Deepest first, so that each node is a leaf when it goes.
    const QStringList subtree = Walk(id);
    for (auto it = subtree.crbegin(); it != subtree.crend(); ++it)
        removeLeaf(*it);
}

bool TNoteBook::MoveNote(const QString& ID, const QString& NewParentID)
{
    TNote* note = noteByID(ID);
    if (!note || ID == kRoot || !m_nodes.contains(ID) || !m_nodes.contains(NewParentID)
        || IsDescendant(NewParentID, ID))
        return false;
    note->ParentID = NewParentID;
    if (ParentOf(ID) != NewParentID)
        moveNode(ID, NewParentID, m_notes.positionOfId(ID));
    return true;
}

void TNoteBook::moveNode(const QString& ID, const QString& NewParentID, int position)
{
    const QString oldParent = ParentOf(ID);
    // Among its new siblings the note takes the place its position in the notes gives it, as a
    // rebuild from the notes would.
    const int row = rowAmongChildren(NewParentID, position);
    const int oldRow = RowOf(ID);
    emit m_events->aboutToMove(ID, NewParentID, row);
    m_nodes[oldParent].children.removeAt(oldRow);
    m_nodes[NewParentID].children.insert(row, ID);
    m_nodes[ID].parent = NewParentID;
    emit m_events->moved(ID, oldParent, oldRow);
    if (m_nodes[oldParent].children.isEmpty())
        emit m_events->changed(oldParent);
    if (m_nodes[NewParentID].children.size() == 1)
        emit m_events->changed(NewParentID);
}

int TNoteBook::rowAmongChildren(const QString& parent, int position) const
{
    // Children keep the order of the notes: the place is before the first child that comes later.
    for (int i = position + 1; i < m_notes.Count(); ++i) {
        const QString& id = m_notes.at(i)->ID;
        auto it = m_nodes.constFind(id);
        if (id != kRoot && it != m_nodes.constEnd() && it->parent == parent)
            return RowOf(id);
    }
    return ChildCount(parent);
}

void TNoteBook::insertNode(const QString& id, const QString& parent, int row)
{
    emit m_events->aboutToAdd(parent, row);
    m_nodes.insert(id, Node{parent, {}});
    m_nodes[parent].children.insert(row, id);
    emit m_events->added(id);
    if (m_nodes[parent].children.size() == 1)
        emit m_events->changed(parent); // a parent now: its images change
}

void TNoteBook::placeWithWaitingNotes(const QString& id, const QString& parent, int position)
{
    insertNode(id, parent, rowAmongChildren(parent, position));
    // Usually every other note has its place already and none waits for this one.
    const int rootNotes = m_notes.Count() > 0 && m_notes.at(0)->ID == kRoot ? 1 : 0;
    if (m_nodes.size() - 1 >= m_notes.Count() - rootNotes)
        return;
    // The notes not placed, under each parent identifier in the notes' order.
    QHash<QString, QStringList> waiting;
    for (int i = 0; i < m_notes.Count(); ++i) {
        const TNote* note = m_notes.at(i);
        if (note->ID != kRoot && !m_nodes.contains(note->ID))
            waiting[note->ParentID].append(note->ID);
    }
    std::vector<QString> placed{id};
    while (!placed.empty()) {
        const QString top = placed.back();
        placed.pop_back();
        for (const QString& child : waiting.value(top)) {
            if (m_nodes.contains(child))
                continue; // a cycle of parents, or an identifier twice
            insertNode(child, top, ChildCount(top));
            placed.push_back(child);
        }
    }
}

void TNoteBook::placeNewNote(const TNote& note)
{
    // Last among the notes: a note of the same identifier placed already keeps its place.
    if (note.ID != kRoot && !m_nodes.contains(note.ID) && m_nodes.contains(note.ParentID))
        placeWithWaitingNotes(note.ID, note.ParentID, m_notes.Count() - 1);
}

void TNoteBook::changeParentOf(TNote& note, const QString& NewParentID)
{
    note.ParentID = NewParentID;
    const QString id = note.ID;
    if (id == kRoot || !m_hasRoot)
        return; // the root is never a child; without the root nothing has a place
    if (m_notes.sharesId(note)) {
        // Another note has the identifier: which of them has the place is the rebuild's to say.
        RebuildHierarchy();
        return;
    }
    const int position = m_notes.positionOfId(id);
    const bool placed = m_nodes.contains(id);
    const bool reachable = m_nodes.contains(NewParentID) && !(placed && IsDescendant(NewParentID, id));
    if (placed && reachable) {
        if (ParentOf(id) != NewParentID)
            moveNode(id, NewParentID, position);
    } else if (placed) {
        // Under a note without a place, or inside its own subtree: no longer reachable from the
        // root, it leaves the hierarchy with its subtree, deepest first.
        const QStringList subtree = Walk(id);
        for (auto it = subtree.crbegin(); it != subtree.crend(); ++it)
            removeLeaf(*it);
    } else if (reachable) {
        placeWithWaitingNotes(id, NewParentID, position);
    }
}

bool TNoteBook::RenameNote(const QString& ID, const QString& Caption)
{
    TNote* note = noteByID(ID);
    if (!note)
        return false;
    changeCaptionOf(*note, Caption);
    return true;
}

void TNoteBook::changeCaptionOf(TNote& note, const QString& caption)
{
    if (note.Caption == caption)
        return;
    note.Caption = caption;
    tellLookOf(note, true);
}

void TNoteBook::changeLockOf(TNote& note, bool locked)
{
    if (note.Locked == locked)
        return;
    note.Locked = locked;
    tellLookOf(note, false);
}

void TNoteBook::changeTagsOf(const TNote& note)
{
    tellLookOf(note, false);
}

void TNoteBook::tellLookOf(const TNote& note, bool captionChanged)
{
    // The views show the note look-ups find (a damaged index may give an identifier twice), and
    // the root under the notebook's name whatever its note's caption.
    if (noteByID(note.ID) != &note || !m_nodes.contains(note.ID) || (captionChanged && note.ID == kRoot))
        return;
    emit m_events->changed(note.ID);
    if (captionChanged)
        emit m_events->renamed(note.ID);
}

void TNoteBook::SetLocked(bool locked)
{
    if (Locked == locked)
        return;
    Locked = locked;
    if (m_hasRoot)
        emit m_events->changed(kRoot);
}

bool TNoteBook::SetNoteLocked(const QString& ID, bool locked, const QString& passwordHash)
{
    TNote* note = noteByID(ID);
    if (!note)
        return false;
    note->Locked = locked;
    note->PasswordHash = passwordHash;
    if (m_nodes.contains(ID))
        emit m_events->changed(ID);
    return true;
}

bool TNoteBook::GoToNote(const QString& ID)
{
    if (!m_nodes.contains(ID))
        return false;
    emit m_events->currentRequested(ID);
    return true;
}

QString TNoteBook::ParentOf(const QString& ID) const
{
    return ID == kRoot ? QString() : m_nodes.value(ID).parent;
}

QStringList TNoteBook::ChildrenOf(const QString& ID) const
{
    return m_nodes.value(ID).children;
}

int TNoteBook::ChildCount(const QString& ID) const
{
    auto it = m_nodes.constFind(ID);
    return it == m_nodes.constEnd() ? 0 : int(it->children.size());
}

int TNoteBook::RowOf(const QString& ID) const
{
    auto it = m_nodes.constFind(ID);
    if (it == m_nodes.constEnd())
        return -1;
    if (ID == kRoot)
        return 0;
    return int(m_nodes.value(it->parent).children.indexOf(ID));
}

QStringList TNoteBook::Walk(const QString& ID) const
{
    QStringList order;
    if (!m_nodes.contains(ID))
        return order;
    std::vector<QString> stack{ID};
    while (!stack.empty()) {
        const QString id = stack.back();
        stack.pop_back();
        order.append(id);
        const QStringList& kids = m_nodes.constFind(id)->children;
        for (qsizetype i = kids.size() - 1; i >= 0; --i)
            stack.push_back(kids.at(i));
    }
    return order;
}

bool TNoteBook::IsDescendant(const QString& ID, const QString& Ancestor) const
{
    if (!m_nodes.contains(ID) || !m_nodes.contains(Ancestor))
        return false;
    for (QString id = ID;;) {
        if (id == Ancestor)
            return true;
        if (id == kRoot)
            return false;
        id = m_nodes.value(id).parent;
    }
}

TNoteBook::NodeLook TNoteBook::NodeLookOf(const QString& ID, const TNote* note) const
{
    const bool locked = (note && note->Locked) || (ID == kRoot && Locked);
    const int image = locked ? niLocked : ID == kRoot ? niRoot : ChildCount(ID) > 0 ? niParent : niLeaf;
    const QString caption = ID == kRoot ? m_rootCaption : note ? note->Caption : QString();
    return NodeLook{caption, image, image == niParent ? niParentSelected : image};
}

QString TNoteBook::NodeCaption(const QString& ID) const
{
    if (ID == kRoot)
        return m_rootCaption;
    const TNote* note = noteByID(ID);
    return note ? note->Caption : QString();
}

bool TNoteBook::IsNodeLocked(const QString& ID) const
{
    const TNote* note = noteByID(ID);
    // A locked root note shows its lock like any other note: its file is enciphered.
    return (note && note->Locked) || (ID == kRoot && Locked);
}

int TNoteBook::NodeImage(const QString& ID) const
{
    if (IsNodeLocked(ID))
        return niLocked;
    if (ID == kRoot)
        return niRoot;
    return ChildCount(ID) > 0 ? niParent : niLeaf;
}

int TNoteBook::NodeSelectedImage(const QString& ID) const
{
    const int image = NodeImage(ID);
    return image == niParent ? niParentSelected : image;
}

// ---- locking a subtree

namespace {

// The notes changed in memory whose change the index on disk does not hold yet. Each write of the
// index writes it whole, so one that succeeds records every change made before it.
class UnrecordedChanges {
public:
    // Takes the result of the index write that followed the note's change.
    void changed(const QString& id, const core::Result<>& written, const QString& indexFile)
    {
        if (written) {
            m_ids.clear();
            m_why.clear();
        } else {
            m_ids << id;
            m_why = core::writeFailureReason(written.error().detail, indexFile);
        }
    }
    const QStringList& ids() const { return m_ids; }
    QString why() const
    {
        return QStringLiteral("the notebook's index could not be written")
            + (m_why.isEmpty() ? QString() : QStringLiteral(": ") + m_why);
    }

private:
    QStringList m_ids;
    QString m_why;
};

// Logs why a note was left as it was ("Lock note "A": why").
void logLockStep(const QString& verb, const QString& caption, const QString& why)
{
    core::writeLog(verb + QStringLiteral(" note \"") + caption + QStringLiteral("\": ") + why);
}

} // namespace

TNoteBook::LockOutcome TNoteBook::LockNotes(const QString& ID, const QString& Password, bool Recursive,
                                            const PrepareNote& prepare)
{
    const QString verb = QStringLiteral("Lock");
    LockOutcome out;
    const QStringList walk = Recursive ? Walk(ID) : (m_nodes.contains(ID) ? QStringList{ID} : QStringList());
    UnrecordedChanges unrecorded;
    for (const QString& id : walk) {
        // Passed over: it keeps its own password.
        if (IsNodeLocked(id))
            continue;
        const QString caption = NodeCaption(id);
        if (!noteByID(id)) {
            logLockStep(verb, caption, QStringLiteral("There is no note with the ID \"%1\".").arg(id));
            out.failed << id;
            continue;
        }
        if (const core::Result<> ready = prepare ? prepare(id) : core::Result<>(); !ready) {
            logLockStep(verb, caption, ready.error().message);
            out.failed << id;
            continue;
        }
        const core::Result<> written = EncryptNote(id, Password);
        // A note left unlocked: its file could not be enciphered.
        if (const TNote* note = noteByID(id); !note || !note->Locked) {
            logLockStep(verb, caption, written ? QString() : written.error().message);
            out.failed << id;
            continue;
        }
        out.changed << id;
        unrecorded.changed(id, written, m_fileName);
    }

    // The index on disk must say which notes are locked, or their files would later be read as plain
    // notes. A note the index could not take goes back to plain, so that file and index agree.
    for (const QString& id : unrecorded.ids()) {
        const QString caption = NodeCaption(id);
        const core::Result<> undone = DecryptNote(id, Password);
        if (const TNote* note = noteByID(id); note && note->Locked && !undone)
            logLockStep(verb, caption, undone.error().message);
        logLockStep(verb, caption, unrecorded.why());
        out.failed << id;
        out.changed.removeAll(id);
    }
    return out;
}

TNoteBook::LockOutcome TNoteBook::UnlockNotes(const QString& ID, const QString& Password, bool Recursive,
                                              const PrepareNote& prepare)
{
    const QString verb = QStringLiteral("Unlock");
    LockOutcome out;
    const QStringList walk = Recursive ? Walk(ID) : (m_nodes.contains(ID) ? QStringList{ID} : QStringList());
    UnrecordedChanges unrecorded;
    for (const QString& id : walk) {
        // Looked up anew after each step: 'prepare' and the views told of a change may change notes.
        if (const TNote* note = noteByID(id); !note || !note->Locked)
            continue;
        const QString caption = NodeCaption(id);
        // A note locked with another password is left as it is: deciphering it with this one would
        // destroy its content.
        if (!IsPasswordCorrect(id, Password)) {
            out.otherPassword << id;
            continue;
        }
        if (const core::Result<> ready = prepare ? prepare(id) : core::Result<>(); !ready) {
            logLockStep(verb, caption, ready.error().message);
            out.failed << id;
            continue;
        }
        core::Result<> written;
        if (QFile::exists(GetFilePath(id))) {
            written = DecryptNote(id, Password);
            // A note still locked: its file could not be deciphered.
            if (const TNote* note = noteByID(id); !note || note->Locked) {
                logLockStep(verb, caption, written ? QString() : written.error().message);
                out.failed << id;
                continue;
            }
        } else {
            // Nothing to decipher: the note simply is not locked any more.
            SetNoteLocked(id, false, QString());
            written = Save(false);
        }
        out.changed << id;
        unrecorded.changed(id, written, m_fileName);
    }

    // A note whose index entry still says locked is locked again, so that file and index agree.
    for (const QString& id : unrecorded.ids()) {
        const QString caption = NodeCaption(id);
        if (QFile::exists(GetFilePath(id))) {
            const core::Result<> redone = EncryptNote(id, Password);
            if (const TNote* note = noteByID(id); note && !note->Locked && !redone)
                logLockStep(verb, caption, redone.error().message);
        } else {
            SetNoteLocked(id, true, HashPassword(Password));
        }
        logLockStep(verb, caption, unrecorded.why());
        out.failed << id;
        out.changed.removeAll(id);
    }
    return out;
}
