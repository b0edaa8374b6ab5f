#pragma once

#include <cstdint>
#include <vector>

#include "DirtyArea.h"

namespace Pinorra {

// A 32-bit image and the few aliased primitives the decoration draws on it. Every
// primitive is clipped to the image and paints whole spans, so a horizontal line or a
// circle row costs one fill.
//
// The pen: a pen of width w at pixel p covers p − (w − 1) / 2 up to p − (w − 1) / 2 + w − 1
// (w = 1: p; w = 2: p, p + 1; w = 3: p − 1 to p + 1). A dot is that square; a line is w
// pixels deep across its major axis (rows for a shallow line, columns for a steep one) and
// exactly as long as its end pixels say; a line of zero length is a dot.
class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height, std::uint32_t fill);

  int Width() const { return W; }
  int Height() const { return H; }
  std::uint32_t* Data() { return Pixels.data(); }
  const std::uint32_t* Data() const { return Pixels.data(); }
  std::uint32_t Pixel(int x, int y) const { return Pixels[Index(x, y)]; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < W && y < H; }

  // Keeps what lies inside the new size; new pixels take the fill.
  void Resize(int width, int height, std::uint32_t fill);
  void Fill(std::uint32_t pixel);

  // Columns x0 to x1 of row y, both inclusive; clipped.
  void FillSpan(int y, int x0, int x1, std::uint32_t pixel) {
    if (y < 0 || y >= H) return;
    if (x0 < 0) x0 = 0;
    if (x1 >= W) x1 = W - 1;
    if (x0 > x1) return;
    std::uint32_t* p = &Pixels[Index(x0, y)];
    for (int n = x1 - x0; n >= 0; --n)
      *p++ = pixel;
    Dirty.MarkSpan(y, x0, x1);
  }
  void Dot(int x, int y, int pen, std::uint32_t pixel);
  // From pixel (x0, y0) to pixel (x1, y1), both ends painted.
  void Line(int x0, int y0, int x1, int y1, int pen, std::uint32_t pixel);
  // Outline of radius r around (cx, cy), in pixels: the pixels whose centres lie at a
  // distance from r − pen/2 (inclusive) to r + pen/2 (exclusive). Below one pixel of
  // radius the circle is a dot of the pen, never nothing.
  void Circle(double cx, double cy, double r, int pen, std::uint32_t pixel);
  // Copies a w × h block of source from (sx, sy) to (dx, dy), clipped on both sides.
  void Blit(const Bitmap& source, int sx, int sy, int dx, int dy, int w, int h);

  DirtyArea Dirty;

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(W) + static_cast<std::size_t>(x);
  }

  int W = 0;
  int H = 0;
  std::vector<std::uint32_t> Pixels;
};

// Offset of the first pixel of a pen's footprint from the stroke's pixel.
constexpr int PenOffset(int pen) {
  return (pen - 1) / 2;
}

}  // namespace Pinorra
