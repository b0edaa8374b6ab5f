#include "ShapeSpans.h"

#include <algorithm>

namespace Pinorra {

ShapeSpans ShapeSpans::Of(const std::vector<Rect>& banded) {
  ShapeSpans spans;
  int rows = 0;
  for (const Rect& r : banded)
    if (!r.Empty()) rows = std::max(rows, r.Bottom);
  if (rows <= 0) return spans;
  // Counted first, then each row's spans laid after the row before's: banded rectangles
  // come band by band, left to right, so each row's spans come in order.
  std::vector<std::size_t> count(static_cast<std::size_t>(rows) + 1, 0);
  for (const Rect& r : banded)
    for (int y = std::max(r.Top, 0); y < r.Bottom && !r.Empty(); ++y)
      ++count[static_cast<std::size_t>(y) + 1];
  for (std::size_t y = 1; y < count.size(); ++y)
    count[y] += count[y - 1];
  spans.RowFirst = count;
  spans.Spans.resize(count.back());
  for (const Rect& r : banded)
    for (int y = std::max(r.Top, 0); y < r.Bottom && !r.Empty(); ++y)
      spans.Spans[count[static_cast<std::size_t>(y)]++] = {r.Left, r.Right};
  return spans;
}

}  // namespace Pinorra
