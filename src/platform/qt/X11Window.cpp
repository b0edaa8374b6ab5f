#include "X11Window.h"

#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <QGuiApplication>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace Pinorra {

// Asks the window manager, before the window is first mapped, to keep it off the taskbar
// and the pager; Qt keeps state atoms it did not set itself when it maps the window.
void SkipTaskbarAndPager(QWidget& widget) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) return;
  xcb_connection_t* c = x11->connection();
  auto atom = [c](const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
    xcb_atom_t value = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    free(reply);
    return value;
  };
  const xcb_atom_t state = atom("_NET_WM_STATE");
  const xcb_atom_t wanted[2] = {atom("_NET_WM_STATE_SKIP_TASKBAR"),
                                atom("_NET_WM_STATE_SKIP_PAGER")};
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(widget.winId()), state,
                      XCB_ATOM_ATOM, 32, 2, wanted);
}

// Cuts the X window to the shape directly. A mask given to Qt would also clip every repaint
// to it, and each of the hundreds of pieces of a changed area would then reach the X server
// as a request of its own, each one clipped again to the whole shape.
void ShapeX11Window(QWidget& widget, const QRegion& shape) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) return;
  xcb_connection_t* c = x11->connection();
  const auto window = static_cast<xcb_window_t>(widget.winId());
  if (shape.isEmpty()) {
    xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, window, 0, 0, XCB_NONE);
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
  xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_YX_BANDED,
                       window, 0, 0, static_cast<uint32_t>(rects.size()), rects.data());
}

}  // namespace Pinorra
