#include "X11InstanceClaim.h"

#include <xcb/xcb.h>
#include <QGuiApplication>
#include <cstdlib>
#include <memory>

#include "X11ClaimKeeper.h"
#include "X11CopyNames.h"

namespace Pinorra {

namespace {

// A copy that holds the selection may end between the look and the check of its window;
// the claim is then tried again, this many times in all.
constexpr int ClaimTries = 3;

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <class T>
using Reply = std::unique_ptr<T, FreeReply>;

xcb_window_t OwnerOf(xcb_connection_t* c, xcb_atom_t selection, bool& asked) {
  Reply<xcb_get_selection_owner_reply_t> reply(
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
  asked = reply != nullptr;
  return reply ? reply->owner : static_cast<xcb_window_t>(XCB_NONE);
}

// One look and, where the selection is free, one claim, under a grab. Unavailable where the
// server refuses the grab or the look.
ServerClaimFound TryClaim(xcb_connection_t* c, const X11CopyNames& names, xcb_window_t holder) {
  bool asked = false, free = false;
  xcb_window_t owner = XCB_NONE;
  if (xcb_generic_error_t* refused = xcb_request_check(c, xcb_grab_server_checked(c))) {
    std::free(refused);
    return {ServerClaim::Unavailable, 0};
  }
  owner = OwnerOf(c, names.Selection, asked);
  free = owner == XCB_NONE && asked;
  if (free) xcb_set_selection_owner(c, holder, names.Selection, XCB_CURRENT_TIME);
  xcb_ungrab_server(c);
  if (!asked) return {ServerClaim::Unavailable, 0};
  if (!free) return {ServerClaim::HeldByAnother, owner};
  bool confirmed = false;
  owner = OwnerOf(c, names.Selection, confirmed);
  return {owner == holder ? ServerClaim::Claimed : ServerClaim::HeldByAnother, owner};
}

}  // namespace

ServerClaimFound ClaimX11Selection(const std::string& program, std::function<void()> bringBack) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return {ServerClaim::Unavailable, 0};
  xcb_connection_t* c = x11->connection();
  const auto names = X11CopyNamesOf(c, program);
  if (!names) return {ServerClaim::Unavailable, 0};
  for (int tries = 0; tries < ClaimTries; ++tries) {
    const xcb_window_t holder = NewX11Holder(c, *names, program);
    ServerClaimFound found = TryClaim(c, *names, holder);
    if (found.What == ServerClaim::Claimed) {
      KeepX11Claim(c, *names, holder, program, std::move(bringBack));
      xcb_flush(c);
      return found;
    }
    xcb_destroy_window(c, holder);
    xcb_flush(c);
    if (found.What == ServerClaim::Unavailable) return found;
    // A look that a lost connection cut short found nobody; the loss itself ends the program.
    if (xcb_connection_has_error(c) != 0) return {ServerClaim::Unavailable, 0};
    const X11Holder holderFound = X11HolderOf(c, *names, found.Owner, program);
    if (xcb_connection_has_error(c) != 0) return {ServerClaim::Unavailable, 0};
    switch (holderFound) {
      case X11Holder::Copy:
        return {ServerClaim::HeldByACopy, found.Owner};
      case X11Holder::Stranger:
        return found;
      case X11Holder::Gone:
        break;  // it ended meanwhile: the selection may be free now
    }
  }
  return {ServerClaim::Unavailable, 0};
}

}  // namespace Pinorra
