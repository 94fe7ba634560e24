// All projects of the program, with the projects file "Tasks.xml" they are kept in.
#pragma once

#include "core/Object.h"
#include "core/projects/TSFProject.h"

#include <QByteArray>
#include <QIcon>
#include <QList>
#include <QString>

class QTreeWidget;

class TSFProjectManager : public core::Object {
public:
    TSFProjectManager() = default;
    QString className() const override { return QStringLiteral("TSFProjectManager"); }

    const QString& FileName() const { return m_fileName; }
    void setFileName(const QString& v) { m_fileName = v; }
    TSFProjectCollection& Projects() { return m_projects; }
    const TSFProjectCollection& Projects() const { return m_projects; }
    // Copies the projects of the given collection in place of the manager's own.
    void setProjects(const TSFProjectCollection& projects) { m_projects.assign(projects); }
    // The host's images, not owned: the task tree shows image 0 on projects and
    // each task's ImageIndex on tasks. None by default.
    const QList<QIcon>* ImageList() const { return m_imageList; }
    void setImageList(const QList<QIcon>* v) { m_imageList = v; }

    // Appends a project and returns its identifier; nothing is written.
    QString AddProject(const QString& name);
    // Removes the project (found by its own or one of its tasks' identifiers) with its tasks.
    void DeleteProject(const QString& id);
    bool IsProject(const QString& id) const;
    // True when a task (not a project) has this identifier; sets projectId to its project's.
    bool IsTask(const QString& taskId, QString& projectId) const;

    // Reads FileName into the model. A missing file leaves the model as it is. A file
    // that cannot be read leaves the model as it is too, and is never written over
    // before a copy of it was put aside; the error (file and line) goes to the log.
    bool Load(QString* error = nullptr);
    // Writes the model when it holds changes not yet written. When another program
    // changed the file since it was last read or written here, the file is read again
    // and this program's changes are applied to it by identifier before writing.
    // The write replaces the file whole or not at all, and only under the file's lock (waited
    // for while another program holds it). False with the reason when nothing could be
    // written; the changes are then kept for the next save.
    bool Save(QString* error = nullptr);
    // True when the model differs from what was last read from or written to the file.
    bool hasUnsavedChanges() const;
    // True after a Load that failed, until the file has been written or read again.
    bool loadFailed() const { return m_loadFailed; }
    // True when the file is not what this program last read or wrote.
    bool fileChangedOnDisk() const;
    // Brings in what another program wrote since this one last read or wrote the
    // file; unsaved changes of this program are applied to it and written. True
    // when the model was replaced.
    bool Refresh(QString* error = nullptr);

    // Empties the tree and fills it with every project and its tasks.
    void LoadVTree(QTreeWidget* tree) const;
    // Selects the first node of the tree with this identifier and makes it visible.
    void GoToItem(const QString& itemId, QTreeWidget* tree) const;

    // The projects file's text for the given projects.
    static QByteArray toXml(const TSFProjectCollection& projects);
    // Reads the projects file's text into 'into' (emptied first); false with
    // "line L: ..." when it cannot be read.
    static bool parseXml(const QByteArray& data, TSFProjectCollection& into, QString* error = nullptr);

private:
    bool writeModel(QString* error);
    // Takes the projects just read from the file (whose content was 'data') as both the model and its base.
    void adoptRead(const TSFProjectCollection& fresh, const QByteArray& data);

    QString m_fileName;
    TSFProjectCollection m_projects;
    const QList<QIcon>* m_imageList = nullptr;

    // The model as last read from or written to the file, and the file's content then.
    TSFProjectCollection m_base;
    bool m_fileSeen = false;
    QByteArray m_fileDigest;
    // A file that failed to load, until it was copied aside.
    bool m_loadFailed = false;
    QByteArray m_failedDigest;
    QByteArray m_copiedDigest;
};
