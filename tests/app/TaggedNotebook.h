// A packed notebook whose notes carry tags, made by the core library, for the tags tests.
#pragma once

#include "tests/app/WorkspaceFixture.h"

namespace workspace_fixture {

struct TaggedNote {
    QString id;
    QString parent;
    QString caption;
    QList<TagSpec> tags;
    QString password; // locks the note when not empty
};

// Makes the packed notebook 'name' in 'userFolder'; every note gets a body with its caption.
inline void makeTaggedNotebook(const QString& userFolder, const QString& name, const QList<TaggedNote>& notes)
{
    QList<NoteSpec> specs;
    for (const TaggedNote& n : notes)
        specs.append(NoteSpec{n.id, n.parent, n.caption, n.caption.toUtf8(), n.password, {}, n.tags});
    makeNotebook(userFolder, name, specs);
}

} // namespace workspace_fixture
