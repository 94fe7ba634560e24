// What the projects model asks of the program it is built into: the task image and the confirmation box.
#pragma once

#include <QString>

#include <functional>

namespace core::projects {

// The image number given to task nodes: 10 in Vardelle (the default), 1 in Dorvane.
int taskImageIndex();
void setTaskImageIndex(int index);

// Asks a Yes/No question; true only for Yes. The default asks the program's prompts
// (core/UserPrompts.h), which answer No in a program without a window.
using ConfirmFunction = std::function<bool(const QString& question)>;
void setConfirm(ConfirmFunction confirm);
bool confirm(const QString& question);

// The projects file both programs share: "Tasks.xml" in the data folder "Notes"
// beside the program.
QString tasksFilePath();

// The name of a task priority: 1 "Lowest", 2 "Low", 3 "Normal", 4 "High",
// 5 "Critical"; empty for any other number.
QString priorityName(int priority);

} // namespace core::projects
