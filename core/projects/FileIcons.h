// The desktop's icons for files and folders as numbers in one list shared by the whole program.
#pragma once

#include "core/Result.h"

#include <QString>

// The number of the icon the desktop shows for the file or folder, -1 when the
// path names nothing. Paths of one kind share one number.
int GetImageIndex(const QString& fileName);

// The user's application-data folder; fails when the desktop names none.
core::Result<QString> GetAppFolderPath();

namespace core::projects {

// The first path GetImageIndex gave this number for (its icon stands for every path of its kind);
// empty for any other number. The icon itself is the widgets' business.
QString imagePath(int index);

} // namespace core::projects
