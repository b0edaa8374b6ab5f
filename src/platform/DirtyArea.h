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
  void MarkSpan(int y, int x0, int x1) {
    std::uint8_t* row = &Tiles[static_cast<std::size_t>(y >> TileShift) * Columns];
    for (int t = x0 >> TileShift, last = x1 >> TileShift; t <= last; ++t)
      row[t] = 1;
    Any = true;
  }
  void MarkAll();
  bool Empty() const { return !Any; }
  // The changed tiles as rectangles (runs of tiles per tile row), clipped to the image;
  // clears the area.
  std::vector<Rect> Take();

 private:
  int Width = 0;
  int Height = 0;
  int Columns = 0;
  int Rows = 0;
  bool Any = false;
  std::vector<std::uint8_t> Tiles;
};

}  // namespace Pinorra
