// The Search page beside the note tree: the text to find, the notes holding it listed by caption, and
// the search's progress; the search runs on a worker thread while the window answers.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class TNoteBook;
namespace core::notebook {
struct SearchNote;
}

class SearchPage : public QWidget {
    Q_OBJECT
public:
    // 'noteBook' gives the open notebook, null when none is open.
    explicit SearchPage(std::function<TNoteBook*()> noteBook, QWidget* parent = nullptr);
    ~SearchPage() override;

    // Searches the open notebook for the text in the box, as typed; the hits are listed when the search
    // is done. A search still running is cancelled first. An empty box keeps the hits listed.
    void find();
    // Puts the text into the box and searches for it.
    void find(const QString& text);
    // The Find command: asks for the text and searches for it; false when the question was cancelled
    // or answered with blanks (the box and the hits stay as they were).
    bool askAndFind();
    // Stops a running search (its hits are not listed); with 'wait', returns once it has stopped.
    void cancel(bool wait = false);
    bool isSearching() const { return m_run != nullptr; }
    // Asks for the note of the selected hit to be opened (a click, and every move of the selection).
    void openSelectedHit();

signals:
    // The user chose the hit of this note.
    void noteChosen(const QString& noteId);

private:
    struct Run;
    // Lists the hits of the finished search (positions in 'notes').
    void showHits(const std::vector<core::notebook::SearchNote>& notes, const std::vector<int>& hits);
    // Empties the hit list without opening anything.
    void clearHits();

    std::function<TNoteBook*()> m_noteBook;
    QWidget* m_findPanel = nullptr;
    QLabel* m_findLabel = nullptr;
    QLineEdit* m_findEdit = nullptr;
    QPushButton* m_findButton = nullptr;
    QCheckBox* m_wildcardBox = nullptr;
    QTreeWidget* m_hitList = nullptr;
    QProgressBar* m_progress = nullptr;
    bool m_hitEventsHeld = false; // the list is being refilled: its changes open nothing
    std::shared_ptr<Run> m_run;   // the search running on its worker thread
};
