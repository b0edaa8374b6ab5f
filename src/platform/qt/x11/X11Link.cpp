/*
 * Gives the neighbouring X11 code its way from Qt widgets to plain xcb: a widget becomes a
 * connection and window pair, and the lookups here turn a failed reply into a none value rather
 * than an error.
 */
#include "X11Link.h"

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>

namespace Pinorra {

std::optional<X11Link> X11LinkOf(QWidget& widget) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  // Qt's offscreen platform answers too, without a connection.
  if (!x11 || !x11->connection()) return std::nullopt;
  return X11Link{x11->connection(), static_cast<xcb_window_t>(widget.winId())};
}

xcb_window_t RootOf(const X11Link& x) {
  xcb_get_geometry_reply_t* geometry =
      xcb_get_geometry_reply(x.Connection, xcb_get_geometry(x.Connection, x.Window), nullptr);
  const xcb_window_t root = geometry ? geometry->root : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
  free(geometry);
  return root;
}

std::vector<xcb_atom_t> InternAtoms(xcb_connection_t* connection,
                                    std::initializer_list<const char*> names) {
  std::vector<xcb_intern_atom_cookie_t> cookies;
  cookies.reserve(names.size());
  // All requests are sent before the first reply is waited for; asking and waiting name by name
  // would cost a round trip each.
  for (const char* name : names)
    cookies.push_back(
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name));
  std::vector<xcb_atom_t> atoms;
  atoms.reserve(names.size());
  for (const xcb_intern_atom_cookie_t& cookie : cookies) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    // A failed name still takes its slot, since callers pick atoms by position.
    atoms.push_back(reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE));
    free(reply);
  }
  return atoms;
}

}  // namespace Pinorra
