// The lists of notes found by the search and by the tag filter: one "Caption" column, whole rows,
// the caption under the mouse underlined as a link; each row carries its note's identifier.
#pragma once

#include <QList>
#include <QString>

class QIcon;
class QTreeWidget;
class QWidget;
struct NoteHeading;

namespace hitlist {

QTreeWidget* create(QWidget* parent, const QString& objectName);
// The picture beside each row: a note's in the note tree.
QIcon noteIcon();
// Replaces the rows with the notes' captions.
void fill(QTreeWidget* list, const QList<NoteHeading>& notes, const QIcon& icon);
// The identifier of the selected row's note; empty when no row is selected.
QString selectedId(const QTreeWidget* list);

} // namespace hitlist
