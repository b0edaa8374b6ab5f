#include "X11InstanceClaim.h"

#include <xcb/xcb.h>
#include <QGuiApplication>
#include <cstdlib>
#include <memory>

namespace Pinorra {

namespace {

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

xcb_atom_t Atom(xcb_connection_t* c, const std::string& name) {
  Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr));
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

xcb_window_t OwnerOf(xcb_connection_t* c, xcb_atom_t selection, bool& asked) {
  Reply<xcb_get_selection_owner_reply_t> reply(
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
  asked = reply != nullptr;
  return reply ? reply->owner : static_cast<xcb_window_t>(XCB_NONE);
}

// A window that is never shown and lives as long as the connection: the selection's holder.
xcb_window_t NewHolderWindow(xcb_connection_t* c) {
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t window = xcb_generate_id(c);
  const uint32_t overrideRedirect = 1;
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, -1, -1, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
                    &overrideRedirect);
  return window;
}

}  // namespace

ServerClaim ClaimX11Selection(const std::string& selection) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11) return ServerClaim::Unavailable;
  xcb_connection_t* c = x11->connection();
  const xcb_atom_t atom = Atom(c, selection);
  if (atom == XCB_ATOM_NONE) return ServerClaim::Unavailable;
  const xcb_window_t holder = NewHolderWindow(c);

  bool grabbed = false, asked = false, free = false;
  if (xcb_generic_error_t* refused = xcb_request_check(c, xcb_grab_server_checked(c))) {
    std::free(refused);
  } else {
    grabbed = true;
    free = OwnerOf(c, atom, asked) == XCB_NONE && asked;
    if (free) xcb_set_selection_owner(c, holder, atom, XCB_CURRENT_TIME);
    xcb_ungrab_server(c);
  }
  ServerClaim claim = ServerClaim::Unavailable;
  if (grabbed && asked) {
    bool confirmed = false;
    claim = free && OwnerOf(c, atom, confirmed) == holder ? ServerClaim::Claimed
                                                          : ServerClaim::HeldByAnother;
  }
  if (claim != ServerClaim::Claimed) xcb_destroy_window(c, holder);
  xcb_flush(c);
  return claim;
}

}  // namespace Pinorra
