// One note of a notebook (its content lives in its own file) and the notes of a notebook.
#pragma once

#include <QByteArray>

#include "core/Object.h"
#include "core/notebook/TLink.h"
#include "core/notebook/TTag.h"

#include <QDateTime>
#include <QString>

namespace core {
class DateTimeWriter;
}
class TNoteBook;

class TNote : public core::CollectionItem {
public:
    QString className() const override { return QStringLiteral("TNote"); }

    TTagCollection TagCollection;   // owned
    TLinkCollection LinkCollection; // owned
    QString ID;                     // unique in its notebook; "0" for the root note
    QString ParentID;               // "0" for the root note too
    bool Locked = false;            // the body file is enciphered
    QString PasswordHash;           // the password's check value while locked, else empty
    QString Caption;
    QDateTime CreationTime;

    // Writes this note's "Note" element with its "Tags" and "Links" into the open "Notes" element.
    // Appends this note's "Note" element, with its tags and links, to the index text (UTF-8),
    // indented as the third level of the document; the creation time through 'dates'.
    void Save(QByteArray& Notes, const core::DateTimeWriter& dates) const;
    // Sets ParentID and nothing else; the caller moves the tree node and saves.
    void ChangeParent(const QString& NewParentID) { ParentID = NewParentID; }
};

class TNoteCollection : public core::TypedCollection<TNote> {
public:
    QString className() const override { return QStringLiteral("TNoteCollection"); }

    QString CollectionDir; // the notebook folder with its trailing separator
    bool HoldsIndex = false; // the notes of a notebook's index (not a copy such as the found notes)

    // A new note with its identifier set (also on its tag collection).
    TNote* AddNote(const QString& ID, const QString& ParentID, const QString& Caption);
    // Replaces this collection's notes with 'other's (the items move over).
    void takeNotesFrom(TNoteCollection& other);
    // Frees the note at that position. In a notebook's own notes the notebook does it, so that its
    // hierarchy and its views follow (a script's NoteCollection.Delete).
    void Delete(int index) override;

private:
    friend class TNoteBook;
    TNoteBook* m_notebook = nullptr; // the notebook whose notes these are (it owns this collection)
};
