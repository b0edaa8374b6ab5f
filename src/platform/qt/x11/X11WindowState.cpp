#include "X11WindowState.h"

#include <algorithm>
#include <cstdlib>

#include "X11Link.h"

namespace Pinorra {

namespace {

constexpr uint32_t NetWmStateAdd = 1;      // the message's action: add the states
constexpr uint32_t SourceApplication = 1;  // the message comes from an ordinary program

struct StateAtoms {
  xcb_atom_t State, SkipTaskbar, SkipPager;
};

StateAtoms StateAtomsOf(xcb_connection_t* c) {
  const auto atoms =
      InternAtoms(c, {"_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"});
  return {atoms[0], atoms[1], atoms[2]};
}

}  // namespace

void SkipTaskbarBeforeMap(QWidget& widget) {
  const auto x = X11LinkOf(widget);
  if (!x) return;
  xcb_connection_t* c = x->Connection;
  const StateAtoms atoms = StateAtomsOf(c);
  // Whatever else the window asks for stays; a window manager that did not drop the states
  // (or none at all) must not find them twice.
  std::vector<xcb_atom_t> states;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, x->Window, atoms.State, XCB_ATOM_ATOM, 0, 1024), nullptr);
  if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
    const auto* held = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    states.assign(held, held + xcb_get_property_value_length(reply) / 4);
  }
  free(reply);
  for (xcb_atom_t wanted : {atoms.SkipTaskbar, atoms.SkipPager})
    if (std::find(states.begin(), states.end(), wanted) == states.end()) states.push_back(wanted);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, x->Window, atoms.State, XCB_ATOM_ATOM, 32,
                      static_cast<uint32_t>(states.size()), states.data());
}

void SkipTaskbarOnceMapped(QWidget& widget) {
  const auto x = X11LinkOf(widget);
  if (!x) return;
  const StateAtoms atoms = StateAtomsOf(x->Connection);
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = x->Window;
  message.type = atoms.State;
  message.data.data32[0] = NetWmStateAdd;
  message.data.data32[1] = atoms.SkipTaskbar;
  message.data.data32[2] = atoms.SkipPager;
  message.data.data32[3] = SourceApplication;
  xcb_send_event(x->Connection, 0, RootOf(*x),
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
}

}  // namespace Pinorra
