// One notebook: its index file, its notes, the tree it fills, and its packed archive.
//
// Layout of a notebook named N (N is the index file's name without its extension):
//   <parent>/N/N.ntb        the index (XML, UTF-8, no declaration)
//   <parent>/N/<ID>.note    one body file per note that has text (RTF, or ciphertext while locked)
//   <parent>/N.vrk          the folder packed into a cabinet archive while the notebook is closed
// <parent> is the data folder (UserFolder) for every notebook the program creates; a notebook
// opened from elsewhere is packed in place, beside its own folder.
//
// Use by the main window:
//   open:   nb.Close(); nb.setFileName(path); nb.Load(!indexFileExists /* unpack */);
//   new:    nb.Close(); nb.NewNotebook(path); nb.Save(false);
//   save:   nb.Save(false)   writes the index at once (every structural change)
//   close:  nb.Close()       writes the index, packs the folder into N.vrk and removes the folder
// The notebook keeps the hierarchy of its notes itself (each note placed under its ParentID, the
// root "0" on top) and tells every change of it through TreeEvents(); views adapt those signals.
// A notebook whose index failed to load is never written or packed until it loads (IsLoadBlocked).
//
// Notes are held by identifier, or by NoteRef where a note object is wanted: DeleteNote, Close,
// Clear, Load and scripts free notes, and a NoteRef turns null then. NoteCollection hands out no
// plain note pointer (identifiers, guarded references and visits only).
#pragma once

#include "core/Object.h"
#include "core/Result.h"
#include "core/notebook/TNote.h"
#include "core/notebook/NoteTreeEvents.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class THashManager;
class TCipherManager;

namespace core {
class Progress;
}

class TNoteBook : public core::Object {
public:
    TNoteBook();
    ~TNoteBook() override;
    QString className() const override { return QStringLiteral("TNoteBook"); }

    // ---- fields -------------------------------------------------------------------------------
    bool Locked = false;                     // notebook-wide lock flag (root image only; SetLocked tells the views)
    QString PasswordHash;                    // notebook-wide check value (kept for scripts)
    THashManager* HashManager = nullptr;     // lent by the main window
    TCipherManager* CryptManager = nullptr;  // lent by the main window

    // The full path of the index file; empty while no notebook is open.
    const QString& FileName() const { return m_fileName; }
    // Applies the layout rule (the index always sits in a folder named after itself, which
    // takes the place of the folder given), strips every "&" from the file name and creates the folder.
    // An empty path leaves the notebook without a file. Fails for a name that is not a valid
    // notebook name; nothing changes then.
    core::Result<> setFileName(const QString& path);

    TNoteCollection* NoteCollection() { return &m_notes; }
    const TNoteCollection* NoteCollection() const { return &m_notes; }
    TNoteCollection* FoundNotesCollection() { return &m_found; }
    // Copies the given hits into this notebook's own hit list.
    void setFoundNotesCollection(const TNoteCollection& hits);

    // ---- text search (NoteBookSearch.cpp) --------------------------------------------------------
    // Refills FoundNotesCollection, in NoteCollection order, with a copy (ID and Caption only) of
    // every note whose body text or caption contains Text, letter case ignored, or with UseWild,
    // matches Text whole as a wildcard pattern ("*", "?"). A note without a body file is passed
    // over, its caption too; a locked note's body is searched as it is stored (never deciphered).
    // A body file that cannot be read is logged and only its caption is tested. ProgressBar (may
    // be null) runs from 0 and stops at the last note that has a body file.
    void FindText(const QString& Text, core::Progress* ProgressBar, bool UseWild);
    // The text the search sees of a body file's bytes: the RTF as plain text, lines of at most
    // 500 characters, each ended by CR LF (bytes that are not RTF give an empty line).
    static QString SearchText(const QByteArray& body);

