// Tags of a note and the merge that hands tags down.
#include "core/notebook/TTag.h"

#include "core/notebook/TNote.h"

#include <QLocale>

namespace core::notebook {

// Equal texts return at once; only differing texts pay for upper-casing both in the locale.
bool sameTagName(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    const QLocale locale;
    // Uses the default QLocale, so "priority" and "PRIORITY" match, while other spellings match
    // only where the locale's upper case makes them equal.
    return locale.toUpper(a) == locale.toUpper(b);
}

} // namespace core::notebook

TTag* TTagCollection::GetTag(const QString& TagName) const
{
    for (int i = 0; i < Count(); ++i) {
        TTag* tag = at(i);
        // The first match wins, so in a collection holding "Tag" and "TAG" the earlier one is
        // always returned.
        if (core::notebook::sameTagName(tag->TagName, TagName))
            return tag;
    }
    return nullptr;
}

void TTagCollection::Assign(const TTagCollection& Source)
{
    // Assigning a collection to itself returns before the loop, leaving every tag as it was.
    if (&Source == this)
        return;
    for (int i = 0; i < Source.Count(); ++i) {
        const TTag* src = Source.at(i);
        // Lookup ignores case: a source "Priority" updates an own "PRIORITY", which keeps its
        // spelling and Value and takes only the default.
        if (TTag* own = GetTag(src->TagName))
            own->DefaultValue = src->DefaultValue;
        else
            AddTag(src->TagName, src->DefaultValue, src->DefaultValue);
    }
}

TTag* TTagCollection::AddTag(const QString& TagName, const QString& Value, const QString& DefaultValue)
{
    TTag* tag = Add();
    tag->TagName = TagName;
    // NoteId is copied from ID when the tag is added; changing ID later leaves existing tags'
    // NoteId as it was.
    tag->NoteId = ID;
    tag->Value = Value;
    tag->DefaultValue = DefaultValue;
    return tag;
}

void TTagCollection::Delete(int index)
{
    // The base removes the tag first, so views told afterwards already see the shorter list.
    core::TypedCollection<TTag>::Delete(index);
    announceChange();
}

void TTagCollection::announceChange() const
{
    // A loose collection has no note and tells nobody.
    if (m_note)
        m_note->tagsChanged();
}

void TTag::change(QString TTag::*field, const QString& value)
{
    // Setting an equal value returns before announcing, so views are not refreshed when nothing
    // changed.
    if (this->*field == value)
        return;
    this->*field = value;
    // Only a tag held in a TTagCollection announces; when collection() yields another type or
    // null, dynamic_cast gives null and the value is just stored.
    if (auto* tags = dynamic_cast<TTagCollection*>(collection()))
        tags->announceChange();
}
