// Dorvane's images: the tool bar's pictures and the list's priority marks.
#pragma once

#include <QIcon>

namespace dorvane {

enum class ToolImage { CreateProject, AddTask, EditTask, DeleteTask, Options, SendReport, MakeReport, About };

// A tool-bar picture: the desktop theme's icon of the tool where it has one, else the one we ship.
QIcon toolImage(ToolImage which);
// The program's icon, for its windows and dialogs.
QIcon programIcon();
// The priority mark of a list row: 0 normal, 1 high, 2 low; a null icon for any other number.
QIcon priorityImage(int index);
// The list's image for a task's priority: 1 or 2 give 2, 3 gives 0, 4 or 5 give 1, other values -1.
int priorityImageIndex(int priority);

} // namespace dorvane
