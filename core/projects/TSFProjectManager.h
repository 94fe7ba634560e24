// All projects of the program, with the projects file "Tasks.xml" they are kept in.
#pragma once

#include "core/Object.h"
#include "core/Result.h"
#include "core/projects/TSFProject.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

namespace core {
class UserPrompts;
}

// The projects announce what changes in them, so that views follow without being rebuilt:
// additions and removals through the manager's, the projects' and the task collections' own
// operations, changed fields through the setters, and a reset when the whole model is replaced
// (a load, a refresh, a merge with what another program wrote). The generic collection calls (a
// script's TCollection.Delete, Clear) are announced as removals too. An operation that announces
// itself blocks the manager's signals while it changes the collections, so that nothing is told twice.
class TSFProjectManager : public QObject, public core::Object {
    Q_OBJECT
public:
    explicit TSFProjectManager(QObject* parent = nullptr);
    ~TSFProjectManager() override;
    QString className() const override { return QStringLiteral("TSFProjectManager"); }

    const QString& FileName() const { return m_fileName; }
    void setFileName(const QString& v) { m_fileName = v; }
    TSFProjectCollection& Projects() { return m_projects; }
    const TSFProjectCollection& Projects() const { return m_projects; }
    // Copies the projects of the given collection in place of the manager's own (a reset).
    void setProjects(const TSFProjectCollection& projects);

    // Appends a project and returns its identifier; nothing is written.
    QString AddProject(const QString& name);
    // Removes the project (found by its own or one of its tasks' identifiers) with its tasks; a
    // task that still has sub-tasks when it is reached asks 'prompts' first (none: it stays).
    void DeleteProject(const QString& id, core::UserPrompts* prompts = nullptr);
    bool IsProject(const QString& id) const;
    // True when a task (not a project) has this identifier; sets projectId to its project's.
    bool IsTask(const QString& taskId, QString& projectId) const;

    // Reads FileName into the model. A missing file leaves the model as it is. A file
    // that cannot be read leaves the model as it is too, and is never written over
    // before a copy of it was put aside; the error (file and line) goes to the log too.
    core::Result<> Load();
    // Writes the model when it holds changes not yet written. When another program
    // changed the file since it was last read or written here, the file is read again
    // and this program's changes are applied to it by identifier before writing.
    // The write replaces the file whole or not at all, and only under the file's lock (waited
    // for while another program holds it). False with the reason when nothing could be
    // written; the changes are then kept for the next save.
    core::Result<> Save();
    // True when the model differs from what was last read from or written to the file.
    bool hasUnsavedChanges() const;
    // True after a Load that failed, until the file has been written or read again.
    bool loadFailed() const { return m_loadFailed; }
    // True when the file is not what this program last read or wrote.
    bool fileChangedOnDisk() const;
    // Brings in what another program wrote since this one last read or wrote the
    // file; unsaved changes of this program are applied to it and written. True
    // when the model was replaced.
    core::Result<bool> Refresh();

    // The projects file's text for the given projects.
    static QByteArray toXml(const TSFProjectCollection& projects);
    // Reads the projects file's text into 'into' (emptied first); fails with
    // "line L: ..." when it cannot be read.
    static core::Result<> parseXml(const QByteArray& data, TSFProjectCollection& into);

signals:
    // A project is about to be appended at 'index' of Projects; it has been, with this identifier.
    void projectAboutToBeAdded(int index);
    void projectAdded(const QString& projectId);
    // A task is about to be appended to the project's tasks under 'parentId'; it has been.
    void taskAboutToBeAdded(const QString& projectId, const QString& parentId);
    void taskAdded(const QString& projectId, const QString& taskId);
    // Projects and tasks (by identifier; a project's tasks are removed first) are about to go; they
    // are gone.
    void itemsAboutToBeRemoved(const QStringList& ids);
    void itemsRemoved(const QStringList& ids);
    // A field of the project or task changed (a task's ParentID too, which moves it in the tree).
    void itemChanged(const QString& id);
    // Every project is about to be replaced; it has been.
    void modelAboutToBeReset();
    void modelReset();

private:
    core::Result<> writeModel();
    // Replaces the projects, announced as a reset.
    void replaceProjects(const TSFProjectCollection& with);
    // Takes the projects just read from the file (whose content was 'data') as both the model and its base.
    void adoptRead(const TSFProjectCollection& fresh, const QByteArray& data);

    QString m_fileName;
    TSFProjectCollection m_projects;

    // The model as last read from or written to the file, and the file's content then.
    TSFProjectCollection m_base;
    bool m_fileSeen = false;
    QByteArray m_fileDigest;
    // A file that failed to load, until it was copied aside.
    bool m_loadFailed = false;
    QByteArray m_failedDigest;
    QByteArray m_copiedDigest;
};