    // ---- notebook ------------------------------------------------------------------------------
    // Sets FileName and adds the root note captioned with the name of 'path'. Neither clears
    // nor saves. Fails as setFileName does; nothing changes then.
    core::Result<> NewNotebook(const QString& path);
    // Writes the index file (atomically); with 'pack', packs the notebook afterwards.
    // Writes nothing without a FileName, while the load is blocked or when the folder is gone.
    // Without 'pack' the result says whether the index on disk now holds what is in memory;
    // with it, a failed packing is the result too (the index was written then, and the folder kept).
    core::Result<> Save(bool pack);
    // Optionally unpacks the archive, then reads the index, rebuilds the hierarchy and asks the
    // views to select the last note. On failure the notes in memory stay as they were and the
    // result says why.
    core::Result<> Load(bool unpack);
    // Saves with packing, empties the hierarchy and the notes and leaves the notebook without a
    // file; the result is the save's.
    core::Result<> Close();
    // Empties the hierarchy and the notes and writes nothing (a notebook that is not shown any more).
    void Clear();

    // Index in NoteCollection of the first note with that ID / Caption (exact), or -1. Look-ups by
    // identifier (Find, NoteRef, GetNoteName, NodeCaption, IsNodeLocked...) go through the notes'
    // index and take no walk over the notes; FindCaption walks them.
    int Find(const QString& ID) const;
    int FindCaption(const QString& Caption) const;
    // A guarded reference to the first note with that ID: it turns null when the note is freed
    // (null at once when no note has the ID).
    core::ObjectRef<TNote> NoteRef(const QString& ID) const;
    QString GetNoteName(const QString& ID) const;
    // The body file of a note: the folder of FileName + ID + ".note" (the file need not exist).
    // Empty for an identifier that could name a path outside the folder.
    QString GetFilePath(const QString& ID) const;

    // True after an index failed to load (the file is kept as it is, nothing writes over it).
    bool IsLoadBlocked() const { return m_loadBlocked; }

    // ---- hierarchy and note operations (NoteBookTree.cpp) ----------------------------------------
    // The signals every view of the hierarchy follows (owned by the notebook).
    NoteTreeEvents* TreeEvents() const { return m_events.get(); }

    // A root note "0"; it becomes the top of the hierarchy unless one is there already.
    void AddRootNote(const QString& Caption);
    // Rebuilds the hierarchy from the notes: one node per note reachable from the root through
    // ParentID, children in collection order; duplicate identifiers and cycles are placed once.
    void RebuildHierarchy();
    // A new note under the parent, given the parent's tags; the index is written at once. It is
    // placed in the hierarchy (last child) when its parent is, and the views are asked to select it.
    // Gives the new note's identifier.
    QString Add(const QString& Caption, const QString& ParentID);
    // Deletes the note, its descendants (deepest first) and their body files; not saved. The
    // views are asked to select each deleted note's parent in turn. The root cannot be deleted.
    void DeleteNote(const QString& ID);
    // Moves a note with its subtree under another note (its ParentID changes; not saved). False,
    // and nothing changes, for the root, a note not in the hierarchy, or a parent inside its subtree.
    bool MoveNote(const QString& ID, const QString& NewParentID);
    // Changes a note's caption and tells the views; not saved.
    bool RenameNote(const QString& ID, const QString& Caption);
    // Sets the notebook-wide lock flag and tells the views (the root's image shows it).
    void SetLocked(bool locked);
    // Sets a note's lock flag and check value and tells the views; not saved, the file untouched.
    bool SetNoteLocked(const QString& ID, bool locked, const QString& passwordHash);
    // Asks the views to select the note; false when the note is not in the hierarchy.
    bool GoToNote(const QString& ID);

