// What the projects model asks of the program it is built into: the task image and the confirmation box.
#pragma once

#include <QString>

#include <functional>

namespace core::projects {

// The image number given to task nodes: 10 in Vardelle (the default), 1 in Dorvane.
int taskImageIndex();
void setTaskImageIndex(int index);

// Asks a Yes/No question; true only for Yes. The default shows a question box
// when the program has a window system, and answers No otherwise.
using ConfirmFunction = std::function<bool(const QString& question)>;
void setConfirm(ConfirmFunction confirm);
bool confirm(const QString& question);

} // namespace core::projects
