// Dorvane's images, drawn at start.
#include "taskcompanion/Images.h"

#include "platform/icons/Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace dorvane {

namespace {

QPixmap canvas(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    return pm;
}

// A rounded tile in the colour with a short white text on it.
QIcon tile(const QColor& color, const QString& text)
{
    QPixmap pm = canvas(24);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(color.darker(140));
    p.setBrush(color);
    p.drawRoundedRect(QRectF(1.5, 1.5, 21, 21), 4, 4);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(text.size() > 1 ? 10 : 15);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, text);
    return QIcon(pm);
}

} // namespace

QIcon toolImage(ToolImage which)
{
    const auto themed = [](const char* name, const QColor& color, const QString& text) {
        return QIcon::fromTheme(QLatin1String(name), tile(color, text));
    };
    switch (which) {
    case ToolImage::CreateProject: return themed("project-development", QColor(0x2e, 0x7d, 0x32), QStringLiteral("P+"));
    case ToolImage::AddTask: return themed("list-add", QColor(0x15, 0x65, 0xc0), QStringLiteral("+"));
    case ToolImage::EditTask: return themed("document-edit", QColor(0x6a, 0x1b, 0x9a), QStringLiteral("E"));
    case ToolImage::DeleteTask: return themed("edit-delete", QColor(0xc6, 0x28, 0x28), QStringLiteral("\u00d7"));
    case ToolImage::Options: return themed("preferences-system", QColor(0x54, 0x6e, 0x7a), QStringLiteral("O"));
    case ToolImage::SendReport: return themed("mail-send", QColor(0xef, 0x6c, 0x00), QStringLiteral("@"));
    case ToolImage::MakeReport: return themed("document-export", QColor(0x00, 0x83, 0x8f), QStringLiteral("R"));
    case ToolImage::About: return themed("help-about", QColor(0x45, 0x5a, 0x64), QStringLiteral("?"));
    }
    return QIcon();
}

QIcon programIcon()
{
    return icons::get(QStringLiteral("view-task"));
}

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
