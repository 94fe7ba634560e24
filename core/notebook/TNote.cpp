// One note and the notes of a notebook; a note writes its own element of the index file.
#include "core/notebook/TNote.h"

#include "core/DateText.h"
#include "core/notebook/IndexFile.h"

#include <QXmlStreamWriter>

void TNote::Save(QXmlStreamWriter& w) const
{
    using core::notebook::xmlText;
    w.writeStartElement(QStringLiteral("Note"));
    w.writeAttribute(QStringLiteral("ID"), xmlText(ID));
    w.writeAttribute(QStringLiteral("ParentID"), xmlText(ParentID));
    w.writeAttribute(QStringLiteral("Locked"), Locked ? QStringLiteral("True") : QStringLiteral("False"));
    w.writeAttribute(QStringLiteral("Caption"), xmlText(Caption));
    w.writeAttribute(QStringLiteral("Created"),
                     core::dateTimeToText(CreationTime.isValid() ? CreationTime : core::zeroDateTime()));
    if (!PasswordHash.isEmpty())
        w.writeAttribute(QStringLiteral("PasswordHash"), xmlText(PasswordHash));

    w.writeStartElement(QStringLiteral("Tags"));
    for (int i = 0; i < TagCollection.Count(); ++i) {
        const TTag* tag = TagCollection.at(i);
        w.writeStartElement(QStringLiteral("Tag"));
        w.writeAttribute(QStringLiteral("TagName"), xmlText(tag->TagName));
        w.writeAttribute(QStringLiteral("TagValue"), xmlText(tag->Value));
        w.writeAttribute(QStringLiteral("DefValue"), xmlText(tag->DefaultValue));
        w.writeEndElement();
    }
    w.writeEndElement();

    w.writeStartElement(QStringLiteral("Links"));
    for (int i = 0; i < LinkCollection.Count(); ++i) {
        const TLink* link = LinkCollection.at(i);
        w.writeStartElement(QStringLiteral("Link"));
        w.writeAttribute(QStringLiteral("ChildId"), xmlText(link->ChildId));
        w.writeAttribute(QStringLiteral("Comment"), xmlText(link->Comment));
        w.writeAttribute(QStringLiteral("ParentId"), xmlText(ID));
        w.writeEndElement();
    }
    w.writeEndElement();

    w.writeEndElement();
}

TNote* TNoteCollection::AddNote(const QString& ID, const QString& ParentID, const QString& Caption)
{
    TNote* note = Add();
    note->ID = ID;
    note->ParentID = ParentID;
    note->Caption = Caption;
    note->TagCollection.ID = ID;
    return note;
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
