#pragma once

#include <vector>

#include "Rect.h"

namespace Pinorra {

// A set of pixels kept as y-x banded rectangles: sorted by top, then left; the
// rectangles of one band share top and bottom and neither overlap nor touch. That is
// the form a window system takes a shape in.
class Region {
 public:
  Region() = default;
  explicit Region(const Rect& rect);
  // The whole of width × height with each corner cut by a quarter of an ellipse of
  // ellipseWidth × ellipseHeight pixels.
  static Region RoundRect(int width, int height, int ellipseWidth, int ellipseHeight);
  // From rectangles already in banded order, as a row-by-row scan of runs makes them.
  static Region FromBanded(std::vector<Rect> rects);

  void Unite(const Region& other);
  bool Contains(int x, int y) const;
  bool Empty() const { return Rects.empty(); }
  long long Area() const;
  const std::vector<Rect>& Rectangles() const { return Rects; }

 private:
  // Appends a rectangle that starts below or to the right of everything held; false when
  // it does not.
  bool TryAppend(const Rect& rect);

  std::vector<Rect> Rects;
};

}  // namespace Pinorra
