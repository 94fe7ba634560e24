// The projects and their tasks as an item model.
#include "widgets/ProjectTreeModel.h"

#include "core/DateText.h"
#include "core/projects/ProjectHost.h"
#include "core/projects/TSFProjectManager.h"

#include <QAbstractItemView>
#include <QHash>
#include <QItemSelectionModel>
#include <QTreeView>

#include <algorithm>

namespace widgets {

ProjectTreeModel::ProjectTreeModel(TSFProjectManager* manager, Shape shape, QList<ColumnSpec> columns,
                                   QObject* parent)
    : QAbstractItemModel(parent), m_manager(manager), m_shape(shape), m_columns(std::move(columns))
{
    // Each signal is handled by the matching slot below; the reset pair is counted in beginReset
    // and endReset, so nested resets from the manager open and close the model only once.
    if (manager) {
        connect(manager, &TSFProjectManager::projectAdded, this, &ProjectTreeModel::onProjectAdded);
        connect(manager, &TSFProjectManager::taskAdded, this, &ProjectTreeModel::onTaskAdded);
        connect(manager, &TSFProjectManager::itemsAboutToBeRemoved, this, &ProjectTreeModel::onAboutToRemove);
        connect(manager, &TSFProjectManager::itemsRemoved, this, &ProjectTreeModel::onRemoved);
        connect(manager, &TSFProjectManager::itemChanged, this, &ProjectTreeModel::onChanged);
        connect(manager, &TSFProjectManager::modelAboutToBeReset, this, &ProjectTreeModel::beginReset);
        connect(manager, &TSFProjectManager::modelReset, this, &ProjectTreeModel::endReset);
        // A manager a script destroyed leaves an empty model behind.
        connect(manager, &QObject::destroyed, this, [this] {
            beginResetModel();
            m_root.children.clear();
            endResetModel();
        });
    }
    // Built after the connections so that anything the manager announces from here on is applied
    // to a tree that already matches it.
    build();
}

ProjectTreeModel::~ProjectTreeModel() = default;

TSFProjectManager* ProjectTreeModel::manager() const
{
    return m_manager.data();
}

QList<ProjectTreeModel::ColumnSpec> ProjectTreeModel::taskPageColumns()
{
    // Six columns for a task page; Column::Project is not among them.
    return {{Column::Name, QStringLiteral("Name")},         {Column::StartDate, QStringLiteral("Start Date")},
            {Column::EndDate, QStringLiteral("End Date")},  {Column::Priority, QStringLiteral("Priority")},
            {Column::Progress, QStringLiteral("Progress")}, {Column::Description, QStringLiteral("Description")}};
}

void ProjectTreeModel::setDecoration(std::function<QIcon(const QModelIndex&)> decoration)
{
    m_decoration = std::move(decoration);
    // Only the top-level rows of column 0 are announced, from the first to the last.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DecorationRole});
}

std::unique_ptr<ProjectTreeModel::Node> ProjectTreeModel::projectNode(TSFProject* project)
{
    auto node = std::make_unique<Node>();
    node->id = project->ID();
    // Every project row carries this fixed parent identifier, so ParentIdRole has a value for
    // top-level rows too.
    node->parentId = QStringLiteral("0");
    node->isProject = true;
    node->project = core::ObjectRef<TSFProject>(project);
    return node;
}

std::unique_ptr<ProjectTreeModel::Node> ProjectTreeModel::taskNode(TSFProject* project, TSFTask* task,
                                                                   const QString& parentId)
{
    auto node = std::make_unique<Node>();
    node->id = task->ID();
    node->parentId = parentId;
    node->project = core::ObjectRef<TSFProject>(project);
    node->task = core::ObjectRef<TSFTask>(task);
    return node;
}

// Takes ownership of the node and returns a raw pointer that stays valid while the parent keeps
// it. A position outside 0..size appends, and every row from the position onward is renumbered;
// for example, inserting at 1 among three children sets rows 1, 2 and 3.
ProjectTreeModel::Node* ProjectTreeModel::addNode(Node* parent, std::unique_ptr<Node> node, int position)
{
    node->parent = parent;
    auto& kids = parent->children;
    if (position < 0 || position > static_cast<int>(kids.size()))
        position = static_cast<int>(kids.size());
    Node* raw = node.get();
    kids.insert(kids.begin() + position, std::move(node));
    for (size_t i = static_cast<size_t>(position); i < kids.size(); ++i)
        kids[i]->row = static_cast<int>(i);
    return raw;
}

void ProjectTreeModel::build()
{
    // Frees every node; indexes handed out before are dangling afterwards, so callers wrap this in
    // a model reset.
    m_root.children.clear();
    if (!m_manager)
        return;
    TSFProjectCollection& projects = m_manager->Projects();
    // The flat shape lists every task of every project under the root, project by project in
    // collection order, and each node keeps the task's own ParentID.
    if (!isTree()) {
        for (int p = 0; p < projects.Count(); ++p) {
            TSFProject* project = projects.at(p);
            for (int t = 0; t < project->Tasks().Count(); ++t) {
                TSFTask* task = project->Tasks().at(t);
                addNode(&m_root, taskNode(project, task, task->ParentID()));
            }
        }
        return;
    }
    // An identifier already in the tree is not placed again, which also ends loops of parents.
    QSet<QString> placed;
    // With a shown list, rows follow its order and count; a name not in the collection is skipped,
    // and a project named twice gets only its first row.
    const int shown = m_shown ? static_cast<int>(m_shown->size()) : projects.Count();
    for (int i = 0; i < shown; ++i) {
        const int p = m_shown ? projects.GetProjectIndex(m_shown->at(i)) : i;
        if (p < 0 || (m_shown && placed.contains(projects.at(p)->ID())))
            continue;
        TSFProject* project = projects.at(p);
        Node* node = addNode(&m_root, projectNode(project));
        placed.insert(project->ID());
        placeTasks(node, *project, placed);
    }
}

void ProjectTreeModel::placeTasks(Node* projectNode, const TSFProject& project, QSet<QString>& placed)
{
    // The cast lets task nodes keep a reference to their project; the project itself is not
    // changed here.
    TSFProject* owner = const_cast<TSFProject*>(&project);
    const TSFTaskCollection& tasks = project.Tasks();
    // Maps each parent identifier to the positions of its tasks, in collection order, so siblings
    // keep that order.
    QHash<QString, std::vector<int>> children;
    for (int i = 0; i < tasks.Count(); ++i)
        children[tasks.at(i)->ParentID()].push_back(i);

    // Depth first under 'top', each task followed by its own subtree.
    auto placeUnder = [&](Node* top) {
        struct Frame {
            Node* node;
            size_t next;
        };
        // An explicit stack instead of recursion, so a deep chain of parents cannot exhaust the
        // call stack.
        std::vector<Frame> stack{{top, 0}};
        while (!stack.empty()) {
            Frame& frame = stack.back();
            const auto found = children.constFind(frame.node->id);
            // A node with no children, or whose children are all visited, is finished and its
            // frame is popped.
            if (found == children.constEnd() || frame.next >= found->size()) {
                stack.pop_back();
                continue;
            }
            // The frame's next is advanced before any push, so returning to this frame resumes
            // with the following child.
            TSFTask* task = tasks.at((*found)[frame.next++]);
            // Skipping identifiers already shown ends loops of parents and keeps a task out of the
            // tree a second time, even when the identifier was placed under another project.
            if (placed.contains(task->ID()))
                continue;
            placed.insert(task->ID());
            Node* node = addNode(frame.node, taskNode(owner, task, frame.node->id));
            stack.push_back({node, 0});
        }
    };
    placeUnder(projectNode);
    // In the other tree shape, tasks not reachable from the project are left out.
    if (m_shape != Shape::TreeWithStrays)
        return;
    for (int t = 0; t < tasks.Count(); ++t) {
        if (placed.contains(tasks.at(t)->ID()))
            continue;
        // The topmost task above it whose parent is no task of the project; in a loop of
        // parents, the task met first.
        TSFTask* top = tasks.at(t);
        QSet<QString> seen{top->ID()};
        for (;;) {
            // Climbs while the parent is a task of this project. For example, if A's parent is not
            // a task and B's parent is A, then for B the climb stops at A, A becomes the stray,
            // and B is placed under it.
            const int up = tasks.GetTaskIndex(top->ParentID());
            if (up < 0)
                break;
            // In a loop such as A under B and B under A, starting from A the climb reaches B, then
            // meets A again, so A itself becomes the stray and B is placed under it by placeUnder.
            if (seen.contains(tasks.at(up)->ID()) || placed.contains(tasks.at(up)->ID())) {
                top = tasks.at(t);
                break;
            }
            top = tasks.at(up);
            seen.insert(top->ID());
        }
        // Marking the top as placed means that when the outer loop reaches the tasks below it,
        // they are skipped.
        placed.insert(top->ID());
        Node* node = addNode(projectNode, taskNode(owner, top, top->ParentID()));
        node->stray = true;
        placeUnder(node);
    }
}

const ProjectTreeModel::Node* ProjectTreeModel::nodeOf(const QModelIndex& index) const
{
    // The invalid index stands for the hidden root, so the top-level rows are its children.
    if (!index.isValid())
        return &m_root;
    return static_cast<const Node*>(index.internalPointer());
}

QModelIndex ProjectTreeModel::indexOfNode(const Node* node, int column) const
{
    if (!node || node == &m_root)
        return QModelIndex();
    // Relies on the node's row being kept current by addNode and by the removal loop.
    return createIndex(node->row, column, const_cast<Node*>(node));
}

QModelIndex ProjectTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    // Only column 0 has children; an index asked for under any other column is invalid.
    if (column < 0 || column >= m_columns.size() || (parent.isValid() && parent.column() != 0))
        return QModelIndex();
    const Node* p = nodeOf(parent);
    if (row < 0 || row >= static_cast<int>(p->children.size()))
        return QModelIndex();
    return createIndex(row, column, p->children[static_cast<size_t>(row)].get());
}

