/*
 * Gathers marks on a tile grid and turns them into rectangles of changed pixels. Resize comes
 * first, as it sizes the arrays that marks index unchecked, and it drops earlier marks. Marks only
 * OR bits in, so their order and repeats don't matter until Take reads the grid and empties it.
 */
#include "DirtyArea.h"

#include <algorithm>

namespace Pinorra {

void DirtyArea::Resize(int width, int height) {
  Width = width;
  Height = height;
  // Rounded up: a width of 100 gives 7 columns, the last holding 4 pixels.
  Columns = (width + TileSize - 1) >> TileShift;
  Rows = (height + TileSize - 1) >> TileShift;
  Words = (Columns + 63) / 64;
  Tiles.Whole.assign(static_cast<std::size_t>(Words) * Rows, 0);
  Tiles.Parts.assign(static_cast<std::size_t>(Columns) * Rows, 0);
  Any = false;
}

void DirtyArea::MarkColumn(int column, int x0, int y0, int x1, int y1) {
  const std::uint32_t columns = ColumnBits(x0 & Low, x1 & Low);
  // With y0 = 10 and y1 = 40, rows 0 to 2 get pixel rows 10–15, 0–15 and 0–8.
  for (int row = y0 >> TileShift; row <= y1 >> TileShift; ++row) {
    const int from = std::max(y0 - (row << TileShift), 0);
    const int to = std::min(y1 - (row << TileShift), Low);
    Part(row, column) |= RowBits(from, to) | columns;
  }
}

void DirtyArea::MarkAll() {
  for (int row = 0; row < Rows; ++row)
    if (Columns > 0) MarkWhole(row, 0, Columns - 1);
  // MarkWhole leaves Any alone, and Take returns nothing while it is false.
  Any = Columns > 0 && Rows > 0;
}

void DirtyArea::MarkAs(const Marks& marks) {
  if (marks.Whole.size() != Tiles.Whole.size() || marks.Parts.size() != Tiles.Parts.size()) {
    MarkAll();  // another size: everything may have changed
    return;
  }
  std::uint64_t any = 0;
  for (std::size_t i = 0; i < Tiles.Whole.size(); ++i) {
    Tiles.Whole[i] |= marks.Whole[i];
    any |= marks.Whole[i];
  }
  for (std::size_t i = 0; i < Tiles.Parts.size(); ++i) {
    Tiles.Parts[i] |= marks.Parts[i];
    any |= marks.Parts[i];
  }
  Any = Any || any != 0;
}

std::vector<Rect> DirtyArea::Take() {
  std::vector<Rect> rects;
  if (!Any) return rects;
  constexpr std::uint32_t WholeTile = ~0u;
  for (int row = 0; row < Rows; ++row) {
    const std::size_t rowStart = rects.size();
    for (int column = 0; column < Columns; ++column) {
      const std::uint32_t mask = IsWhole(row, column) ? WholeTile : Part(row, column);
      if (mask == 0) continue;
      // Marking sets bits in both halves together; the bit counts below are undefined for zero.
      const std::uint32_t rows = mask & 0xFFFFu, columns = mask >> TileSize;
      // Columns 18 to 20 are bits 2 to 4 of tile 1: Left is 16 + 2, Right 16 + 32 - 27 = 21,
      // exclusive.
      const Rect box{(column << TileShift) + __builtin_ctz(columns),
                     (row << TileShift) + __builtin_ctz(rows),
                     std::min((column << TileShift) + 32 - __builtin_clz(columns), Width),
                     std::min((row << TileShift) + 32 - __builtin_clz(rows), Height)};
      if (rects.size() > rowStart && rects.back().Right == box.Left &&
          rects.back().Top == box.Top && rects.back().Bottom == box.Bottom) {
        rects.back().Right = box.Right;
      } else {
        rects.push_back(box);
      }
    }
  }
  std::fill(Tiles.Whole.begin(), Tiles.Whole.end(), 0);
  std::fill(Tiles.Parts.begin(), Tiles.Parts.end(), 0);
  Any = false;
  return rects;
}

}  // namespace Pinorra
