// The programs' icons by their freedesktop names: the desktop theme's icon where it has one,
// else the one shipped inside the program.
#pragma once

#include <QIcon>
#include <QString>

namespace icons {

// The theme's icon of that name, or the shipped one; a null icon only for a name we don't ship.
QIcon get(const QString& name);
// The shipped icon alone (what a desktop without an icon theme shows).
QIcon shipped(const QString& name);

} // namespace icons
