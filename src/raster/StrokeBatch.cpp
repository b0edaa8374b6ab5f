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

const StrokeBatch::Centre& StrokeBatch::CentreOf(const Stroke& circle) const {
  const std::uint32_t place = static_cast<std::uint16_t>(circle.A) |
                              static_cast<std::uint32_t>(static_cast<std::uint16_t>(circle.B))
                                  << 16;
  return Centres[place];
}

void StrokeBatch::Draw(Bitmap& image, const Stroke& stroke, std::uint32_t pixel) const {
  switch (stroke.What) {
    case Kind::Line:
      image.Line(stroke.A, stroke.B, stroke.C, stroke.D, stroke.Pen, pixel);
      break;
    case Kind::Circle: {
      const Centre& c = CentreOf(stroke);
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
    learnt.Traced = Trace();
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

void StrokeBatch::DrawEach(Bitmap& image, std::size_t from) {
  for (std::size_t i = from; i < Used; ++i)
    Draw(image, Strokes[i], Strokes[i].Pixel);
}

// Each stroke's kind, pen and places (a circle's centre and radius bit for bit), hashed in
// order. Two stroke lists of the same length that differ anywhere hash alike only by
// chance, some one in 2^64.
std::uint64_t StrokeBatch::Trace() const {
  auto mix = [](std::uint64_t h) {  // splitmix64's finaliser
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9u;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBu;
    return h ^ (h >> 31);
  };
  auto bits = [](double d) {
    std::uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
  };
  std::uint64_t h = mix(Used);
  for (std::size_t i = 0; i < Used; ++i) {
    const Stroke& s = Strokes[i];
    h = mix(h + (static_cast<std::uint64_t>(s.What) | std::uint64_t{s.Pen} << 8));
    if (s.What == Kind::Circle) {
      const Centre& c = CentreOf(s);
      h = mix(h + bits(c.Cx));
      h = mix(h + bits(c.Cy));
      h = mix(h + bits(c.R));
    } else {
      h = mix(h + (std::uint64_t{static_cast<std::uint16_t>(s.A)} |
                   std::uint64_t{static_cast<std::uint16_t>(s.B)} << 16 |
                   std::uint64_t{static_cast<std::uint16_t>(s.C)} << 32 |
                   std::uint64_t{static_cast<std::uint16_t>(s.D)} << 48));
    }
  }
  return h;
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

void StrokeBatch::Begin(const Name& name, bool yields) {
  Naming = !yields;
  Yielding = yields;
  Candidate = None;
  Drawn = 0;
  LookedAt = false;
  EntryPoint = false;
  Named = name;
  for (std::size_t i = 0; i < Kept.size(); ++i) {
    if (SameName(Kept[i], name)) {
      if (yields) {
        Candidate = i;
        return;
      }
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

// At a look, what the pass drew since the last one lands stroke by stroke. At its end, a
// stroke not drawn yet paints only where no later stroke paints over it, and those are the
// kept spans it paints last; a span of a stroke drawn already holds that stroke's colour,
// or what was drawn over it at a yield, as drawing afresh would leave it.
void StrokeBatch::LandYielding(Bitmap& image, bool passEnds) {
  if (!passEnds) {
    DrawEach(image, Drawn);
    Drawn = Used;
    LookedAt = true;
    return;
  }
  Geometry* kept = Candidate != None ? &Kept[Candidate] : nullptr;
  if (kept && kept->StrokeCount == Used && kept->By.Width == image.Width() &&
      kept->By.Height == image.Height() && kept->Traced == Trace()) {
    kept->LastUse = ++Uses;
    ++YieldingReplays;
    YieldingReplaysLookedAt += LookedAt;
    for (const Span& span : kept->Spans) {
      if (span.Stroke < Drawn) continue;
      image.StoreSpan(span.Y, span.X, span.Length, Strokes[span.Stroke].Pixel);
      if (Drawn > 0) image.Dirty.MarkSpan(span.Y, span.X, span.X + span.Length - 1);
    }
    if (Drawn == 0) image.Dirty.MarkAs(kept->Tiles);
  } else {
    DrawEach(image, Drawn);
  }
  Yielding = false;
  Candidate = None;
  Drawn = 0;
  Clear();
  Strokes.KeepFirst();
  Centres.KeepFirst();
}

void StrokeBatch::DrawInto(Bitmap& image, bool passEnds) {
  if (Yielding) {
    LandYielding(image, passEnds);
    return;
  }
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
