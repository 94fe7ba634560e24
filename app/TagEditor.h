// The Tag Editor dialog: creates tags on a note and sets their default values, for the note
// alone or handed down to every note below it.
#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class TNoteBook;
class ValueListGrid;

// The controls' object names are the form's: "ToolBar1" with "ToolButton1" (Insert) and "ToolButton2"
// (Delete, hidden), the grid "Tags", "CheckBox1" (Process current node only), "Button1" (OK) and
// "Button2" (Cancel).
class TagEditorDialog : public QDialog {
    Q_OBJECT
public:
    explicit TagEditorDialog(QWidget* parent = nullptr);

    void SetNoteID(const QString& NoteID) { m_noteId = NoteID; }
    void SetNotebook(TNoteBook* Notebook) { m_notebook = Notebook; }
    // Fills the grid with the note's tags and their default values.
    void LoadTags();
    // Creates and updates the note's tags from the grid, hands them down unless "Process current
    // node only" is ticked, and writes the notebook's index.
    void StoreTags();

private:
    // Appends an empty row and puts the focus on the grid.
    void insertTagRow();

    ValueListGrid* m_tagsGrid = nullptr;
    QCheckBox* m_currentOnlyCheck = nullptr;
    QString m_noteId;
    TNoteBook* m_notebook = nullptr; // not owned
};
