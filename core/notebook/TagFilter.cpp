// The tag filter and its files.
#include "core/notebook/TagFilter.h"

#include "core/CodePage.h"
#include "core/notebook/TNote.h"

#include <QLocale>
#include <QStringList>

namespace core::notebook {

QList<NoteHeading> filterNotes(const TNoteCollection& notes, const QList<TagFilterRow>& rows, TagFilterMode mode,
                               const std::function<void(int)>& progress)
{
    const QLocale locale;
    QList<QString> conditions; // upper-cased once
    for (const TagFilterRow& row : rows)
        conditions << locale.toUpper(row.Condition);

    QList<NoteHeading> listed;
    for (int i = 0; i < notes.Count(); ++i) {
        const TNote* note = NoteAccess::at(notes, i);
        bool allHold = true;
        bool list = false;
        // The loop ends once 'list' is set: in Or and TagExists a note is listed at its first
        // qualifying row, while And sets 'list' only after every row was checked.
        for (int r = 0; r < rows.size() && !list; ++r) {
            const TagFilterRow& row = rows.at(r);
            // An empty tag name skips the lookup and counts as a missing tag, so that row fails.
            const TTag* tag = row.TagName.isEmpty() ? nullptr : note->TagCollection.GetTag(row.TagName);
            if (!tag) {
                allHold = false;
                continue;
            }
            // TagExists ignores conditions: any row whose tag the note has lists it.
            if (mode == TagFilterMode::TagExists) {
                list = true;
                continue;
            }
            // Condition "urg" against value "Urgent": "URGENT" contains "URG", so the row holds;
            // an empty condition never holds.
            const bool holds = !row.Condition.isEmpty() && locale.toUpper(tag->Value).contains(conditions.at(r));
            if (!holds)
                allHold = false;
            else if (mode == TagFilterMode::Or)
                list = true;
        }
        // With no rows allHold stays true, so the isEmpty test keeps And from listing every note.
        if (mode == TagFilterMode::And && allHold && !rows.isEmpty())
            list = true;
        if (list)
            listed.append({note->ID, note->Caption});
        // Progress gets every note's position, listed or not.
        if (progress)
            progress(i);
    }
    return listed;
}

QByteArray filterFileBytes(const QList<TagFilterRow>& rows)
{
    QString text;
    for (const TagFilterRow& row : rows) {
        const QString line = row.TagName + QLatin1Char(',') + row.Condition;
        // Trimming reduces the line to a lone comma only when both the tag name and the condition
        // are empty or white space, so only such rows are left out.
        if (line.trimmed() == QLatin1String(","))
            continue;
        text += line + QStringLiteral("\r\n");
    }
    // toUtf8 writes plain UTF-8 with no byte-order mark.
    return text.toUtf8();
}

QList<TagFilterRow> parseFilterFile(const QByteArray& bytes)
{
    QList<TagFilterRow> rows;
    QString text = core::decodeFileText(bytes);
    // CR LF is replaced before lone CR; the other order would turn each CR LF into two line breaks
    // and leave empty lines.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // Drops the empty piece after a final line ending; other empty lines have no comma and are
    // skipped below.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (const QString& line : lines) {
        const int comma = line.indexOf(QLatin1Char(','));
        if (comma < 0)
            continue;
        // Only the first comma splits: "a,b,c" gives tag "a" and condition "b,c", so a condition
        // may hold commas but a tag name cannot.
        rows.append({line.left(comma), line.mid(comma + 1)});
    }
    return rows;
}

} // namespace core::notebook
