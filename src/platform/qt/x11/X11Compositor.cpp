#include "X11Compositor.h"

#include <xcb/xcb.h>
#include <QGuiApplication>
#include <cstdlib>
#include <string>

#include "X11Link.h"

namespace Pinorra {

bool X11CompositorRuns() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return false;
  // A compositing manager holds the selection of the screen it composites; a display of
  // several X screens is rare enough that any one of them will do.
  const int screens = xcb_setup_roots_length(xcb_get_setup(c));
  for (int screen = 0; screen < screens; ++screen) {
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    const xcb_atom_t selection = InternAtoms(c, {name.c_str()})[0];
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    const bool held = owner && owner->owner != XCB_WINDOW_NONE;
    free(owner);
    if (held) return true;
  }
  return false;
}

}  // namespace Pinorra
