// The notebook's hierarchy: building it from the notes, images, adding, deleting, moving and
// finding notes, and the signals that tell views each change while it happens.
#include "NotebookFixture.h"

#include <functional>
#include <stdexcept>

using namespace notebook_test;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

// Identifier of the root note. In each index written here the root's ParentID is itself.
const QString kRoot = QStringLiteral("0");

// Records every signal of a notebook's hierarchy, with what the hierarchy said at that moment: a
// view reads the old state at "about to" and the new one after.
class EventLog {
public:
    // Each handler queries m_nb when the signal arrives, so a line records what a view would read
    // at that moment.
    explicit EventLog(const TNoteBook& nb) : m_nb(nb)
    {
        NoteTreeEvents* e = nb.TreeEvents();
        QObject::connect(e, &NoteTreeEvents::aboutToReset, [this] { lines << QStringLiteral("aboutToReset"); });
        QObject::connect(e, &NoteTreeEvents::reset, [this] { lines << QStringLiteral("reset"); });
        QObject::connect(e, &NoteTreeEvents::aboutToAdd, [this](const QString& parent, int row) {
            // Example: "aboutToAdd 0 1 (has 1)" means the root has one child and the new one will
            // take row 1, after it.
            lines << QStringLiteral("aboutToAdd %1 %2 (has %3)").arg(parent).arg(row).arg(m_nb.ChildCount(parent));
        });
        QObject::connect(e, &NoteTreeEvents::added, [this](const QString& id) {
            // Parent and row are read after the insertion, so they show where the note actually
            // landed.
            lines << QStringLiteral("added %1 under %2 at %3").arg(id, m_nb.ParentOf(id)).arg(m_nb.RowOf(id));
        });
        QObject::connect(e, &NoteTreeEvents::aboutToRemove, [this](const QString& id) {
            // "placed 1" shows the note is still in the hierarchy when the view is warned.
            lines << QStringLiteral("aboutToRemove %1 under %2 at %3 placed %4")
                         .arg(id, m_nb.ParentOf(id))
                         .arg(m_nb.RowOf(id))
                         .arg(m_nb.IsPlaced(id));
        });
        // Old parent and row come with the signal because the note no longer has them; "placed 0"
        // confirms it is gone.
        QObject::connect(e, &NoteTreeEvents::removed, [this](const QString& id, const QString& parent, int row) {
            lines << QStringLiteral("removed %1 from %2 at %3 placed %4").arg(id, parent).arg(row).arg(m_nb.IsPlaced(id));
        });
        // ParentOf still answers the old parent here; the target parent and row come from the
        // signal.
        QObject::connect(e, &NoteTreeEvents::aboutToMove, [this](const QString& id, const QString& parent, int row) {
            lines << QStringLiteral("aboutToMove %1 from %2 to %3 at %4").arg(id, m_nb.ParentOf(id), parent).arg(row);
        });
        // The old place comes from the signal and the new place from the hierarchy, so one line
        // shows both ends of the move.
        QObject::connect(e, &NoteTreeEvents::moved, [this](const QString& id, const QString& old, int oldRow) {
            lines << QStringLiteral("moved %1 from %2 at %3 now under %4 at %5")
                         .arg(id, old)
                         .arg(oldRow)
                         .arg(m_nb.ParentOf(id))
                         .arg(m_nb.RowOf(id));
        });
        QObject::connect(e, &NoteTreeEvents::changed, [this](const QString& id) { lines << QStringLiteral("changed ") + id; });
        QObject::connect(e, &NoteTreeEvents::renamed, [this](const QString& id) { lines << QStringLiteral("renamed ") + id; });
        QObject::connect(e, &NoteTreeEvents::currentRequested,
                         [this](const QString& id) { lines << QStringLiteral("current ") + id; });
    }
    // Public so each test can clear it between steps and compare it whole.
    QStringList lines;

private:
    // Held by reference, so the notebook must outlive the log.
    const TNoteBook& m_nb;
};

} // namespace

class NoteBookTree : public NotebookTest {
protected:
    // Pair of normal and selected image. Below, a root shows (3,3), a note with children (0,1), a
    // leaf (2,2) and a locked note (4,4).
    std::pair<int, int> images(const QString& id) const { return {nb->NodeImage(id), nb->NodeSelectedImage(id)}; }
    // Writes the given Note elements as the whole index and loads it, bypassing the notebook's own
    // writing.
    void loadIndex(const QByteArray& notesXml)
    {
        nb->setFileName(notes(QStringLiteral("T/T.ntb")));
        writeFile(nb->FileName(), "<Notebook><Notes>" + notesXml + "</Notes></Notebook>");
        ASSERT_TRUE(nb->Load(false));
    }
    // Counts the notes reachable from the root, the root included. Notes without a place are left
    // out, unlike NoteCollection()->Count().
    int nodeCount() const { return int(nb->Walk(kRoot).size()); }
};

TEST_F(NoteBookTree, LoadBuildsTheHierarchyWithImages)
{
    // Loads the same index twice and changes only A's lock, so any difference in A's images comes
    // from the lock alone.
    for (bool lockA : {false, true}) {
        const QByteArray locked = lockA ? "True" : "False";
        loadIndex("<Note ID=\"0\" ParentID=\"0\" Locked=\"False\" Caption=\"T\"/>"
                  "<Note ID=\"A\" ParentID=\"0\" Locked=\"" + locked + "\" Caption=\"A\"/>"
                  "<Note ID=\"C\" ParentID=\"0\" Locked=\"False\" Caption=\"C\"/>"
                  "<Note ID=\"B\" ParentID=\"A\" Locked=\"False\" Caption=\"B\"/>");
        EXPECT_TRUE(nb->HasRoot());
        EXPECT_EQ(nb->NodeCaption(kRoot), QStringLiteral("T"));
        EXPECT_EQ(images(kRoot), std::make_pair(3, 3));
        // Children in the order of the notes, depth first.
        EXPECT_EQ(nb->ChildrenOf(kRoot), (QStringList{"A", "C"}));
        // B is listed before C although C comes first in the file, because the walk goes down into
        // A before moving on.
        EXPECT_EQ(nb->Walk(kRoot), (QStringList{"0", "A", "B", "C"}));
        EXPECT_EQ(nb->ParentOf(QStringLiteral("B")), QStringLiteral("A"));
        EXPECT_EQ(nb->RowOf(QStringLiteral("C")), 1);
        EXPECT_EQ(nb->NodeCaption(QStringLiteral("A")), QStringLiteral("A"));
        // Unlocked, A has the child B and shows the parent pair; locked, the lock pair wins.
        EXPECT_EQ(images(QStringLiteral("A")), lockA ? std::make_pair(4, 4) : std::make_pair(0, 1));
        EXPECT_EQ(nb->IsNodeLocked(QStringLiteral("A")), lockA);
        EXPECT_EQ(images(QStringLiteral("B")), std::make_pair(2, 2));
        // The last note is selected.
        EXPECT_EQ(current, QStringLiteral("B"));
    }
}

