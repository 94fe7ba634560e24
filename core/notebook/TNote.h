// One note of a notebook (its content lives in its own file) and the notes of a notebook.
#pragma once

#include <QByteArray>

#include "core/Object.h"
#include "core/notebook/TLink.h"
#include "core/notebook/TTag.h"

#include <QDateTime>
#include <QHash>
#include <QString>

namespace core {
class DateTimeWriter;
namespace notebook {
struct NoteAccess;
}
}
class TNoteBook;

class TNote : public core::CollectionItem {
public:
    TNote() { TagCollection.m_note = this; }
    QString className() const override { return QStringLiteral("TNote"); }

    TTagCollection TagCollection;   // owned
    TLinkCollection LinkCollection; // owned
    QString ID;                     // unique in its notebook; "0" for the root note. Set before the
                                    // note joins a collection and fixed from then on: the
                                    // collection finds its notes by it.
    QString ParentID;               // "0" for the root note too
    bool Locked = false;            // the body file is enciphered
    QString PasswordHash;           // the password's check value while locked, else empty
    QString Caption;
    QDateTime CreationTime;

    // Writes this note's "Note" element with its "Tags" and "Links" into the open "Notes" element.
    // Appends this note's "Note" element, with its tags and links, to the index text (UTF-8),
    // indented as the third level of the document; the creation time through 'dates'.
    void Save(QByteArray& Notes, const core::DateTimeWriter& dates) const;
    // Sets ParentID. In a notebook's own notes the notebook's hierarchy follows at once, as its
    // next load would show it (the views are told); nothing is saved.
    void ChangeParent(const QString& NewParentID);
    // The caption and the lock flag as scripts set them. In a notebook's own notes the notebook
    // makes the change and tells its views what they show of it; nothing is saved, and the lock
    // flag alone leaves the note's file as it is.
    void SetCaption(const QString& caption);
    void SetLocked(bool locked);
    // A script changed this note's tags (a value, a name, a tag added or deleted): in a
    // notebook's own notes the views are told; nothing is saved.
    void tagsChanged();

private:
    TNoteBook* notebook() const;
};

// What a list of notes shows of a note: a copy, it stays valid whatever becomes of the note.
struct NoteHeading {
    QString ID;
    QString Caption;
    bool operator==(const NoteHeading&) const = default;
};

// The notes of a notebook, or a list of copies such as the found notes. Outside the notebook's own
// code a note is reached by position or identifier as a copy of what is read, a guarded reference
// (null once the note is freed) or a visit that lends the note for one call: no plain pointer to a
// note is handed out, as any change of the notebook may free it. (Scripts reach the items through
// the class library's TCollection.Items, whose values are guarded as well.)
class TNoteCollection : public core::TypedCollection<TNote> {
public:
    QString className() const override { return QStringLiteral("TNoteCollection"); }

    QString CollectionDir; // the notebook folder with its trailing separator
    bool HoldsIndex = false; // the notes of a notebook's index (not a copy such as the found notes)

    // The identifier, or a guarded reference, of the note at that position; both throw
    // std::out_of_range for a position outside 0..Count-1, as Items does.
    QString idAt(int index) const { return itemAt(index).ID; }
    core::ObjectRef<TNote> refAt(int index) const { return core::ObjectRef<TNote>(&itemAt(index)); }
    // Calls visit(const TNote&) for each note in order, the note lent for that call only. The visit
    // must not add or free notes.
    template <class Visit>
    void forEachNote(Visit&& visit) const
    {
        for (const auto& item : m_items)
            visit(static_cast<const TNote&>(*item));
    }
    // A new note at the end with its identifier set (also on its tag collection). In a notebook's
    // own notes it is placed in the hierarchy when its parent is (a script's TNote.Create).
    core::ObjectRef<TNote> AddNote(const QString& ID, const QString& ParentID, const QString& Caption);
    // Replaces this collection's notes with 'other's (the items move over).
    void takeNotesFrom(TNoteCollection& other);
    // Frees the note at that position. In a notebook's own notes the notebook does it, so that its
    // hierarchy and its views follow (a script's NoteCollection.Delete).
    void Delete(int index) override;
    // Every change of the list passes through these: they keep the index by identifier.
    core::CollectionItem* insertItem(std::unique_ptr<core::CollectionItem> item, int position = -1) override;
    std::unique_ptr<core::CollectionItem> takeItem(int index) override;
    void Clear() override;

private:
    // The notes themselves: for the notebook's own code only, within one operation.
    using TypedCollection::Add;
    using TypedCollection::append;
    using TypedCollection::at;
    using TypedCollection::Items;
    friend class TNote;
    friend class TNoteBook;
    friend struct core::notebook::NoteAccess;
    TNote& itemAt(int index) const { return *TypedCollection::Items(index); }
    TNote* addNote(const QString& ID, const QString& ParentID, const QString& Caption);

    // By identifier: the first note in the list's order that has it (a damaged index file may
    // give an identifier twice; the first one is the note every look-up finds), null when none.
    TNote* noteById(const QString& ID) const;
    // The position of that note, or -1.
    int positionOfId(const QString& ID) const;
    // True when a note other than this one has its identifier.
    bool sharesId(const TNote& note) const;
    void countPositions() const;

    struct IdEntry {
        TNote* note;  // the first note with the identifier
        int position; // its position in the list, while m_positionsStale is false
    };
    // The index by identifier. Positions are kept while notes are only added or taken at the end;
    // a note put in or taken out before the end makes them stale until the next look-up that
    // needs one counts them again.
    mutable QHash<QString, IdEntry> m_byId;
    mutable bool m_positionsStale = false;
    int m_sharedIds = 0; // notes whose identifier a note before them has too

    TNoteBook* m_notebook = nullptr; // the notebook whose notes these are (it owns this collection)
};

namespace core::notebook {
// The notebook's own code in core/notebook (its index file, search, tag filter, moves to the
// recycle bin) reaches the notes themselves through this, within one operation.
struct NoteAccess {
    static TNote* at(const TNoteCollection& notes, int index) { return notes.at(index); }
    static TNote* add(TNoteCollection& notes, const QString& ID, const QString& ParentID, const QString& Caption)
    {
        return notes.addNote(ID, ParentID, Caption);
    }
};
} // namespace core::notebook
