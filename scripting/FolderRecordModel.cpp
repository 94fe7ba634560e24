// What Browse lists, as a list model kept current from what the projects announce.
#include "scripting/FolderRecordModel.h"

#include "core/Helpers.h"
#include "core/projects/FileIcons.h"
#include "core/projects/TSFProjectManager.h"
#include "widgets/SystemImages.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace scripting {

// Rows match only when caption, image and the record's ID, Path, Name and its three kind flags all
// agree. sync uses this to find the unchanged rows at both ends, so a change in any other record
// field is not seen.
bool FolderRecordModel::Row::operator==(const Row& other) const
{
    const TFolderRecord& a = record;
    const TFolderRecord& b = other.record;
    return caption == other.caption && image == other.image && a.ID == b.ID && a.Path == b.Path && a.Name == b.Name
        && a.IsFile == b.IsFile && a.IsFolder == b.IsFolder && a.IsTask == b.IsTask;
}

FolderRecordModel::FolderRecordModel(TSFTask& task, QObject* parent) : QAbstractListModel(parent), m_task(&task)
{
    // The rows are listed before any view can attach, so no insert notifications are needed here.
    // Later changes come in only through sync.
    m_rows = wanted();
    follow(task.manager());
}

FolderRecordModel::FolderRecordModel(TSFProject& project, QObject* parent)
    : QAbstractListModel(parent), m_project(&project)
{
    m_rows = wanted();
    follow(project.manager());
}

void FolderRecordModel::follow(TSFProjectManager* manager)
{
    if (!manager)
        return;
    // Each announcement, whatever it is about, leads to a full relisting through wanted(). A sync
    // that finds nothing different emits nothing.
    connect(manager, &TSFProjectManager::taskAdded, this, &FolderRecordModel::sync);
    connect(manager, &TSFProjectManager::itemsRemoved, this, &FolderRecordModel::sync);
    connect(manager, &TSFProjectManager::itemChanged, this, &FolderRecordModel::sync);
    connect(manager, &TSFProjectManager::modelReset, this, &FolderRecordModel::sync);
    // A manager a script destroyed takes its projects with it.
    connect(manager, &QObject::destroyed, this, &FolderRecordModel::sync);
}

std::vector<FolderRecordModel::Row> FolderRecordModel::wanted() const
{
    std::vector<Row> rows;
    // When the task reference yields null, its rows are simply left out, so after the next sync
    // the list is empty.
    if (const TSFTask* task = m_task.get()) {
        for (int i = 0; i < task->Folders().Count(); ++i) {
            const TSFFolder* folder = task->Folders().at(i);
            Row row{folder->Name(), GetImageIndex(folder->Path()), {}};
            row.record.ID = folder->ID();
            row.record.Path = folder->Path();
            row.record.Name = folder->Name();
            row.record.IsFolder = true;
            rows.push_back(row);
        }
        for (const QString& path : task->fileList()) {
            Row row{QFileInfo(QDir::fromNativeSeparators(path)).fileName(), GetImageIndex(path), {}};
            // File rows carry the ID "-1" and the IsFile flag. Their caption and Name are the last
            // path component, taken after native separators are turned into slashes.
            row.record.ID = QStringLiteral("-1");
            row.record.Path = path;
            row.record.Name = row.caption;
            row.record.IsFile = true;
            rows.push_back(row);
        }
    }
    if (const TSFProject* project = m_project.get()) {
        // Every task shows the program folder's icon.
        const int image = project->Tasks().Count() > 0 ? GetImageIndex(core::programFolder()) : -1;
        for (int i = 0; i < project->Tasks().Count(); ++i) {
            const TSFTask* task = project->Tasks().at(i);
            Row row{task->TaskName(), image, {}};
            row.record.ID = task->ID();
            row.record.Path = task->TaskName();
            row.record.Name = task->TaskName();
            row.record.IsTask = true;
            rows.push_back(row);
        }
    }
    return rows;
}

void FolderRecordModel::sync()
{
    // The new listing is compared with the current one from both ends, so only the stretch that
    // differs is touched.
    const std::vector<Row> rows = wanted();
    const size_t common = std::min(rows.size(), m_rows.size());
    size_t head = 0;
    // head counts the matching rows from the start. The tail scan is bounded by common - head so
    // the two ends never claim the same row: old [A, A] against new [A] gives head 1 and tail 0.
    while (head < common && rows[head] == m_rows[head])
        ++head;
    size_t tail = 0;
    while (tail < common - head && rows[rows.size() - 1 - tail] == m_rows[m_rows.size() - 1 - tail])
        ++tail;
    // Between head and tail: the old rows go, the new ones come (rows that only changed their
    // texts stay in place and are told so).
    const size_t oldMiddle = m_rows.size() - head - tail;
    const size_t newMiddle = rows.size() - head - tail;
    // Example: old [A, B, C, D] and new [A, X, Y, D] give head 1, tail 1 and both middles 2, so
    // rows 1 and 2 are overwritten and reported as changed. New [A, D] instead gives kept 0 and
    // removes rows 1 to 2.
    const size_t kept = std::min(oldMiddle, newMiddle);
    for (size_t i = 0; i < kept; ++i)
        m_rows[head + i] = rows[head + i];
    if (kept > 0)
        emit dataChanged(index(static_cast<int>(head)), index(static_cast<int>(head + kept - 1)));
    // kept is the smaller middle, so at most one of removal and insertion happens, and always
    // right after the overwritten rows.
    if (oldMiddle > kept) {
        const int first = static_cast<int>(head + kept);
        beginRemoveRows(QModelIndex(), first, first + static_cast<int>(oldMiddle - kept) - 1);
        m_rows.erase(m_rows.begin() + first, m_rows.begin() + first + static_cast<int>(oldMiddle - kept));
        endRemoveRows();
    } else if (newMiddle > kept) {
        const int first = static_cast<int>(head + kept);
        beginInsertRows(QModelIndex(), first, first + static_cast<int>(newMiddle - kept) - 1);
        // The inserted rows are copied from the new listing at the same positions they will
        // occupy.
        m_rows.insert(m_rows.begin() + first, rows.begin() + first, rows.begin() + first + static_cast<int>(newMiddle - kept));
        endInsertRows();
    }
}

TFolderRecord FolderRecordModel::record(int row) const
{
    // An index outside the rows yields a default-constructed record instead of failing.
    return row >= 0 && row < static_cast<int>(m_rows.size()) ? m_rows[static_cast<size_t>(row)].record : TFolderRecord();
}

int FolderRecordModel::rowCount(const QModelIndex& parent) const
{
    // The model is a flat list: a valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant FolderRecordModel::data(const QModelIndex& index, int role) const
{
    // Invalid or out-of-range indexes, and roles other than the four handled below, give an empty
    // QVariant.
    if (!index.isValid() || index.row() >= static_cast<int>(m_rows.size()))
        return QVariant();
    const Row& row = m_rows[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return row.caption;
    case Qt::DecorationRole:
        return widgets::systemImage(row.image);
    case RecordRole:
        return QVariant::fromValue(row.record);
    case ImageIndexRole:
        return row.image;
    default:
        return QVariant();
    }
}

Qt::ItemFlags FolderRecordModel::flags(const QModelIndex& index) const
{
    // Rows are enabled and selectable but never expandable.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

} // namespace scripting