// A root note locked on its own (the notebook is not) shows as locked, or its enciphered file
// would be opened as a plain note and could never be unlocked again; so does the root of a
// locked notebook.
TEST_F(NoteBookTree, TheRootShowsTheLockOfItsNoteOrOfTheNotebook)
{
    loadIndex("<Note ID=\"0\" ParentID=\"0\" Locked=\"True\" PasswordHash=\"x\" Caption=\"T\"/>"
              "<Note ID=\"A\" ParentID=\"0\" Locked=\"False\" Caption=\"A\"/>");
    EXPECT_EQ(images(kRoot), std::make_pair(4, 4));
    EventLog log(*nb);
    // Unlocking the root's note brings back the root pair (3,3).
    nb->SetNoteLocked(kRoot, false, QString());
    EXPECT_EQ(images(kRoot), std::make_pair(3, 3));
    // Assigning the field directly emits nothing, which is why the log below has no line for it.
    nb->Locked = true;
    EXPECT_TRUE(nb->IsNodeLocked(kRoot));
    EXPECT_EQ(images(kRoot), std::make_pair(4, 4));
    // Locking through the notebook also stores the given password hash on the note.
    nb->SetNoteLocked(QStringLiteral("A"), true, QStringLiteral("h"));
    EXPECT_EQ(images(QStringLiteral("A")), std::make_pair(4, 4));
    EXPECT_EQ(nb->NoteRef(QStringLiteral("A"))->PasswordHash, QStringLiteral("h"));
    // One "changed" per call that went through SetNoteLocked, in call order.
    EXPECT_EQ(log.lines, (QStringList{"changed 0", "changed A"}));
}

TEST_F(NoteBookTree, OrphanStaysInTheCollectionWithoutANode)
{
    loadIndex("<Note ID=\"0\" ParentID=\"0\" Locked=\"False\" Caption=\"T\"/>"
              "<Note ID=\"O\" ParentID=\"gone\" Locked=\"False\" Caption=\"orphan\"/>");
    // The orphan is counted among the notes although its parent "gone" does not exist.
    EXPECT_EQ(nb->NoteCollection()->Count(), 2);
    EXPECT_FALSE(nb->IsPlaced(QStringLiteral("O")));
    EXPECT_FALSE(nb->GoToNote(QStringLiteral("O")));
    EventLog log(*nb);
    // A note added under an unplaced parent is unplaced too, so views hear nothing.
    const core::ObjectRef<TNote> n = nb->NoteRef(nb->Add(QStringLiteral("under orphan"), QStringLiteral("O")));
    EXPECT_FALSE(nb->IsPlaced(n->ID));
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join(QLatin1Char('\n')).toStdString();
    // Add writes the index even when the new note gets no node.
    EXPECT_TRUE(readFile(nb->FileName()).contains(n->ID.toUtf8())) << "the new note is saved all the same";
}

// Duplicate identifiers and cycles of parents, from outside files, must not hang or crash.
TEST_F(NoteBookTree, DuplicateIdentifiersAndCyclesArePlacedOnce)
{
    // Two extra notes, "A" and "0", reuse identifiers. X and Y name each other as parents and
    // neither reaches the root.
    loadIndex("<Note ID=\"0\" ParentID=\"0\" Locked=\"False\" Caption=\"T\"/>"
              "<Note ID=\"A\" ParentID=\"0\" Locked=\"False\" Caption=\"A\"/>"
              "<Note ID=\"B\" ParentID=\"A\" Locked=\"False\" Caption=\"B\"/>"
              "<Note ID=\"A\" ParentID=\"B\" Locked=\"False\" Caption=\"A again\"/>"
              "<Note ID=\"0\" ParentID=\"A\" Locked=\"False\" Caption=\"second root\"/>"
              "<Note ID=\"X\" ParentID=\"Y\" Locked=\"False\" Caption=\"X\"/>"
              "<Note ID=\"Y\" ParentID=\"X\" Locked=\"False\" Caption=\"Y\"/>");
    // Only the first note of each identifier is placed. The second A, under B, is not, and the X–Y
    // cycle never appears.
    EXPECT_EQ(nb->Walk(kRoot), (QStringList{"0", "A", "B"}));
    EXPECT_TRUE(nb->GoToNote(QStringLiteral("B")));
    // Deleting A takes B with it, so the walk ends at the root alone.
    nb->DeleteNote(QStringLiteral("A"));
    EXPECT_EQ(nodeCount(), 1);
    // B leaves the collection as well as the hierarchy.
    EXPECT_EQ(nb->Find(QStringLiteral("B")), -1);
}