QModelIndex ProjectTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return QModelIndex();
    return indexOfNode(nodeOf(child)->parent);
}

int ProjectTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return static_cast<int>(nodeOf(parent)->children.size());
}

int ProjectTreeModel::columnCount(const QModelIndex&) const
{
    return static_cast<int>(m_columns.size());
}

Qt::ItemFlags ProjectTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Tells views that flat rows cannot expand.
    if (!isTree())
        f |= Qt::ItemNeverHasChildren;
    return f;
}

QVariant ProjectTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and roles other than display get nothing.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_columns.size())
        return QVariant();
    return m_columns.at(section).header;
}

QString ProjectTreeModel::text(const Node& node, Column column) const
{
    const TSFProject* project = node.project.get();
    const TSFTask* task = node.task.get();
    if (node.isProject) {
        switch (column) {
        case Column::Name:
            // Project rows show only name and dates; every other column is blank for them.
            return project->ProjectName();
        case Column::StartDate:
            return core::dateTimeToText(project->StartDate());
        case Column::EndDate:
            return core::dateTimeToText(project->EndDate());
        default:
            return QString();
        }
    }
    switch (column) {
    case Column::Name:
        return task->TaskName();
    case Column::StartDate:
        return core::dateTimeToText(task->StartDate());
    case Column::EndDate:
        return core::dateTimeToText(task->EndDate());
    case Column::Priority:
        return core::projects::priorityName(task->Priority());
    case Column::Progress:
        // Progress is multiplied by ten for the percentage; a progress of 7 reads "70%".
        return QString::number(task->Progress() * 10) + QLatin1Char('%');
    case Column::Description: {
        // One line per row: the line breaks of a description show as blanks.
        QString text = task->Description();
        // The pair is replaced first, so "a\r\nb" becomes "a b" and not "a  b".
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
        return text;
    }
    case Column::Project:
        // For a task row this gives the name of the project it belongs to.
        return project ? project->ProjectName() : QString();
    }
    return QString();
}

