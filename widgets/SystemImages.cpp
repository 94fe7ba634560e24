// The desktop's icons behind the numbers the projects give files and folders.
#include "widgets/SystemImages.h"

#include "core/projects/FileIcons.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>

namespace widgets {

QIcon systemImage(int index)
{
    const QString path = core::projects::imagePath(index);
    if (path.isEmpty() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QIcon();
    static QHash<int, QIcon> icons;
    auto it = icons.constFind(index);
    if (it != icons.constEnd())
        return it.value();
    const QIcon icon = QFileIconProvider().icon(QFileInfo(path));
    icons.insert(index, icon);
    return icon;
}

} // namespace widgets
