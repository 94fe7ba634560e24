// A folder attached to a task, and the collection of a task's folders.
#pragma once

#include "core/Object.h"
#include "core/Result.h"

#include <QString>

class QDomElement;
class QXmlStreamWriter;

class TSFFolder : public core::CollectionItem {
public:
    QString className() const override { return QStringLiteral("TSFFolder"); }

    // A new identifier; the file list stays as it is.
    void Init();

    const QString& Name() const { return m_name; }
    void setName(const QString& v) { m_name = v; }
    const QString& Path() const { return m_path; }
    void setPath(const QString& v) { m_path = v; }
    const QString& ParentID() const { return m_parentId; }
    void setParentID(const QString& v) { m_parentId = v; }
    const QString& ID() const { return m_id; }
    const QString& TaskID() const { return m_taskId; }
    void setTaskID(const QString& v) { m_taskId = v; }
    core::StringList& Files() { return m_files; }
    const core::StringList& Files() const { return m_files; }

    // Copies every field of the other folder, its identifier included.
    void assign(const TSFFolder& other);
    bool sameAs(const TSFFolder& other) const;

    // Appends a "Folder" element to the element the writer has open.
    void Save(QXmlStreamWriter& xml) const;
    // Fills the folder from a "Folder" element; fails naming the line of an unreadable value.
    core::Result<> Load(const QDomElement& node);

private:
    QString m_name;
    QString m_path;
    core::StringList m_files;
    QString m_parentId;
    QString m_id;
    QString m_taskId;
};

class TSFFolderCollection : public core::TypedCollection<TSFFolder> {
public:
    QString className() const override { return QStringLiteral("TSFFolderCollection"); }
    // Makes this collection a copy of the other one (each folder copied).
    void assign(const TSFFolderCollection& other);
    bool sameAs(const TSFFolderCollection& other) const;
};
