// A colour chooser of stored colour numbers: "None" for the automatic colour, the sixteen basic colours, and more.
#pragma once

#include <QComboBox>

#include <cstdint>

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

    static std::int32_t numberOf(const QColor& color);

private:
    // "More Colors..." asks for a colour (through the prompts); Cancel selects the colour before.
    void itemChosen(int index);
    int addColorItem(const QString& text, std::int32_t number, int position = -1);
    int moreIndex() const { return count() - 1; }

    std::int32_t m_autoColor;
    int m_lastIndex = 0;
};
