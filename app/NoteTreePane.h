// The note tree of the notes workspace: the open notebook's notes in a tree view, its context menu,
// renaming in place, moving a note onto another by dragging it, and a node's children sorted when it opens.
#pragma once

#include "core/Object.h"

#include <QIcon>
#include <QList>
#include <QWidget>

#include <functional>

class QAction;
class QMenu;
class QTreeView;
class TNoteBook;
namespace widgets {
class NoteTreeModel;
}

// The view's object name is "Tree", its context menu's "PopupMenu3"; the menu's items are "mnuAddChildNote",
// "mnuRename", "mnuAddLink", "mnuDelete", "mnuTagEditor", "mnuLock" and "mnuAddReminder" (the window
// connects the link, tag editor and reminder items).
class NoteTreePane : public QWidget {
    Q_OBJECT
public:
    // 'notebookReady' tells whether the open notebook has been read (or made), so that notes may be added.
    explicit NoteTreePane(std::function<bool()> notebookReady, QWidget* parent = nullptr);
    ~NoteTreePane() override;

    // Shows the notebook (made after the pane) with these node images, by TNodeImage.
    void setNotebook(TNoteBook* notebook, const QList<QIcon>& images);
    // The view scripts know as "Tree".
    QTreeView* view() const { return m_tree; }
    widgets::NoteTreeModel* model() const { return m_model; }
    // True when a drag came from this tree.
    bool isOwnDrag(const QObject* source) const;
    // Puts the action into the context menu before the item named 'before' (at the end when none is).
    void addMenuAction(QAction* action, const QString& before);

    // The selected note, empty when none.
    QString selectedNoteId() const;
    // Makes the note the selected one; false when the tree has no such note.
    bool selectNote(const QString& id);
    // True when the note is locked (for the root also when the notebook is).
    bool isNoteLocked(const QString& id) const;

    // ----- commands (menus, tool bar, keys)
    // Adds a note under the selected one, asking for its name.
    void addChildNote();
    // Renames the selected note (not the root), asking for the name.
    void renameSelectedNote();
    // Deletes the selected note with the notes below it, after asking; a locked note is refused.
    void deleteSelectedNote();
    // Lock and Unlock, asking first when the note is in that state already; then the lock dialog.
    // What the dialog gave goes to lockRequested or unlockRequested.
    void lockSelectedNote();
    void unlockSelectedNote();
    // Moves the note under 'targetId' when that keeps every note reachable, writes the index and selects
    // it; false when it stays where it was.
    bool moveNote(const QString& id, const QString& targetId);
    // Prepares the context menu for the selected note: Lock or Unlock, Tag Editor.
    void prepareMenu();
    // Orders the note's children by caption when they are not (the notebook keeps its own order).
    void sortChildren(const QString& id);
    // Expands the root and the selected note's parents and scrolls the note into view, at once when
    // the tree can be seen, otherwise once it is shown.
    void revealSelectedNote();

signals:
    // The selection moved to this note (empty: none).
    void noteSelected(const QString& id);
    // The selected note was clicked again.
    void noteClicked(const QString& id);
    // The editor must let go of its note: the tree's notes are about to be deleted.
    void notesAboutToChange();
    // The lock dialog was answered for the note.
    void lockRequested(const QString& id, const QString& password, bool recursive);
    void unlockRequested(const QString& id, const QString& password, bool recursive);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createMenu();
    void lockCommand(bool lockButton);
    void revealNow();
    // Tells the window which note is selected now (unless the tree's events are held).
    void announceSelectedNote();

    std::function<bool()> m_notebookReady;
    core::ObjectRef<TNoteBook> m_notebook;
    QTreeView* m_tree = nullptr;
    widgets::NoteTreeModel* m_model = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_lockAction = nullptr;
    QAction* m_tagEditorAction = nullptr;
    QString m_selectedAtPress; // the selected note when the mouse went down on the tree
    QString m_draggedNote;     // the note of the drag that started in the tree
    bool m_eventsHeld = false; // the tree's own changes tell nobody
    bool m_revealPending = false;
};
