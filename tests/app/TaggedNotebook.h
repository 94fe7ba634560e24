// A packed notebook whose notes carry tags, made by the core library, for the tags tests.
#pragma once

#include "tests/app/WorkspaceFixture.h"

namespace workspace_fixture {

struct TagSpec {
    QString name, value, def;
};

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
    Managers m;
    TNoteBook nb;
    nb.HashManager = &m.hash;
    nb.CryptManager = &m.cipher;
    nb.NewNotebook(userFolder + QLatin1Char('/') + name + QLatin1Char('/') + name + QStringLiteral(".ntb"));
    for (const TaggedNote& spec : notes) {
        TNote* note = nb.NoteCollection()->AddNote(spec.id, spec.parent, spec.caption);
        for (const TagSpec& t : spec.tags)
            note->TagCollection.AddTag(t.name, t.value, t.def);
        testing_support::writeFile(nb.GetFilePath(spec.id), rtfOf(spec.caption.toUtf8()));
    }
    for (const TaggedNote& spec : notes)
        if (!spec.password.isEmpty())
            nb.EncryptNote(spec.id, spec.password);
    nb.Save(true);
}

} // namespace workspace_fixture
