// What a notebook tells the views of its tree: every change of the hierarchy, bracketed as a
// view model needs it (the "about to" signal comes while the hierarchy is still as it was).
#pragma once

#include <QObject>
#include <QString>

class NoteTreeEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // The whole hierarchy is about to be rebuilt or emptied (load, close), and has been.
    void aboutToReset();
    void reset();
    // A note is about to take position 'row' among the children of 'parentId', and has.
    void aboutToAdd(const QString& parentId, int row);
    void added(const QString& id);
    // A note without children is about to leave its parent, and has left it (from 'row').
    void aboutToRemove(const QString& id);
    void removed(const QString& id, const QString& parentId, int row);
    // A note with its subtree is about to move under another parent at 'row', and has.
    void aboutToMove(const QString& id, const QString& newParentId, int row);
    void moved(const QString& id, const QString& oldParentId, int oldRow);
    // What a view shows of the note changed: its caption, its lock, its tags, whether it has children.
    void changed(const QString& id);
    // The note's caption changed (told after changed): views that keep its siblings in caption
    // order sort them again.
    void renamed(const QString& id);
    // The notebook asks its views to make the note the selected one.
    void currentRequested(const QString& id);
};

// The images a view shows for a note of the tree, as indexes into the notes' image list.
enum TNodeImage {
    niParent = 0,         // a note with children
    niParentSelected = 1, // a note with children, selected
    niLeaf = 2,           // a note without children
    niRoot = 3,           // the notebook
    niLocked = 4,         // a locked note or the root of a locked notebook
};
