#include "DirtyArea.h"

#include <algorithm>

namespace Pinorra {

void DirtyArea::Resize(int width, int height) {
  Width = width;
  Height = height;
  Columns = (width + TileSize - 1) >> TileShift;
  Rows = (height + TileSize - 1) >> TileShift;
  Words = (Columns + 63) / 64;
  Bits.assign(static_cast<std::size_t>(Words) * Rows, 0);
  Any = false;
}

void DirtyArea::MarkAll() {
  for (int row = 0; row < Rows; ++row) {
    for (int t = 0; t < Columns; ++t) {
      Bits[static_cast<std::size_t>(row) * Words + (t >> 6)] |= 1ull << (t & 63);
    }
  }
  Any = Columns > 0 && Rows > 0;
}

void DirtyArea::MarkTiles(const std::vector<std::uint64_t>& tiles) {
  if (tiles.size() != Bits.size()) {
    MarkAll();  // another size: everything may have changed
    return;
  }
  std::uint64_t any = 0;
  for (std::size_t i = 0; i < Bits.size(); ++i) {
    Bits[i] |= tiles[i];
    any |= tiles[i];
  }
  Any = Any || any != 0;
}

std::vector<Rect> DirtyArea::Take() {
  std::vector<Rect> rects;
  if (!Any) return rects;
  for (int ty = 0; ty < Rows; ++ty) {
    for (int tx = 0; tx < Columns;) {
      if (!Tile(ty, tx)) {
        ++tx;
        continue;
      }
      const int start = tx;
      while (tx < Columns && Tile(ty, tx))
        ++tx;
      rects.push_back({start << TileShift, ty << TileShift, std::min(tx << TileShift, Width),
                       std::min((ty + 1) << TileShift, Height)});
    }
  }
  std::fill(Bits.begin(), Bits.end(), 0);
  Any = false;
  return rects;
}

}  // namespace Pinorra
