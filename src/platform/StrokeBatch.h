#pragma once

#include <cstdint>
#include <vector>

#include "Bitmap.h"

namespace Pinorra {

// Strokes drawn together, with nothing looking at the image between them, land in it at
// once. A stroke's pixels depend on its geometry alone and each pixel shows the last
// stroke over it, so a batch that repeats the geometry of a recent one (the animation
// repaints the same decorations in new shades) only refills that batch's final spans,
// each in the colour of the stroke that ends there: the image comes out exactly as if
// every stroke had been drawn again.
class StrokeBatch {
 public:
  // Each returns false, keeping nothing, for what it cannot keep (a place beyond 16 bits,
  // a pen above 255); the caller lands the batch and draws that stroke itself.
  bool Line(int x0, int y0, int x1, int y1, int pen, std::uint32_t pixel);
  bool Circle(double cx, double cy, double r, int pen, std::uint32_t pixel);
  bool Dot(int x, int y, int pen, std::uint32_t pixel);
  bool Empty() const { return Used == 0; }

  // Draws the strokes kept so far into the image and starts again.
  void DrawInto(Bitmap& image);

  // What the kept geometries hold, for the benchmarks.
  std::size_t KeptSpans() const;

 private:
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
    std::size_t Strokes = 0;
    int Width = 0, Height = 0;
    std::uint64_t LastUse = 0;
    std::vector<Span> Spans;
  };

  // The geometry key takes the stroke's kind and pen and one word of its place.
  void Add(const Stroke& stroke, std::uint64_t place);
  void Draw(Bitmap& image, const Stroke& stroke, std::uint32_t pixel) const;
  Geometry& Learn(const Bitmap& image);
  void DrawEach(Bitmap& image);

  // Kept from batch to batch and overwritten, so that a large batch costs no new memory.
  std::vector<Stroke> Strokes;
  std::vector<Centre> Centres;
  std::size_t Used = 0;
  std::size_t UsedCentres = 0;
  static constexpr std::uint64_t Start = 0xcbf29ce484222325ull;
  std::uint64_t Key = Start;
  std::uint64_t Uses = 0;
  std::vector<Geometry> Kept;
};

}  // namespace Pinorra