    // Queries of the hierarchy. The root is "0"; a note not reachable from it is not placed.
    bool HasRoot() const { return m_hasRoot; }
    bool IsPlaced(const QString& ID) const { return m_nodes.contains(ID); }
    // The parent of a placed note ("" for the root and for notes not placed).
    QString ParentOf(const QString& ID) const;
    // The children of a placed note, in order (empty for others).
    QStringList ChildrenOf(const QString& ID) const;
    int ChildCount(const QString& ID) const;
    // The position of a placed note among its parent's children (0 for the root, -1 when not placed).
    int RowOf(const QString& ID) const;
    // The note and every placed note below it, each before its children, children in order.
    QStringList Walk(const QString& ID) const;
    // True when 'ID' lies in the subtree of 'Ancestor' (itself included).
    bool IsDescendant(const QString& ID, const QString& Ancestor) const;
    // What a view shows for a placed note: its caption (the notebook's name for the root), whether
    // it is locked (for the root also the notebook's Locked), and its images (TNodeImage).
    QString NodeCaption(const QString& ID) const;
    bool IsNodeLocked(const QString& ID) const;
    int NodeImage(const QString& ID) const;
    int NodeSelectedImage(const QString& ID) const;
    // The same three for a note already looked up (null: none has that identifier), for views
    // that go through every note at once.
    struct NodeLook {
        QString caption;
        int image;
        int selectedImage;
    };
    NodeLook NodeLookOf(const QString& ID, const TNote* note) const;

    // ---- locking a subtree (NoteBookTree.cpp) ----------------------------------------------------
    struct LockOutcome {
        QStringList changed;       // notes locked (or unlocked) and recorded in the index
        QStringList failed;        // notes left as they were (the log tells why)
        QStringList otherPassword; // unlocking: notes locked with another password, left locked
    };
    // Locks the note and, when Recursive, every note below it (a note already locked keeps its own
    // password; the walk goes on into its children). 'prepare' runs before each note is changed and
    // may refuse it with a reason. A note whose lock the index could not take is unlocked again, so
    // that its file and the index agree; it counts as failed.
    using PrepareNote = std::function<core::Result<>(const QString& id)>;
    LockOutcome LockNotes(const QString& ID, const QString& Password, bool Recursive, const PrepareNote& prepare = {});
    // The mirror image: unlocks the locked notes that open with the password.
    LockOutcome UnlockNotes(const QString& ID, const QString& Password, bool Recursive, const PrepareNote& prepare = {});

    // ---- tags ------------------------------------------------------------------------------------
    // With 'HandDown', merges the note's tags into every note below it (depth first) and writes
    // nothing; without it, writes the index (no packing) and gives that write's result. An unknown
    // identifier changes nothing.
    core::Result<> SaveTags(const QString& ID, bool HandDown);
    // Empties 'Strings' and fills it with the tag names of every note, sorted without regard to
    // letter case, each name once whatever its case.
    void FillTagList(QStringList& Strings) const;

    // ---- packed archive ------------------------------------------------------------------------
    // Packs the notebook folder into N.vrk (written beside the old one, checked, renamed over it),
    // then removes the folder. A failure, "Error on saving nootebook. Data was saved but not
    // packed.", keeps the folder and the old archive.
    // A notebook with more files than one archive can hold (core::cab::kMaxFiles) is not packed:
    // it stays in its folder on purpose; the first time in a run the result tells so.
    core::Result<> Compress();
    // Unpacks N.vrk into the notebook folder; entries are never written outside it. The entries
    // are unpacked beside the folder first, so a damaged archive or a full disk changes nothing.
    // Fails when the archive cannot be read or unpacked.
    core::Result<> Decompress();
    // True when the folder holds more files than one archive can hold: it is kept unpacked on
    // purpose, so finding it unpacked says nothing about how the last run ended.
    static bool IsKeptAsFolder(const QString& folder);
    // The archive and the folder this notebook packs to and from (empty without a valid name).
    QString ArchivePath() const;
    QString FolderPath() const;

