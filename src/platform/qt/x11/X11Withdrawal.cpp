#include "X11Withdrawal.h"

#include <QElapsedTimer>
#include <QThread>
#include <cstdlib>
#include <cstring>

#include "X11Link.h"

namespace Pinorra {

namespace {

constexpr int WithdrawalWaitMs = 300;  // a window manager on a busy machine takes tens of ms
constexpr int ViewableWaitMs = 400;    // the manager frames and maps it: as long again and more
constexpr int PollMs = 2;              // between looks at the server
constexpr uint32_t WmStateWithdrawn = 0;

// What the server holds of the window, read in one round trip.
struct ServerView {
  uint8_t MapState = XCB_MAP_STATE_UNMAPPED;
  bool UnderRoot = true;
  bool Managed = false;  // WM_STATE says Normal or Iconic
};

ServerView ViewOf(const X11Link& x) {
  xcb_connection_t* c = x.Connection;
  const xcb_atom_t wmState = InternAtoms(c, {"WM_STATE"})[0];
  const auto attributesAsked = xcb_get_window_attributes(c, x.Window);
  const auto treeAsked = xcb_query_tree(c, x.Window);
  const auto stateAsked = xcb_get_property(c, 0, x.Window, wmState, wmState, 0, 1);
  ServerView view;
  if (auto* attributes = xcb_get_window_attributes_reply(c, attributesAsked, nullptr)) {
    view.MapState = attributes->map_state;
    free(attributes);
  }
  if (auto* tree = xcb_query_tree_reply(c, treeAsked, nullptr)) {
    view.UnderRoot = tree->parent == tree->root;
    free(tree);
  }
  if (auto* state = xcb_get_property_reply(c, stateAsked, nullptr)) {
    view.Managed = state->format == 32 && xcb_get_property_value_length(state) >= 4 &&
                   *static_cast<const uint32_t*>(xcb_get_property_value(state)) != WmStateWithdrawn;
    free(state);
  }
  return view;
}

template <typename Done>
bool AwaitView(const X11Link& x, int withinMs, Done done) {
  xcb_flush(x.Connection);
  QElapsedTimer waited;
  waited.start();
  while (!done(ViewOf(x))) {
    if (waited.elapsed() >= withinMs) return false;
    QThread::msleep(PollMs);
  }
  return true;
}

// As the ICCCM has a client withdraw a window: unmap it, and tell the root so, for a
// manager that holds the window unmapped (iconic) or has not yet seen the unmap.
void Withdraw(const X11Link& x) {
  const xcb_window_t root = RootOf(x);
  xcb_unmap_window(x.Connection, x.Window);
  xcb_unmap_notify_event_t unmapped{};
  unmapped.response_type = XCB_UNMAP_NOTIFY;
  unmapped.event = root;
  unmapped.window = x.Window;
  char event[32] = {};  // what xcb_send_event sends
  std::memcpy(event, &unmapped, sizeof(unmapped));
  xcb_send_event(x.Connection, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT, event);
}

}  // namespace

void FinishWithdrawal(QWidget& widget) {
  if (!widget.internalWinId()) return;
  const auto x = X11LinkOf(widget);
  if (!x) return;
  auto finished = [](const ServerView& view) {
    return view.MapState == XCB_MAP_STATE_UNMAPPED && view.UnderRoot && !view.Managed;
  };
  if (ViewOf(*x).MapState != XCB_MAP_STATE_UNMAPPED) Withdraw(*x);
  if (AwaitView(*x, WithdrawalWaitMs, finished)) return;
  // A manager that had not managed the window when the withdrawal came may have let it
  // pass: it is told once more.
  Withdraw(*x);
  AwaitView(*x, WithdrawalWaitMs, finished);
}

bool AwaitViewable(QWidget& widget) {
  if (!widget.internalWinId()) return true;
  const auto x = X11LinkOf(widget);
  if (!x) return true;
  return AwaitView(*x, ViewableWaitMs,
                   [](const ServerView& view) { return view.MapState == XCB_MAP_STATE_VIEWABLE; });
}

void MapAgain(QWidget& widget) {
  if (!widget.internalWinId()) return;
  const auto x = X11LinkOf(widget);
  if (!x) return;
  xcb_map_window(x->Connection, x->Window);
  xcb_flush(x->Connection);
}

}  // namespace Pinorra
