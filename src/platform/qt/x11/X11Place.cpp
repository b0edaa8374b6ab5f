#include "X11Place.h"

#include <QScreen>
#include <cmath>
#include <cstdlib>

#include "X11Link.h"

namespace Pinorra {

namespace {

// The place in the server's pixels. Qt scales a screen's size by the device pixel ratio and
// keeps its origin as the server has it.
QPoint NativePlace(const QWidget& widget, QPoint place) {
  const QPoint origin = widget.screen() ? widget.screen()->geometry().topLeft() : QPoint();
  const double ratio = widget.devicePixelRatioF();
  const QPoint offset = place - origin;
  return origin + QPoint(static_cast<int>(std::lround(offset.x() * ratio)),
                         static_cast<int>(std::lround(offset.y() * ratio)));
}

void MoveTo(const X11Link& x, QPoint place) {
  const uint32_t at[2] = {static_cast<uint32_t>(place.x()), static_cast<uint32_t>(place.y())};
  xcb_configure_window(x.Connection, x.Window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, at);
}

}  // namespace

void PlaceBeforeMap(QWidget& widget, QPoint place) {
  const auto x = X11LinkOf(widget);
  if (!x) return;
  // Qt may have taken the window's place from the server after the manager moved it: its
  // own map must not move it back there.
  widget.move(place);
  MoveTo(*x, NativePlace(widget, place));
}

void PlaceOnceMapped(QWidget& widget, QPoint place) {
  const auto x = X11LinkOf(widget);
  if (!x) return;
  xcb_connection_t* c = x->Connection;
  const xcb_window_t root = RootOf(*x);
  auto* at = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, x->Window, root, 0, 0),
                                             nullptr);
  const QPoint wanted = NativePlace(widget, place);
  const bool elsewhere = at && (at->dst_x != wanted.x() || at->dst_y != wanted.y());
  free(at);
  if (elsewhere) MoveTo(*x, wanted);
}

}  // namespace Pinorra
