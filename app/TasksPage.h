// The tasks page: the projects and their tasks in one tree, and its commands.
#pragma once

#include <QDateTime>
#include <QWidget>

#include <functional>

class QMenu;
class QToolBar;
class QTreeView;
class TSFProjectManager;
namespace widgets {
class ProjectTreeModel;
}

class TasksPage : public QWidget {
    Q_OBJECT
public:
    // 'projects' gives the projects the window owns (null before they are made and after they are freed).
    explicit TasksPage(std::function<TSFProjectManager*()> projects, QWidget* parent = nullptr);

    // The tree follows the projects from now on; once they are made, before they are loaded.
    void attachProjects();
    // The tree's model of the projects (null before attachProjects).
    widgets::ProjectTreeModel* model() const { return m_model; }
    // Reads what another program wrote to the projects file since this one last read or wrote
    // it, and shows it; false when nothing changed.
    bool refresh();
    // Selects the project or task in the tree (when it is there); the tree follows the projects itself.
    void selectItem(const QString& id);
    // The text of a cell of the tree, from the projects now; and its image number, -1 for none.
    QString cellText(const QModelIndex& node, int column) const;
    int cellImageIndex(const QModelIndex& node, int column) const;

    // ----- the commands; each asks what it needs and writes the projects file at once
    void addProject();
    // A task under the selected project or task.
    void addTask();
    // Edits the selected task in the task dialog (a project has no dialog).
    void editSelectedTask();
    // The selected project or task with everything below it, after one question.
    void deleteSelectedItem();
    // A reminder at the start, or before the end, of the selected project or task.
    void remindAtStart();
    void remindBeforeEnd();

signals:
    // A reminder is to be set up with this text at this moment.
    void reminderWanted(const QString& text, const QDateTime& start);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createToolBar();
    void createPopupMenu();
    TSFProjectManager* projects() const { return m_projects(); }
    void remindOf(bool atEnd);
    // Writes the projects file, selects 'selectId' in the tree, and tells the user when the file
    // could not be written ('what' names what was not saved).
    void saveAndShow(const QString& selectId, const QString& what);
    // The identifier on the selected node of the tree; false when none is selected.
    bool selectedItem(QString& id) const;
    // After a refresh, true when a project or task has this identifier; otherwise the user is
    // told that it was deleted meanwhile.
    bool stillThere(const QString& id);

    std::function<TSFProjectManager*()> m_projects;
    widgets::ProjectTreeModel* m_model = nullptr;
    QToolBar* m_toolBar = nullptr;
    QTreeView* m_tree = nullptr;
    QMenu* m_popupMenu = nullptr;
};
