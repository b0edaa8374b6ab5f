/*
 * Marks collect in one byte per tile until Take turns each horizontal run into a rectangle and
 * clears it; Any spares Take the scan when nothing changed.
 */
#include "DirtyArea.h"

#include <algorithm>

namespace Pinorra {

void DirtyArea::Resize(int width, int height) {
  Width = width;
  Height = height;
  // Round up so that a partial tile counts: 100 pixels give (100 + 15) >> 4 = 7 columns, and Take
  // clips the last one from 112 to 100.
  Columns = (width + TileSize - 1) >> TileShift;
  Rows = (height + TileSize - 1) >> TileShift;
  Tiles.assign(static_cast<std::size_t>(Columns) * Rows, 0);
  Any = false;
}

void DirtyArea::MarkAll() {
  std::fill(Tiles.begin(), Tiles.end(), 1);
  Any = !Tiles.empty();
}

std::vector<Rect> DirtyArea::Take() {
  std::vector<Rect> rects;
  if (!Any) return rects;
  for (int ty = 0; ty < Rows; ++ty) {
    std::uint8_t* row = &Tiles[static_cast<std::size_t>(ty) * Columns];
    for (int tx = 0; tx < Columns;) {
      if (!row[tx]) {
        ++tx;
        continue;
      }
      int start = tx;
      while (tx < Columns && row[tx])
        row[tx++] = 0;
      rects.push_back({start << TileShift, ty << TileShift, std::min(tx << TileShift, Width),
                       std::min((ty + 1) << TileShift, Height)});
    }
  }
  Any = false;
  return rects;
}

}  // namespace Pinorra
