// One project with its tasks, and the collection of all projects.
#pragma once

#include "core/Object.h"
#include "core/projects/TSFTask.h"

#include <QDateTime>
#include <QIcon>
#include <QList>
#include <QSet>
#include <QString>

class QDomElement;
class QListWidget;
class QTreeWidget;
class QXmlStreamWriter;
class TSFProjectCollection;

class TSFProject : public core::CollectionItem {
public:
    QString className() const override { return QStringLiteral("TSFProject"); }

    // New identifier, start now, Priority 3, no tasks.
    void Init();
    // Adds a project to the collection with a new identifier; its start and
    // priority stay zero until Init.
    static TSFProject* Create(TSFProjectCollection* collection);

    const QString& ProjectName() const { return m_projectName; }
    void setProjectName(const QString& v) { m_projectName = v; }
    const QDateTime& StartDate() const { return m_startDate; }
    void setStartDate(const QDateTime& v) { m_startDate = v; }
    TSFTaskCollection& Tasks() { return m_tasks; }
    const TSFTaskCollection& Tasks() const { return m_tasks; }
    // Copies the tasks of the given collection in place of the project's own.
    void setTasks(const TSFTaskCollection& tasks) { m_tasks.assign(tasks); }
    // Any value is kept.
    int Priority() const { return m_priority; }
    void setPriority(int v) { m_priority = v; }
    const QString& Description() const { return m_description; }
    void setDescription(const QString& v) { m_description = v; }
    const QString& ID() const { return m_id; }
    int ImageIndex() const { return m_imageIndex; }
    void setImageIndex(int v) { m_imageIndex = v; }
    // The latest of the start and the tasks' ends.
    QDateTime EndDate() const;

    // Appends a task under the given parent task (the project itself when empty); returns its identifier.
    QString AddTask(const QString& taskName, const QString& parentTaskId = QString());
    // Removes the task; a task with sub-tasks only after the user agreed, with all of them.
    void DeleteTask(const QString& id);

    // Copies every field of the other project, its identifier and tasks included.
    void assign(const TSFProject& other);
    // True when the project's own stored fields are equal (its tasks are not compared).
    bool sameFieldsAs(const TSFProject& other) const;
    // Copies the project's own fields, not its tasks.
    void assignFields(const TSFProject& other);

    // Appends a "Project" element to the element the writer has open.
    void Save(QXmlStreamWriter& xml) const;
    // Fills the project from a root child; throws core::Error for an unreadable value.
    void Load(const QDomElement& node);
    // Adds the project's node and its tasks' nodes at the end of the tree.
    void LoadVTree(QTreeWidget* tree) const;
    // The same, passing over identifiers in 'placed' and adding the new ones to it.
    void loadVTree(QTreeWidget* tree, QSet<QString>& placed, const QList<QIcon>* images = nullptr) const;
    // Lists the project's tasks.
    void Browse(QListWidget* listView) const;

private:
    QString m_projectName;
    QDateTime m_startDate;
    TSFTaskCollection m_tasks;
    int m_priority = 0;
    QString m_description;
    QString m_id;
    int m_imageIndex = 0;
};

class TSFProjectCollection : public core::TypedCollection<TSFProject> {
public:
    QString className() const override { return QStringLiteral("TSFProjectCollection"); }

    // The project with this identifier, else the project holding a task with it; -1 for neither.
    int GetProjectIndex(const QString& id) const;
    void SortByPriority() {}

    // Makes this collection a copy of the other one (each project copied).
    void assign(const TSFProjectCollection& other);
};
