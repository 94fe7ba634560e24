// The text search's work on a fixed list of notes, so that it can run on any thread: the main
// window runs it on a worker thread, scripts through TNoteBook::FindText on their own.
#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <vector>

class TNoteBook;

namespace core::notebook {

// What the search needs of one note; taken from the notebook before the search starts.
struct SearchNote {
    QString id;
    QString caption;
    QString bodyPath; // empty: the note cannot have a body file
};

std::vector<SearchNote> searchList(const TNoteBook& notebook);

// Progress and stopping, shared with the thread that watches the search.
struct SearchControl {
    std::atomic<bool> cancelled {false};
    std::atomic<int> position {-1}; // the last note with a body file that was searched
};

// Called on the searching thread before each note with a body file is read; tests set it to hold
// a search at a note. Set it only while no search runs.
using SearchNoteHook = std::function<void(const SearchControl& control, int position)>;
void setSearchNoteHook(SearchNoteHook hook);

// The positions in 'notes' of every note whose body text (as the search sees it) or caption
// contains the text, letter case ignored, or with 'useWild' matches it whole as a wildcard
// pattern. A note without a body file is passed over, its caption too; a body file that cannot be
// read is named in 'problems' and only its caption is tested. Stops early, with what it found so
// far, when 'control' is cancelled.
std::vector<int> searchNotes(const std::vector<SearchNote>& notes, const QString& text, bool useWild,
                             SearchControl* control, QStringList* problems);

} // namespace core::notebook
