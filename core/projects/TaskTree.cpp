// Filling the task tree from the projects, and finding nodes by identifier.
#include "core/projects/TaskTree.h"

#include "core/notebook/TNode.h"

#include "core/projects/TSFProjectManager.h"

#include <QHash>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <vector>

namespace core::projects {
namespace {

QTreeWidgetItem* addNode(QTreeWidget* tree, QTreeWidgetItem* parent, const TTaskNodeData& data, int image,
                         const QList<QIcon>* images)
{
    // A null parent makes the node a top-level item of the tree.
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, data.Name);
    item->setData(0, RecordRole, QVariant::fromValue(data));
    item->setData(0, ImageIndexRole, image);
    // The image number is stored even when no icon list is given or the number lies outside it;
    // only the icon is left off.
    if (images && image >= 0 && image < images->size())
        item->setIcon(0, images->at(image));
    return item;
}


void makeFullyVisible(QTreeWidgetItem* item)
{
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
        p->setExpanded(true);
}

void selectNode(QTreeWidgetItem* item)
{
    // Ancestors are expanded first, so the node is visible when it becomes current and is scrolled
    // to.
    makeFullyVisible(item);
    if (QTreeWidget* tree = item->treeWidget()) {
        tree->setCurrentItem(item);
        tree->scrollToItem(item);
    }
    item->setSelected(true);
}

} // namespace

TTaskNodeData taskRecord(const TSFTask& task, const QString& parentId)
{
    TTaskNodeData d;
    d.ID = task.ID();
    d.ParentID = parentId;
    d.Name = task.TaskName();
    d.IsTask = true;
    d.Progress = task.Progress();
    d.Priority = task.Priority();
    d.Description = task.Description();
    d.StartDate = task.StartDate();
    d.EndDate = task.EndDate();
    return d;
}

TTaskNodeData taskNodeData(const QTreeWidgetItem* node)
{
    if (!node)
        return {};
    return node->data(0, RecordRole).value<TTaskNodeData>();
}

QString recordId(const QTreeWidgetItem* node, bool* hasRecord)
{
    if (hasRecord)
        *hasRecord = false;
    if (!node)
        return QString();
    const QVariant v = node->data(0, RecordRole);
    if (!v.isValid())
        return QString();
    // hasRecord is set for any valid record, even one with an empty identifier. This lets callers
    // tell an empty identifier apart from a missing record.
    if (hasRecord)
        *hasRecord = true;
    if (v.metaType() == QMetaType::fromType<TTaskNodeData>())
        return v.value<TTaskNodeData>().ID;
    if (v.metaType() == QMetaType::fromType<TFolderRecord>())
        return v.value<TFolderRecord>().ID;
    // A node of a notes tree: its record begins with the note's identifier as well.
    if (v.metaType() == QMetaType::fromType<TNode>())
        return v.value<TNode>().ID;
    // A record of any other type is read as text.
    return v.toString();
}

} // namespace core::projects

using namespace core::projects;

void TSFProject::LoadVTree(QTreeWidget* tree) const
{
    if (!tree)
        return;
    QSet<QString> placed;
    // The identifiers of nodes already in the tree are gathered so that tasks shown there are not
    // added again.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        placed.insert(recordId(*it));
    loadVTree(tree, placed);
}

void TSFProject::loadVTree(QTreeWidget* tree, QSet<QString>& placed, const QList<QIcon>* images) const
{
    TTaskNodeData record;
    record.ID = m_id;
    // The project node is the root of its subtree, with parent "0" and priority -1.
    record.ParentID = QStringLiteral("0");
    record.Name = m_projectName;
    record.IsProject = true;
    record.Priority = -1;
    record.StartDate = m_startDate;
    record.EndDate = EndDate();
    QTreeWidgetItem* root = addNode(tree, nullptr, record, m_imageIndex, images);
    placed.insert(m_id);

    QHash<QString, std::vector<int>> children;
    // Tasks are grouped under their parent identifiers. Only tasks reachable from the project's
    // identifier through this map are placed, so a task whose parent is missing does not appear.
    for (int i = 0; i < m_tasks.Count(); ++i)
        children[m_tasks.at(i)->ParentID()].push_back(i);

    // Depth first, each task followed by its own subtree; a task whose identifier
    // already stands in the tree is passed over, which also ends cycles.
    struct Frame {
        QTreeWidgetItem* node;
        QString id;
        size_t next;
    };
    std::vector<Frame> stack{{root, m_id, 0}};
    while (!stack.empty()) {
        // The frame reference is used only before push_back, which may reallocate the stack.
        Frame& frame = stack.back();
        const auto found = children.constFind(frame.id);
        if (found == children.constEnd() || frame.next >= found->size()) {
            stack.pop_back();
            continue;
        }
        // next is advanced before the check, so a skipped task is not visited again. For a project
        // P with T1 under P and T2 under T1, the order is P, then T1 under P, then T2 under T1,
        // and only then P's next child.
        const TSFTask* task = m_tasks.at((*found)[frame.next++]);
        if (placed.contains(task->ID()))
            continue;
        placed.insert(task->ID());
        // The record names frame.id as its parent, which is the identifier of the node it is
        // placed under.
        QTreeWidgetItem* node = addNode(tree, frame.node, taskRecord(*task, frame.id), task->ImageIndex(), images);
        stack.push_back({node, task->ID(), 0});
    }
}

void TSFProjectManager::LoadVTree(QTreeWidget* tree) const
{
    if (!tree)
        return;
    tree->clear();
    // The projects are sorted in place first, so they appear in that order.
    const_cast<TSFProjectCollection&>(m_projects).SortByPriority();
    // One set serves every project, so an identifier appears at most once in the whole tree.
    QSet<QString> placed;
    for (int i = 0; i < m_projects.Count(); ++i)
        m_projects.at(i)->loadVTree(tree, placed, m_imageList);
}

void TSFProjectManager::GoToItem(const QString& itemId, QTreeWidget* tree) const
{
    if (!tree)
        return;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        bool hasRecord = false;
        // Both tests are needed: a node with no record reports an empty identifier, which would
        // otherwise match an empty itemId.
        if (recordId(*it, &hasRecord) == itemId && hasRecord) {
            selectNode(*it);
            return;
        }
    }
}

bool GoToNode(const QString& id, QTreeWidgetItem* node)
{
    bool hasRecord = false;
    const QString nodeId = recordId(node, &hasRecord);
    // A node without a record ends the search at that node, and its children are not searched.
    // Children without records are passed over along with their subtrees.
    if (!node || !hasRecord)
        return false;
    if (nodeId == id) {
        selectNode(node);
        return true;
    }
    const bool wasExpanded = node->isExpanded();
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem* child = node->child(i);
        bool childHasRecord = false;
        const QString childId = recordId(child, &childHasRecord);
        if (!childHasRecord)
            continue;
        if (childId == id) {
            selectNode(child);
            return true;
        }
        // The search is depth first: a child's subtree is searched before its next sibling.
        if (child->childCount() > 0 && GoToNode(id, child))
            return true;
    }
    node->setExpanded(wasExpanded);
    return false;
}

bool GoToByID(const QString& id, QTreeWidget* tree)
{
    if (!tree)
        return false;
    // The first top-level node whose subtree holds the identifier ends the search.
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (GoToNode(id, tree->topLevelItem(i)))
            return true;
    return false;
}
