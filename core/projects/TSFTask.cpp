// Tasks and the collection of a project's tasks.
#include "core/projects/TSFTask.h"

#include "core/Clock.h"
#include "core/Helpers.h"
#include "core/projects/ProjectsXml.h"
#include "core/projects/TSFProject.h"
#include "core/projects/TSFProjectManager.h"

#include <QDomElement>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSignalBlocker>
#include <QXmlStreamWriter>

#include <algorithm>
#include <unordered_set>

using namespace core::projects;

// The task finds its manager through the collection that holds it, and that collection is taken to
// be a TSFTaskCollection. A task in no collection, or in a collection without a project, has no
// manager.
TSFProjectManager* TSFTask::manager() const
{
    const auto* tasks = static_cast<const TSFTaskCollection*>(collection());
    return tasks ? tasks->manager() : nullptr;
}

// Every setter ends here. Without a manager nothing is announced, so on a free-standing task a
// setter only stores the value.
void TSFTask::changed()
{
    if (TSFProjectManager* m = manager())
        emit m->itemChanged(m_id);
}

void TSFTask::Init()
{
    // A new identifier: the task is another one now.
    TSFProjectManager* m = manager();
    // The change of identifier is announced as a whole model reset between these two signals, not
    // as itemChanged on one identifier.
    if (m)
        emit m->modelAboutToBeReset();
    m_id = GetGUID();
    m_folders.Clear();
    m_priority = 3;
    m_progress = 0;
    m_startDate = core::Clock::now();
    m_endDate = m_startDate.addDays(1);
    m_files.Clear();
    if (m)
        emit m->modelReset();
}

void TSFTask::setTaskName(const QString& v)
{
    m_taskName = v;
    changed();
}

void TSFTask::setProjectID(const QString& v)
{
    m_projectId = v;
    changed();
}

void TSFTask::setFolders(const TSFFolderCollection& folders)
{
    m_folders.assign(folders);
    changed();
}

void TSFTask::setStartDate(const QDateTime& v)
{
    m_startDate = v;
    changed();
}

void TSFTask::setEndDate(const QDateTime& v)
{
    m_endDate = v;
    changed();
}

void TSFTask::setDescription(const QString& v)
{
    m_description = v;
    changed();
}

void TSFTask::setAssignedTo(TSFContact* contact)
{
    m_assignedTo = core::ObjectRef<TSFContact>(contact);
    changed();
}

void TSFTask::setParentID(const QString& v)
{
    m_parentId = v;
    changed();
}

void TSFTask::setImageIndex(int v)
{
    m_imageIndex = v;
    changed();
}

std::unique_ptr<TSFTask> TSFTask::CreateParented(const QString& projectId)
{
    auto task = std::make_unique<TSFTask>();
    // Init runs before the task joins any collection, so it finds no manager and emits nothing.
    // For the same reason the project identifier is stored directly, without changed().
    task->Init();
    task->m_projectId = projectId;
    return task;
}

void TSFTask::setProgress(int v)
{
    // A value outside the range, such as 11 or -1, leaves the progress as it was and announces
    // nothing. A caller can tell that a value was rejected only by reading Progress back.
    if (v < 0 || v > 10)
        return;
    m_progress = v;
    changed();
}

void TSFTask::setPriority(int v)
{
    if (v < 1 || v > 5)
        return;
    m_priority = v;
    changed();
}

QString TSFTask::Files(int index) const
{
    if (index < 0 || index >= m_files.Count())
        return QString();
    return m_files.Strings(index);
}

void TSFTask::setFiles(int index, const QString& fileName)
{
    if (index < 0 || index >= m_files.Count())
        return;
    m_files.setStrings(index, fileName);
    changed();
}

void TSFTask::AddFolder(const QString& path, const QString& name)
{
    // The path test ignores letter case, so after "C:\Docs" has been added, a call with "c:\docs"
    // returns without any change.
    if (GetFolderIndex(path) >= 0)
        return;
    TSFFolder* folder = m_folders.Add();
    folder->Init();
    folder->setPath(path);
    folder->setName(name);
    folder->setTaskID(m_id);
    // Update announces the change through setProgress, which emits only when the stored progress
    // lies in 0..10.
    Update();
}

