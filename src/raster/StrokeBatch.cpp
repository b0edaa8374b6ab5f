#include "StrokeBatch.h"

#include "Checks.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Pinorra {

namespace {

constexpr std::size_t KeptGeometries = 6;  // the animation's five passes, and one to spare
constexpr std::size_t FewestStrokes = 64;  // below this, drawing costs less than keeping
// Spans keep their places and strokes in 16 bits.
constexpr int LargestSide = std::numeric_limits<std::uint16_t>::max();
constexpr std::size_t MostStrokes = std::numeric_limits<std::uint16_t>::max();

// From column x of a row, the first pixel that holds a stroke's number (1 to 65,535: no
// opaque pixel, and not the blank 0), or end. A geometry is learnt once for its name, so
// this runs a few times a run and needs no vector form.
int SkipUnnumbered(const std::uint32_t* row, int x, int end) {
  while (x < end && (row[x] - 1u) >> 16 != 0)
    ++x;
  return x;
}

}  // namespace

bool StrokeBatch::Circle(double cx, double cy, double r, int pen, std::uint32_t pixel) {
  if (pen > 255) return false;
  const auto place = static_cast<std::uint32_t>(UsedCentres);
  Centres.Put(UsedCentres++, Centre{cx, cy, r});
  Strokes.Put(Used++, {pixel, Kind::Circle, static_cast<std::uint8_t>(std::max(pen, 0)),
                       static_cast<std::int16_t>(place & 0xFFFF),
                       static_cast<std::int16_t>(place >> 16), 0, 0});
  return true;
}

bool StrokeBatch::Dot(int x, int y, int pen, std::uint32_t pixel) {
  if (!Fits(x) || !Fits(y) || pen > 255) return false;
  Strokes.Put(Used++, {pixel, Kind::Dot, static_cast<std::uint8_t>(std::max(pen, 0)),
                       static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0, 0});
  return true;
}

void StrokeBatch::Draw(Bitmap& image, const Stroke& stroke, std::uint32_t pixel) const {
  switch (stroke.What) {
    case Kind::Line:
      image.Line(stroke.A, stroke.B, stroke.C, stroke.D, stroke.Pen, pixel);
      break;
    case Kind::Circle: {
      const std::uint32_t place = static_cast<std::uint16_t>(stroke.A) |
                                  static_cast<std::uint32_t>(static_cast<std::uint16_t>(stroke.B))
                                      << 16;
      const Centre& c = Centres[place];
      image.Circle(c.Cx, c.Cy, c.R, stroke.Pen, pixel);
      break;
    }
    case Kind::Dot:
      image.Dot(stroke.A, stroke.B, stroke.Pen, pixel);
      break;
  }
}

// Draws every stroke's number (from 1, so below any opaque pixel) instead of its colour;
// what is left are the spans and which stroke painted each last. The numbers go into the
// image itself when all its pixels are opaque, since the spans refill every pixel they
// touched at once afterwards; otherwise into a blank image of the same size.
StrokeBatch::Geometry& StrokeBatch::Learn(Bitmap& image) {
  const bool inPlace = AllOpaque(image);
  Bitmap scratch;
  if (!inPlace) scratch.Resize(image.Width(), image.Height(), 0);
  Bitmap& numbers = inPlace ? image : scratch;
  for (std::size_t i = 0; i < Used; ++i)
    Draw(numbers, Strokes[i], static_cast<std::uint32_t>(i + 1));
  try {
    Geometry learnt;
    learnt.By = Named;
    learnt.FromEntryPoint = EntryPoint;
    learnt.StrokeCount = Used;
    DirtyArea tiles;
    tiles.Resize(image.Width(), image.Height());
    // Counted first, so that the spans take their memory once.
    for (int pass = 0; pass < 2; ++pass) {
      std::size_t count = 0;
      for (int y = 0; y < numbers.Height(); ++y) {
        const std::uint32_t* row = numbers.Row(y);
        const int end = numbers.Width();
        for (int x = SkipUnnumbered(row, 0, end); x < end; x = SkipUnnumbered(row, x, end)) {
          const int from = x;
          while (x < end && row[x] == row[from])
            ++x;
          if (pass == 1) {
            learnt.Spans.push_back({static_cast<std::uint16_t>(y), static_cast<std::uint16_t>(from),
                                    static_cast<std::uint16_t>(x - from),
                                    static_cast<std::uint16_t>(row[from] - 1)});
            tiles.MarkSpan(y, from, x - 1);
          }
          ++count;
        }
      }
      if (pass == 0) learnt.Spans.reserve(count);
    }
    learnt.Tiles = tiles.Marked();
    return Keep(std::move(learnt));
  } catch (...) {
    if (inPlace) DrawEach(image);  // the numbers must not stay in the picture
    throw;
  }
}

