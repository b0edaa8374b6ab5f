#pragma once

#include <cstdint>

namespace Pinorra {

// A colour as the drawing code speaks it: red + 256·green + 65536·blue.
using Colour = std::uint32_t;

// Packs three components, each above 255 counting as 255 (and below 0 as 0).
constexpr Colour RGB(int red, int green, int blue) {
  auto clamp = [](int c) { return c < 0 ? 0 : (c > 255 ? 255 : c); };
  return static_cast<Colour>(clamp(red)) | static_cast<Colour>(clamp(green)) << 8 |
         static_cast<Colour>(clamp(blue)) << 16;
}

constexpr int RedOf(Colour c) {
  return static_cast<int>(c & 0xFF);
}
constexpr int GreenOf(Colour c) {
  return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int BlueOf(Colour c) {
  return static_cast<int>((c >> 16) & 0xFF);
}

// The raster keeps pixels as 0xFFRRGGBB, the layout a 32-bit screen image uses.
constexpr std::uint32_t ToPixel(Colour c) {
  return 0xFF000000u | static_cast<std::uint32_t>(RedOf(c)) << 16 |
         static_cast<std::uint32_t>(GreenOf(c)) << 8 | static_cast<std::uint32_t>(BlueOf(c));
}

constexpr Colour FromPixel(std::uint32_t pixel) {
  return RGB(static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
             static_cast<int>(pixel & 0xFF));
}

// The dark green behind the tree and the About window.
constexpr Colour DesignBackColour = 0x004000;

}  // namespace Pinorra