void TSFTask::AddFile(const QString& fileName, const QString& name)
{
    // Only a path that exists as a directory goes to the folders. A path that does not exist, or
    // an empty name, is appended as a file.
    if (!fileName.isEmpty() && QFileInfo(fileName).isDir()) {
        AddFolder(fileName, name);
    } else {
        m_files.Add(fileName);
    }
    Update();
}

void TSFTask::RemoveFolder(int index)
{
    if (index < 0 || index >= m_folders.Count())
        return;
    m_folders.Delete(index);
    changed();
}

void TSFTask::RemoveFile(int index)
{
    m_files.Delete(index);
    changed();
}

int TSFTask::GetFolderIndex(const QString& path) const
{
    for (int i = 0; i < m_folders.Count(); ++i)
        if (m_folders.at(i)->Path().compare(path, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// AddFile appends without calling this, so a name can be listed twice; this returns the first
// match, ignoring letter case.
int TSFTask::GetFileIndex(const QString& fileName) const
{
    for (int i = 0; i < m_files.Count(); ++i)
        if (m_files.lines().at(i).compare(fileName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TSFTask::Update()
{
    // Setting the progress to itself reuses setProgress's range test and its announcement. If the
    // progress was loaded from outside 0..10, this announces nothing.
    setProgress(m_progress);
}

// Fields are written directly, so nothing is announced. The copy takes the other task's
// identifier, which leaves two tasks with the same ID until one of them is re-initialised.
void TSFTask::assign(const TSFTask& other)
{
    if (&other == this)
        return;
    m_taskName = other.m_taskName;
    m_progress = other.m_progress;
    m_projectId = other.m_projectId;
    m_id = other.m_id;
    m_priority = other.m_priority;
    m_folders.assign(other.m_folders);
    m_startDate = other.m_startDate;
    m_endDate = other.m_endDate;
    m_description = other.m_description;
    m_assignedTo = other.m_assignedTo;
    m_parentId = other.m_parentId;
    m_imageIndex = other.m_imageIndex;
    setLines(m_files, other.m_files.lines());
}

bool TSFTask::sameAs(const TSFTask& other) const
{
    // The contact is compared by pointer, so two references to distinct contacts with equal
    // content count as different.
    return m_taskName == other.m_taskName && m_progress == other.m_progress && m_projectId == other.m_projectId
        && m_id == other.m_id && m_priority == other.m_priority && m_startDate == other.m_startDate
        && m_endDate == other.m_endDate && m_description == other.m_description
        && m_assignedTo.get() == other.m_assignedTo.get() && m_parentId == other.m_parentId
        && m_files.lines() == other.m_files.lines() && m_folders.sameAs(other.m_folders);
}

void TSFTask::Save(QXmlStreamWriter& xml) const
{
    xml.writeStartElement(QStringLiteral("Task"));
    writeAttribute(xml, QStringLiteral("ID"), m_id);
    writeAttribute(xml, QStringLiteral("TaskName"), m_taskName);
    writeAttribute(xml, QStringLiteral("ProjectID"), m_projectId);
    xml.writeAttribute(QStringLiteral("Priority"), QString::number(m_priority));
    xml.writeAttribute(QStringLiteral("Progress"), QString::number(m_progress));
    writeDateAttribute(xml, QStringLiteral("StartDate"), m_startDate);
    writeDateAttribute(xml, QStringLiteral("EndDate"), m_endDate);
    writeAttribute(xml, QStringLiteral("Description"), m_description);
    const TSFContact* contact = m_assignedTo.get();
    // When no contact is assigned, the attribute is written as "-1".
    writeAttribute(xml, QStringLiteral("AssignedTo"), contact ? contact->fileText() : QStringLiteral("-1"));
    writeAttribute(xml, QStringLiteral("ParentID"), m_parentId);
    xml.writeStartElement(QStringLiteral("Folders"));
    for (int i = 0; i < m_folders.Count(); ++i)
        m_folders.at(i)->Save(xml);
    xml.writeEndElement();
    writeFiles(xml, m_files.lines());
    xml.writeEndElement();
}

core::Result<> TSFTask::Load(const QDomElement& node)
{
    // The lists are emptied before the tag is checked. An element other than "Task" therefore
    // returns success with no folders or files and every other field left as it was.
    m_folders.Clear();
    m_files.Clear();
    if (node.tagName() != QLatin1String("Task"))
        return {};
    readTextAttribute(node, "ID", m_id);
    readTextAttribute(node, "TaskName", m_taskName);
    readTextAttribute(node, "ProjectID", m_projectId);
    readTextAttribute(node, "Description", m_description);
    readTextAttribute(node, "ParentID", m_parentId);
    // The file's numbers are kept as they are, even outside the setters' ranges.
    for (const auto& [name, field] : {std::pair{"Priority", &m_priority}, std::pair{"Progress", &m_progress}}) {
        if (!node.hasAttribute(QLatin1String(name)))
            continue;
        const core::Result<int> value = integerAttribute(node, QLatin1String(name));
        // An unreadable number fails at once. Fields read before it already hold the new values,
        // and the folders and files stay empty.
        if (!value)
            return value.error();
        *field = value.value();
    }
    bool datesOk = true;
    for (const auto& [name, field] : {std::pair{"StartDate", &m_startDate}, std::pair{"EndDate", &m_endDate}}) {
        if (!node.hasAttribute(QLatin1String(name)))
            continue;
        const auto value = dateAttribute(node, QLatin1String(name));
        if (value)
            *field = *value;
        else
            datesOk = false;
    }
    // If either date is present but unreadable, both are replaced: the start becomes now and the
    // end one day later, even when the other date was read correctly.
    if (!datesOk) {
        m_startDate = core::Clock::now();
        m_endDate = m_startDate.addDays(1);
    }
    // The assignment is always cleared here; this method does not read the AssignedTo attribute
    // that Save writes.
    m_assignedTo = core::ObjectRef<TSFContact>();

    const QList<QDomElement> children = childElements(node);
    // A task with no child elements loads with no folders and no files.
    if (children.isEmpty())
        return {};
    // The writer puts "Folders" first and "Files" second; either order is read.
    const QDomElement folders =
        children.at(0).tagName() == QLatin1String("Folders") ? children.at(0) : children.value(1);
    // With only one child, value(1) is a null element. A lone "Files" element leaves the folders
    // element null, and a lone "Folders" element leaves the files element null.
    for (const QDomElement& e : childElements(folders)) {
        if (e.tagName() != QLatin1String("Folder"))
            continue;
        TSFFolder* folder = m_folders.Add();
        folder->Init();
        // A folder that fails to load stays in the list, and the files are then not read.
        if (const core::Result<> loaded = folder->Load(e); !loaded)
            return loaded;
    }
    const QDomElement files = children.at(0).tagName() == QLatin1String("Files") ? children.at(0) : children.value(1);
    return readFiles(files, m_files);
}

TSFProjectManager* TSFTaskCollection::manager() const
{
    return m_project ? m_project->manager() : nullptr;
}

void TSFTaskCollection::deleteTasks(const std::vector<int>& positions)
{
    // Positions outside the collection and repeated positions are dropped. With five tasks, {4,
    // -1, 1, 4} becomes {1, 4}.
    std::vector<int> doomed;
    for (int i : positions)
        if (i >= 0 && i < Count() && std::find(doomed.begin(), doomed.end(), i) == doomed.end())
            doomed.push_back(i);
    if (doomed.empty())
        return;
    std::sort(doomed.begin(), doomed.end());
    // Identifiers are collected before anything is removed, because after removal the positions no
    // longer name the same tasks.
    QStringList ids;
    for (int i : doomed)
        ids << at(i)->ID();
    TSFProjectManager* m = manager();
    if (m)
        emit m->itemsAboutToBeRemoved(ids);
    {
        // While the manager's signals are blocked, the takeItem and Clear overrides skip their own
        // announcements. The batch is therefore announced once, by the two signals around this
        // block.
        const QSignalBlocker quiet(m);
        // Deleting from the highest position down keeps the lower positions valid: with {1, 4},
        // task 4 goes first, then task 1.
        for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
            Delete(*it);
    }
    if (m)
        emit m->itemsRemoved(ids);
}

std::unique_ptr<core::CollectionItem> TSFTaskCollection::takeItem(int index)
{
    TSFProjectManager* m = manager();
    // Blocked signals mean a caller such as deleteTasks is already announcing the removal. An
    // index out of range goes to the base without any announcement.
    if (!m || m->signalsBlocked() || index < 0 || index >= Count())
        return TypedCollection::takeItem(index);
    const QStringList ids{at(index)->ID()};
    emit m->itemsAboutToBeRemoved(ids);
    std::unique_ptr<core::CollectionItem> taken = TypedCollection::takeItem(index);
    emit m->itemsRemoved(ids);
    return taken;
}

void TSFTaskCollection::Clear()
{
    TSFProjectManager* m = manager();
    if (!m || m->signalsBlocked() || Count() == 0) {
        TypedCollection::Clear();
        return;
    }
    // The identifiers are gathered first, because they are gone once the base Clear has run.
    QStringList ids;
    for (int i = 0; i < Count(); ++i)
        ids << at(i)->ID();
    emit m->itemsAboutToBeRemoved(ids);
    TypedCollection::Clear();
    emit m->itemsRemoved(ids);
}

int TSFTaskCollection::GetTaskIndex(const QString& id) const
{
    for (int i = 0; i < Count(); ++i)
        if (at(i)->ID() == id)
            return i;
    return -1;
}

bool TSFTaskCollection::HasChild(const QString& id) const
{
    for (int i = 0; i < Count(); ++i)
        if (at(i)->ParentID() == id)
            return true;
    return false;
}

void TSFTaskCollection::DeleteChildTasks(const QString& parentId)
{
    // The map from parent to children is built once from positions. Nothing is removed until the
    // end, so the positions stay valid throughout the walk.
    QHash<QString, QList<int>> children;
    for (int i = 0; i < Count(); ++i)
        children[at(i)->ParentID()].append(i);

    // Walk down the parent links breadth first; an identifier is expanded once,
    // so a cycle of parents or a repeated identifier ends the walk.
    std::vector<bool> doomed(static_cast<size_t>(Count()), false);
    QSet<QString> expanded{parentId};
    QList<QString> pending{parentId};
    // Example: A is under P, B under A and C under B. Starting from P, the walk marks A, then B,
    // then C. If A is under B and B is under A, starting at A marks B, then A, and stops because A
    // was already expanded.
    while (!pending.isEmpty()) {
        const QString id = pending.takeFirst();
        for (int i : children.value(id)) {
            doomed[static_cast<size_t>(i)] = true;
            const QString childId = at(i)->ID();
            if (!expanded.contains(childId)) {
                expanded.insert(childId);
                pending.append(childId);
            }
        }
    }
    // The starting task need not exist; if it doesn't, only its descendants are removed.
    const int self = GetTaskIndex(parentId);
    if (self >= 0)
        doomed[static_cast<size_t>(self)] = true;
    std::vector<int> positions;
    for (int i = 0; i < Count(); ++i)
        if (doomed[static_cast<size_t>(i)])
            positions.push_back(i);
    // Every position goes through deleteTasks, so the whole subtree is announced as one removal.
    deleteTasks(positions);
}

void TSFTaskCollection::ClearAll()
{
    std::vector<int> all;
    for (int i = 0; i < Count(); ++i)
        all.push_back(i);
    deleteTasks(all);
}

void TSFTaskCollection::assign(const TSFTaskCollection& other)
{
    if (&other == this)
        return;
    // Clear announces the removal of the current tasks. The copies added afterwards are not
    // announced by this method.
    Clear();
    for (int i = 0; i < other.Count(); ++i)
        Add()->assign(*other.at(i));
}
