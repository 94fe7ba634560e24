// What the projects model asks of the program it is built into: the task image.
#pragma once

#include <QString>

namespace core::projects {

// The image number given to task nodes: 10 in Vardelle (the default), 1 in Dorvane.
int taskImageIndex();
void setTaskImageIndex(int index);

// The projects file both programs share: "Tasks.xml" in the data folder "Notes"
// beside the program.
QString tasksFilePath();

// The name of a task priority: 1 "Lowest", 2 "Low", 3 "Normal", 4 "High",
// 5 "Critical"; empty for any other number.
QString priorityName(int priority);

} // namespace core::projects
