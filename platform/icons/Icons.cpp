// The programs' icons by their freedesktop names: the desktop theme's icon where it has one,
// else the one shipped inside the program.
#include "platform/icons/Icons.h"

#include <QFile>

// The resources live in a static library: they are registered by hand before the first use
// (outside any namespace, as the registration's declaration needs).
static void registerResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    (void)done;
}

namespace icons {

QIcon shipped(const QString& name)
{
    registerResources();
    const QString path = QStringLiteral(":/icons/") + name + QStringLiteral(".svg");
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

QIcon get(const QString& name)
{
    return QIcon::fromTheme(name, shipped(name));
}

} // namespace icons