TEST_F(NoteBookTree, AddHandsDownTheParentsTagsExceptFromTheRoot)
{
    makeWork();
    // A's value "9" and default "1" differ, so the check below shows which one the child inherits.
    a->TagCollection.AddTag(QStringLiteral("Urgent"), QStringLiteral("9"), QStringLiteral("1"));
    nb->NoteCollection()->refAt(0)->TagCollection.AddTag(QStringLiteral("RootTag"), QStringLiteral("r"),
                                                      QStringLiteral("dr"));
    // The new child takes A's tag with A's default "1" as its value.
    const core::ObjectRef<TNote> underA = nb->NoteRef(nb->Add(QStringLiteral("under A"), a->ID));
    ASSERT_EQ(underA->TagCollection.Count(), 1);
    EXPECT_EQ(underA->TagCollection.at(0)->TagName, QStringLiteral("Urgent"));
    EXPECT_EQ(underA->TagCollection.at(0)->Value, QStringLiteral("1"));
    EXPECT_EQ(underA->TagCollection.at(0)->NoteId, underA->ID);
    // The root's tag is not handed down to a new child of the root.
    const core::ObjectRef<TNote> underRoot = nb->NoteRef(nb->Add(QStringLiteral("under root"), kRoot));
    EXPECT_EQ(underRoot->TagCollection.Count(), 0);
    // New notes get 32-character identifiers.
    EXPECT_EQ(underRoot->ID.size(), 32);
    // Both new notes are already in the saved index after Add.
    const QByteArray index = readFile(nb->FileName());
    EXPECT_TRUE(index.contains(underA->ID.toUtf8()));
    EXPECT_TRUE(index.contains(underRoot->ID.toUtf8()));
}

TEST_F(NoteBookTree, AddPlacesTheNoteLastUnderItsParentAndSelectsIt)
{
    makeWork();
    // Selects B first, so the switch to the new note shows in the log.
    nb->GoToNote(b->ID);
    EventLog log(*nb);
    const QString c = nb->Add(QStringLiteral("C"), kRoot);
    EXPECT_EQ(nb->ParentOf(c), kRoot);
    EXPECT_EQ(nb->ChildrenOf(kRoot).last(), c);
    EXPECT_EQ(current, c);
    EXPECT_EQ(images(kRoot), std::make_pair(3, 3));
    EXPECT_EQ(images(c), std::make_pair(2, 2));
    // The root has one child, A, so the new note goes to row 1; the selection event comes after
    // "added".
    EXPECT_EQ(log.lines, (QStringList{"aboutToAdd 0 1 (has 1)", "added " + c + " under 0 at 1", "current " + c}));
    // Under the leaf C: C turns into a parent.
    log.lines.clear();
    const QString d = nb->Add(QStringLiteral("D"), c);
    EXPECT_EQ(nb->ParentOf(d), c);
    // C had no children before, so it switches from the leaf pair to the parent pair. "changed C"
    // comes after "added" and before the selection.
    EXPECT_EQ(images(c), std::make_pair(0, 1));
    EXPECT_EQ(log.lines,
              (QStringList{"aboutToAdd " + c + " 0 (has 0)", "added " + d + " under " + c + " at 0", "changed " + c,
                           "current " + d}));
}

TEST_F(NoteBookTree, DeleteNoteRemovesTheSubtreeAndItsFilesButDoesNotSave)
{
    makeWork();
    // Chain A–B–C–D, each note under the previous, plus Keep under the root as a note that must
    // survive.
    const core::ObjectRef<TNote> c = nb->NoteRef(nb->Add(QStringLiteral("C"), b->ID));
    const core::ObjectRef<TNote> d = nb->NoteRef(nb->Add(QStringLiteral("D"), c->ID));
    writeBody(c->ID, "c");
    writeBody(d->ID, "d");
    const core::ObjectRef<TNote> keep = nb->NoteRef(nb->Add(QStringLiteral("Keep"), kRoot));
    writeBody(keep->ID, "k");
    const QString keepId = keep->ID;
    // Snapshot of the index, to show below that DeleteNote leaves saving to its caller.
    const QByteArray indexBefore = readFile(nb->FileName());
    const QStringList ids = {a->ID, b->ID, c->ID, d->ID};
    const QStringList paths = {nb->GetFilePath(a->ID), nb->GetFilePath(b->ID), nb->GetFilePath(c->ID),
                               nb->GetFilePath(d->ID)};

    EventLog log(*nb);
    nb->DeleteNote(ids[0]);

    // Two notes remain: the root and Keep.
    EXPECT_EQ(nb->NoteCollection()->Count(), 2);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(nb->Find(ids[i]), -1);
        // Each deleted note's body file is removed from disk.
        EXPECT_FALSE(QFile::exists(paths[i]));
        EXPECT_FALSE(nb->IsPlaced(ids[i]));
    }
    EXPECT_TRUE(QFile::exists(nb->GetFilePath(keepId)));
    EXPECT_EQ(nb->Walk(kRoot), (QStringList{kRoot, keepId}));
    // With A's whole subtree gone, the selection ends on the root.
    EXPECT_EQ(current, kRoot);
    // Deepest first, one leaf at a time; the selection passes through each deleted note's parent
    // before the note leaves, and a parent left without children shows as a leaf.
    EXPECT_EQ(log.lines, (QStringList{
                             "current " + ids[2],
                             "aboutToRemove " + ids[3] + " under " + ids[2] + " at 0 placed 1",
                             "removed " + ids[3] + " from " + ids[2] + " at 0 placed 0",
                             "changed " + ids[2],
                             "current " + ids[1],
                             "aboutToRemove " + ids[2] + " under " + ids[1] + " at 0 placed 1",
                             "removed " + ids[2] + " from " + ids[1] + " at 0 placed 0",
                             "changed " + ids[1],
                             "current " + ids[0],
                             "aboutToRemove " + ids[1] + " under " + ids[0] + " at 0 placed 1",
                             "removed " + ids[1] + " from " + ids[0] + " at 0 placed 0",
                             "changed " + ids[0],
                             "current 0",
                             "aboutToRemove " + ids[0] + " under 0 at 0 placed 1",
                             "removed " + ids[0] + " from 0 at 0 placed 0",
                         }));
    EXPECT_EQ(readFile(nb->FileName()), indexBefore);
}

