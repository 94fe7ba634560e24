// What Browse lists, as a list model: a task's folders and files, or a project's tasks, each row
// with its TFolderRecord, kept current from what the projects announce.
#pragma once

#include "core/Object.h"
#include "scripting/ProjectViews.h"

#include <QAbstractListModel>

#include <vector>

class TSFProject;
class TSFProjectManager;
class TSFTask;

namespace scripting {

class FolderRecordModel : public QAbstractListModel {
    Q_OBJECT
public:
    // The task's folders in collection order, then its files in list order.
    explicit FolderRecordModel(TSFTask& task, QObject* parent = nullptr);
    // The project's tasks in collection order.
    explicit FolderRecordModel(TSFProject& project, QObject* parent = nullptr);

    // The row's record; an empty one outside the rows.
    TFolderRecord record(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Row {
        QString caption;
        int image = -1;
        TFolderRecord record;
        bool operator==(const Row& other) const;
    };

    // A task or a project of no manager's announces nothing: its rows stay as they were listed.
    void follow(TSFProjectManager* manager);
    std::vector<Row> wanted() const;
    // Brings the rows to what the task or project holds now: the rows that differ between the
    // first and the last that stayed are removed and inserted, the others told to have changed.
    void sync();

    core::ObjectRef<TSFTask> m_task;
    core::ObjectRef<TSFProject> m_project;
    std::vector<Row> m_rows;
};

} // namespace scripting