    // ---- locked notes (defined with the cipher code) ---------------------------------------------
    bool IsPasswordCorrect(const QString& NoteID, const QString& Password);
    QString HashPassword(const QString& Password);
    // Lock or unlock the note's file and flag, and write the index. When the note's file cannot
    // be changed (no such note, the wrong state or password, a file that cannot be written)
    // nothing changes; otherwise the note is changed in memory and the result is the index's
    // write. The note's Locked flag tells the two failures apart.
    core::Result<> EncryptNote(const QString& NoteID, const QString& Password);
    core::Result<> DecryptNote(const QString& NoteID, const QString& Password);
    // Enciphers or deciphers a file in place; on failure the file keeps its content.
    core::Result<> EncryptFile(const QString& FileName, const QString& Password);
    core::Result<> DecryptFile(const QString& FileName, const QString& Password);
    core::Result<> WipeFile(const QString& FileName, int Passes);
    // The note's RTF bytes; fails for the wrong password of a locked note or a file that cannot be read.
    core::Result<QByteArray> LoadDecrypted(const QString& FileName, const QString& Password);
    // Writes the RTF enciphered to the note's file; on failure the file keeps its previous content.
    core::Result<> SaveEncrypted(const QString& FileName, const QString& Password, const QByteArray& Rtf);
    // The two halves of SaveEncrypted and LoadDecrypted without the file: the bytes the note's
    // file gets, and the RTF of such bytes kept in memory (after a write that failed).
    core::Result<QByteArray> EncryptContent(const QString& FileName, const QString& Password, const QByteArray& Rtf);
    core::Result<QByteArray> DecryptContent(const QString& FileName, const QString& Password, const QByteArray& Cipher);

    // ---- shared ------------------------------------------------------------------------------
    // A notebook name: non-empty, not "." or "..", without separators or control characters.
    static bool IsValidNotebookName(const QString& name);
    // A note identifier that can be used in a file name.
    static bool IsValidNoteID(const QString& id);

private:
    friend class TNote;
    friend class TNoteCollection;
    // The first note with that ID, or null; only within one operation of the notebook.
    TNote* noteByID(const QString& ID) const;
    // Frees the note at that position of NoteCollection (its Delete): that note only, its body file
    // stays. Notes below it stay among the notes but leave the hierarchy, as a rebuild would show
    // it; the views are asked to select its parent and told each removal. A position outside the
    // collection throws as the collection's Items does.
    void deleteFromCollection(int index);
    // A note's ParentID changes (its ChangeParent); the hierarchy follows as a rebuild would place
    // the notes, told to the views note by note.
    void changeParentOf(TNote& note, const QString& NewParentID);
    // A note's caption or lock flag changes (its SetCaption, SetLocked); the views are told when
    // they show it.
    void changeCaptionOf(TNote& note, const QString& caption);
    void changeLockOf(TNote& note, bool locked);
    void tellLookOf(const TNote& note, bool captionChanged);
    // A note just added at the end of NoteCollection takes its place when its parent has one.
    void placeNewNote(const TNote& note);
    // Places a note not yet placed under a placed parent, then the notes below it that waited for
    // it; the views are told of each.
    void placeWithWaitingNotes(const QString& id, const QString& parent, int position);
    // The row among the parent's children that a note at that position of NoteCollection takes.
    int rowAmongChildren(const QString& parent, int position) const;
    void insertNode(const QString& id, const QString& parent, int row);
    void moveNode(const QString& id, const QString& NewParentID, int position);

    struct Node {
        QString parent;
        QStringList children;
    };
    void clearHierarchy();
    void placeNote(const QString& id, const QString& parent);
    void removeLeaf(const QString& id);

    std::unique_ptr<NoteTreeEvents> m_events;
    QHash<QString, Node> m_nodes; // the placed notes
    bool m_hasRoot = false;
    QString m_rootCaption;

    QString m_fileName;
    TNoteCollection m_notes;
    TNoteCollection m_found;
    bool m_loadBlocked = false;
    bool m_blockLogged = false;
};
