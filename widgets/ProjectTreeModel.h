// The projects and their tasks as an item model for views, following what the projects announce.
#pragma once

#include "core/Object.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractItemView;
class TSFProject;
class TSFProjectManager;
class TSFTask;

namespace widgets {

// Rows refer to the projects and tasks by weak reference, so a row whose item is gone shows nothing
// instead of reading freed memory; the model itself owns nothing of the projects.
class ProjectTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum class Shape {
        // Each project with its tasks under it by ParentID, each task followed by what hangs under
        // it, in the collections' order; a task whose chain of parents does not lead to its project
        // (or leads into a loop) is left out, and no task shows twice.
        Tree,
        // The same, and the tasks left out stand directly under their project (the topmost of
        // their chain, or the first of a loop, with what hangs under it), after its other tasks.
        TreeWithStrays,
        // Every task as a row of its own, project by project, in the collections' order.
        Tasks,
    };
    enum class Column { Name, StartDate, EndDate, Priority, Progress, Description, Project };
    struct ColumnSpec {
        Column column;
        QString header;
    };
    enum Role {
        // The project's or task's identifier; Qt::UserRole gives it too, where a search of any tree
        // view for an identifier (as scripts' GoToByID) looks.
        IdRole = Qt::UserRole + 1,
        IsProjectRole,
        ParentIdRole, // the identifier of the node the row stands under: "0" for a project
        StartDateRole,
        EndDateRole, // a project's computed end
        PriorityRole,
        ProgressRole,
    };

    ProjectTreeModel(TSFProjectManager* manager, Shape shape, QList<ColumnSpec> columns, QObject* parent = nullptr);
    ~ProjectTreeModel() override;

    // The columns of the tasks page: "Name", "Start Date", "End Date", "Priority", "Progress",
    // "Description".
    static QList<ColumnSpec> taskPageColumns();

    // The icon of the first column of a row; none by default.
    void setDecoration(std::function<QIcon(const QModelIndex& index)> decoration);

    // The first row in pre-order that shows this identifier; invalid when none does.
    QModelIndex indexOf(const QString& id) const;
    QString idOf(const QModelIndex& index) const;
    // The project and task behind a row (null when gone or not of that kind).
    TSFProject* projectOf(const QModelIndex& index) const;
    TSFTask* taskOf(const QModelIndex& index) const;
    TSFProjectManager* manager() const;

    // Builds the rows again from the projects (a reset).
    void reload();
    // Shows only the projects with these identifiers, in this order, each with its tasks; all of
    // them again, in the collection's order, when none are given. A reset, in a tree shape only.
    void setShownProjects(std::optional<QStringList> ids);
    const std::optional<QStringList>& shownProjects() const { return m_shown; }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Node {
        QString id;
        // The identifier the row was placed under: "0" for a project, the task's ParentID otherwise.
        QString parentId;
        bool isProject = false;
        // Stands under its project because its chain of parents does not lead there.
        bool stray = false;
        core::ObjectRef<TSFProject> project;
        core::ObjectRef<TSFTask> task;
        Node* parent = nullptr;
        int row = 0;
        std::vector<std::unique_ptr<Node>> children;
    };

    void build();
    void placeTasks(Node* projectNode, const TSFProject& project, QSet<QString>& placed);
    Node* addNode(Node* parent, std::unique_ptr<Node> node, int position = -1);
    static std::unique_ptr<Node> projectNode(TSFProject* project);
    static std::unique_ptr<Node> taskNode(TSFProject* project, TSFTask* task, const QString& parentId);
    const Node* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOfNode(const Node* node, int column = 0) const;
    Node* find(const QString& id, Node* from = nullptr) const;
    void findAll(const QString& id, Node* from, std::vector<Node*>& out) const;
    QString text(const Node& node, Column column) const;
    bool isTree() const { return m_shape != Shape::Tasks; }

    void onProjectAdded(const QString& projectId);
    void onTaskAdded(const QString& projectId, const QString& taskId);
    void onAboutToRemove(const QStringList& ids);
    void onRemoved(const QStringList& ids);
    void onChanged(const QString& id);
    void beginReset();
    void endReset();

    QPointer<TSFProjectManager> m_manager;
    Shape m_shape;
    QList<ColumnSpec> m_columns;
    std::function<QIcon(const QModelIndex&)> m_decoration;
    Node m_root;
    std::optional<QStringList> m_shown;
    int m_resetting = 0;
    // A removal is being answered with a reset, ended once the items are gone.
    bool m_pendingReset = false;
};

// Makes the row of this identifier visible (its parents expanded), current and selected. False
// when no row shows it; nothing changes then.
bool goToItem(QAbstractItemView* view, const ProjectTreeModel& model, const QString& id);

} // namespace widgets
