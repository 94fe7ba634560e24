// Projects and the collection of all projects.
#include "core/projects/TSFProject.h"

#include "core/Clock.h"
#include "core/Helpers.h"
#include "core/UserPrompts.h"
#include "core/projects/ProjectHost.h"
#include "core/projects/ProjectsXml.h"
#include "core/projects/TSFProjectManager.h"

#include <QDomElement>
#include <QSignalBlocker>
#include <QXmlStreamWriter>

using namespace core::projects;

TSFProject::TSFProject()
{
    // The task collection is given its owning project at construction, before any task can be
    // added to it.
    m_tasks.setProject(this);
}

TSFProjectManager* TSFProject::manager() const
{
    // A project outside any collection has no manager, and then its setters and task operations
    // announce nothing.
    const auto* projects = static_cast<const TSFProjectCollection*>(collection());
    return projects ? projects->manager() : nullptr;
}

void TSFProject::changed()
{
    if (TSFProjectManager* m = manager())
        emit m->itemChanged(m_id);
}

void TSFProject::setProjectName(const QString& v)
{
    m_projectName = v;
    changed();
}

void TSFProject::setStartDate(const QDateTime& v)
{
    m_startDate = v;
    changed();
}

void TSFProject::setTasks(const TSFTaskCollection& tasks)
{
    TSFProjectManager* m = manager();
    if (m)
        emit m->modelAboutToBeReset();
    {
        // The manager's signals are blocked while the tasks are copied, so removals and additions
        // made by the copy do not reach views between the two reset signals; a null manager makes
        // the blocker do nothing.
        const QSignalBlocker quiet(m);
        m_tasks.assign(tasks);
    }
    if (m)
        emit m->modelReset();
}

void TSFProject::setPriority(int v)
{
    m_priority = v;
    changed();
}

void TSFProject::setDescription(const QString& v)
{
    m_description = v;
    changed();
}

void TSFProject::setImageIndex(int v)
{
    m_imageIndex = v;
    changed();
}

void TSFProject::Init()
{
    // A new identifier and no tasks: the project is another one now.
    TSFProjectManager* m = manager();
    if (m)
        emit m->modelAboutToBeReset();
    {
        const QSignalBlocker quiet(m);
        m_tasks.Clear();
    }
    m_id = GetGUID();
    // Only identifier, start, priority and tasks are reset; name, description and image index are
    // kept, so AddProject can name the project before calling Init.
    m_startDate = core::Clock::now();
    m_priority = 3;
    if (m)
        emit m->modelReset();
}

TSFProject* TSFProject::Create(TSFProjectCollection* collection)
{
    if (!collection)
        return nullptr;
    TSFProjectManager* m = collection->manager();
    // The announced index is the count before Add, which is the position an appended project
    // takes.
    if (m)
        emit m->projectAboutToBeAdded(collection->Count());
    TSFProject* project = collection->Add();
    project->m_id = GetGUID();
    if (m)
        emit m->projectAdded(project->m_id);
    return project;
}

QDateTime TSFProject::EndDate() const
{
    // Starts from the start date and takes any later valid task end; invalid ends are skipped, and
    // an invalid start gives way to the first valid end. Start at day 1, tasks ending day 5 and
    // day 3: day 5.
    QDateTime end = m_startDate;
    for (int i = 0; i < m_tasks.Count(); ++i) {
        const QDateTime& taskEnd = m_tasks.at(i)->EndDate();
        if (taskEnd.isValid() && (!end.isValid() || taskEnd > end))
            end = taskEnd;
    }
    return end;
}

QString TSFProject::AddTask(const QString& taskName, const QString& parentTaskId)
{
    // An empty parent means a top-level task, whose parent identifier is the project's own.
    const QString parentId = parentTaskId.isEmpty() ? m_id : parentTaskId;
    TSFProjectManager* m = manager();
    if (m)
        emit m->taskAboutToBeAdded(m_id, parentId);
    // Filled before it joins the project, so that it is announced once, whole.
    auto fresh = std::make_unique<TSFTask>();
    fresh->Init();
    fresh->setTaskName(taskName);
    fresh->setParentID(parentId);
    fresh->setImageIndex(taskImageIndex());
    const QString id = fresh->ID();
    m_tasks.append(std::move(fresh));
    if (m)
        emit m->taskAdded(m_id, id);
    return id;
}

void TSFProject::DeleteTask(const QString& id, core::UserPrompts* prompts)
{
    // An unknown identifier does nothing; a task without sub-tasks is removed by its position,
    // without asking.
    const int index = m_tasks.GetTaskIndex(id);
    if (index < 0)
        return;
    if (m_tasks.HasChild(id)) {
        // Without prompts, or with a No, neither the task nor its sub-tasks are touched.
        if (!prompts ||
            !prompts->confirm(QStringLiteral("Are you sure you want to delete selected task and all the children tasks?")))
            return;
        m_tasks.DeleteChildTasks(id);
    } else {
        m_tasks.deleteTasks({index});
    }
}

void TSFProject::assign(const TSFProject& other)
{
    if (&other == this)
        return;
    // The fields first, then the tasks, which the task collection copies whole.
    assignFields(other);
    m_tasks.assign(other.m_tasks);
}

