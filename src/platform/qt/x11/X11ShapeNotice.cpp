#include "X11ShapeNotice.h"

#include <xcb/shape.h>
#include <cstdlib>

#include "X11Link.h"

namespace Pinorra {

void TellShapeOnceManaged(QWidget& widget) {
  const auto x = X11LinkOf(widget);
  if (!x) return;
  xcb_connection_t* c = x->Connection;
  // A window not cut yet keeps its default shape, which follows its size.
  auto* extents = xcb_shape_query_extents_reply(c, xcb_shape_query_extents(c, x->Window), nullptr);
  const bool shaped = extents && extents->bounding_shaped;
  free(extents);
  if (!shaped) return;
  // Every client that asked for shape events hears of it, the manager among them.
  xcb_shape_combine(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_SHAPE_SK_BOUNDING, x->Window, 0,
                    0, x->Window);
}

}  // namespace Pinorra
