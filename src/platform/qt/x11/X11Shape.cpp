#include "X11Shape.h"

#include <xcb/shape.h>
#include <cmath>
#include <vector>

#include "X11Link.h"

namespace Pinorra {

// Both of the window's shapes are cut, the bounding one and the input one. The X server
// clips input to the bounding shape already, but XWayland's compositor picks the window for
// a click by its input shape alone: left whole, it would take every click in the box.
constexpr xcb_shape_kind_t Kinds[] = {XCB_SHAPE_SK_BOUNDING, XCB_SHAPE_SK_INPUT};

// Cuts the X window to the shape directly. A mask given to Qt would also clip every repaint
// to it, and each of the hundreds of pieces of a changed area would then reach the X server
// as a request of its own, each one clipped again to the whole shape.
void ShapeX11Window(QWidget& widget, const QRegion& shape) {
  const auto x = X11LinkOf(widget);
  if (!x) return;
  xcb_connection_t* c = x->Connection;
  const xcb_window_t window = x->Window;
  if (shape.isEmpty()) {
    for (const xcb_shape_kind_t kind : Kinds)
      xcb_shape_mask(c, XCB_SHAPE_SO_SET, kind, window, 0, 0, XCB_NONE);
    return;
  }
  // The X server counts native pixels; Qt's scale factor, if any, stands between.
  const qreal ratio = widget.devicePixelRatioF();
  auto native = [ratio](int v) { return static_cast<int>(std::lround(v * ratio)); };
  std::vector<xcb_rectangle_t> rects;
  rects.reserve(static_cast<std::size_t>(shape.rectCount()));
  for (const QRect& r : shape) {
    const int left = native(r.left()), top = native(r.top());
    rects.push_back({static_cast<int16_t>(left), static_cast<int16_t>(top),
                     static_cast<uint16_t>(native(r.left() + r.width()) - left),
                     static_cast<uint16_t>(native(r.top() + r.height()) - top)});
  }
  for (const xcb_shape_kind_t kind : Kinds)
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, kind, XCB_CLIP_ORDERING_YX_BANDED, window, 0, 0,
                         static_cast<uint32_t>(rects.size()), rects.data());
}

}  // namespace Pinorra