// Callers hold a note by identifier or by NoteRef, which turns null when the notebook frees the note.
TEST_F(NoteBookTree, AHeldNoteTurnsNullWhenTheNotebookFreesIt)
{
    struct Case {
        const char* name;
        std::function<void(TNoteBook&, const QString& parent)> free;
        bool foundAgain; // a new reference finds the note read back
    };
    // A note freed by DeleteNote, Close or Clear cannot be found again. Load frees the objects
    // too, but reads B back under the same identifier.
    const Case cases[] = {
        {"its parent deleted", [](TNoteBook& n, const QString& parent) { n.DeleteNote(parent); }, false},
        {"the notebook closed", [](TNoteBook& n, const QString&) { n.Close(); }, false},
        {"the notebook emptied", [](TNoteBook& n, const QString&) { n.Clear(); }, false},
        {"the index read again", [](TNoteBook& n, const QString&) { EXPECT_TRUE(n.Load(false)); }, true},
    };
    for (const Case& c : cases) {
        makeWork();
        const QString id = b->ID;
        const core::ObjectRef<TNote> held = nb->NoteRef(id);
        ASSERT_TRUE(held) << c.name;
        EXPECT_EQ(held->Caption, QStringLiteral("B"));
        // The parent argument is used only by the first case.
        c.free(*nb, a->ID);
        // The held reference stays null even in the Load case, where a fresh reference finds a new
        // object for B.
        EXPECT_FALSE(held) << c.name;
        EXPECT_EQ(held.get(), nullptr) << c.name;
        const core::ObjectRef<TNote> again = nb->NoteRef(id);
        EXPECT_EQ(bool(again), c.foundAgain) << c.name;
        if (again) {
            EXPECT_EQ(again->Caption, QStringLiteral("B")) << c.name;
        }
        // Empties the notebook so the next case's makeWork starts from nothing.
        nb->Clear();
    }
    EXPECT_FALSE(nb->NoteRef(QStringLiteral("none")));
}

TEST_F(NoteBookTree, RootAndUnknownNotesAreNotDeleted)
{
    makeWork();
    nb->DeleteNote(kRoot);
    nb->DeleteNote(QStringLiteral("unknown"));
    // Three notes remain, the root, a and b, both in the collection and in the hierarchy.
    EXPECT_EQ(nb->NoteCollection()->Count(), 3);
    EXPECT_EQ(nodeCount(), 3);
}

// The collection's own Delete (what a script's NoteCollection.Delete calls) frees that note only;
// the hierarchy follows as a rebuild from the notes would, and the views hear each change.
TEST_F(NoteBookTree, DeletingFromTheCollectionKeepsTheHierarchyInStep)
{
    // Positions in the collection: 0 root, 1 A, 2 B under A, 3 C under B, 4 K, 5 the orphan O; an
    // extra note goes to 6.
    const QByteArray tree = "<Note ID=\"0\" ParentID=\"0\" Locked=\"False\" Caption=\"T\"/>"
                            "<Note ID=\"A\" ParentID=\"0\" Locked=\"False\" Caption=\"A\"/>"
                            "<Note ID=\"B\" ParentID=\"A\" Locked=\"False\" Caption=\"B\"/>"
                            "<Note ID=\"C\" ParentID=\"B\" Locked=\"False\" Caption=\"C\"/>"
                            "<Note ID=\"K\" ParentID=\"0\" Locked=\"False\" Caption=\"K\"/>"
                            "<Note ID=\"O\" ParentID=\"gone\" Locked=\"False\" Caption=\"orphan\"/>";
    struct Case {
        const char* name;
        QByteArray extraNotes;
        int position;
        QStringList walk;
        QStringList events;
    };
    // Deleting A removes its descendants from the hierarchy deepest first. Deleting the root or
    // the orphan leaves the hierarchy unchanged. Deleting the first of two A's rebuilds it whole,
    // and the second A, under K, takes the place.
    const Case cases[] = {
        {"a note with notes below it", "", 1, {"0", "K"},
         {"current 0", "aboutToRemove C under B at 0 placed 1", "removed C from B at 0 placed 0", "changed B",
          "aboutToRemove B under A at 0 placed 1", "removed B from A at 0 placed 0", "changed A",
          "aboutToRemove A under 0 at 0 placed 1", "removed A from 0 at 0 placed 0"}},
        {"a leaf", "", 3, {"0", "A", "B", "K"},
         {"current B", "aboutToRemove C under B at 0 placed 1", "removed C from B at 0 placed 0", "changed B"}},
        {"a note without a place", "", 5, {"0", "A", "B", "C", "K"}, {}},
        {"the root note", "", 0, {"0", "A", "B", "C", "K"}, {}},
        {"one of two notes with that identifier",
         "<Note ID=\"A\" ParentID=\"K\" Locked=\"False\" Caption=\"A again\"/>", 1, {"0", "K", "A", "B", "C"},
         {"aboutToReset", "reset"}},
    };
    EventLog log(*nb);
    for (const Case& c : cases) {
        loadIndex(tree + c.extraNotes);
        TNoteCollection* notes = nb->NoteCollection();
        const int count = notes->Count();
        const QString id = notes->idAt(c.position);
        // Writes a body so the check below can show that the collection's Delete leaves the file
        // on disk.
        writeBody(id, "{\\rtf1 kept}");
        log.lines.clear();
        // Deletes by position in the collection, not by identifier.
        notes->Delete(c.position);
        EXPECT_EQ(notes->Count(), count - 1) << c.name;
        EXPECT_EQ(nb->Walk(kRoot), c.walk) << c.name;
        EXPECT_EQ(log.lines, c.events) << c.name;
        EXPECT_TRUE(QFile::exists(nb->GetFilePath(id))) << c.name << ": the body file stays";
        // The notes below stay among the notes; a reload places them as the views now do.
        ASSERT_TRUE(nb->Save(false)) << c.name;
        ASSERT_TRUE(nb->Load(false)) << c.name;
        EXPECT_EQ(nb->Walk(kRoot), c.walk) << c.name;
    }
    // A position outside the collection changes nothing.
    loadIndex(tree);
    log.lines.clear();
    // Six notes sit at positions 0 to 5, so 6 throws, and neither the notes nor the views change.
    EXPECT_THROW(nb->NoteCollection()->Delete(6), std::out_of_range);
    EXPECT_EQ(nb->NoteCollection()->Count(), 6);
    EXPECT_TRUE(log.lines.isEmpty());
}

