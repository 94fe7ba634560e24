// Column widths for date-time texts.
#include "app/DateColumn.h"

#include "core/DateText.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QTreeView>

#include <algorithm>

int dateTimeColumnWidth(const QTreeView& view, int designed)
{
    const QFontMetrics metrics(view.font());
    int widest = 0;
    for (int month : {9, 12})
        for (int hour : {10, 22, 23})
            widest = std::max(widest, metrics.horizontalAdvance(core::dateTimeToText(
                                          QDateTime(QDate(2000, month, 28), QTime(hour, 58, 58)))));
    // Room for the cell's margins on both sides.
    return std::max(designed, widest + 16);
}
