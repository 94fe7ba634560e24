// A colour chooser of stored colour numbers: "None" for the automatic colour, the sixteen basic colours, and more.
#pragma once

#include <QComboBox>

#include <cstdint>
#include <functional>
#include <optional>

class QColor;

class TRVColorCombo : public QComboBox {
    Q_OBJECT
public:
    explicit TRVColorCombo(QWidget* parent = nullptr);

    // The colour standing for "None" (the caller's default colour, a system colour number).
    void setAutoColor(std::int32_t number);
    std::int32_t autoColor() const { return m_autoColor; }

    // The chosen colour number: 0x00BBGGRR, or a system colour with the high bit set.
    std::int32_t colorNumber() const;
    // Selects the colour; a number not in the list gets an item of its own, so it is kept as it is.
    void setColorNumber(std::int32_t number);

    // The colour dialog behind "More Colors...": given the current colour, gives the chosen one
    // or nothing on Cancel. Tests put their own in place; an empty function brings back QColorDialog.
    using ColorDialog = std::function<std::optional<QColor>(QWidget* parent, const QColor& current)>;
    static void setColorDialog(ColorDialog dialog);

    static std::int32_t numberOf(const QColor& color);

private:
    void itemChosen(int index);
    int addColorItem(const QString& text, std::int32_t number, int position = -1);
    int moreIndex() const { return count() - 1; }

    std::int32_t m_autoColor;
    int m_lastIndex = 0;
};
