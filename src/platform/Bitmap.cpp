/*
 * Paints clipped shapes into an array of pixel rows and records which areas changed. Dots, lines
 * and circles all end in FillSpan, which does the clipping and marking, so their arithmetic may
 * run outside the image. Blit copies rows directly and therefore clips and marks for itself, while
 * Resize and Fill mark the whole image.
 */
#include "Bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Pinorra {

Bitmap::Bitmap(int width, int height, std::uint32_t fill) {
  Resize(width, height, fill);
}

void Bitmap::Resize(int width, int height, std::uint32_t fill) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  std::vector<std::uint32_t> next(static_cast<std::size_t>(width) * height, fill);
  // Copies row by row, since a row's start depends on the width. Growing from 4 × 2 to 6 × 3
  // copies 4 pixels in each of 2 rows and leaves the rest at the fill.
  for (int y = 0, rows = std::min(height, H); y < rows; ++y)
    std::copy_n(&Pixels[Index(0, y)], std::min(width, W),
                &next[static_cast<std::size_t>(y) * width]);
  // W and H must keep the old size until the copy is done, because Index uses W to find the old
  // rows.
  Pixels.swap(next);
  W = width;
  H = height;
  Dirty.Resize(W, H);
  Dirty.MarkAll();
}

void Bitmap::Fill(std::uint32_t pixel) {
  std::fill(Pixels.begin(), Pixels.end(), pixel);
  Dirty.MarkAll();
}

void Bitmap::Dot(int x, int y, int pen, std::uint32_t pixel) {
  if (pen < 1) pen = 1;
  int left = x - PenOffset(pen);
  int top = y - PenOffset(pen);
  for (int row = top; row < top + pen; ++row)
    FillSpan(row, left, left + pen - 1, pixel);
}

void Bitmap::Line(int x0, int y0, int x1, int y1, int pen, std::uint32_t pixel) {
  if (pen < 1) pen = 1;
  if (x0 == x1 && y0 == y1) {
    Dot(x0, y0, pen, pixel);
    return;
  }
  const int off = PenOffset(pen);
  if (y0 == y1) {
    // FillSpan paints nothing when its first column is past its last.
    if (x0 > x1) std::swap(x0, x1);
    for (int row = y0 - off; row < y0 - off + pen; ++row)
      FillSpan(row, x0, x1, pixel);
    return;
  }
  const int dx = std::abs(x1 - x0);
  const int dy = std::abs(y1 - y0);
  if (dx >= dy) {
    // Shallow: walk x, and paint each run of one y as a span, pen rows deep.
    if (x0 > x1) {
      std::swap(x0, x1);
      std::swap(y0, y1);
    }
    const int sy = y1 > y0 ? 1 : -1;
    // From (0, 0) to (4, 2), err starts at 2 and drops below zero at x = 1 and x = 3. The runs are
    // 0 to 1 on row 0, 2 to 3 on row 1, and 4 on row 2.
    int err = dx / 2;
    int y = y0;
    int runStart = x0;
    for (int x = x0; x <= x1; ++x) {
      err -= dy;
      // The last x closes its run even when no step in y is due; otherwise the end of the line
      // would be missing.
      if (err < 0 || x == x1) {
        for (int row = y - off; row < y - off + pen; ++row)
          FillSpan(row, runStart, x, pixel);
        if (err < 0) {
          y += sy;
          err += dx;
        }
        runStart = x + 1;
      }
    }
    return;
  }
  // Steep: walk y, one span pen pixels wide per row.
  if (y0 > y1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  // A vertical line gets -1 here but never steps sideways: dx is 0, so err stays at or above zero.
  const int sx = x1 > x0 ? 1 : -1;
  int err = dy / 2;
  int x = x0;
  for (int y = y0; y <= y1; ++y) {
    FillSpan(y, x - off, x - off + pen - 1, pixel);
    err -= dx;
    if (err < 0) {
      x += sx;
      err += dy;
    }
  }
}

void Bitmap::Circle(double cx, double cy, double r, int pen, std::uint32_t pixel) {
  if (pen < 1) pen = 1;
  if (r < 1.0) {
    Dot(static_cast<int>(std::floor(cx)), static_cast<int>(std::floor(cy)), pen, pixel);
    return;
  }
  const double outer = r + pen / 2.0;
  const double inner = r - pen / 2.0;
  const double outer2 = outer * outer;
  // A pen wider than the circle makes inner negative, and its square would cut a false hole. With
  // 0, every painted row is solid.
  const double inner2 = inner > 0 ? inner * inner : 0.0;
  // Rows are limited to the image here, so a large circle costs no time on rows outside it;
  // FillSpan clips the columns.
  const int top = std::max(0, static_cast<int>(std::floor(cy - outer - 0.5)));
  const int bottom = std::min(H - 1, static_cast<int>(std::ceil(cy + outer - 0.5)));
  for (int y = top; y <= bottom; ++y) {
    const double dy = y + 0.5 - cy;
    const double dy2 = dy * dy;
    if (dy2 >= outer2) continue;
    const double xo = std::sqrt(outer2 - dy2);
    // Pixel x is inside when its centre x + 0.5 lies strictly within cx ± xo.
    const int left = static_cast<int>(std::floor(cx - xo - 0.5)) + 1;
    const int right = static_cast<int>(std::ceil(cx + xo - 0.5)) - 1;
    if (dy2 >= inner2) {
      FillSpan(y, left, right, pixel);
      continue;
    }
    const double xi = std::sqrt(inner2 - dy2);
    const int holeLeft = static_cast<int>(std::floor(cx - xi - 0.5)) + 1;
    const int holeRight = static_cast<int>(std::ceil(cx + xi - 0.5)) - 1;
    // The hole is too narrow here to contain a pixel centre, so the row is solid.
    if (holeLeft > holeRight) {
      FillSpan(y, left, right, pixel);
      continue;
    }
    // With centre (5.5, 5.5), r = 2 and pen 1, row 5 spans pixels 3 to 7 and its hole 4 to 6, so
    // only 3 and 7 are painted.
    FillSpan(y, left, std::min(right, holeLeft - 1), pixel);
    FillSpan(y, std::max(left, holeRight + 1), right, pixel);
  }
}

void Bitmap::Blit(const Bitmap& source, int sx, int sy, int dx, int dy, int w, int h) {
  // A negative start moves the other side by the same amount and shrinks the block: sx = -3, dx =
  // 10, w = 8 becomes sx = 0, dx = 13, w = 5.
  if (sx < 0) {
    dx -= sx;
    w += sx;
    sx = 0;
  }
  if (sy < 0) {
    dy -= sy;
    h += sy;
    sy = 0;
  }
  if (dx < 0) {
    sx -= dx;
    w += dx;
    dx = 0;
  }
  if (dy < 0) {
    sy -= dy;
    h += dy;
    dy = 0;
  }
  w = std::min({w, source.W - sx, W - dx});
  h = std::min({h, source.H - sy, H - dy});
  // The clipping can leave a size below zero, so this must come before any pixel is indexed.
  if (w <= 0 || h <= 0) return;
  for (int row = 0; row < h; ++row) {
    std::copy_n(&source.Pixels[source.Index(sx, sy + row)], w, &Pixels[Index(dx, dy + row)]);
    Dirty.MarkSpan(dy + row, dx, dx + w - 1);
  }
}

}  // namespace Pinorra
