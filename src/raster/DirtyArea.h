#pragma once

#include <cstdint>
#include <vector>

#include "Rect.h"

namespace Pinorra {

// Which parts of an image changed since the screen last showed it, kept as a grid of
// small tiles so that a scatter of snow flakes does not put the whole canvas on the screen.
class DirtyArea {
 public:
  static constexpr int TileShift = 4;  // tiles of 16 × 16 pixels
  static constexpr int TileSize = 1 << TileShift;

  void Resize(int width, int height);
  // Columns x0 to x1 of row y. Called for every span drawn, so a span within one word of
  // tiles costs a single OR.
  void MarkSpan(int y, int x0, int x1) {
    const int first = x0 >> TileShift;
    const int last = x1 >> TileShift;
    std::uint64_t* row = &Bits[static_cast<std::size_t>(y >> TileShift) * Words];
    if ((first >> 6) == (last >> 6)) {
      row[first >> 6] |= (~0ull >> (63 - (last & 63))) & (~0ull << (first & 63));
    } else {
      for (int t = first; t <= last; ++t)
        row[t >> 6] |= 1ull << (t & 63);
    }
    Any = true;
  }
  void MarkAll();
  // The tiles as bits, and marking every tile another area of the same size has marked:
  // a repeated drawing marks its tiles at once.
  const std::vector<std::uint64_t>& Tiles() const { return Bits; }
  void MarkTiles(const std::vector<std::uint64_t>& tiles);
  bool Empty() const { return !Any; }
  // The changed tiles as rectangles (runs of tiles per tile row), clipped to the image;
  // clears the area.
  std::vector<Rect> Take();

 private:
  bool Tile(int row, int column) const {
    return (Bits[static_cast<std::size_t>(row) * Words + (column >> 6)] >> (column & 63)) & 1;
  }

  int Width = 0;
  int Height = 0;
  int Columns = 0;
  int Rows = 0;
  int Words = 0;  // 64-bit words of tiles per tile row
  bool Any = false;
  std::vector<std::uint64_t> Bits;
};

}  // namespace Pinorra
