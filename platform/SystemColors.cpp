// System colours as a light desktop theme shows them.
#include "platform/SystemColors.h"

#include <array>
#include <stdexcept>

namespace {
constexpr std::array<TColor, 25> kSystemColors = {
    RGB(200, 200, 200),  // scroll bar
    RGB(0, 128, 128),    // desktop background
    RGB(0, 84, 227),     // active caption
    RGB(122, 150, 223),  // inactive caption
    RGB(240, 240, 240),  // menu
    RGB(255, 255, 255),  // window
    RGB(100, 100, 100),  // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(255, 255, 255),  // caption text
    RGB(212, 208, 200),  // active border
    RGB(212, 208, 200),  // inactive border
    RGB(171, 171, 171),  // application workspace
    RGB(49, 106, 197),   // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(240, 240, 240),  // button face
    RGB(160, 160, 160),  // button shadow
    RGB(109, 109, 109),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(216, 228, 248),  // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(105, 105, 105),  // 3D dark shadow
    RGB(227, 227, 227),  // 3D light
    RGB(0, 0, 0),        // tooltip text
    RGB(255, 255, 225),  // tooltip background
};
}  // namespace

TColor ColorToRGB(TColor colour) {
  if (colour >= 0) return colour;
  const uint32_t index = static_cast<uint32_t>(colour) & 0x00FFFFFFu;
  if ((static_cast<uint32_t>(colour) & 0xFF000000u) != 0x80000000u || index >= kSystemColors.size())
    throw std::out_of_range("unknown system colour");
  return kSystemColors[index];
}
