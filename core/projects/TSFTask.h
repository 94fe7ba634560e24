// One task of a project with its folders and files, and the collection of a project's tasks.
#pragma once

#include "core/Object.h"
#include "core/Result.h"
#include "core/projects/TSFContact.h"
#include "core/projects/TSFFolder.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

class QDomElement;
class QXmlStreamWriter;
class TSFProject;
class TSFProjectManager;

class TSFTask : public core::CollectionItem {
public:
    QString className() const override { return QStringLiteral("TSFTask"); }

    // New identifier, Priority 3, Progress 0, start now, end a day later, no folders or files.
    void Init();
    // A task outside any collection, with the defaults of Init and the given project.
    static std::unique_ptr<TSFTask> CreateParented(const QString& projectId);

    const QString& TaskName() const { return m_taskName; }
    void setTaskName(const QString& v);
    // 0..10 in tenths; other values are ignored.
    int Progress() const { return m_progress; }
    void setProgress(int v);
    const QString& ProjectID() const { return m_projectId; }
    void setProjectID(const QString& v);
    const QString& ID() const { return m_id; }
    // 1 "Lowest" .. 5 "Critical"; other values are ignored.
    int Priority() const { return m_priority; }
    void setPriority(int v);
    TSFFolderCollection& Folders() { return m_folders; }
    const TSFFolderCollection& Folders() const { return m_folders; }
    // Copies the folders of the given collection in place of the task's own.
    void setFolders(const TSFFolderCollection& folders);
    const QDateTime& StartDate() const { return m_startDate; }
    void setStartDate(const QDateTime& v);
    const QDateTime& EndDate() const { return m_endDate; }
    void setEndDate(const QDateTime& v);
    const QString& Description() const { return m_description; }
    void setDescription(const QString& v);
    TSFContact* AssignedTo() const { return m_assignedTo.get(); }
    void setAssignedTo(TSFContact* contact);
    const QString& ParentID() const { return m_parentId; }
    void setParentID(const QString& v);
    int ImageIndex() const { return m_imageIndex; }
    void setImageIndex(int v);

    // Attached files: reading outside the list gives "", writing there does nothing.
    QString Files(int index) const;
    void setFiles(int index, const QString& fileName);
    int FileCount() const { return m_files.Count(); }
    const QStringList& fileList() const { return m_files.lines(); }

    // Adds a folder unless one with this path (any letter case) is attached.
    void AddFolder(const QString& path, const QString& name);
    // A folder path goes to AddFolder; anything else is appended to the files.
    void AddFile(const QString& fileName, const QString& name);
    // Ignores an index outside the folders.
    void RemoveFolder(int index);
    // Throws std::out_of_range for an index outside the files.
    void RemoveFile(int index);
    int GetFolderIndex(const QString& path) const;
    int GetFileIndex(const QString& fileName) const;
    void Update();

    // Copies every field of the other task, its identifier and folders included.
    void assign(const TSFTask& other);
    // True when every stored field is equal (the image number is not stored).
    bool sameAs(const TSFTask& other) const;

    // Appends a "Task" element to the element the writer has open.
    void Save(QXmlStreamWriter& xml) const;
    // Fills the task from a "Task" element; fails naming the line of an unreadable value.
    core::Result<> Load(const QDomElement& node);

    // The manager that holds the task's project, to announce changes through; none for a task
    // outside a manager's projects.
    TSFProjectManager* manager() const;

private:
    void changed();

    QString m_taskName;
    int m_progress = 0;
    QString m_projectId;
    QString m_id;
    int m_priority = 0;
    TSFFolderCollection m_folders;
    QDateTime m_startDate;
    QDateTime m_endDate;
    QString m_description;
    core::ObjectRef<TSFContact> m_assignedTo;
    QString m_parentId;
    int m_imageIndex = 0;
    core::StringList m_files;
};

class TSFTaskCollection : public core::TypedCollection<TSFTask> {
public:
    QString className() const override { return QStringLiteral("TSFTaskCollection"); }

    // The project that owns the collection; none for a collection of its own.
    TSFProject* project() const { return m_project; }
    void setProject(TSFProject* project) { m_project = project; }
    TSFProjectManager* manager() const;
    // Removes the tasks at these positions, announced as one removal.
    void deleteTasks(const std::vector<int>& positions);
    // The generic calls (a script's TCollection.Delete) are announced as the collection's own
    // operations are: a removal of the task, or of every task.
    std::unique_ptr<core::CollectionItem> takeItem(int index) override;
    void Clear() override;

    int GetTaskIndex(const QString& id) const;
    bool HasChild(const QString& id) const;
    // Removes every descendant of the task 'parentId' and then that task itself.
    // Cycles of parents and repeated identifiers end the walk; nothing else is removed.
    void DeleteChildTasks(const QString& parentId);
    void ClearAll();
    void SortByPriority() {}

    // Makes this collection a copy of the other one (each task copied).
    void assign(const TSFTaskCollection& other);

private:
    TSFProject* m_project = nullptr;
};
