// Tags of a note: a name with a value, handed down to child notes with their default value.
#pragma once

#include "core/Object.h"

#include <QString>

class TTag : public core::CollectionItem {
public:
    QString className() const override { return QStringLiteral("TTag"); }

    QString TagName;      // compared without regard to letter case
    QString NoteId;       // the owning note's identifier
    QString DefaultValue; // the value a note receiving this tag by hand-down starts with
    QString Value;        // this note's value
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
};

namespace core::notebook {
// True when two tag names are the same after upper-casing both in the user's locale.
bool sameTagName(const QString& a, const QString& b);
} // namespace core::notebook
