// The colour numbers stored with reminders, turned into the desktop's colours.
#pragma once

#include <QColor>
#include <QPalette>

#include <cstdint>
#include <optional>

namespace sticker {

// The sticker's own colour: the system colour "info background" (0x80000018).
inline constexpr std::int32_t clInfoBk = std::int32_t(0x80000018u);

// The palette role standing in for a system colour number (high bit set, index in the
// low byte); empty for a plain colour or an unknown number.
std::optional<QPalette::ColorRole> systemColorRole(std::int32_t number);

// The colour a stored number names: 0x00BBGGRR for a plain colour, or a system colour
// taken from the desktop's palette. Any other number gives the info background.
QColor colorFromNumber(std::int32_t number, const QPalette& palette);

// A text colour that reads well on the background.
QColor textColorOn(const QColor& background);

} // namespace sticker
