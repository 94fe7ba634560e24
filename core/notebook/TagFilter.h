// The tag filter: which notes of a notebook have tags that satisfy a list of (tag name,
// condition) rows, and the ".filter" files the rows are saved in.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class TNoteCollection;
struct NoteHeading;

namespace core::notebook {

struct TagFilterRow {
    QString TagName;
    QString Condition;
    bool operator==(const TagFilterRow&) const = default;
};

// How the rows combine: every row holds (AND), one row holds (OR), or the note has one of the
// rows' tags whatever the conditions (TAG EXISTS).
enum class TagFilterMode { And = 0, Or = 1, TagExists = 2 };

// The notes, in collection order, whose tags satisfy the rows. A row holds when the note has the
// tag (letter case ignored) and the condition, not empty, occurs in the tag's value (letter case
// ignored); a row without a tag name never holds. 'progress' is told the position of each note.
QList<NoteHeading> filterNotes(const TNoteCollection& notes, const QList<TagFilterRow>& rows, TagFilterMode mode,
                               const std::function<void(int)>& progress = {});

// The bytes of a filter file: one line per row, the tag name, a comma, the condition, each line
// ending in CR LF; a row with neither a tag name nor a condition is left out.
QByteArray filterFileBytes(const QList<TagFilterRow>& rows);
// The rows of a filter file: a line without a comma is skipped; the tag name ends at the first comma.
QList<TagFilterRow> parseFilterFile(const QByteArray& bytes);

} // namespace core::notebook