StrokeBatch::Geometry& StrokeBatch::Keep(Geometry learnt) {
  if (Kept.size() < KeptGeometries) return Kept.emplace_back(std::move(learnt));
  Geometry& oldest = *std::min_element(
      Kept.begin(), Kept.end(), [](const auto& a, const auto& b) { return a.LastUse < b.LastUse; });
  oldest = std::move(learnt);
  return oldest;
}

bool StrokeBatch::AllOpaque(const Bitmap& image) {
  const std::uint32_t* p = image.Data();
  std::uint32_t all = 0xFF000000u;
  for (std::size_t i = 0, n = static_cast<std::size_t>(image.Width()) * image.Height(); i < n; ++i)
    all &= p[i];
  return all == 0xFF000000u;
}

void StrokeBatch::DrawEach(Bitmap& image) {
  for (std::size_t i = 0; i < Used; ++i)
    Draw(image, Strokes[i], Strokes[i].Pixel);
}

bool StrokeBatch::SameName(const Geometry& kept, const Name& name) {
  const Name& a = kept.By;
  if (a.Which != name.Which || a.Width != name.Width || a.Height != name.Height ||
      a.Mode != name.Mode || a.Pen != name.Pen) {
    return false;
  }
  const std::size_t places = kept.FromEntryPoint ? 6 : 4;
  return std::memcmp(a.Places, name.Places, places * sizeof(double)) == 0;
}

void StrokeBatch::Begin(const Name& name) {
  Naming = true;
  EntryPoint = false;
  Named = name;
  for (std::size_t i = 0; i < Kept.size(); ++i) {
    if (SameName(Kept[i], name)) {
      Replay = i;
      Colours.clear();
      Colours.reserve(Kept[i].StrokeCount);
      return;
    }
  }
}

// The kept spans in this pass's colours. A pass whose strokes do not match the count its
// name was learnt with was misnamed by its caller; its spans would take colours it never
// gave, so it lands nothing.
void StrokeBatch::Replayed(Bitmap& image) {
  Geometry& geometry = Kept[Replay];
  Replay = None;
  PINORRA_VERIFY(Colours.size() == geometry.StrokeCount);
  if (Colours.size() != geometry.StrokeCount) return;
  geometry.LastUse = ++Uses;
  ++Replays;
  for (const Span& span : geometry.Spans)
    image.StoreSpan(span.Y, span.X, span.Length, Colours[span.Stroke]);
  image.Dirty.MarkAs(geometry.Tiles);
}

void StrokeBatch::DrawInto(Bitmap& image, bool passEnds) {
  const bool whole = Naming && passEnds;
  Naming = false;
  if (Replay != None) {
    PINORRA_VERIFY(passEnds);
    Replayed(image);
    Colours.clear();
    return;
  }
  if (Used == 0) return;
  // A pass too small to be worth keeping, or cut short by something that read the image,
  // is drawn stroke by stroke.
  if (!whole || Used < FewestStrokes || Used > MostStrokes || image.Width() > LargestSide ||
      image.Height() > LargestSide) {
    DrawEach(image);
    Clear();
    Strokes.KeepFirst();
    Centres.KeepFirst();
    return;
  }
  Geometry& geometry = Learn(image);
  geometry.LastUse = ++Uses;
  for (const Span& span : geometry.Spans)
    image.StoreSpan(span.Y, span.X, span.Length, Strokes[span.Stroke].Pixel);
  image.Dirty.MarkAs(geometry.Tiles);
  Clear();
  // A geometry is learnt once; the pending strokes need no room until the next.
  Strokes.Release();
  Centres.Release();
}

void StrokeBatch::Clear() {
  Used = 0;
  UsedCentres = 0;
}

std::size_t StrokeBatch::KeptSpans() const {
  std::size_t spans = 0;
  for (const Geometry& g : Kept)
    spans += g.Spans.size();
  return spans;
}

}  // namespace Pinorra
