// The program's icon: a yellow note sheet with a folded corner and a "V".
#include "app/AppIcon.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Draws one size of the icon on a transparent square, with every coordinate a fraction of the size
// so all sizes share one shape. At 32 px the fold is 8.96 px: the top edge stops at 20.48 and a
// diagonal cuts to (29.44, 10.88).
QPixmap drawIcon(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    const qreal fold = s * 0.28;
    QPainterPath sheet;
    sheet.moveTo(s * 0.08, s * 0.06);
    sheet.lineTo(s * 0.92 - fold, s * 0.06);
    sheet.lineTo(s * 0.92, s * 0.06 + fold);
    sheet.lineTo(s * 0.92, s * 0.94);
    sheet.lineTo(s * 0.08, s * 0.94);
    sheet.closeSubpath();
    // The outline widens with the size but never drops below 1 px: 32 px gives 1, 64 px gives 2.
    p.setPen(QPen(QColor(120, 90, 0), qMax<qreal>(1.0, s / 32)));
    p.setBrush(QColor(255, 214, 64));
    p.drawPath(sheet);
    QPainterPath corner;
    corner.moveTo(s * 0.92 - fold, s * 0.06);
    corner.lineTo(s * 0.92 - fold, s * 0.06 + fold);
    corner.lineTo(s * 0.92, s * 0.06 + fold);
    corner.closeSubpath();
    p.setBrush(QColor(230, 180, 30));
    p.drawPath(corner);
    QFont f;
    f.setBold(true);
    f.setPixelSize(static_cast<int>(s * 0.55));
    p.setFont(f);
    p.setPen(QColor(30, 50, 140));
    p.drawText(QRectF(0, s * 0.2, s, s * 0.74), Qt::AlignCenter, QStringLiteral("V"));
    return pm;
}

} // namespace

QIcon appIcon()
{
    // Built once on the first call from six drawn sizes, then returned by value each time.
    static const QIcon icon = [] {
        QIcon i;
        for (int size : {16, 22, 24, 32, 48, 64})
            i.addPixmap(drawIcon(size));
        return i;
    }();
    return icon;
}
