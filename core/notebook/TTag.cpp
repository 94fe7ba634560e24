// Tags of a note and the merge that hands tags down.
#include "core/notebook/TTag.h"

#include <QLocale>

namespace core::notebook {

bool sameTagName(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    const QLocale locale;
    return locale.toUpper(a) == locale.toUpper(b);
}

} // namespace core::notebook

TTag* TTagCollection::GetTag(const QString& TagName) const
{
    for (int i = 0; i < Count(); ++i) {
        TTag* tag = at(i);
        if (core::notebook::sameTagName(tag->TagName, TagName))
            return tag;
    }
    return nullptr;
}

void TTagCollection::Assign(const TTagCollection& Source)
{
    if (&Source == this)
        return;
    for (int i = 0; i < Source.Count(); ++i) {
        const TTag* src = Source.at(i);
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
    tag->NoteId = ID;
    tag->Value = Value;
    tag->DefaultValue = DefaultValue;
    return tag;
}
