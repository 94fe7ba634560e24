// A generated notebook for the benchmarks: many notes with RTF bodies in a tree a few levels deep.
#pragma once

#include "core/Helpers.h"
#include "core/notebook/TNoteBook.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <QTime>

namespace bench_support {

// Makes the notebook at ntbPath (its folder is made) with that many notes, each with an RTF body of about
// bodyBytes of paragraphs with some bold, a date and a tag; every tenth note starts again at the root, the
// others go one level below the note before. Saves it packed, as a closed notebook is. The notes'
// identifiers in the order they were made.
inline QStringList makeNotebook(const QString& ntbPath, int notes, int bodyBytes)
{
    TNoteBook nb;
    nb.NewNotebook(ntbPath);
    QByteArray filler;
    for (int i = 0; filler.size() < bodyBytes; ++i)
        filler += "\\par Line " + QByteArray::number(i) + " of a note with some words in it, \\b bold\\b0  and plain. ";
    QStringList ids;
    QString parent = QStringLiteral("0");
    for (int i = 0; i < notes; ++i) {
        if (i % 10 == 0)
            parent = QStringLiteral("0");
        const core::ObjectRef<TNote> note =
            nb.NoteCollection()->AddNote(GetGUID(), parent, QStringLiteral("Note number %1").arg(i));
        note->CreationTime = QDateTime(QDate(2026, 1 + i % 12, 1 + i % 28), QTime(i % 24, i % 60, i % 60));
        note->TagCollection.AddTag(QStringLiteral("Status"), QStringLiteral("open"), QStringLiteral("new"));
        QFile body(nb.GetFilePath(note->ID));
        body.open(QIODevice::WriteOnly);
        body.write(
            "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Note " + QByteArray::number(i) + filler + "}");
        ids << note->ID;
        parent = note->ID;
    }
    nb.Save(true);
    return ids;
}

} // namespace bench_support
