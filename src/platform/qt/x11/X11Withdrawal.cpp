#include "X11Withdrawal.h"

#include <cstdlib>
#include <cstring>

#include "X11Link.h"

namespace Pinorra {

void WithdrawIfStillMapped(QWidget& widget) {
  if (!widget.internalWinId()) return;
  const auto x = X11LinkOf(widget);
  if (!x) return;
  xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
      x->Connection, xcb_get_window_attributes(x->Connection, x->Window), nullptr);
  const bool mapped = attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
  free(attributes);
  if (!mapped) return;
  // As the freedesktop and ICCCM rules have a client withdraw a window: unmap it, and tell
  // the root so. By now the manager has long managed it, and takes the withdrawal.
  const xcb_window_t root = RootOf(*x);
  xcb_unmap_window(x->Connection, x->Window);
  xcb_unmap_notify_event_t unmapped{};
  unmapped.response_type = XCB_UNMAP_NOTIFY;
  unmapped.event = root;
  unmapped.window = x->Window;
  char event[32] = {};  // what xcb_send_event sends
  std::memcpy(event, &unmapped, sizeof(unmapped));
  xcb_send_event(x->Connection, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT, event);
  xcb_flush(x->Connection);
}

}  // namespace Pinorra
