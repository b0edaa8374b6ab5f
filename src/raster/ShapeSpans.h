#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "Rect.h"

namespace Pinorra {

// A window's shape row by row: row y's spans [from, end), left to right, are
// Spans[RowFirst[y]] up to Spans[RowFirst[y + 1]]; rows past the last hold none. Made from
// y-x banded rectangles (sorted by top, then left, as a window system keeps a shape).
struct ShapeSpans {
  std::vector<std::size_t> RowFirst;
  std::vector<std::pair<int, int>> Spans;
  static ShapeSpans Of(const std::vector<Rect>& banded);
  int Rows() const { return RowFirst.empty() ? 0 : static_cast<int>(RowFirst.size()) - 1; }
  // The first and past-last column of row y's spans; equal where the row has none.
  std::pair<int, int> Hull(int y) const {
    if (y < 0 || y >= Rows()) return {0, 0};
    const std::size_t first = RowFirst[static_cast<std::size_t>(y)];
    const std::size_t end = RowFirst[static_cast<std::size_t>(y) + 1];
    return first == end ? std::pair(0, 0) : std::pair(Spans[first].first, Spans[end - 1].second);
  }
};

}  // namespace Pinorra
