// Listing a task's folders and files, or a project's tasks, in a list view.
#include "core/Helpers.h"
#include "core/projects/FileIcons.h"
#include "core/projects/TSFProject.h"
#include "core/projects/TaskTree.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>

using namespace core::projects;

namespace {

void addItem(QListWidget* listView, const QString& caption, int image, const TFolderRecord& record)
{
    // The item keeps its image number and record next to its caption, so handlers can read both
    // back from the item.
    auto* item = new QListWidgetItem(caption, listView);
    item->setIcon(systemImage(image));
    item->setData(ImageIndexRole, image);
    item->setData(RecordRole, QVariant::fromValue(record));
}

} // namespace

void TSFTask::Browse(QListWidget* listView) const
{
    if (!listView)
        return;
    listView->clear();
    for (int i = 0; i < m_folders.Count(); ++i) {
        const TSFFolder* folder = m_folders.at(i);
        TFolderRecord record;
        record.ID = folder->ID();
        record.Path = folder->Path();
        record.Name = folder->Name();
        record.IsFolder = true;
        // Folders are listed before files, and each item gets the image number for its own path.
        addItem(listView, folder->Name(), GetImageIndex(folder->Path()), record);
    }
    for (const QString& path : m_files.lines()) {
        TFolderRecord record;
        // A file has no identifier of its own, so its record carries "-1".
        record.ID = QStringLiteral("-1");
        record.Path = path;
        // The caption is the last part of the path once separators are made "/". For example,
        // "C:\docs\plan.txt" is listed as "plan.txt".
        record.Name = QFileInfo(QDir::fromNativeSeparators(path)).fileName();
        record.IsFile = true;
        addItem(listView, record.Name, GetImageIndex(path), record);
    }
}

void TSFProject::Browse(QListWidget* listView) const
{
    if (!listView)
        return;
    listView->clear();
    // Every task shares a single image, the one for the program folder, looked up once before the
    // loop.
    const int image = GetImageIndex(core::programFolder());
    for (int i = 0; i < m_tasks.Count(); ++i) {
        const TSFTask* task = m_tasks.at(i);
        TFolderRecord record;
        record.ID = task->ID();
        record.Path = task->TaskName();
        record.Name = task->TaskName();
        record.IsTask = true;
        addItem(listView, task->TaskName(), image, record);
    }
}
