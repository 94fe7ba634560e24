// Tags of a note: a name with a value, handed down to child notes with their default value.
#pragma once

#include "core/Object.h"

#include <QString>

class TNote;

class TTag : public core::CollectionItem {
public:
    QString className() const override { return QStringLiteral("TTag"); }

    QString TagName;      // compared without regard to letter case
    QString NoteId;       // the owning note's identifier
    QString DefaultValue; // the value a note receiving this tag by hand-down starts with
    QString Value;        // this note's value

    // The fields as scripts set them: the note's notebook tells its views when the note is one
    // they show (the tags grid shows the values of the selected note).
    void SetTagName(const QString& name) { change(&TTag::TagName, name); }
    void SetDefaultValue(const QString& value) { change(&TTag::DefaultValue, value); }
    void SetValue(const QString& value) { change(&TTag::Value, value); }

private:
    void change(QString TTag::*field, const QString& value);
};

class TTagCollection : public core::TypedCollection<TTag> {
public:
    QString className() const override { return QStringLiteral("TTagCollection"); }

    QString ID; // the owning note's identifier

    // The first tag whose name matches (letter case ignored), or null.
    TTag* GetTag(const QString& TagName) const;
    bool TagExists(const QString& TagName) const { return GetTag(TagName) != nullptr; }

    // Merges the source's tags into this collection: a tag both have takes the
    // source's default value and keeps its own value and spelling; a tag only the
    // source has is added with the source's default value as its value.
    void Assign(const TTagCollection& Source);

    // Adds a tag with the given fields; NoteId is this collection's ID.
    TTag* AddTag(const QString& TagName, const QString& Value, const QString& DefaultValue);

    // Frees the tag at that position; the note's notebook tells its views (a script's Delete).
    void Delete(int index) override;
    // The note's notebook tells its views that the tags changed (after a script's Assign).
    void announceChange() const;

private:
    friend class TNote;
    TNote* m_note = nullptr; // the note whose tags these are, null for a loose collection
};

namespace core::notebook {
// True when two tag names are the same after upper-casing both in the user's locale.
bool sameTagName(const QString& a, const QString& b);
} // namespace core::notebook