QVariant ProjectTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size())
        return QVariant();
    const Node& node = *nodeOf(index);
    switch (role) {
    // The identifier roles are answered from the node alone, so they still work after the task or
    // project behind it is gone.
    case Qt::UserRole:
    case IdRole:
        return node.id;
    case IsProjectRole:
        return node.isProject;
    case ParentIdRole:
        return node.parentId;
    default:
        break;
    }
    // An item removed without being announced shows nothing.
    const TSFProject* project = node.project.get();
    const TSFTask* task = node.task.get();
    if (node.isProject ? !project : !task)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return text(node, m_columns.at(index.column()).column);
    case Qt::DecorationRole:
        // Icons are only asked for in column 0, and a null icon from the callback gives no
        // decoration.
        if (index.column() == 0 && m_decoration) {
            const QIcon icon = m_decoration(index);
            if (!icon.isNull())
                return icon;
        }
        return QVariant();
    case StartDateRole:
        // Projects have no progress of their own, so ProgressRole is empty for them.
        return node.isProject ? project->StartDate() : task->StartDate();
    case EndDateRole:
        return node.isProject ? project->EndDate() : task->EndDate();
    case PriorityRole:
        return node.isProject ? project->Priority() : task->Priority();
    case ProgressRole:
        return node.isProject ? QVariant() : QVariant(task->Progress());
    default:
        return QVariant();
    }
}

