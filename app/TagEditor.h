// The Tag Editor dialog: creates tags on a note and sets their default values, for the note
// alone or handed down to every note below it.
#pragma once

#include <QDialog>
#include <QString>

class QAction;
class QCheckBox;
class QPushButton;
class QToolBar;
class TNoteBook;
class ValueListGrid;

class TfrmTagEditor : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTagEditor(QWidget* parent = nullptr);

    void SetNoteID(const QString& NoteID) { m_noteId = NoteID; }
    void SetNotebook(TNoteBook* Notebook) { m_notebook = Notebook; }
    // Fills the grid with the note's tags and their default values.
    void LoadTags();
    // Creates and updates the note's tags from the grid, hands them down unless "Process current
    // node only" is ticked, and writes the notebook's index.
    void StoreTags();
    // Appends an empty row.
    void ToolButton1Click();

    QToolBar* ToolBar1 = nullptr;
    QAction* ToolButton1 = nullptr;
    QAction* ToolButton2 = nullptr;
    ValueListGrid* Tags = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

private:
    QString m_noteId;
    TNoteBook* m_notebook = nullptr; // not owned
};