// A move takes the subtree along; among its new siblings the note goes where a rebuild from the
// notes would put it, so a move and a reload never disagree.
TEST_F(NoteBookTree, MoveNoteTakesTheSubtreeToItsPlaceInNoteOrder)
{
    // The note order is P, M, K under M, Q under P, E. That order decides where M lands among P's
    // children.
    loadIndex("<Note ID=\"0\" ParentID=\"0\" Locked=\"False\" Caption=\"T\"/>"
              "<Note ID=\"P\" ParentID=\"0\" Locked=\"False\" Caption=\"P\"/>"
              "<Note ID=\"M\" ParentID=\"0\" Locked=\"False\" Caption=\"M\"/>"
              "<Note ID=\"K\" ParentID=\"M\" Locked=\"False\" Caption=\"K\"/>"
              "<Note ID=\"Q\" ParentID=\"P\" Locked=\"False\" Caption=\"Q\"/>"
              "<Note ID=\"E\" ParentID=\"0\" Locked=\"False\" Caption=\"E\"/>");
    EventLog log(*nb);
    // M precedes Q in the notes, so it becomes P's first child, not its last.
    ASSERT_TRUE(nb->MoveNote(QStringLiteral("M"), QStringLiteral("P")));
    EXPECT_EQ(nb->ChildrenOf(QStringLiteral("P")), (QStringList{"M", "Q"}));
    EXPECT_EQ(nb->ChildrenOf(kRoot), (QStringList{"P", "E"}));
    EXPECT_EQ(nb->ParentOf(QStringLiteral("K")), QStringLiteral("M"));
    EXPECT_EQ(nb->NoteRef(QStringLiteral("M"))->ParentID, QStringLiteral("P"));
    // M was at row 1 under the root, between P and E.
    EXPECT_EQ(log.lines, (QStringList{"aboutToMove M from 0 to P at 0", "moved M from 0 at 1 now under P at 0"}));
    const QStringList walk = nb->Walk(kRoot);
    // A rebuild from the notes must reproduce the tree the move produced.
    nb->RebuildHierarchy();
    EXPECT_EQ(nb->Walk(kRoot), walk);

    // A parent left without children turns into a leaf, a leaf that takes one into a parent.
    log.lines.clear();
    // K was M's only child, and E had none, which is why both images change.
    ASSERT_TRUE(nb->MoveNote(QStringLiteral("K"), QStringLiteral("E")));
    EXPECT_EQ(log.lines, (QStringList{"aboutToMove K from M to E at 0", "moved K from M at 0 now under E at 0",
                                      "changed M", "changed E"}));
    EXPECT_EQ(images(QStringLiteral("M")), std::make_pair(2, 2));
    EXPECT_EQ(images(QStringLiteral("E")), std::make_pair(0, 1));
}

// A note's ChangeParent (a script's) and a note added to the notes directly: the hierarchy follows at
// once, note by note, to what a reload of the saved notebook shows.
TEST_F(NoteBookTree, ChangedParentsAndAddedNotesTakeThePlaceAReloadGives)
{
    // Positions: 0 root, 1 A, 2 B under A, 3 K, 4 O under the missing "gone", 5 W under O, 6 Z.
    const QByteArray index = "<Note ID=\"0\" ParentID=\"0\" Locked=\"False\" Caption=\"T\"/>"
                             "<Note ID=\"A\" ParentID=\"0\" Locked=\"False\" Caption=\"A\"/>"
                             "<Note ID=\"B\" ParentID=\"A\" Locked=\"False\" Caption=\"B\"/>"
                             "<Note ID=\"K\" ParentID=\"0\" Locked=\"False\" Caption=\"K\"/>"
                             "<Note ID=\"O\" ParentID=\"gone\" Locked=\"False\" Caption=\"O\"/>"
                             "<Note ID=\"W\" ParentID=\"O\" Locked=\"False\" Caption=\"W\"/>"
                             "<Note ID=\"Z\" ParentID=\"0\" Locked=\"False\" Caption=\"Z\"/>";
    struct Case {
        const char* name;
        const char* note;
        const char* parent;
        bool added; // a new note with that identifier added to the notes, else the note's ChangeParent
        QByteArray extraNotes;
        QStringList walk;
        QStringList events;
    };
    // Newly placed notes take the row their note order gives, and waiting children follow them in.
    // Parents that are missing, unplaced or inside the note's own subtree take the note's place
    // away. Cases that change nothing emit nothing. A duplicate identifier resets the hierarchy.
    const Case cases[] = {
        {"a note without a place under a placed one, with the note waiting for it", "O", "A", false, "",
         {"0", "A", "B", "O", "W", "K", "Z"},
         {"aboutToAdd A 1 (has 1)", "added O under A at 1", "aboutToAdd O 0 (has 0)", "added W under O at 0",
          "changed O"}},
        {"among the root's children in the notes' order", "O", "0", false, "",
         {"0", "A", "B", "K", "O", "W", "Z"},
         {"aboutToAdd 0 2 (has 3)", "added O under 0 at 2", "aboutToAdd O 0 (has 0)", "added W under O at 0",
          "changed O"}},
        {"a placed note under another", "Z", "A", false, "", {"0", "A", "B", "Z", "K"},
         {"aboutToMove Z from 0 to A at 1", "moved Z from 0 at 2 now under A at 1"}},
        {"a placed note under one without a place", "A", "gone", false, "", {"0", "K", "Z"},
         {"aboutToRemove B under A at 0 placed 1", "removed B from A at 0 placed 0", "changed A",
          "aboutToRemove A under 0 at 0 placed 1", "removed A from 0 at 0 placed 0"}},
        {"a note under its own subtree", "A", "B", false, "", {"0", "K", "Z"},
         {"aboutToRemove B under A at 0 placed 1", "removed B from A at 0 placed 0", "changed A",
          "aboutToRemove A under 0 at 0 placed 1", "removed A from 0 at 0 placed 0"}},
        {"the parent it has", "K", "0", false, "", {"0", "A", "B", "K", "Z"}, {}},
        {"the root note", "0", "A", false, "", {"0", "A", "B", "K", "Z"}, {}},
        {"under a note without a place", "O", "none", false, "", {"0", "A", "B", "K", "Z"}, {}},
        {"one of two notes with that identifier", "K", "B", false,
         "<Note ID=\"K\" ParentID=\"Z\" Locked=\"False\" Caption=\"K again\"/>", {"0", "A", "B", "K", "Z"},
         {"aboutToReset", "reset"}},
        {"a note added under a placed one", "N", "B", true, "", {"0", "A", "B", "N", "K", "Z"},
         {"aboutToAdd B 0 (has 0)", "added N under B at 0", "changed B"}},
        {"a note added that notes waited for", "gone", "K", true, "", {"0", "A", "B", "K", "gone", "O", "W", "Z"},
         {"aboutToAdd K 0 (has 0)", "added gone under K at 0", "changed K", "aboutToAdd gone 0 (has 0)",
          "added O under gone at 0", "changed gone", "aboutToAdd O 0 (has 0)", "added W under O at 0", "changed O"}},
        {"a note added under one without a place", "N", "gone", true, "", {"0", "A", "B", "K", "Z"}, {}},
    };
    EventLog log(*nb);
    for (const Case& c : cases) {
        loadIndex(index + c.extraNotes);
        const QByteArray saved = readFile(nb->FileName());
        log.lines.clear();
        const QString id = QLatin1String(c.note), parent = QLatin1String(c.parent);
        // An added note uses its identifier as its caption too.
        if (c.added)
            nb->NoteCollection()->AddNote(id, parent, id);
        else
            nb->NoteRef(id)->ChangeParent(parent);
        // The note's ParentID takes the new value even where the hierarchy does not follow, as for
        // the root.
        EXPECT_EQ(nb->NoteRef(id)->ParentID, parent) << c.name;
        EXPECT_EQ(nb->Walk(kRoot), c.walk) << c.name;
        EXPECT_EQ(log.lines, c.events) << c.name;
        // Every placed note's stored parent must agree with its parent in the hierarchy.
        for (const QString& placed : nb->Walk(kRoot)) {
            if (placed != kRoot) {
                EXPECT_EQ(nb->NoteRef(placed)->ParentID, nb->ParentOf(placed)) << c.name << " " << placed.toStdString();
            }
        }
        // Nothing was saved; once saved, a reload places every note as the views now show it.
        EXPECT_EQ(readFile(nb->FileName()), saved) << c.name;
        ASSERT_TRUE(nb->Save(false)) << c.name;
        ASSERT_TRUE(nb->Load(false)) << c.name;
        EXPECT_EQ(nb->Walk(kRoot), c.walk) << c.name;
    }
}

