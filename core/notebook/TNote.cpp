// One note and the notes of a notebook; a note writes its own element of the index file.
#include "core/notebook/TNote.h"

#include "core/DateText.h"
#include "core/notebook/IndexFile.h"
#include "core/notebook/TNoteBook.h"


// Writes the note's element of the index file: the password hash only when there is one, an
// invalid creation time as the zero date, and empty tag or link lists as self-closing elements.
void TNote::Save(QByteArray& out, const core::DateTimeWriter& dates) const
{
    using core::notebook::appendAttribute;
    using core::notebook::appendXmlAttribute;
    using core::notebook::xmlText;
    out += "    <Note";
    appendXmlAttribute(out, "ID", ID);
    appendXmlAttribute(out, "ParentID", ParentID);
    out += Locked ? " Locked=\"True\"" : " Locked=\"False\"";
    appendXmlAttribute(out, "Caption", Caption);
    appendAttribute(out, "Created", dates.write(CreationTime.isValid() ? CreationTime : core::zeroDateTime()));
    if (!PasswordHash.isEmpty())
        appendXmlAttribute(out, "PasswordHash", PasswordHash);
    out += ">\n";

    if (TagCollection.Count() == 0) {
        out += "      <Tags/>\n";
    } else {
        out += "      <Tags>\n";
        for (int i = 0; i < TagCollection.Count(); ++i) {
            const TTag* tag = TagCollection.at(i);
            out += "        <Tag";
            appendXmlAttribute(out, "TagName", tag->TagName);
            appendXmlAttribute(out, "TagValue", tag->Value);
            appendXmlAttribute(out, "DefValue", tag->DefaultValue);
            out += "/>\n";
        }
        out += "      </Tags>\n";
    }

    if (LinkCollection.Count() == 0) {
        out += "      <Links/>\n";
    } else {
        out += "      <Links>\n";
        // Each link's ParentId is written as the owning note's identifier, escaped once here,
        // whatever the link itself holds.
        const QString owner = xmlText(ID);
        for (int i = 0; i < LinkCollection.Count(); ++i) {
            const TLink* link = LinkCollection.at(i);
            out += "        <Link";
            appendXmlAttribute(out, "ChildId", link->ChildId);
            appendXmlAttribute(out, "Comment", link->Comment);
            appendAttribute(out, "ParentId", owner);
            out += "/>\n";
        }
        out += "      </Links>\n";
    }
    out += "    </Note>\n";
}

TNoteBook* TNote::notebook() const
{
    // Null when the note is in no collection or in a list not of type TNoteCollection. The setters
    // below then only change the field, with no notebook updates.
    auto* notes = dynamic_cast<TNoteCollection*>(collection());
    return notes ? notes->m_notebook : nullptr;
}

void TNote::ChangeParent(const QString& NewParentID)
{
    if (TNoteBook* nb = notebook())
        nb->changeParentOf(*this, NewParentID);
    else
        ParentID = NewParentID;
}

void TNote::SetCaption(const QString& caption)
{
    if (TNoteBook* nb = notebook())
        nb->changeCaptionOf(*this, caption);
    else
        Caption = caption;
}

void TNote::SetLocked(bool locked)
{
    if (TNoteBook* nb = notebook())
        nb->changeLockOf(*this, locked);
    else
        Locked = locked;
}

void TNote::tagsChanged()
{
    if (TNoteBook* nb = notebook())
        nb->changeTagsOf(*this);
}

// Adds to the list only; AddNote also has the notebook place the note.
TNote* TNoteCollection::addNote(const QString& ID, const QString& ParentID, const QString& Caption)
{
    // The identifier is set before the note joins the list, whose index is keyed by it.
    auto note = std::make_unique<TNote>();
    note->ID = ID;
    note->ParentID = ParentID;
    note->Caption = Caption;
    note->TagCollection.ID = ID;
    return append(std::move(note));
}

