// Links from a note to other notes.
#pragma once

#include "core/Object.h"

#include <QString>

class TLink : public core::CollectionItem {
public:
    QString className() const override { return QStringLiteral("TLink"); }

    QString ChildId;  // the note the link points to
    QString ParentId; // the note that owns the link
    QString Comment;  // the text shown for the link
};

class TLinkCollection : public core::TypedCollection<TLink> {
public:
    QString className() const override { return QStringLiteral("TLinkCollection"); }

    TLink* AddLink(const QString& ParentId, const QString& ChildId, const QString& Comment)
    {
        TLink* link = Add();
        link->ParentId = ParentId;
        link->ChildId = ChildId;
        link->Comment = Comment;
        return link;
    }
};
