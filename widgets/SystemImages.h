// The desktop's icons behind the numbers the projects give files and folders.
#pragma once

#include <QIcon>

namespace widgets {

// The icon for a number GetImageIndex gave; a null icon for any other number, and without a
// graphical application.
QIcon systemImage(int index);

} // namespace widgets
