#include "X11Restack.h"

#include "X11Link.h"

namespace Pinorra {

namespace {

constexpr uint32_t SourcePager = 2;  // the message stands for what the user asked
constexpr uint32_t StackAbove = 0;   // the stack mode Above: over every window, when no
                                     // sibling is given

void AskTheManager(const X11Link& x, const char* what, uint32_t first, uint32_t second,
                   uint32_t third) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = x.Window;
  message.type = InternAtoms(x.Connection, {what})[0];
  message.data.data32[0] = first;
  message.data.data32[1] = second;
  message.data.data32[2] = third;
  xcb_send_event(x.Connection, 0, RootOf(x),
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
}

}  // namespace

void RaiseForTheUser(QWidget& widget) {
  if (const auto x = X11LinkOf(widget))
    AskTheManager(*x, "_NET_RESTACK_WINDOW", SourcePager, XCB_WINDOW_NONE, StackAbove);
}

void ActivateForTheUser(QWidget& widget) {
  // No time and no window that had the focus: the manager does as the user asks.
  if (const auto x = X11LinkOf(widget))
    AskTheManager(*x, "_NET_ACTIVE_WINDOW", SourcePager, XCB_CURRENT_TIME, XCB_WINDOW_NONE);
}

}  // namespace Pinorra