// m_byId keys each identifier to the first note carrying it, with that note's position;
// m_sharedIds counts the further notes that repeat an identifier. 'position' is compared with
// Count() before the insert.
core::CollectionItem* TNoteCollection::insertItem(std::unique_ptr<core::CollectionItem> item, int position)
{
    const bool atEnd = position < 0 || position >= Count();
    auto* note = static_cast<TNote*>(Collection::insertItem(std::move(item), position));
    const int at = atEnd ? Count() - 1 : position;
    // An insert before the end shifts later notes, so their kept positions go stale until
    // countPositions.
    if (!atEnd)
        m_positionsStale = true;
    auto it = m_byId.find(note->ID);
    if (it == m_byId.end()) {
        m_byId.insert(note->ID, IdEntry{note, at});
        return note;
    }
    ++m_sharedIds;
    if (!atEnd) {
        // Put before the note that had the identifier first, it takes its place.
        countPositions();
        // Example: note "5" sits at 2 and another "5" is inserted at 0; the old one is recounted
        // to 3, and 0 < 3 makes the new one first.
        if (at < it->position)
            *it = IdEntry{note, at};
    }
    return note;
}

std::unique_ptr<core::CollectionItem> TNoteCollection::takeItem(int index)
{
    std::unique_ptr<core::CollectionItem> item = Collection::takeItem(index);
    // Only a removal before the end shifts notes that are still in the list.
    if (index < Count())
        m_positionsStale = true;
    const auto* note = static_cast<const TNote*>(item.get());
    auto it = m_byId.find(note->ID);
    if (it == m_byId.end())
        return item;
    if (it->note != note) {
        --m_sharedIds; // a later note of an identifier that stays
        return item;
    }
    if (m_sharedIds > 0) {
        // The next note with the identifier, if any, is the one found from now on.
        for (int i = 0; i < Count(); ++i) {
            if (at(i)->ID == note->ID) {
                *it = IdEntry{at(i), i};
                --m_sharedIds;
                return item;
            }
        }
    }
    m_byId.erase(it);
    return item;
}

void TNoteCollection::Clear()
{
    m_byId.clear();
    m_sharedIds = 0;
    m_positionsStale = false;
    Collection::Clear();
}

// Positions are recounted lazily, only when asked for and only when an insert or removal moved
// notes; entries whose note is not the first with its identifier are left alone.
void TNoteCollection::countPositions() const
{
    if (!m_positionsStale)
        return;
    for (int i = 0; i < Count(); ++i) {
        const TNote* note = at(i);
        auto it = m_byId.find(note->ID);
        if (it != m_byId.end() && it->note == note)
            it->position = i;
    }
    m_positionsStale = false;
}

TNote* TNoteCollection::noteById(const QString& ID) const
{
    auto it = m_byId.constFind(ID);
    return it == m_byId.constEnd() ? nullptr : it->note;
}

// Gives -1 for an identifier no note carries; otherwise the index of the first note with it.
int TNoteCollection::positionOfId(const QString& ID) const
{
    if (!m_byId.contains(ID))
        return -1;
    countPositions();
    return m_byId.constFind(ID)->position;
}

// Tells whether any other note carries the same identifier. A list with no repeated identifiers
// answers without scanning.
bool TNoteCollection::sharesId(const TNote& note) const
{
    auto it = m_byId.constFind(note.ID);
    if (it == m_byId.constEnd())
        return false;
    if (it->note != &note)
        return true;
    if (m_sharedIds == 0)
        return false;
    for (int i = 0; i < Count(); ++i)
        if (at(i) != &note && at(i)->ID == note.ID)
            return true;
    return false;
}

core::ObjectRef<TNote> TNoteCollection::AddNote(const QString& ID, const QString& ParentID, const QString& Caption)
{
    TNote* note = addNote(ID, ParentID, Caption);
    if (m_notebook)
        m_notebook->placeNewNote(*note);
    return core::ObjectRef<TNote>(note);
}

// Leaves 'other' empty and this list holding its notes in the same order, with the identifier
// index built again.
void TNoteCollection::takeNotesFrom(TNoteCollection& other)
{
    Clear();
    // Taken from the back (cheap), put in again in their order.
    std::vector<std::unique_ptr<core::CollectionItem>> items;
    items.reserve(static_cast<size_t>(other.Count()));
    // Taking from the back never shifts the notes that stay, so 'other' marks no positions stale.
    while (other.Count() > 0)
        items.push_back(other.takeItem(other.Count() - 1));
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        insertItem(std::move(*it));
}

// A list owned by a notebook lets the notebook do the removal; a free list just drops the item.
void TNoteCollection::Delete(int index)
{
    if (m_notebook)
        m_notebook->deleteFromCollection(index);
    else
        Collection::Delete(index);
}