void TSFProject::assignFields(const TSFProject& other)
{
    m_projectName = other.m_projectName;
    m_startDate = other.m_startDate;
    m_priority = other.m_priority;
    m_description = other.m_description;
    m_id = other.m_id;
    m_imageIndex = other.m_imageIndex;
}

bool TSFProject::sameFieldsAs(const TSFProject& other) const
{
    return m_projectName == other.m_projectName && m_startDate == other.m_startDate
        && m_priority == other.m_priority && m_description == other.m_description && m_id == other.m_id;
}

void TSFProject::Save(QXmlStreamWriter& xml) const
{
    xml.writeStartElement(QStringLiteral("Project"));
    writeAttribute(xml, QStringLiteral("ID"), m_id);
    writeAttribute(xml, QStringLiteral("ProjectName"), m_projectName);
    xml.writeAttribute(QStringLiteral("Priority"), QString::number(m_priority));
    writeDateAttribute(xml, QStringLiteral("StartDate"), m_startDate);
    // EndDate is computed from the tasks when written; Load below never reads it back.
    writeDateAttribute(xml, QStringLiteral("EndDate"), EndDate());
    writeAttribute(xml, QStringLiteral("Description"), m_description);
    // The Tasks element is written even when there are no tasks.
    xml.writeStartElement(QStringLiteral("Tasks"));
    for (int i = 0; i < m_tasks.Count(); ++i)
        m_tasks.at(i)->Save(xml);
    xml.writeEndElement();
    xml.writeEndElement();
}

core::Result<> TSFProject::Load(const QDomElement& node)
{
    // Tasks are cleared before the tag is checked, so a node that is not a Project leaves the
    // project's fields as they were, its tasks empty, and still succeeds.
    m_tasks.Clear();
    if (node.tagName() != QLatin1String("Project"))
        return {};
    readTextAttribute(node, "ID", m_id);
    readTextAttribute(node, "ProjectName", m_projectName);
    readTextAttribute(node, "Description", m_description);
    // Priority is replaced only when the attribute is there; an unreadable number fails the whole
    // load.
    if (node.hasAttribute(QStringLiteral("Priority"))) {
        const core::Result<int> priority = integerAttribute(node, QStringLiteral("Priority"));
        if (!priority)
            return priority.error();
        m_priority = priority.value();
    }
    if (node.hasAttribute(QStringLiteral("StartDate")))
        m_startDate = dateAttribute(node, QStringLiteral("StartDate")).value_or(core::Clock::now());

    // Only the first child element is looked at; when it is not Tasks the project loads with no
    // tasks.
    const QDomElement tasks = node.firstChildElement();
    if (tasks.isNull() || tasks.tagName() != QLatin1String("Tasks"))
        return {};
    for (const QDomElement& e : childElements(tasks)) {
        if (e.tagName() != QLatin1String("Task"))
            continue;
        TSFTask* task = m_tasks.Add();
        task->Init();
        // A failing task ends the load with the tasks read so far kept, the failing one included.
        if (const core::Result<> loaded = task->Load(e); !loaded)
            return loaded;
        task->setImageIndex(taskImageIndex());
    }
    return {};
}

int TSFProjectCollection::GetProjectIndex(const QString& id) const
{
    // Project identifiers are searched first across every project, so a match on a project wins
    // over a task with the same identifier in an earlier project.
    for (int i = 0; i < Count(); ++i)
        if (at(i)->ID() == id)
            return i;
    for (int i = 0; i < Count(); ++i)
        if (at(i)->Tasks().GetTaskIndex(id) >= 0)
            return i;
    return -1;
}

namespace {

// A project's identifier and its tasks' identifiers, as a removal names them.
void addIds(const TSFProject& project, QStringList& ids)
{
    ids << project.ID();
    for (int i = 0; i < project.Tasks().Count(); ++i)
        ids << project.Tasks().at(i)->ID();
}

} // namespace

std::unique_ptr<core::CollectionItem> TSFProjectCollection::takeItem(int index)
{
    // Without a manager, with its signals blocked (an operation that announces itself), or with an
    // index out of range, nothing is announced.
    if (!m_manager || m_manager->signalsBlocked() || index < 0 || index >= Count())
        return TypedCollection::takeItem(index);
    // The identifiers are gathered before the removal, since the project and its tasks are gone
    // afterwards.
    QStringList ids;
    addIds(*at(index), ids);
    emit m_manager->itemsAboutToBeRemoved(ids);
    std::unique_ptr<core::CollectionItem> taken = TypedCollection::takeItem(index);
    emit m_manager->itemsRemoved(ids);
    return taken;
}

void TSFProjectCollection::Clear()
{
    // An empty collection removes nothing, so no signals are sent.
    if (!m_manager || m_manager->signalsBlocked() || Count() == 0) {
        TypedCollection::Clear();
        return;
    }
    QStringList ids;
    for (int i = 0; i < Count(); ++i)
        addIds(*at(i), ids);
    emit m_manager->itemsAboutToBeRemoved(ids);
    TypedCollection::Clear();
    emit m_manager->itemsRemoved(ids);
}

void TSFProjectCollection::assign(const TSFProjectCollection& other)
{
    if (&other == this)
        return;
    // Clear announces removals only when the manager's signals are not blocked; replaceProjects
    // blocks them.
    Clear();
    for (int i = 0; i < other.Count(); ++i)
        Add()->assign(*other.at(i));
}