ProjectTreeModel::Node* ProjectTreeModel::find(const QString& id, Node* from) const
{
    // A null starting point searches the whole tree; a given starting node is itself a candidate.
    Node* start = from ? from : const_cast<Node*>(&m_root);
    std::vector<Node*> stack{start};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (n != &m_root && n->id == id)
            return n;
        // Children are pushed in reverse, so they are popped in display order and the first match
        // is the topmost row as it is drawn.
        for (auto it = n->children.rbegin(); it != n->children.rend(); ++it)
            stack.push_back(it->get());
    }
    return nullptr;
}

// Collects every row with the identifier below the starting node, excluding the node itself; the
// same identifier can appear more than once, for instance in the flat shape.
void ProjectTreeModel::findAll(const QString& id, Node* from, std::vector<Node*>& out) const
{
    for (auto& child : from->children) {
        if (child->id == id)
            out.push_back(child.get());
        findAll(id, child.get(), out);
    }
}

QModelIndex ProjectTreeModel::indexOf(const QString& id) const
{
    return indexOfNode(find(id));
}

QString ProjectTreeModel::idOf(const QModelIndex& index) const
{
    return index.isValid() ? nodeOf(index)->id : QString();
}

TSFProject* ProjectTreeModel::projectOf(const QModelIndex& index) const
{
    if (!index.isValid())
        return nullptr;
    const Node* node = nodeOf(index);
    // A task row gives null here even though its node refers to its project.
    return node->isProject ? node->project.get() : nullptr;
}

TSFTask* ProjectTreeModel::taskOf(const QModelIndex& index) const
{
    return index.isValid() ? nodeOf(index)->task.get() : nullptr;
}

void ProjectTreeModel::reload()
{
    beginResetModel();
    build();
    endResetModel();
}

void ProjectTreeModel::setShownProjects(std::optional<QStringList> ids)
{
    // The flat shape has no project rows, so any shown list is dropped there.
    m_shown = isTree() ? std::move(ids) : std::nullopt;
    reload();
}

void ProjectTreeModel::beginReset()
{
    // Only the outermost begin starts a reset; nested ones just count.
    if (m_resetting++ == 0)
        beginResetModel();
}

void ProjectTreeModel::endReset()
{
    // An end without a matching begin does nothing; only the last end rebuilds and finishes the
    // reset.
    if (m_resetting == 0 || --m_resetting > 0)
        return;
    build();
    endResetModel();
}

void ProjectTreeModel::onProjectAdded(const QString& projectId)
{
    // During a reset the final build picks everything up. The flat shape has no project rows to
    // insert.
    if (m_resetting || !m_manager || !isTree())
        return;
    if (m_shown) {
        // Shown in the order given, not the collection's.
        if (m_shown->contains(projectId))
            reload();
        return;
    }
    TSFProjectCollection& projects = m_manager->Projects();
    const int p = projects.GetProjectIndex(projectId);
    // An unknown project, or one whose identifier is already shown, is placed by a full rebuild
    // instead.
    if (p < 0 || find(projectId)) {
        reload();
        return;
    }
    TSFProject* project = projects.at(p);
    // Projects stand in the collection's order; a new one is normally the last.
    const int row = std::min(p, static_cast<int>(m_root.children.size()));
    // The insertion stays open while the tasks are placed, so views receive the project together
    // with its subtree.
    beginInsertRows(QModelIndex(), row, row);
    Node* node = addNode(&m_root, projectNode(project), row);
    QSet<QString> placed;
    // Gathers every identifier already in the tree, so the new project's tasks skip identifiers
    // shown elsewhere, as build does.
    std::vector<Node*> stack{&m_root};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (n != &m_root)
            placed.insert(n->id);
        for (auto& c : n->children)
            stack.push_back(c.get());
    }
    placeTasks(node, *project, placed);
    endInsertRows();
}

