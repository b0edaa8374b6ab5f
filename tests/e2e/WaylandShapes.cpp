/*
 * Asks the X server for a window's bounding or input shape and copies the rectangles into plain
 * arrays.
 */
#include "WaylandShapes.h"

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

namespace Pinorra::Wayland {

std::vector<std::array<int, 4>> ShapeOf(X11::Connection& x, unsigned long window, ShapeKind kind) {
  int count = 0, ordering = 0;
  XRectangle* rects = XShapeGetRectangles(
      x.Raw(), window, kind == ShapeKind::Input ? ShapeInput : ShapeBounding, &count, &ordering);
  std::vector<std::array<int, 4>> shape;
  for (int i = 0; i < count; ++i)
    shape.push_back({rects[i].x, rects[i].y, rects[i].width, rects[i].height});
  // Xlib allocated the list, so it is freed here once copied.
  if (rects) XFree(rects);
  return shape;
}

}  // namespace Pinorra::Wayland
