#include "X11NoShadow.h"

#include "X11Link.h"

namespace Pinorra {

void AskForNoShadow(QWidget& widget) {
  const auto x = X11LinkOf(widget);
  if (!x) return;
  xcb_connection_t* c = x->Connection;
  const auto atoms = InternAtoms(c, {"_COMPTON_SHADOW", "_GTK_FRAME_EXTENTS"});
  // picom and compton: a shadow of 0 is none.
  const uint32_t noShadow = 0;
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, x->Window, atoms[0], XCB_ATOM_CARDINAL, 32, 1,
                      &noShadow);
  // A window that draws its own frame gets no shadow from mutter or KWin either; this one's
  // frame is nothing, so its extents are nought on every side.
  const uint32_t noFrame[4] = {0, 0, 0, 0};
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, x->Window, atoms[1], XCB_ATOM_CARDINAL, 32, 4,
                      noFrame);
}

}  // namespace Pinorra
