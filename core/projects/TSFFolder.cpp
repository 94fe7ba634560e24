// Folders attached to tasks.
#include "core/projects/TSFFolder.h"

#include "core/Helpers.h"
#include "core/projects/ProjectsXml.h"

#include <QDomElement>
#include <QXmlStreamWriter>

using namespace core::projects;

// Only the identifier is replaced; name, path, files and the parent and task links stay, so a
// folder copied with assign and then given Init is a distinct folder with the same content.
void TSFFolder::Init()
{
    m_id = GetGUID();
}

void TSFFolder::assign(const TSFFolder& other)
{
    if (&other == this)
        return;
    m_name = other.m_name;
    m_path = other.m_path;
    // The files are copied as their lines, so the two folders keep separate lists with equal
    // content.
    setLines(m_files, other.m_files.lines());
    m_parentId = other.m_parentId;
    m_id = other.m_id;
    m_taskId = other.m_taskId;
}

// Every stored field takes part, the identifier too, so two folders with equal content but
// different identifiers are not the same.
bool TSFFolder::sameAs(const TSFFolder& other) const
{
    return m_name == other.m_name && m_path == other.m_path && m_files.lines() == other.m_files.lines()
        && m_parentId == other.m_parentId && m_id == other.m_id && m_taskId == other.m_taskId;
}

void TSFFolder::Save(QXmlStreamWriter& xml) const
{
    xml.writeStartElement(QStringLiteral("Folder"));
    writeAttribute(xml, QStringLiteral("ID"), m_id);
    writeAttribute(xml, QStringLiteral("Name"), m_name);
    writeAttribute(xml, QStringLiteral("Path"), m_path);
    writeAttribute(xml, QStringLiteral("TaskID"), m_taskId);
    writeAttribute(xml, QStringLiteral("ParentID"), m_parentId);
    writeFiles(xml, m_files.lines());
    xml.writeEndElement();
}

core::Result<> TSFFolder::Load(const QDomElement& node)
{
    m_files.Clear();
    readTextAttribute(node, "ID", m_id);
    readTextAttribute(node, "Name", m_name);
    readTextAttribute(node, "Path", m_path);
    readTextAttribute(node, "TaskID", m_taskId);
    readTextAttribute(node, "ParentID", m_parentId);
    const QDomElement files = node.firstChildElement(QStringLiteral("Files"));
    return readFiles(files, m_files);
}

void TSFFolderCollection::assign(const TSFFolderCollection& other)
{
    if (&other == this)
        return;
    // Emptied first, then each folder is appended in the other's order, so positions match and
    // sameAs below holds right after.
    Clear();
    for (int i = 0; i < other.Count(); ++i)
        Add()->assign(*other.at(i));
}

bool TSFFolderCollection::sameAs(const TSFFolderCollection& other) const
{
    // Folders are compared by position: the same folders in another order count as different.
    if (Count() != other.Count())
        return false;
    for (int i = 0; i < Count(); ++i)
        if (!at(i)->sameAs(*other.at(i)))
            return false;
    return true;
}
