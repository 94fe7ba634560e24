// Projects and the collection of all projects.
#include "core/projects/TSFProject.h"

#include "core/Clock.h"
#include "core/Error.h"
#include "core/Helpers.h"
#include "core/Log.h"
#include "core/projects/ProjectHost.h"
#include "core/projects/ProjectsXml.h"

#include <QDomElement>
#include <QXmlStreamWriter>

using namespace core::projects;

void TSFProject::Init()
{
    m_tasks.Clear();
    m_id = GetGUID();
    m_startDate = core::Clock::now();
    m_priority = 3;
}

TSFProject* TSFProject::Create(TSFProjectCollection* collection)
{
    TSFProject* project = collection ? collection->Add() : nullptr;
    if (project)
        project->m_id = GetGUID();
    return project;
}

QDateTime TSFProject::EndDate() const
{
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
    TSFTask* task = m_tasks.Add();
    task->Init();
    task->setTaskName(taskName);
    task->setParentID(parentTaskId.isEmpty() ? m_id : parentTaskId);
    task->setImageIndex(taskImageIndex());
    return task->ID();
}

void TSFProject::DeleteTask(const QString& id)
{
    try {
        const int index = m_tasks.GetTaskIndex(id);
        if (index < 0)
            return;
        if (m_tasks.HasChild(id)) {
            if (!confirm(QStringLiteral("Are you sure you want to delete selected task and all the children tasks?")))
                return;
            m_tasks.DeleteChildTasks(id);
        } else {
            m_tasks.Delete(index);
        }
    } catch (const std::exception& e) {
        core::writeLog(core::exceptionText(e));
    }
}

void TSFProject::assign(const TSFProject& other)
{
    if (&other == this)
        return;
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
    writeDateAttribute(xml, QStringLiteral("EndDate"), EndDate());
    writeAttribute(xml, QStringLiteral("Description"), m_description);
    xml.writeStartElement(QStringLiteral("Tasks"));
    for (int i = 0; i < m_tasks.Count(); ++i)
        m_tasks.at(i)->Save(xml);
    xml.writeEndElement();
    xml.writeEndElement();
}

void TSFProject::Load(const QDomElement& node)
{
    m_tasks.Clear();
    if (node.tagName() != QLatin1String("Project"))
        return;
    readTextAttribute(node, "ID", m_id);
    readTextAttribute(node, "ProjectName", m_projectName);
    readTextAttribute(node, "Description", m_description);
    if (node.hasAttribute(QStringLiteral("Priority")))
        m_priority = integerAttribute(node, QStringLiteral("Priority"));
    if (node.hasAttribute(QStringLiteral("StartDate")))
        m_startDate = dateAttribute(node, QStringLiteral("StartDate")).value_or(core::Clock::now());

    const QDomElement tasks = node.firstChildElement();
    if (tasks.isNull() || tasks.tagName() != QLatin1String("Tasks"))
        return;
    for (const QDomElement& e : childElements(tasks)) {
        if (e.tagName() != QLatin1String("Task"))
            continue;
        TSFTask* task = m_tasks.Add();
        task->Init();
        task->Load(e);
        task->setImageIndex(taskImageIndex());
    }
}

int TSFProjectCollection::GetProjectIndex(const QString& id) const
{
    for (int i = 0; i < Count(); ++i)
        if (at(i)->ID() == id)
            return i;
    for (int i = 0; i < Count(); ++i)
        if (at(i)->Tasks().GetTaskIndex(id) >= 0)
            return i;
    return -1;
}

void TSFProjectCollection::assign(const TSFProjectCollection& other)
{
    if (&other == this)
        return;
    Clear();
    for (int i = 0; i < other.Count(); ++i)
        Add()->assign(*other.at(i));
}
