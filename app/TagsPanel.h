// The tags grid right of the note editor: the tags of the note shown, whose values are edited in place
// and stored in that note when the grid is left; its menu opens the Tag Editor.
#pragma once

#include "app/WorkspaceSources.h"

#include <QHash>
#include <QMetaObject>
#include <QWidget>

class QMenu;
class TNote;
class ValueListGrid;

class TagsPanel : public QWidget {
    Q_OBJECT
public:
    explicit TagsPanel(WorkspaceSources sources, QWidget* parent = nullptr);
    ~TagsPanel() override;

    // Shows the note's tags; a note not in the open notebook (or an empty id) shows none.
    void showTags(const QString& noteId);
    // Stores the grid's values in the note when the grid shows that note; then the index is to be written.
    void storeTags(const QString& noteId);
    // Stores the grid's values in the selected note (the grid was left).
    void storeSelectedNoteTags();
    // Runs the Tag Editor for the selected note, then shows its tags again.
    void editTags();
    // The note the grid shows, empty when none.
    const QString& noteId() const { return m_noteId; }

signals:
    // A note's tags changed: the notebook's index is to be written.
    void indexChanged();

private:
    // The shown note's tags changed in the notebook (a script wrote them): the grid shows them again.
    void noteChanged(const QString& noteId);
    // The grid's values the user changed since the note's values were shown: row key -> value.
    QHash<QString, QString> editedValues() const;
    void fill(const TNote& note, const QHash<QString, QString>& keep);

    WorkspaceSources m_sources;
    ValueListGrid* m_grid = nullptr; // "Tags"
    QMenu* m_menu = nullptr;         // "PopupMenu5"
    QString m_noteId;
    QHash<QString, QString> m_shown;   // the note's value of each row when it was shown (row key -> value)
    bool m_stale = false;              // the note changed while a cell was edited: shown again when the grid is left
    QMetaObject::Connection m_changes; // the shown notebook's change signal
};
