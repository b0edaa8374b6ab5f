#pragma once

#include <cmath>
#include <cstdint>

#include "TreePainter.h"
#include "raster/Colour.h"
#include "raster/Twips.h"

namespace Pinorra {

// The layout was drawn for a screen pixel of 15 twips; every length constant is
// multiplied by the screen's pixel size over 15, horizontally (sX) or vertically (sY).
constexpr double DesignTwipsPerPixel = 15;
inline double DesignScale(double twipsPerPixel) {
  return twipsPerPixel / DesignTwipsPerPixel;
}
inline double DesignScaleX(const TreePainter& s) {
  return DesignScale(s.TwipsPerPixelX);
}
inline double DesignScaleY(const TreePainter& s) {
  return DesignScale(s.TwipsPerPixelY);
}

// A constant scaled and kept in single precision, as the canvas takes it.
inline float Scaled(double constant, double scale) {
  return static_cast<float>(constant * scale);
}

// The nearest 16-bit integer, ties to the even one (10.5 → 10, 11.5 → 12). Values beyond
// the 16-bit range are held at its ends; no reachable value gets there.
inline std::int16_t CInt(double value) {
  if (!(value > -32768.5)) return -32768;  // also catches NaN
  if (value >= 32767.5) return 32767;
  return static_cast<std::int16_t>(NearestEven(value));
}

// Red, green and blue are the factors times the shade, each rounded to the nearest
// 16-bit integer with ties to even and capped at 255.
inline Colour ShadeColourOf(double red, double green, double blue, double shade) {
  return RGB(CInt(red * shade), CInt(green * shade), CInt(blue * shade));
}

// The main window's one colour formula, on the Shade in force.
inline Colour ShadeColour(const TreePainter& s) {
  return ShadeColourOf(s.RedFactor, s.GreenFactor, s.BlueFactor, s.Shade);
}

// After each step of a yielding drawing loop.
inline void YieldStep(TreePainter& s) {
  if (s.YieldWhileDrawing && s.Yield) s.Yield();
}

}  // namespace Pinorra
