// The colour combo of the reminder dialog.
#include "app/ColorCombo.h"

#include "sticker/StickerColor.h"
#include "widgets/Prompts.h"

#include <QColor>
#include <QPainter>
#include <QPixmap>

namespace {

// A basic colour's caption and its stored number.
struct NamedColor {
    const char* name;
    std::int32_t number; // 0x00BBGGRR
};

constexpr NamedColor kBasicColors[] = {
    {"Black", 0x000000},   {"Maroon", 0x000080}, {"Green", 0x008000}, {"Olive", 0x008080},
    {"Navy", 0x800000},    {"Purple", 0x800080}, {"Teal", 0x808000},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0},  {"Red", 0x0000FF},    {"Lime", 0x00FF00},  {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},    {"Fuchsia", 0xFF00FF}, {"Aqua", 0xFFFF00}, {"White", 0xFFFFFF},
};

// A 16×12 filled box with a dark grey border drawn one pixel inside, so the rectangle fits the
// pixmap.
QIcon swatch(const QColor& color)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(color);
    QPainter painter(&pixmap);
    painter.setPen(Qt::darkGray);
    painter.drawRect(0, 0, pixmap.width() - 1, pixmap.height() - 1);
    return QIcon(pixmap);
}

} // namespace

// Items run None, the sixteen basic colours, then More Colors... last; More has no data, and
// moreIndex relies on it staying at the end.
TRVColorCombo::TRVColorCombo(QWidget* parent) : QComboBox(parent), m_autoColor(sticker::clInfoBk)
{
    addColorItem(QStringLiteral("None"), m_autoColor);
    for (const NamedColor& c : kBasicColors)
        addColorItem(QString::fromLatin1(c.name), c.number);
    addItem(QStringLiteral("More Colors..."));
    connect(this, &QComboBox::activated, this, &TRVColorCombo::itemChosen);
}

std::int32_t TRVColorCombo::numberOf(const QColor& color)
{
    // Packs the colour as 0x00BBGGRR: red 255, green 128, blue 0 gives 0x0080FF.
    return std::int32_t(color.red() | (color.green() << 8) | (color.blue() << 16));
}

void TRVColorCombo::setAutoColor(std::int32_t number)
{
    m_autoColor = number;
    // Item 0's data and swatch follow the new number, so findData and the icon agree with it.
    setItemData(0, number);
    setItemIcon(0, swatch(sticker::colorFromNumber(number, palette())));
}

std::int32_t TRVColorCombo::colorNumber() const
{
    const QVariant v = itemData(currentIndex());
    // An item without data falls back to the automatic colour.
    return v.isValid() ? std::int32_t(v.toInt()) : m_autoColor;
}

void TRVColorCombo::setColorNumber(std::int32_t number)
{
    int index = findData(number);
    if (index < 0)
        index = addColorItem(QStringLiteral("Custom"), number, moreIndex());
    setCurrentIndex(index);
    m_lastIndex = index;
}

int TRVColorCombo::addColorItem(const QString& text, std::int32_t number, int position)
{
    if (position < 0)
        position = count();
    insertItem(position, swatch(sticker::colorFromNumber(number, palette())), text, number);
    return position;
}

void TRVColorCombo::itemChosen(int index)
{
    // Any other item is remembered, so a cancelled More Colors... can go back to it.
    if (index != moreIndex()) {
        m_lastIndex = index;
        return;
    }
    const QColor current = sticker::colorFromNumber(itemData(m_lastIndex).toInt(), palette());
    const std::optional<QColor> chosen = widgets::Prompts::color(this, current);
    if (chosen && chosen->isValid())
        setColorNumber(numberOf(*chosen));
    else
        setCurrentIndex(m_lastIndex);
}
