#include "StrokeBatch.h"

#include <algorithm>
#include <cstring>
#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace Pinorra {

namespace {

constexpr std::size_t KeptGeometries = 6;  // the animation repeats four or five
constexpr std::size_t FewestStrokes = 64;  // below this, drawing costs less than keeping
// Spans keep their places and strokes in 16 bits.
constexpr int LargestSide = std::numeric_limits<std::uint16_t>::max();
constexpr std::size_t MostStrokes = std::numeric_limits<std::uint16_t>::max();

std::uint64_t Bits(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// From column x of a row, the first pixel that holds a stroke's number (1 to 65,535: no
// opaque pixel, and not the blank 0), or end. Four pixels a compare where the machine can.
int SkipUnnumbered(const std::uint32_t* row, int x, int end) {
#ifdef __SSE2__
  const __m128i one = _mm_set1_epi32(1);
  const __m128i zero = _mm_setzero_si128();
  for (; x + 4 <= end; x += 4) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
    const __m128i high = _mm_srli_epi32(_mm_sub_epi32(four, one), 16);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(high, zero)) != 0) break;
  }
#endif
  while (x < end && (row[x] - 1u) >> 16 != 0)
    ++x;
  return x;
}

}  // namespace

bool StrokeBatch::Circle(double cx, double cy, double r, int pen, std::uint32_t pixel) {
  if (pen > 255) return false;
  const auto place = static_cast<std::uint32_t>(UsedCentres);
  Centres.Put(UsedCentres++, Centre{cx, cy, r});
  Key = Mix(Mix(Key, Bits(cx)), Bits(cy));
  Add({pixel, Kind::Circle, static_cast<std::uint8_t>(std::max(pen, 0)),
       static_cast<std::int16_t>(place & 0xFFFF), static_cast<std::int16_t>(place >> 16), 0, 0},
      Bits(r));
  return true;
}

bool StrokeBatch::Dot(int x, int y, int pen, std::uint32_t pixel) {
  if (!Fits(x) || !Fits(y) || pen > 255) return false;
  Add({pixel, Kind::Dot, static_cast<std::uint8_t>(std::max(pen, 0)), static_cast<std::int16_t>(x),
       static_cast<std::int16_t>(y), 0, 0},
      Pack(x, y, 0, 0));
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
    learnt.Key = Key;
    learnt.Width = image.Width();
    learnt.Height = image.Height();
    learnt.Strokes.reserve(Used);
    for (std::size_t i = 0; i < Used; ++i)
      learnt.Strokes.push_back(Strokes[i]);
    learnt.Centres.reserve(UsedCentres);
    for (std::size_t i = 0; i < UsedCentres; ++i)
      learnt.Centres.push_back(Centres[i]);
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

bool StrokeBatch::Repeats(const Geometry& kept, const Bitmap& image) const {
  if (kept.Key != Key || kept.Strokes.size() != Used || kept.Centres.size() != UsedCentres ||
      kept.Width != image.Width() || kept.Height != image.Height()) {
    return false;
  }
  for (std::size_t i = 0; i < Used; ++i) {
    const Stroke& a = kept.Strokes[i];
    const Stroke& b = Strokes[i];
    if (a.What != b.What || a.Pen != b.Pen || a.A != b.A || a.B != b.B || a.C != b.C ||
        a.D != b.D) {
      return false;
    }
  }
  // Centres compare bit for bit, as the key took them.
  for (std::size_t i = 0; i < UsedCentres; ++i)
    if (std::memcmp(&kept.Centres[i], &Centres[i], sizeof(Centre)) != 0) return false;
  return true;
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

void StrokeBatch::DrawInto(Bitmap& image) {
  if (Used == 0) return;
  if (Used < FewestStrokes || Used > MostStrokes || image.Width() > LargestSide ||
      image.Height() > LargestSide) {
    DrawEach(image);
  } else {
    auto known = std::find_if(Kept.begin(), Kept.end(),
                              [&](const Geometry& g) { return Repeats(g, image); });
    Geometry& geometry = known != Kept.end() ? *known : Learn(image);
    geometry.LastUse = ++Uses;
    for (const Span& span : geometry.Spans)
      image.StoreSpan(span.Y, span.X, span.Length, Strokes[span.Stroke].Pixel);
    image.Dirty.MarkAs(geometry.Tiles);
  }
  Used = 0;
  UsedCentres = 0;
  Key = Start;
}

std::size_t StrokeBatch::KeptSpans() const {
  std::size_t spans = 0;
  for (const Geometry& g : Kept)
    spans += g.Spans.size();
  return spans;
}

}  // namespace Pinorra
