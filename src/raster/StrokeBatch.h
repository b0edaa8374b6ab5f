#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "Bitmap.h"

namespace Pinorra {

// The strokes of one pass, drawn with nothing looking at the image between them, land in it
// at once. A stroke's pixels depend on its geometry alone and each pixel shows the last
// stroke over it, so a pass that repeats the geometry of a recent one (the animation
// repaints the same decorations in new shades) only refills that geometry's final spans,
// each in the colour of the stroke that ends there: the image comes out exactly as if every
// stroke had been drawn again. A pass is named by everything its geometry comes from; once
// a name's geometry is learnt, its strokes bring only their colours, and neither their
// places nor a comparison are worked out again. Over the ticks of bench/pinorra_bench
// (callgrind), the strokes drawn one by one take 3.59 G instructions, compared and refilled
// 1.24 G, replayed by name 0.62 G.
class StrokeBatch {
 public:
  // What a pass's geometry comes from, compared bit for bit: which drawing it is, the
  // places it starts from, the image's size, the scale mode and the pen it starts with. The
  // last two places are the current point, which counts only for a geometry whose pass
  // drew from it (a line from the current point before any stroke of its own).
  struct Name {
    std::uint32_t Which = 0;
    std::int32_t Width = 0, Height = 0, Mode = 0, Pen = 0;
    double Places[6] = {};
  };
  // Opens a pass: when its name's geometry is kept, the strokes that follow come as Colour
  // calls, in the order the first drawing of that geometry made them.
  //
  // A pass that yields takes its strokes whole instead, since the image may be read at
  // each yield, and drawn on there too (snow, a tick inside the yield). What it holds lands
  // stroke by stroke at each look, and at its end the strokes not drawn yet take the kept
  // spans they painted last, where the whole pass traced the kept geometry's strokes: the
  // same pixels at every look as drawing each stroke at once. Such a pass learns nothing.
  void Begin(const Name& name, bool yields = false);
  bool Replaying() const { return Replay != None; }
  void DrewFromEntryPoint() { EntryPoint = true; }
  void Colour(std::uint32_t pixel) { Colours.push_back(pixel); }
  // A replay adds a few at a time (a star's outline, a ring of three baubles): one by one
  // they cost less than the general insert, and the animation's ticks take 5 % fewer
  // instructions (callgrind over bench/pinorra_bench's ticks: 0.377 G against 0.396 G).
  void Colour(std::uint32_t pixel, std::size_t strokes) {
    for (std::size_t i = 0; i < strokes; ++i)
      Colours.push_back(pixel);
  }

  // Each returns false, keeping nothing, for what it cannot keep (a place beyond 16 bits,
  // a pen above 255); the caller lands the batch and draws that stroke itself.
  bool Line(int x0, int y0, int x1, int y1, int pen, std::uint32_t pixel) {
    if (!Fits(x0) || !Fits(y0) || !Fits(x1) || !Fits(y1) || pen > 255) return false;
    Strokes.Put(Used++, {pixel, Kind::Line, static_cast<std::uint8_t>(std::max(pen, 0)),
                         static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y0),
                         static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1)});
    return true;
  }
  bool Circle(double cx, double cy, double r, int pen, std::uint32_t pixel);
  bool Dot(int x, int y, int pen, std::uint32_t pixel);
  bool Empty() const { return Used == Drawn && Replay == None; }
  // Whether a pass that yields holds strokes no look has seen yet.
  bool HoldsUnseen() const { return Yielding && Used > Drawn; }

  // Draws the strokes kept so far into the image and starts again. The pass's name holds
  // only when the whole pass lands at its end; a replay must be whole: nothing reads the
  // image while a pass whose geometry is kept is open, unless it yields.
  void DrawInto(Bitmap& image, bool passEnds = false);

  // What the kept geometries hold, for the benchmarks.
  std::size_t KeptSpans() const;
  std::uint64_t Replays = 0;  // passes that replayed a kept geometry
  // Passes that yielded and refilled what was left of a kept geometry at their end; and of
  // those, the ones something looked at before they ended.
  std::uint64_t YieldingReplays = 0;
  std::uint64_t YieldingReplaysLookedAt = 0;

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
    Name By;
    bool FromEntryPoint = false;
    std::size_t StrokeCount = 0;
    std::uint64_t Traced = 0;  // its strokes' places and pens, hashed
    std::uint64_t LastUse = 0;
    std::vector<Span> Spans;
    DirtyArea::Marks Tiles;  // what the spans mark changed
  };

  static bool Fits(int value) {
    return value >= std::numeric_limits<std::int16_t>::min() &&
           value <= std::numeric_limits<std::int16_t>::max();
  }
  // Grows a block at a time and never moves what it holds, where a vector would take twice
  // a large pass while it doubles; let go of once the pass has landed, all but the first
  // block where the pass was drawn stroke by stroke and the next is likely as small.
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
    void Release() { Held.clear(); }
    void KeepFirst() {
      if (Held.size() > 1) Held.resize(1);
    }

   private:
    static constexpr int Shift = 9;  // 512 a block: 8 kB of strokes
    static constexpr std::size_t Mask = (std::size_t{1} << Shift) - 1;
    std::vector<std::unique_ptr<T[]>> Held;
  };
  const Centre& CentreOf(const Stroke& circle) const;  // from its place, kept in A and B
  void Draw(Bitmap& image, const Stroke& stroke, std::uint32_t pixel) const;
  Geometry& Learn(Bitmap& image);
  Geometry& Keep(Geometry learnt);
  static bool SameName(const Geometry& kept, const Name& name);
  static bool AllOpaque(const Bitmap& image);
  void DrawEach(Bitmap& image, std::size_t from = 0);
  void Replayed(Bitmap& image);
  void LandYielding(Bitmap& image, bool passEnds);
  std::uint64_t Trace() const;
  void Clear();

  Blocks<Stroke> Strokes;
  Blocks<Centre> Centres;
  std::size_t Used = 0;
  std::size_t UsedCentres = 0;
  std::uint64_t Uses = 0;
  std::vector<Geometry> Kept;
  static constexpr std::size_t None = std::numeric_limits<std::size_t>::max();
  bool Naming = false;      // a pass is open and has not landed before its end
  bool EntryPoint = false;  // and has drawn from the current point it started with
  Name Named;
  std::size_t Replay = None;           // the kept geometry the open pass repeats
  bool Yielding = false;               // the open pass yields
  std::size_t Candidate = None;        // and may trace this kept geometry's strokes
  std::size_t Drawn = 0;               // its strokes that landed at a look
  bool LookedAt = false;               // whether a look came before its end
  std::vector<std::uint32_t> Colours;  // its strokes' colours, sized to the geometry
};

}  // namespace Pinorra
