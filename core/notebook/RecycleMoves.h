// Moving a note to the recycle notebook and back, whole or not at all: its index entry and its body
// file leave one notebook only once both are in the other, and both indexes are written.
#pragma once

#include "core/Result.h"

#include <QString>

class TNoteBook;

namespace core::notebook {

// Moves a note of 'noteBook' into 'recycle', as a new note directly under the recycle root that
// keeps the caption, the body file (byte for byte) and the lock of the note; its tags, links and
// creation time stay behind. The note must be placed, not the root, without children and not
// locked. Gives the note's identifier in the recycle notebook. On failure both notebooks, in
// memory and on disk, are as they were, and the message tells the user why the note stays.
Result<QString> moveToRecycle(TNoteBook& noteBook, const QString& noteId, TNoteBook& recycle);

// Restores a recycled note into 'noteBook' as a new note directly under its root, with the same
// rule (a locked note stays locked: its body file is enciphered). Gives the restored note's identifier
// in 'noteBook'. On failure both notebooks are as they were.
Result<QString> restoreFromRecycle(TNoteBook& recycle, const QString& recycledId, TNoteBook& noteBook);

// Why moveToRecycle or restoreFromRecycle would refuse the note now, in the words they would use;
// done when it may move. Nothing changes.
Result<> checkMoveToRecycle(const TNoteBook& noteBook, const QString& noteId, const TNoteBook& recycle);
Result<> checkRestore(const TNoteBook& recycle, const QString& recycledId, const TNoteBook& noteBook);

// True when the notebook can take a note: it is open, was read, and its root is in its hierarchy.
bool canTakeNotes(const TNoteBook& noteBook);

} // namespace core::notebook
