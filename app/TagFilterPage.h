// The Tag Filter page beside the note tree: rows of tag names and conditions, the notes whose tags hold
// them, and the filters saved as ".filter" files in the folder "Filters" beside the program.
#pragma once

#include <QWidget>

#include <functional>

class QComboBox;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolBar;
class QToolButton;
class QTreeWidget;
class TNoteBook;
class ValueListGrid;

class TagFilterPage : public QWidget {
    Q_OBJECT
public:
    // 'noteBook' gives the open notebook, null when none is open.
    explicit TagFilterPage(std::function<TNoteBook*()> noteBook, QWidget* parent = nullptr);

    // The folder of the saved filters.
    static QString filtersFolder();

    // Offers the tag names of the open notebook's notes as they are now (the page is being shown).
    void refreshTagNames();
    // Adds a row for the tag name chosen in the box; the same name twice only where the rows
    // combine with OR.
    void addTag();
    // Removes every row.
    void clearFilter();
    // Lists the notes whose tags hold the rows, combined as the condition box says.
    void filter();
    // Asks for the note of the selected row to be opened.
    void openSelectedNote();
    // Asks for a file name in the filters folder and writes the rows to it.
    void saveFilter();
    // Writes the rows to a filter file; nothing when the program's folder has gone.
    void saveFilterTo(const QString& path);
    // Lists the saved filters in the save button's menu, each loading its file.
    void fillFiltersMenu();
    // Puts the filter file's rows into the grid in place of the rows there.
    void loadFilter(const QString& path);

signals:
    // The user chose the listed note.
    void noteChosen(const QString& noteId);
    // A filter file could not be written; the text says which and why.
    void notSaved(const QString& text);

private:
    std::function<TNoteBook*()> m_noteBook;
    QToolBar* m_toolBar = nullptr;
    QComboBox* m_tagBox = nullptr;
    QToolButton* m_addTagButton = nullptr;
    QToolButton* m_saveButton = nullptr;
    QToolButton* m_clearButton = nullptr;
    QMenu* m_filtersMenu = nullptr;
    ValueListGrid* m_rows = nullptr;
    QWidget* m_conditionPanel = nullptr;
    QComboBox* m_conditionBox = nullptr;
    QPushButton* m_filterButton = nullptr;
    QTreeWidget* m_noteList = nullptr;
    QProgressBar* m_progress = nullptr;
    bool m_listEventsHeld = false; // filling the list opens no note
};