TEST_F(NoteBookTree, MovesThatWouldLoseNotesAreRefused)
{
    loadIndex("<Note ID=\"0\" ParentID=\"0\" Locked=\"False\" Caption=\"T\"/>"
              "<Note ID=\"A\" ParentID=\"0\" Locked=\"False\" Caption=\"A\"/>"
              "<Note ID=\"B\" ParentID=\"A\" Locked=\"False\" Caption=\"B\"/>"
              "<Note ID=\"O\" ParentID=\"gone\" Locked=\"False\" Caption=\"O\"/>");
    const QByteArray index = readFile(nb->FileName());
    EventLog log(*nb);
    struct Case {
        const char* note;
        const char* parent;
    };
    // The refused moves are: under a child, under itself, the root, an unplaced note, under an
    // unplaced parent, and an unknown note.
    for (const Case& c : {Case{"A", "B"}, Case{"A", "A"}, Case{"0", "A"}, Case{"O", "A"}, Case{"A", "gone"},
                          Case{"none", "0"}}) {
        EXPECT_FALSE(nb->MoveNote(QLatin1String(c.note), QLatin1String(c.parent))) << c.note << " to " << c.parent;
    }
    // A refused move emits nothing at all.
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(nb->Walk(kRoot), (QStringList{"0", "A", "B"}));
    EXPECT_EQ(nb->NoteRef(QStringLiteral("A"))->ParentID, kRoot);
    EXPECT_EQ(readFile(nb->FileName()), index) << "a move is saved by its caller";
}

TEST_F(NoteBookTree, QueriesOfTheHierarchy)
{
    makeWork();
    // IsDescendant(x, y) asks whether x lies in y's subtree, and a note counts as its own
    // descendant.
    EXPECT_TRUE(nb->IsDescendant(b->ID, kRoot));
    EXPECT_TRUE(nb->IsDescendant(b->ID, a->ID));
    EXPECT_TRUE(nb->IsDescendant(a->ID, a->ID));
    EXPECT_FALSE(nb->IsDescendant(a->ID, b->ID));
    EXPECT_FALSE(nb->IsDescendant(QStringLiteral("none"), kRoot));
    EXPECT_EQ(nb->Walk(a->ID), (QStringList{a->ID, b->ID}));
    EXPECT_TRUE(nb->Walk(QStringLiteral("none")).isEmpty());
    // The root has no parent in the hierarchy but row 0. An unknown note has row -1 and no
    // children.
    EXPECT_EQ(nb->ParentOf(kRoot), QString());
    EXPECT_EQ(nb->RowOf(kRoot), 0);
    EXPECT_EQ(nb->RowOf(QStringLiteral("none")), -1);
    EXPECT_EQ(nb->ChildCount(QStringLiteral("none")), 0);

    // Clears the selection so the failed GoToNote below is seen to select nothing.
    current.clear();
    EXPECT_FALSE(nb->GoToNote(QStringLiteral("none")));
    EXPECT_EQ(current, QString());
    EXPECT_TRUE(nb->GoToNote(a->ID));
    EXPECT_EQ(current, a->ID);

    // A notebook with no notes has no root, so even the root identifier cannot be selected.
    TNoteBook empty;
    EXPECT_FALSE(empty.HasRoot());
    EXPECT_FALSE(empty.GoToNote(kRoot));
}

TEST_F(NoteBookTree, RenameChangesTheCaptionAndTellsTheViews)
{
    makeWork();
    EventLog log(*nb);
    EXPECT_TRUE(nb->RenameNote(a->ID, QStringLiteral("A2")));
    EXPECT_EQ(nb->NodeCaption(a->ID), QStringLiteral("A2"));
    EXPECT_FALSE(nb->RenameNote(QStringLiteral("none"), QStringLiteral("x")));
    // The root shows the notebook's name whatever its note is called.
    EXPECT_TRUE(nb->RenameNote(kRoot, QStringLiteral("R")));
    EXPECT_EQ(nb->NodeCaption(kRoot), QStringLiteral("Work"));
    EXPECT_EQ(log.lines, (QStringList{"changed " + a->ID, "renamed " + a->ID}));
}

