// The program's icon, drawn at run time (window, tray and About box).
#pragma once

#include <QIcon>

QIcon appIcon();
