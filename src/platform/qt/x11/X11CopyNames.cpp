/*
 * Makes the names and windows by which copies of a program find one another on an X display. The
 * selection has one owner at a time, and the owner's window carries the program's name in a
 * property, which X11HolderOf reads to tell a copy from a stranger. The property has to be written
 * before the window claims the selection, or a copy that looks in between sees a stranger. New
 * windows and properties are only queued here; the caller's next flush or awaited reply sends
 * them.
 */
#include "X11CopyNames.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "X11Link.h"

namespace Pinorra {

std::optional<X11CopyNames> X11CopyNamesOf(xcb_connection_t* connection,
                                           const std::string& program) {
  // Program Foo run by user 1000 gives _Foo_U1000, so users who share a display each have a
  // selection of their own.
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

xcb_window_t NewX11Holder(xcb_connection_t* connection, const X11CopyNames& names,
                          const std::string& program) {
  const xcb_window_t holder = NewX11CopyWindow(connection);
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, holder, names.Copy, XCB_ATOM_STRING, 8,
                      static_cast<uint32_t>(program.size()), program.data());
  return holder;
}

X11Holder X11HolderOf(xcb_connection_t* connection, const X11CopyNames& names, xcb_window_t owner,
                      const std::string& program) {
  xcb_generic_error_t* error = nullptr;
  // The length counts four-byte units and leaves room for at least one byte past the name: 8
  // characters ask for 3 units, or 12 bytes, so a longer value is not cut down to a match.
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(connection,
                             xcb_get_property(connection, 0, owner, names.Copy, XCB_ATOM_STRING, 0,
                                              static_cast<uint32_t>(program.size() / 4 + 1)),
                             &error),
      &std::free);
  if (error) {
    const bool gone = error->error_code == XCB_WINDOW;
    std::free(error);
    return gone ? X11Holder::Gone : X11Holder::Stranger;
  }
  // A window without the property gives a reply with no type, not an error.
  if (!reply || reply->type != XCB_ATOM_STRING || reply->format != 8) return X11Holder::Stranger;
  const auto* value = static_cast<const char*>(xcb_get_property_value(reply.get()));
  const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply.get()));
  return std::string(value, length) == program ? X11Holder::Copy : X11Holder::Stranger;
}

}  // namespace Pinorra
