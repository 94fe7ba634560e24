// What the panels of the notes workspace read from the window that owns the notebook and the tree.
#pragma once

#include <QIcon>
#include <QList>
#include <QString>

#include <functional>

class TNoteBook;

struct WorkspaceSources {
    std::function<TNoteBook*()> noteBook;  // the open notebook, null when none is open
    std::function<QString()> selectedNote; // the note selected in the note tree, empty when none
    std::function<bool()> ended;           // true once the program has ended its run: nothing more is stored
    std::function<QList<QIcon>()> treeImages; // the note tree's node images, for the trees the panels show
};
