#include "X11NoShadow.h"

#include <cstdlib>

#include "X11Link.h"

namespace Pinorra {

namespace {

constexpr uint32_t NoShadow = 0;  // _COMPTON_SHADOW: picom and compton draw none

// The window under the root that holds the window: its frame, or the window itself.
xcb_window_t TopLevelOf(xcb_connection_t* c, xcb_window_t window) {
  for (;;) {
    auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
    if (!tree) return window;
    const xcb_window_t parent = tree->parent, root = tree->root;
    free(tree);
    if (parent == root || parent == XCB_WINDOW_NONE) return window;
    window = parent;
  }
}

}  // namespace

void AskForNoShadow(QWidget& widget) {
  const auto x = X11LinkOf(widget);
  if (!x) return;
  xcb_connection_t* c = x->Connection;
  const auto atoms = InternAtoms(c, {"_COMPTON_SHADOW", "_GTK_FRAME_EXTENTS"});
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, x->Window, atoms[0], XCB_ATOM_CARDINAL, 32, 1,
                      &NoShadow);
  // A window that draws its own frame gets no shadow from mutter or KWin either; this one's
  // frame is nothing, so its extents are nought on every side.
  const uint32_t noFrame[4] = {0, 0, 0, 0};
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, x->Window, atoms[1], XCB_ATOM_CARDINAL, 32, 4,
                      noFrame);
}

void AskForNoShadowOnFrame(QWidget& widget) {
  const auto x = X11LinkOf(widget);
  if (!x) return;
  xcb_connection_t* c = x->Connection;
  const xcb_window_t frame = TopLevelOf(c, x->Window);
  if (frame == x->Window) return;
  // picom reads the hint off the window it composites, the manager's frame: the frame is
  // the manager's, but a property on it is open to every client, and a new frame comes with
  // each map.
  const xcb_atom_t shadow = InternAtoms(c, {"_COMPTON_SHADOW"})[0];
  // The manager may have let the frame go since: the error that would bring is dropped.
  const xcb_void_cookie_t set = xcb_change_property_checked(c, XCB_PROP_MODE_REPLACE, frame, shadow,
                                                            XCB_ATOM_CARDINAL, 32, 1, &NoShadow);
  xcb_discard_reply(c, set.sequence);
}

}  // namespace Pinorra
