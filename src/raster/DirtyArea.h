#pragma once

#include <cstdint>
#include <vector>

#include "Rect.h"

namespace Pinorra {

// Which parts of an image changed since the screen last showed it, kept as a grid of
// small tiles. A mark that spans tiles changes them whole; one inside a tile keeps the rows
// and columns it touched there, so that a scatter of snow flakes puts only the flakes' few
// pixels on the screen, not their tiles, while a long line costs one OR as before. Those
// partial tiles save the X server a sixth of its work on the steady scene (bench/steady.sh,
// medians of three: 0.15 against 0.18 % of a core where every touched tile goes whole; with
// the program, 0.48 against 0.52 %).
class DirtyArea {
 public:
  static constexpr int TileShift = 4;  // tiles of 16 × 16 pixels
  static constexpr int TileSize = 1 << TileShift;

  // What a drawing marked: tiles changed whole, a bit each, and the parts of the others.
  struct Marks {
    std::vector<std::uint64_t> Whole;  // 64 tiles a word
    std::vector<std::uint32_t> Parts;  // a tile's rows in the low 16 bits, its columns above
  };

  void Resize(int width, int height);
  // Columns x0 to x1 of row y, inside the image. Called for every span drawn, so it costs
  // a single OR when the span's tiles lie in one word.
  void MarkSpan(int y, int x0, int x1) {
    const int first = x0 >> TileShift, last = x1 >> TileShift;
    if (first == last) {
      Part(y >> TileShift, first) |= RowBits(y & Low, y & Low) | ColumnBits(x0 & Low, x1 & Low);
    } else {
      MarkWhole(y >> TileShift, first, last);
    }
    Any = true;
  }
  // The box from (x0, y0) to (x1, y1), both corners included, inside the image. Called for
  // every line and circle drawn whole.
  void MarkBox(int x0, int y0, int x1, int y1) {
    const int first = x0 >> TileShift, last = x1 >> TileShift;
    const int top = y0 >> TileShift, bottom = y1 >> TileShift;
    if (first != last) {
      for (int row = top; row <= bottom; ++row)
        MarkWhole(row, first, last);
    } else if (top == bottom) {
      Part(top, first) |= RowBits(y0 & Low, y1 & Low) | ColumnBits(x0 & Low, x1 & Low);
    } else {
      MarkColumn(first, x0, y0, x1, y1);
    }
    Any = true;
  }
  void MarkAll();
  // What was marked, and marking all another area of the same size marked: a repeated
  // drawing marks its tiles at once.
  const Marks& Marked() const { return Tiles; }
  void MarkAs(const Marks& marks);
  bool Empty() const { return !Any; }
  // The changed tiles, and the changed box of each partly changed one, as rectangles; side
  // by side ones of a tile row that share their rows joined, clipped to the image. Clears
  // the area.
  std::vector<Rect> Take();

 private:
  static constexpr int Low = TileSize - 1;
  // Rows or columns from to to of a tile, both included.
  static std::uint32_t RowBits(int from, int to) {
    return (0xFFFFu >> (Low - to)) & (0xFFFFu << from);
  }
  static std::uint32_t ColumnBits(int from, int to) { return RowBits(from, to) << TileSize; }
  // A box down one column of tiles, over several rows of them.
  void MarkColumn(int column, int x0, int y0, int x1, int y1);
  std::uint32_t& Part(int row, int column) {
    return Tiles.Parts[static_cast<std::size_t>(row) * Columns + column];
  }
  void MarkWhole(int row, int first, int last) {
    std::uint64_t* words = &Tiles.Whole[static_cast<std::size_t>(row) * Words];
    if ((first >> 6) == (last >> 6)) {
      words[first >> 6] |= (~0ull >> (63 - (last & 63))) & (~0ull << (first & 63));
    } else {
      for (int t = first; t <= last; ++t)
        words[t >> 6] |= 1ull << (t & 63);
    }
  }
  bool IsWhole(int row, int column) const {
    return (Tiles.Whole[static_cast<std::size_t>(row) * Words + (column >> 6)] >> (column & 63)) &
           1;
  }

  int Width = 0;
  int Height = 0;
  int Columns = 0;
  int Rows = 0;
  int Words = 0;  // 64-bit words of whole tiles per tile row
  bool Any = false;
  Marks Tiles;
};

}  // namespace Pinorra
