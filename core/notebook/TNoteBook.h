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
// The notebook fills 'Tree' (a QTreeWidget lent by the caller) on Load/FillTree; every node
// carries a TNode (see TNode.h) and image indexes; set 'Images' to show icons.
// A notebook whose index failed to load is never written or packed until it loads (IsLoadBlocked).
#pragma once

#include "core/Object.h"
#include "core/Result.h"
#include "core/notebook/TNote.h"
#include "core/notebook/TNode.h"

#include <QByteArray>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QTreeWidget;
class QTreeWidgetItem;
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
    QTreeWidget* Tree = nullptr;             // not owned; may be null
    bool Locked = false;                     // notebook-wide lock flag (root image only)
    QString PasswordHash;                    // notebook-wide check value (kept for scripts)
    THashManager* HashManager = nullptr;     // lent by the main window
    TCipherManager* CryptManager = nullptr;  // lent by the main window
    QList<QIcon> Images;                     // the tree's image list (indexes as TNodeImage)

    // The full path of the index file; empty while no notebook is open.
    const QString& FileName() const { return m_fileName; }
    // Applies the layout rule (the index always sits in a folder named after itself, which
    // takes the place of the folder given), strips every "&" from the file name and creates the folder.
    // Throws core::Error for a name that is not a valid notebook name; nothing changes then.
    void setFileName(const QString& path);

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
    // nor saves.
    void NewNotebook(const QString& path);
    // Writes the index file (atomically); with 'pack', packs the notebook afterwards.
    // Writes nothing without a FileName, while the load is blocked or when the folder is gone.
    // Without 'pack' the result says whether the index on disk now holds what is in memory;
    // with it, a failed packing is the result too (the index was written then, and the folder kept).
    core::Result<> Save(bool pack);
    // Optionally unpacks the archive, then reads the index, rebuilds the tree and selects the
    // last note. Without a Tree it does nothing (no failure either). On failure the notes in
    // memory stay as they were and the result says why.
    core::Result<> Load(bool unpack);
    // Saves with packing, empties the tree and the notes and leaves the notebook without a file;
    // the result is the save's.
    core::Result<> Close();

    // Index in NoteCollection of the first note with that ID / Caption (exact), or -1.
    int Find(const QString& ID) const;
    int FindCaption(const QString& Caption) const;
    TNote* GetNoteByID(const QString& ID) const;
    QString GetNoteName(const QString& ID) const;
    // The body file of a note: the folder of FileName + ID + ".note" (the file need not exist).
    // Empty for an identifier that could name a path outside the folder.
    QString GetFilePath(const QString& ID) const;

    // True after an index failed to load (the file is kept as it is, nothing writes over it).
    bool IsLoadBlocked() const { return m_loadBlocked; }

    // ---- tree and note operations ---------------------------------------------------------------
    TNote* AddRootNote(const QString& Caption);
    // Rebuilds the whole tree (null) or fills one node's subtree.
    void FillTree(QTreeWidgetItem* Node = nullptr);
    // A new note under the parent, given the parent's tags; the index is written at once.
    TNote* Add(const QString& Caption, const QString& ParentID);
    // Deletes the note, its descendants and their body files (through the tree); not saved.
    void DeleteNote(const QString& ID);
    bool GoToNote(const QString& ID);
    QTreeWidgetItem* GetNode(const QString& ID) const;
    QString GetNote(const QTreeWidgetItem* Node) const;
    QTreeWidgetItem* GetRootNode() const;
    // Gives the node the images of what its TNode says: locked, the notebook, with or without children.
    void UpdateNodeImages(QTreeWidgetItem* item);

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
    QByteArray LoadDecrypted(const QString& FileName, const QString& Password); // the note's RTF bytes
    // Writes the RTF enciphered to the note's file; on failure the file keeps its previous content.
    core::Result<> SaveEncrypted(const QString& FileName, const QString& Password, const QByteArray& Rtf);
    // The two halves of SaveEncrypted and LoadDecrypted without the file: the bytes the note's
    // file gets, and the RTF of such bytes kept in memory (after a write that failed).
    QByteArray EncryptContent(const QString& FileName, const QString& Password, const QByteArray& Rtf);
    QByteArray DecryptContent(const QString& FileName, const QString& Password, const QByteArray& Cipher);

    // ---- shared ------------------------------------------------------------------------------
    // A notebook name: non-empty, not "." or "..", without separators or control characters.
    static bool IsValidNotebookName(const QString& name);
    // A note identifier that can be used in a file name.
    static bool IsValidNoteID(const QString& id);

private:
    void setItemImages(QTreeWidgetItem* item, int image, int selected);
    QIcon iconFor(int image, int selected);
    QTreeWidgetItem* findInTree(const QString& ID, bool skipWithoutData) const;

    QString m_fileName;
    TNoteCollection m_notes;
    TNoteCollection m_found;
    bool m_loadBlocked = false;
    bool m_blockLogged = false;
};
