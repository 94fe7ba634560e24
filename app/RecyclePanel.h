// The recycle bin under the note tree: the image notes are dropped on, the button that shows the
// recycled notes in place of the note tree, their tree and its menu (restore, delete, delete all).
#pragma once

#include <QIcon>
#include <QList>
#include <QWidget>

#include <functional>

class QMenu;
class QToolButton;
class QTreeView;
class RecycleImage;
class TNoteBook;

namespace widgets {
class NoteTreeModel;
}

class RecyclePanel : public QWidget {
    Q_OBJECT
public:
    // What the panel reads of the window.
    struct Links {
        std::function<TNoteBook*()> recycle;  // the recycle notebook, null before it is made
        std::function<TNoteBook*()> noteBook; // the open notebook, null while it cannot take a note
        std::function<bool(QObject* source)> isNoteTree; // notes are dropped from the note tree only
        std::function<QString()> selectedNoteId;         // the note tree's selected note
        // Runs a change of the notebooks with the editor's note written and released first.
        std::function<void(const std::function<void()>& change)> changingNotes;
    };

    explicit RecyclePanel(Links links, QWidget* parent = nullptr);

    // Shows the recycle notebook in the recycle tree, which follows it from now on.
    void showNotebook(TNoteBook* recycle, const QList<QIcon>& images);
    // The recycle tree and its model (null before a notebook is shown).
    QTreeView* recycleTree() const { return m_tree; }
    widgets::NoteTreeModel* recycleModel() const { return m_model; }

    bool recycledNotesShown() const;
    // Shows the recycled notes in place of the note tree, or hides them again.
    void toggleRecycledNotes();
    void hideRecycledNotes();
    // The recycled note selected in the recycle tree (the recycle root too); empty when none.
    QString selectedRecycledId() const;

    // A note dragged from 'source' was dropped on the image: the tree's selected note moves to the
    // recycle bin (only a note from the note tree, without children, not locked, not the root).
    void noteDropped(QObject* source);
    // Moves the note to the recycle bin; false (and the user told why) when it stays where it was.
    bool moveToRecycle(const QString& noteId);
    // Restores the selected recycled note under the open notebook's root, hides the recycled notes
    // and asks for the restored note to be opened.
    void restoreSelected();
    // Deletes the selected recycled note, or all of them, for good once the user confirms; the
    // recycle index is written at once.
    void deleteSelected();
    void deleteAll();

signals:
    // The recycled notes were shown (the note tree is to hide) or hidden again.
    void recycledNotesShownChanged(bool shown);
    // The editor is to show the note tree's selected note again (the user hid the recycled notes, a
    // note was moved to the bin, a restore failed).
    void treeNoteWanted();
    // The user clicked the recycled note (or the recycle root, or nothing: empty).
    void recycledNoteChosen(const QString& recycledId);
    // Recycled notes are about to be deleted: a view of one of them must go first.
    void aboutToDeleteRecycled();
    // A recycled note was restored into the open notebook under this identifier.
    void restored(const QString& noteId);

private:
    Links m_links;
    QWidget* m_strip = nullptr; // the image and the button
    RecycleImage* m_image = nullptr;
    QToolButton* m_showButton = nullptr;
    QTreeView* m_tree = nullptr;
    widgets::NoteTreeModel* m_model = nullptr;
    QMenu* m_menu = nullptr;
};
