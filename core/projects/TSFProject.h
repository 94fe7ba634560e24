// One project with its tasks, and the collection of all projects.
#pragma once

#include "core/Object.h"
#include "core/Result.h"
#include "core/projects/TSFTask.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class QDomElement;
class QXmlStreamWriter;
class TSFProjectCollection;
class TSFProjectManager;

namespace core {
class UserPrompts;
}

class TSFProject : public core::CollectionItem {
public:
    TSFProject();
    QString className() const override { return QStringLiteral("TSFProject"); }

    // New identifier, start now, Priority 3, no tasks.
    void Init();
    // Adds a project to the collection with a new identifier; its start and
    // priority stay zero until Init.
    static TSFProject* Create(TSFProjectCollection* collection);

    const QString& ProjectName() const { return m_projectName; }
    void setProjectName(const QString& v);
    const QDateTime& StartDate() const { return m_startDate; }
    void setStartDate(const QDateTime& v);
    TSFTaskCollection& Tasks() { return m_tasks; }
    const TSFTaskCollection& Tasks() const { return m_tasks; }
    // Copies the tasks of the given collection in place of the project's own (a reset).
    void setTasks(const TSFTaskCollection& tasks);
    // Any value is kept.
    int Priority() const { return m_priority; }
    void setPriority(int v);
    const QString& Description() const { return m_description; }
    void setDescription(const QString& v);
    const QString& ID() const { return m_id; }
    int ImageIndex() const { return m_imageIndex; }
    void setImageIndex(int v);
    // The latest of the start and the tasks' ends.
    QDateTime EndDate() const;

    // Appends a task under the given parent task (the project itself when empty); returns its identifier.
    QString AddTask(const QString& taskName, const QString& parentTaskId = QString());
    // Removes the task; a task with sub-tasks only after 'prompts' said Yes, with all of them (no
    // prompts: no answer, and the task stays).
    void DeleteTask(const QString& id, core::UserPrompts* prompts = nullptr);

    // The manager that holds the project, to announce changes through; none for a project of a
    // collection of its own (a copy being read or merged).
    TSFProjectManager* manager() const;

    // Copies every field of the other project, its identifier and tasks included.
    void assign(const TSFProject& other);
    // True when the project's own stored fields are equal (its tasks are not compared).
    bool sameFieldsAs(const TSFProject& other) const;
    // Copies the project's own fields, not its tasks.
    void assignFields(const TSFProject& other);

    // Appends a "Project" element to the element the writer has open.
    void Save(QXmlStreamWriter& xml) const;
    // Fills the project from a root child; fails naming the line of an unreadable value.
    core::Result<> Load(const QDomElement& node);

private:
    void changed();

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

    // The generic calls (a script's TCollection.Delete) are announced as the manager's own
    // operations are: a removal of the project with its tasks, or of every project.
    std::unique_ptr<core::CollectionItem> takeItem(int index) override;
    void Clear() override;

    // The manager the collection belongs to; none for a collection of its own.
    TSFProjectManager* manager() const { return m_manager; }
    void setManager(TSFProjectManager* manager) { m_manager = manager; }

private:
    TSFProjectManager* m_manager = nullptr;
};