void ProjectTreeModel::onTaskAdded(const QString& projectId, const QString& taskId)
{
    if (m_resetting || !m_manager)
        return;
    TSFProjectCollection& projects = m_manager->Projects();
    int p = -1;
    for (int i = 0; i < projects.Count() && p < 0; ++i)
        if (projects.at(i)->ID() == projectId)
            p = i;
    if (p < 0) {
        reload();
        return;
    }
    TSFProject* project = projects.at(p);
    const TSFTaskCollection& tasks = project->Tasks();
    int t = -1;
    // Searched from the end, so the last task with this identifier is the one taken.
    for (int i = tasks.Count() - 1; i >= 0 && t < 0; --i)
        if (tasks.at(i)->ID() == taskId)
            t = i;
    if (t < 0) {
        reload();
        return;
    }
    TSFTask* task = tasks.at(t);

    if (!isTree()) {
        // The flat row is the task's place in its project plus the task counts of the projects
        // before it; task 2 of the second project, when the first has 4 tasks, goes to row 6, and
        // is clamped to the row count.
        int row = t;
        for (int i = 0; i < p; ++i)
            row += projects.at(i)->Tasks().Count();
        row = std::min(row, static_cast<int>(m_root.children.size()));
        beginInsertRows(QModelIndex(), row, row);
        addNode(&m_root, taskNode(project, task, task->ParentID()), row);
        endInsertRows();
        return;
    }

    Node* projectRow = nullptr;
    for (auto& n : m_root.children)
        if (n->isProject && n->project.get() == project)
            projectRow = n.get();
    if (!projectRow || find(taskId))
        return; // not shown, or its identifier is already shown
    // The parent is searched only within this project's rows, starting at the project row.
    Node* parent = task->ParentID() == project->ID() ? projectRow : find(task->ParentID(), projectRow);
    bool stray = false;
    if (!parent) {
        // Without a shown parent, the task appears only in the shape that keeps strays, at the end
        // of the project row.
        if (m_shape != Shape::TreeWithStrays)
            return;
        parent = projectRow;
        stray = true;
    }
    // After its parent's other tasks; under the project, before the strays that follow them.
    int row = static_cast<int>(parent->children.size());
    // For example, with tasks at rows 0 and 1 and strays at rows 2 and 3, a new top-level task
    // goes to row 2.
    if (parent == projectRow && !stray)
        for (auto& c : parent->children)
            if (c->stray) {
                row = c->row;
                break;
            }
    beginInsertRows(indexOfNode(parent), row, row);
    Node* node = addNode(parent, taskNode(project, task, task->ParentID()), row);
    node->stray = stray;
    endInsertRows();
}

