// The desktop's icons for files and folders as numbers in one list shared by the whole program.
#pragma once

#include <QIcon>
#include <QString>

// The number of the icon the desktop shows for the file or folder, -1 when the
// path names nothing. Paths of one kind share one number.
int GetImageIndex(const QString& fileName);

// The user's application-data folder; throws core::Error when there is none.
QString GetAppFolderPath();

namespace core::projects {

// The icon behind a number GetImageIndex gave; a null icon for any other number.
QIcon systemImage(int index);

} // namespace core::projects