// Every write to what a view shows of a note tells the views through the notebook, once, and only
// for the note the views show; the same writes to notes no view shows change the note alone.
TEST_F(NoteBookTree, WritesToWhatTheViewsShowAreToldOnce)
{
    // Positions: 0 root, 1 A, 2 B, 3 a second A that is not shown, 4 the orphan O.
    loadIndex("<Note ID=\"0\" ParentID=\"0\" Locked=\"False\" Caption=\"T\"/>"
              "<Note ID=\"A\" ParentID=\"0\" Locked=\"False\" Caption=\"A\"/>"
              "<Note ID=\"B\" ParentID=\"A\" Locked=\"False\" Caption=\"B\"/>"
              "<Note ID=\"A\" ParentID=\"0\" Locked=\"False\" Caption=\"A again\"/>"
              "<Note ID=\"O\" ParentID=\"gone\" Locked=\"False\" Caption=\"orphan\"/>");
    TNoteCollection* notes = nb->NoteCollection();
    const core::ObjectRef<TNote> root = notes->refAt(0), noteA = notes->refAt(1), noteB = notes->refAt(2),
                                 secondA = notes->refAt(3), orphan = notes->refAt(4);
    // A separate collection holding a note with B's identifier, standing for a search hit that no
    // view shows.
    TNoteCollection found;
    found.AddNote(QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("B"));
    const core::ObjectRef<TNote> copyOfB = found.refAt(0);
    struct Case {
        const char* what;
        std::function<void()> write;
        QStringList told;
        std::function<bool()> holds; // what the notebook shows afterwards
    };
    // Cases run in order and depend on one another; for example, the second caption case writes
    // the same value again and expects silence.
    const Case cases[] = {
        {"a script's caption", [&] { noteA->SetCaption(QStringLiteral("A2")); }, {"changed A", "renamed A"},
         [&] { return nb->NodeCaption(QStringLiteral("A")) == QStringLiteral("A2"); }},
        {"the same caption again", [&] { noteA->SetCaption(QStringLiteral("A2")); }, {}, [] { return true; }},
        {"the window's rename", [&] { nb->RenameNote(QStringLiteral("B"), QStringLiteral("B2")); },
         {"changed B", "renamed B"}, [&] { return noteB->Caption == QStringLiteral("B2"); }},
        {"a script's lock flag", [&] { noteB->SetLocked(true); }, {"changed B"},
         [&] { return nb->NodeImage(QStringLiteral("B")) == niLocked; }},
        {"the window's lock", [&] { nb->SetNoteLocked(QStringLiteral("B"), false, QString()); }, {"changed B"},
         [&] { return nb->NodeImage(QStringLiteral("B")) == niLeaf; }},
        {"the notebook's lock flag", [&] { nb->SetLocked(true); }, {"changed 0"},
         [&] { return nb->NodeImage(kRoot) == niLocked; }},
        {"the same notebook lock again", [&] { nb->SetLocked(true); }, {}, [] { return true; }},
        {"the root note's caption (the root shows the notebook's name)",
         [&] { root->SetCaption(QStringLiteral("R")); }, {},
         [&] { return nb->NodeCaption(kRoot) == QStringLiteral("T") && root->Caption == QStringLiteral("R"); }},
        {"the root note's lock flag", [&] { root->SetLocked(true); }, {"changed 0"},
         [&] { return root->Locked; }},
        {"a second note of a shown identifier", [&] { secondA->SetCaption(QStringLiteral("A3")); }, {},
         [&] { return nb->NodeCaption(QStringLiteral("A")) == QStringLiteral("A2") && secondA->Caption == QStringLiteral("A3"); }},
        {"a note without a place", [&] { orphan->SetLocked(true); }, {}, [&] { return orphan->Locked; }},
        {"a copy among found notes", [&] { copyOfB->SetCaption(QStringLiteral("copy")); }, {},
         [&] { return noteB->Caption == QStringLiteral("B2") && copyOfB->Caption == QStringLiteral("copy"); }},
    };
    // One log for all cases, cleared before each write.
    EventLog log(*nb);
    for (const Case& c : cases) {
        log.lines.clear();
        c.write();
        EXPECT_EQ(log.lines, c.told) << c.what;
        EXPECT_TRUE(c.holds()) << c.what;
    }
    // What was written is what the notebook saves.
    ASSERT_TRUE(nb->Save(false));
    const QByteArray index = readFile(nb->FileName());
    EXPECT_TRUE(index.contains("ID=\"A\" ParentID=\"0\" Locked=\"False\" Caption=\"A2\"")) << index.constData();
    EXPECT_TRUE(index.contains("ID=\"O\" ParentID=\"gone\" Locked=\"True\" Caption=\"orphan\"")) << index.constData();
}

