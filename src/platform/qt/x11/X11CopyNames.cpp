#include "X11CopyNames.h"

#include <unistd.h>

#include "X11Link.h"

namespace Pinorra {

std::optional<X11CopyNames> X11CopyNamesOf(xcb_connection_t* connection,
                                           const std::string& program) {
  const std::string selection = "_" + program + "_U" + std::to_string(geteuid());
  const std::string copy = "_" + program + "_COPY";
  const std::string bringBack = "_" + program + "_BRING_BACK";
  const auto atoms = InternAtoms(connection, {selection.c_str(), copy.c_str(), bringBack.c_str()});
  for (xcb_atom_t atom : atoms)
    if (atom == XCB_ATOM_NONE) return std::nullopt;
  return X11CopyNames{atoms[0], atoms[1], atoms[2]};
}

xcb_window_t NewX11CopyWindow(xcb_connection_t* connection) {
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const xcb_window_t window = xcb_generate_id(connection);
  const uint32_t overrideRedirect = 1;
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, -1, -1, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
                    &overrideRedirect);
  return window;
}

}  // namespace Pinorra