void ProjectTreeModel::onAboutToRemove(const QStringList& ids)
{
    if (m_resetting)
        return;
    // The removal signal is applied before the items go, while the nodes' objects can still be
    // compared.
    const QSet<QString> doomed(ids.begin(), ids.end());
    // The topmost rows of the removed items; what stands under them goes with them.
    std::vector<Node*> tops;
    bool survivorsBelow = false;
    std::vector<std::pair<Node*, bool>> stack;
    for (auto it = m_root.children.rbegin(); it != m_root.children.rend(); ++it)
        stack.emplace_back(it->get(), false);
    while (!stack.empty()) {
        auto [n, underDoomed] = stack.back();
        stack.pop_back();
        const bool isDoomed = doomed.contains(n->id);
        // Only a doomed row with no doomed ancestor is removed explicitly; erasing it frees its
        // whole subtree.
        if (isDoomed && !underDoomed)
            tops.push_back(n);
        if (underDoomed && !isDoomed)
            survivorsBelow = true;
        for (auto it = n->children.rbegin(); it != n->children.rend(); ++it)
            stack.emplace_back(it->get(), underDoomed || isDoomed);
    }
    // The flat shape has no children, so this only arises in a tree. The reset opened here is
    // closed in onRemoved through m_pendingReset.
    if (survivorsBelow && isTree()) {
        // A row stays whose parent goes: it has to be placed anew once the removal is done.
        beginReset();
        m_pendingReset = true;
        return;
    }
    // From the last to the first, so that the rows still to remove keep their places.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        Node* n = *it;
        Node* parent = n->parent;
        const int row = n->row;
        beginRemoveRows(indexOfNode(parent), row, row);
        // Erasing the owning pointer frees the node and everything under it.
        parent->children.erase(parent->children.begin() + row);
        for (size_t i = static_cast<size_t>(row); i < parent->children.size(); ++i)
            parent->children[i]->row = static_cast<int>(i);
        endRemoveRows();
    }
}

void ProjectTreeModel::onRemoved(const QStringList& ids)
{
    // Closes the reset opened in onAboutToRemove; endReset rebuilds from what is left.
    if (m_pendingReset) {
        m_pendingReset = false;
        endReset();
        return;
    }
    if (m_resetting || !m_manager)
        return;
    // An identifier may belong to a second item (a file can hold it twice): that one's row went
    // with the first, or the tree passed it over and has a place for it now.
    for (const QString& id : ids)
        if (m_manager->Projects().GetProjectIndex(id) >= 0) {
            reload();
            return;
        }
}

void ProjectTreeModel::onChanged(const QString& id)
{
    if (m_resetting || !m_manager)
        return;
    const int lastColumn = static_cast<int>(m_columns.size()) - 1;
    // In the flat shape, any task row may show the project's name in the Project column, so every
    // row and column is announced.
    if (!isTree() && m_manager->IsProject(id)) {
        // Every row may show the project's name.
        if (rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, lastColumn));
        return;
    }
    std::vector<Node*> nodes;
    findAll(id, &m_root, nodes);
    if (nodes.empty()) {
        // A task the tree leaves out may have got a parent it can stand under now.
        QString projectId;
        // Rebuilds only when the task's new parent is now in the tree, so a task that still has no
        // place causes no reset.
        if (isTree() && m_manager->IsTask(id, projectId)) {
            const TSFProjectCollection& projects = m_manager->Projects();
            const TSFTaskCollection& tasks = projects.at(projects.GetProjectIndex(projectId))->Tasks();
            const TSFTask* task = tasks.at(tasks.GetTaskIndex(id));
            if (find(task->ParentID()))
                reload();
        }
        return;
    }
    for (Node* n : nodes) {
        const TSFTask* task = n->task.get();
        // A node's parentId records the parent it was placed under; a different ParentID now means
        // the task moved.
        if (isTree() && task && task->ParentID() != n->parentId) {
            // Moved to another parent: the tree is placed anew.
            reload();
            return;
        }
    }
    for (Node* n : nodes) {
        emit dataChanged(indexOfNode(n, 0), indexOfNode(n, lastColumn));
        if (!n->isProject && isTree()) {
            // The project's end follows its tasks' ends.
            Node* top = n;
            // Climbs to the row just under the root, which is the project row.
            while (top->parent && top->parent != &m_root)
                top = top->parent;
            if (top != n)
                emit dataChanged(indexOfNode(top, 0), indexOfNode(top, lastColumn));
        }
    }
}

bool goToItem(QAbstractItemView* view, const ProjectTreeModel& model, const QString& id)
{
    const QModelIndex index = model.indexOf(id);
    // False when the item is not shown or the view shows another model, and nothing in the view is
    // changed in that case.
    if (!index.isValid() || view->model() != &model)
        return false;
    if (auto* tree = qobject_cast<QTreeView*>(view))
        for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
            tree->expand(p);
    view->setCurrentIndex(index);
    // Replaces any selection with the whole row, across every column.
    view->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->scrollTo(index);
    return true;
}

} // namespace widgets
