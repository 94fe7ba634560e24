// Dorvane's images: the tool bar's pictures from the icons we ship (or the desktop theme's), the priority marks drawn.
#include "taskcompanion/Images.h"

#include "platform/icons/Icons.h"

#include <QPainter>
#include <QPixmap>

namespace dorvane {

namespace {

// Returns a square pixmap of the given side, filled transparent so only what is painted on it
// shows. priorityImage draws its 16-pixel mark on one.
QPixmap canvas(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    return pm;
}

} // namespace

QIcon toolImage(ToolImage which)
{
    // Each tool maps to one icon name, which icons::get resolves. A value outside the enum's eight
    // cases falls past the switch to the null icon below.
    switch (which) {
    case ToolImage::CreateProject: return icons::get(QStringLiteral("project-development"));
    case ToolImage::AddTask: return icons::get(QStringLiteral("list-add"));
    case ToolImage::EditTask: return icons::get(QStringLiteral("document-edit"));
    case ToolImage::DeleteTask: return icons::get(QStringLiteral("edit-delete"));
    case ToolImage::Options: return icons::get(QStringLiteral("configure"));
    case ToolImage::SendReport: return icons::get(QStringLiteral("mail-send"));
    case ToolImage::MakeReport: return icons::get(QStringLiteral("document-export"));
    case ToolImage::About: return icons::get(QStringLiteral("help-about"));
    }
    return QIcon();
}

QIcon programIcon()
{
    return icons::get(QStringLiteral("view-task"));
}

// Indexes 0 to 2 only choose the colour. The 9-pixel circle at 3.5 is centred in the 16-pixel
// canvas and outlined one shade darker (darker(150)).
QIcon priorityImage(int index)
{
    QColor color;
    switch (index) {
    case 0: color = QColor(0x43, 0xa0, 0x47); break; // normal
    case 1: color = QColor(0xe5, 0x39, 0x35); break; // high
    case 2: color = QColor(0x90, 0xa4, 0xae); break; // low
    default: return QIcon();
    }
    QPixmap pm = canvas(16);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(color.darker(150));
    p.setBrush(color);
    p.drawEllipse(QRectF(3.5, 3.5, 9, 9));
    return QIcon(pm);
}

// Folds priorities 1 to 5 into three marks. For example, priority 4 gives 1, the high mark.
// Priority 0 or 6 gives -1, for which priorityImage returns a null icon.
int priorityImageIndex(int priority)
{
    switch (priority) {
    case 1:
    case 2: return 2;
    case 3: return 0;
    case 4:
    case 5: return 1;
    default: return -1;
    }
}

} // namespace dorvane
