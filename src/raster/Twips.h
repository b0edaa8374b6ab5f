#pragma once

namespace Pinorra {

// Places and sizes in pixels are held within ±2^29, so that the difference of any two, and
// a pen's width on top, still fits an int. No picture comes near: a window is at most
// 32,767 pixels a side.
constexpr double PlaceLimit = 536870912.0;

// The nearest integer, ties to the even one (10.5 → 10, 11.5 → 12), for |v| below 2^51:
// adding and taking away 1.5 · 2^52 leaves it in the default rounding mode, the library's
// nearbyint without its cost.
inline double NearestEven(double v) {
  constexpr double Shift = 6755399441055744.0;
  return (v + Shift) - Shift;
}

// floor, ceil and nearest (ties to even) to an int without a library call; beyond the
// limit, and for infinities, the result is held at it; NaN gives the lower end.
inline int FloorToInt(double v) {
  if (!(v > -PlaceLimit && v < PlaceLimit)) return v > 0 ? 536870912 : -536870912;
  const int i = static_cast<int>(v);
  return i - (v < i);
}
inline int CeilToInt(double v) {
  if (!(v > -PlaceLimit && v < PlaceLimit)) return v > 0 ? 536870912 : -536870912;
  const int i = static_cast<int>(v);
  return i + (v > i);
}
inline int NearestEvenToInt(double v) {
  if (!(v > -PlaceLimit && v < PlaceLimit)) return v > 0 ? 536870912 : -536870912;
  return static_cast<int>(NearestEven(v));
}

// How a length in twips becomes whole pixels. Every place that converts names its rounding.
enum class Rounding {
  // The nearest pixel, a tie to the even one: the sizes and places of windows, controls and
  // pictures, so that a window, its region and its surface agree at any pixel size.
  NearestEven,
  // The pixel a point lies in: coordinates of drawing.
  Down,
};

inline int TwipsToPixels(double twips, double twipsPerPixel, Rounding rounding) {
  const double pixels = twips / twipsPerPixel;
  return rounding == Rounding::Down ? FloorToInt(pixels) : NearestEvenToInt(pixels);
}

}  // namespace Pinorra
