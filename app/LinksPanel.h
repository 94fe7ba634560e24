// The links panel under the note editor: the links of the note selected in the tree, listed by their
// comments; a click opens the linked note, its menu deletes a link or adds links to picked notes.
#pragma once

#include "app/WorkspaceSources.h"

#include <QWidget>

class QListWidget;
class QMenu;

class LinksPanel : public QWidget {
    Q_OBJECT
public:
    explicit LinksPanel(WorkspaceSources sources, QWidget* parent = nullptr);

    // Lists the links of the selected note (nothing when none is selected or it is not in the notebook).
    void showLinks();
    void clear();
    // Links the selected note to the notes picked in the Select Notes dialog.
    void addLinks();
    // Deletes the selected link when it belongs to the selected note: the first one to its target.
    void deleteSelectedLink();
    // Opens the note the selected link points to.
    void followSelectedLink();

signals:
    // The window is asked to select that note in the tree and open it.
    void noteRequested(const QString& noteId);
    // The links of a note changed: the notebook's index is to be written.
    void indexChanged();

private:
    WorkspaceSources m_sources;
    QListWidget* m_linkList = nullptr; // "LinkView"
    QMenu* m_menu = nullptr;           // "PopupMenu4"
};
