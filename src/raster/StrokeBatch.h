#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "Bitmap.h"

namespace Pinorra {

// Strokes drawn together, with nothing looking at the image between them, land in it at
// once. A stroke's pixels depend on its geometry alone and each pixel shows the last
// stroke over it, so a batch that repeats the geometry of a recent one (the animation
// repaints the same decorations in new shades) only refills that batch's final spans,
// each in the colour of the stroke that ends there: the image comes out exactly as if
// every stroke had been drawn again. A geometry counts as repeated only when every stroke
// matches the kept one exactly; the key only saves comparing with the others.
class StrokeBatch {
 public:
  // Each returns false, keeping nothing, for what it cannot keep (a place beyond 16 bits,
  // a pen above 255); the caller lands the batch and draws that stroke itself.
  bool Line(int x0, int y0, int x1, int y1, int pen, std::uint32_t pixel) {
    if (!Fits(x0) || !Fits(y0) || !Fits(x1) || !Fits(y1) || pen > 255) return false;
    Add({pixel, Kind::Line, static_cast<std::uint8_t>(std::max(pen, 0)),
         static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y0),
         static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1)},
        Pack(x0, y0, x1, y1));
    return true;
  }
  bool Circle(double cx, double cy, double r, int pen, std::uint32_t pixel);
  bool Dot(int x, int y, int pen, std::uint32_t pixel);
  bool Empty() const { return Used == 0; }

  // Draws the strokes kept so far into the image and starts again.
  void DrawInto(Bitmap& image);

  // What the kept geometries hold, for the benchmarks.
  std::size_t KeptSpans() const;

 private:
  friend struct StrokeBatchKeys;  // the tests' way to make two geometries' keys collide
  enum class Kind : std::uint8_t { Line, Circle, Dot };
  // Lines and dots keep their pixels in 16 bits; a circle keeps the number of its place.
  struct Stroke {
    std::uint32_t Pixel;
    Kind What;
    std::uint8_t Pen;
    std::int16_t A, B, C, D;
  };
  struct Centre {
    double Cx, Cy, R;
  };
  // A run of pixels of one row that one stroke painted last.
  struct Span {
    std::uint16_t Y, X, Length, Stroke;
  };
  struct Geometry {
    std::uint64_t Key = 0;
    int Width = 0, Height = 0;
    std::uint64_t LastUse = 0;
    std::vector<Stroke> Strokes;  // as they came, their colours aside
    std::vector<Centre> Centres;
    std::vector<Span> Spans;
    DirtyArea::Marks Tiles;  // what the spans mark changed
  };

  static std::uint64_t Mix(std::uint64_t key, std::uint64_t value) {
    key ^= value + 0x9e3779b97f4a7c15ull + (key << 6) + (key >> 2);
    return key * 0x100000001b3ull;
  }
  static bool Fits(int value) {
    return value >= std::numeric_limits<std::int16_t>::min() &&
           value <= std::numeric_limits<std::int16_t>::max();
  }
  // Four places that fit in 16 bits each, in one word.
  static std::uint64_t Pack(int a, int b, int c, int d) {
    auto bits = [](int v) { return static_cast<std::uint64_t>(static_cast<std::uint16_t>(v)); };
    return bits(a) << 48 | bits(b) << 32 | bits(c) << 16 | bits(d);
  }
  // Kept from batch to batch and overwritten, so that a large batch costs no new memory;
  // grows a block at a time and never moves what it holds, where a vector would take
  // twice a large batch while it doubles.
  template <typename T>
  class Blocks {
   public:
    T& operator[](std::size_t i) { return Held[i >> Shift][i & Mask]; }
    const T& operator[](std::size_t i) const { return Held[i >> Shift][i & Mask]; }
    // Places are filled in order from 0.
    void Put(std::size_t i, const T& value) {
      if ((i >> Shift) == Held.size()) Held.push_back(std::make_unique<T[]>(Mask + 1));
      (*this)[i] = value;
    }

   private:
    static constexpr int Shift = 12;  // 4,096 a block
    static constexpr std::size_t Mask = (std::size_t{1} << Shift) - 1;
    std::vector<std::unique_ptr<T[]>> Held;
  };
  // The geometry key takes the stroke's kind and pen and one word of its place.
  void Add(const Stroke& stroke, std::uint64_t place) {
    Key = Mix(Mix(Key, static_cast<std::uint64_t>(stroke.What) << 8 | stroke.Pen), place);
    Strokes.Put(Used++, stroke);
  }
  void Draw(Bitmap& image, const Stroke& stroke, std::uint32_t pixel) const;
  // True when the batch so far has exactly the kept geometry's strokes, in order.
  bool Repeats(const Geometry& kept, const Bitmap& image) const;
  Geometry& Learn(Bitmap& image);
  Geometry& Keep(Geometry learnt);
  static bool AllOpaque(const Bitmap& image);
  void DrawEach(Bitmap& image);

  Blocks<Stroke> Strokes;
  Blocks<Centre> Centres;
  std::size_t Used = 0;
  std::size_t UsedCentres = 0;
  static constexpr std::uint64_t Start = 0xcbf29ce484222325ull;
  std::uint64_t Key = Start;
  std::uint64_t Uses = 0;
  std::vector<Geometry> Kept;
};

}  // namespace Pinorra
