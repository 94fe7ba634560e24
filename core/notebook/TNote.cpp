// One note and the notes of a notebook; a note writes its own element of the index file.
#include "core/notebook/TNote.h"

#include "core/DateText.h"
#include "core/notebook/IndexFile.h"
#include "core/notebook/TNoteBook.h"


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

void TNote::ChangeParent(const QString& NewParentID)
{
    auto* notes = dynamic_cast<TNoteCollection*>(collection());
    if (notes && notes->m_notebook)
        notes->m_notebook->changeParentOf(*this, NewParentID);
    else
        ParentID = NewParentID;
}

TNote* TNoteCollection::addNote(const QString& ID, const QString& ParentID, const QString& Caption)
{
    TNote* note = Add();
    note->ID = ID;
    note->ParentID = ParentID;
    note->Caption = Caption;
    note->TagCollection.ID = ID;
    return note;
}

core::ObjectRef<TNote> TNoteCollection::AddNote(const QString& ID, const QString& ParentID, const QString& Caption)
{
    TNote* note = addNote(ID, ParentID, Caption);
    if (m_notebook)
        m_notebook->placeNewNote(*note);
    return core::ObjectRef<TNote>(note);
}

void TNoteCollection::takeNotesFrom(TNoteCollection& other)
{
    Clear();
    // Taken from the back (cheap), put in again in their order.
    std::vector<std::unique_ptr<core::CollectionItem>> items;
    items.reserve(static_cast<size_t>(other.Count()));
    while (other.Count() > 0)
        items.push_back(other.takeItem(other.Count() - 1));
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        insertItem(std::move(*it));
}

void TNoteCollection::Delete(int index)
{
    if (m_notebook)
        m_notebook->deleteFromCollection(index);
    else
        Collection::Delete(index);
}