// A script's writes to a note's tags (a value, a name, a tag added by Assign, a tag deleted) are told
// as a change of that note, once, and only for the note the views show.
TEST_F(NoteBookTree, WritesToANotesTagsAreToldAsItsChange)
{
    loadIndex("<Note ID=\"0\" ParentID=\"0\" Locked=\"False\" Caption=\"T\"/>"
              "<Note ID=\"A\" ParentID=\"0\" Locked=\"False\" Caption=\"A\">"
              "<Tags><Tag TagName=\"K\" TagValue=\"a\" DefValue=\"d\"/><Tag TagName=\"M\" TagValue=\"m\" DefValue=\"\"/></Tags></Note>"
              "<Note ID=\"O\" ParentID=\"gone\" Locked=\"False\" Caption=\"orphan\">"
              "<Tags><Tag TagName=\"K\" TagValue=\"o\" DefValue=\"\"/></Tags></Note>");
    TNoteCollection* notes = nb->NoteCollection();
    const core::ObjectRef<TNote> noteA = notes->refAt(1), orphan = notes->refAt(2);
    // Source for Assign, holding one tag A lacks.
    TTagCollection source;
    source.AddTag(QStringLiteral("New"), QStringLiteral("x"), QStringLiteral("n"));
    // A collection that belongs to no note, whose writes must reach no view.
    TTagCollection loose;
    loose.AddTag(QStringLiteral("K"), QStringLiteral("l"), QString());
    auto tagsOf = [](const TNote& n) {
        QStringList parts;
        for (int i = 0; i < n.TagCollection.Count(); ++i)
            parts << n.TagCollection.at(i)->TagName + QLatin1Char('=') + n.TagCollection.at(i)->Value;
        return parts.join(QLatin1Char(' '));
    };
    struct Case {
        const char* what;
        std::function<void()> write;
        QStringList told;
        QString tagsOfA;
    };
    // GetTag("k") finds "K", so tag lookup ignores case. A value written again unchanged, and
    // writes to the orphan or the loose collection, emit nothing.
    const Case cases[] = {
        {"a value", [&] { noteA->TagCollection.GetTag(QStringLiteral("k"))->SetValue(QStringLiteral("b")); },
         {"changed A"}, "K=b M=m"},
        {"the same value again", [&] { noteA->TagCollection.GetTag(QStringLiteral("K"))->SetValue(QStringLiteral("b")); },
         {}, "K=b M=m"},
        {"a default value", [&] { noteA->TagCollection.GetTag(QStringLiteral("K"))->SetDefaultValue(QStringLiteral("e")); },
         {"changed A"}, "K=b M=m"},
        {"a name", [&] { noteA->TagCollection.GetTag(QStringLiteral("M"))->SetTagName(QStringLiteral("N")); },
         {"changed A"}, "K=b N=m"},
        {"a tag added", [&] {
             noteA->TagCollection.Assign(source);
             // The test announces the change itself after Assign, and exactly one "changed A"
             // follows.
             noteA->TagCollection.announceChange();
         }, {"changed A"}, "K=b N=m New=n"},
        {"a tag deleted", [&] { noteA->TagCollection.Delete(0); }, {"changed A"}, "N=m New=n"},
        {"a note without a place", [&] { orphan->TagCollection.GetTag(QStringLiteral("K"))->SetValue(QStringLiteral("p")); },
         {}, "N=m New=n"},
        {"a collection of no note", [&] {
             loose.GetTag(QStringLiteral("K"))->SetValue(QStringLiteral("q"));
             loose.Delete(0);
         }, {}, "N=m New=n"},
    };
    EventLog log(*nb);
    for (const Case& c : cases) {
        log.lines.clear();
        c.write();
        EXPECT_EQ(log.lines, c.told) << c.what;
        EXPECT_EQ(tagsOf(*noteA), c.tagsOfA) << c.what;
    }
    EXPECT_EQ(orphan->TagCollection.at(0)->Value, QStringLiteral("p"));
    EXPECT_EQ(loose.Count(), 0);
}

TEST_F(NoteBookTree, AddRootNoteMakesTheSelectedTop)
{
    nb->setFileName(notes(QStringLiteral("R/R.ntb")));
    EventLog log(*nb);
    // The new root's parent in the hierarchy is empty, hence the blank parent in the expected log
    // lines.
    nb->AddRootNote(QStringLiteral("Caption"));
    const core::ObjectRef<TNote> root = nb->NoteRef(kRoot);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->ID, kRoot);
    EXPECT_EQ(root->ParentID, kRoot);
    EXPECT_EQ(root->TagCollection.ID, kRoot);
    EXPECT_TRUE(nb->HasRoot());
    EXPECT_EQ(nb->NodeCaption(kRoot), QStringLiteral("Caption"));
    EXPECT_EQ(images(kRoot), std::make_pair(3, 3));
    EXPECT_EQ(log.lines, (QStringList{"aboutToAdd  0 (has 0)", "added 0 under  at 0", "current 0"}));
    // AddRootNote does not write the index.
    EXPECT_FALSE(QFile::exists(nb->FileName()));
    // A second root note joins the notes only: one node per identifier.
    log.lines.clear();
    // A second note with the root's identifier joins the collection but gets no node and emits
    // nothing.
    nb->AddRootNote(QStringLiteral("Again"));
    EXPECT_EQ(nb->NoteCollection()->Count(), 2);
    EXPECT_EQ(nodeCount(), 1);
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST_F(NoteBookTree, LoadCloseAndClearResetTheViews)
{
    makeWork();
    EventLog log(*nb);
    ASSERT_TRUE(nb->Load(false));
    // Only the first two lines are checked, since other events may follow the reset.
    EXPECT_EQ(log.lines.mid(0, 2), (QStringList{"aboutToReset", "reset"}));
    log.lines.clear();
    nb->Clear();
    // Clear emits exactly the reset pair and leaves neither a root nor any notes.
    EXPECT_EQ(log.lines, (QStringList{"aboutToReset", "reset"}));
    EXPECT_FALSE(nb->HasRoot());
    EXPECT_EQ(nb->NoteCollection()->Count(), 0);
}

TEST_F(NoteBookTree, ADeepChainBuildsAndDeletes)
{
    QByteArray xml = "<Note ID=\"0\" ParentID=\"0\" Locked=\"False\" Caption=\"T\"/>";
    // 5000 notes, each the only child of the one before. Building the tree, the descendant test
    // and deleting the chain must all handle this depth.
    const int depth = 5000;
    for (int i = 1; i <= depth; ++i)
        xml += "<Note ID=\"N" + QByteArray::number(i) + "\" ParentID=\""
            + (i == 1 ? QByteArray("0") : "N" + QByteArray::number(i - 1)) + "\" Locked=\"False\" Caption=\"c\"/>";
    loadIndex(xml);
    EXPECT_EQ(nodeCount(), depth + 1);
    EXPECT_TRUE(nb->IsDescendant(QStringLiteral("N5000"), QStringLiteral("N1")));
    nb->DeleteNote(QStringLiteral("N1"));
    EXPECT_EQ(nodeCount(), 1);
    // Deleting N1 removes all 5000 notes of the chain; only the root remains.
    EXPECT_EQ(nb->NoteCollection()->Count(), 1);
}
