#pragma once

#include <cstdint>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "Checks.h"
#include "DirtyArea.h"
#include "Twips.h"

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
  // A copy holds its pixels in memory of its own, wherever the original keeps them.
  Bitmap(const Bitmap& other);
  Bitmap& operator=(const Bitmap& other);

  int Width() const { return W; }
  int Height() const { return H; }
  std::uint32_t* Data() { return Pixels; }
  const std::uint32_t* Data() const { return Pixels; }
  std::uint32_t Pixel(int x, int y) const {
    PINORRA_VERIFY(Contains(x, y));
    return Pixels[Index(x, y)];
  }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < W && y < H; }

  // Keeps what lies inside the new size, in memory of its own; new pixels take the fill.
  void Resize(int width, int height, std::uint32_t fill);
  // Moves the pixels into memory lent for them, Width() × Height() of them, row after row,
  // and lets go of their own; MoveBack copies them back out of it. The lender keeps the
  // memory for as long as the bitmap is in it: until MoveBack, or a Resize.
  void MoveInto(std::uint32_t* lent);
  void MoveBack();
  bool InLentMemory() const { return Pixels != Own.data(); }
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
  // Columns x to x + n − 1 of row y, which lie inside; marks nothing changed, for a
  // caller that marks the tiles itself.
  void StoreSpan(int y, int x, int n, std::uint32_t pixel) {
    PINORRA_VERIFY(n > 0 && Contains(x, y) && x + n <= W);
    Store(&Pixels[Index(x, y)], n, pixel);
  }
  void Dot(int x, int y, int pen, std::uint32_t pixel);
  // From pixel (x0, y0) to pixel (x1, y1), both ends painted.
  void Line(int x0, int y0, int x1, int y1, int pen, std::uint32_t pixel);
  // Outline of radius r around (cx, cy), in pixels: the pixels whose centres lie at a
  // distance from r − pen/2 (inclusive) to r + pen/2 (exclusive). Below one pixel of
  // radius the circle is a dot of the pen, never nothing.
  void Circle(double cx, double cy, double r, int pen, std::uint32_t pixel);
  // From column x of a row, the first column before end whose pixel differs from key (or
  // equals it); end when there is none. Inline: the window's shape calls them twice a run.
  static int SkipEqual(const std::uint32_t* row, int x, int end, std::uint32_t key) {
    return Skip<true>(row, x, end, key);
  }
  static int SkipDifferent(const std::uint32_t* row, int x, int end, std::uint32_t key) {
    return Skip<false>(row, x, end, key);
  }
  const std::uint32_t* Row(int y) const {
    PINORRA_VERIFY(y >= 0 && y < H);
    return &Pixels[Index(0, y)];
  }

  // Copies a w × h block of source from (sx, sy) to (dx, dy), clipped on both sides.
  void Blit(const Bitmap& source, int sx, int sy, int dx, int dy, int w, int h);

  DirtyArea Dirty;

 private:
  // The innermost loop of every primitive: four pixels a store where the machine can, the
  // last four overlapping the ones before; most spans are only a few pixels long. It saves
  // some 7 % of the instructions of the Tree command (callgrind over bench/pinorra_bench:
  // 1.96 G against 2.11 G a pixel at a time).
  static void Store(std::uint32_t* p, int n, std::uint32_t pixel) {
#ifdef __SSE2__
    if (n >= 4) {
      const __m128i four = _mm_set1_epi32(static_cast<int>(pixel));
      auto* q = reinterpret_cast<__m128i*>(p);
      for (; n > 16; n -= 16, q += 4) {
        _mm_storeu_si128(q, four);
        _mm_storeu_si128(q + 1, four);
        _mm_storeu_si128(q + 2, four);
        _mm_storeu_si128(q + 3, four);
      }
      p = reinterpret_cast<std::uint32_t*>(q);
      for (; n > 4; n -= 4, p += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), four);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p + n - 4), four);
      return;
    }
#endif
    for (; n > 0; --n)
      *p++ = pixel;
  }
  // Sixteen pixels a step while the stretch goes on, as the background beside the tree and
  // the tree's inside do for tens of pixels; then four a compare to find the column. The
  // region of the picture takes a quarter of the instructions it takes a pixel at a time
  // (callgrind over bench/pinorra_bench's region_ms: 12.4 M against 48.3 M).
  template <bool Equal>
  static int Skip(const std::uint32_t* row, int x, int end, std::uint32_t key) {
#ifdef __SSE2__
    const __m128i k = _mm_set1_epi32(static_cast<int>(key));
    auto equalTo = [&](int at) {
      return _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + at)), k);
    };
    for (; x + 16 <= end; x += 16) {
      const __m128i a = equalTo(x), b = equalTo(x + 4), c = equalTo(x + 8), d = equalTo(x + 12);
      // Equal: every lane equal goes on; different: no lane equal goes on.
      const __m128i all = Equal ? _mm_and_si128(_mm_and_si128(a, b), _mm_and_si128(c, d))
                                : _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d));
      if (_mm_movemask_epi8(all) != (Equal ? 0xFFFF : 0)) break;
    }
    for (; x + 4 <= end; x += 4) {
      const int equal = _mm_movemask_ps(_mm_castsi128_ps(equalTo(x)));
      const int stop = Equal ? ~equal & 0xF : equal;
      if (stop != 0) return x + __builtin_ctz(static_cast<unsigned>(stop));
    }
#endif
    while (x < end && (row[x] == key) == Equal)
      ++x;
    return x;
  }
  // True when the box lies wholly inside: then the primitive draws without clipping and
  // marks its box changed once.
  bool Inside(int x0, int y0, int x1, int y1) const {
    return x0 >= 0 && y0 >= 0 && x1 < W && y1 < H;
  }
  void MarkBox(int x0, int y0, int x1, int y1) {
    Dirty.MarkBox(x0, y0, x1, y1);
  }
  void SteepLine(int x0, int y0, int x1, int y1, int pen, std::uint32_t pixel);

  // The rows of the last circle's outline, which depend on its y, radius and pen but not
  // on its x: the three baubles of a ring share them.
  struct CircleRows {
    double Cy = -1e300;
    double R = -1e300;
    int Pen = 0;
    int Top = 0;
    int Bottom = -1;
    std::vector<double> Outer;  // half widths a row; below zero: the row is empty
    std::vector<double> Inner;  // half widths of the hole; below zero: none
  };
  const CircleRows& RowsOf(double cy, double r, int pen);
  CircleRows Rows;
  void ShallowLine(int x0, int y0, int x1, int y1, int pen, std::uint32_t pixel);
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(W) + static_cast<std::size_t>(x);
  }

  int W = 0;
  int H = 0;
  std::vector<std::uint32_t> Own;
  std::uint32_t* Pixels = Own.data();  // Own's, or lent
};

// Offset of the first pixel of a pen's footprint from the stroke's pixel.
constexpr int PenOffset(int pen) {
  return (pen - 1) / 2;
}

// A pen is 1 to 32,767 pixels wide, as wide as a window can be; wider or narrower ones are
// held there.
constexpr int WidestPen = 32767;
constexpr int PenWidth(int pen) {
  return pen < 1 ? 1 : (pen > WidestPen ? WidestPen : pen);
}

}  // namespace Pinorra
