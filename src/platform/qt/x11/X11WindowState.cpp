#include "X11WindowState.h"

#include <algorithm>
#include <cstdlib>

#include "X11Link.h"

namespace Pinorra {

namespace {

constexpr uint32_t NetWmStateAdd = 1;      // the message's action: add the states
constexpr uint32_t SourceApplication = 1;  // the message comes from an ordinary program

constexpr uint32_t AllDesktops = 0xFFFFFFFF;  // _NET_WM_DESKTOP: on every workspace

struct StateAtoms {
  xcb_atom_t State, Desktop;
  // Off the taskbar, the pager and KWin's switcher, and on every workspace: being on no
  // list, the window could not be moved to another one by the user.
  xcb_atom_t Wanted[4];
};

StateAtoms StateAtomsOf(xcb_connection_t* c) {
  const auto atoms = InternAtoms(
      c, {"_NET_WM_STATE", "_NET_WM_DESKTOP", "_NET_WM_STATE_SKIP_TASKBAR",
          "_NET_WM_STATE_SKIP_PAGER", "_KDE_NET_WM_STATE_SKIP_SWITCHER", "_NET_WM_STATE_STICKY"});
  return {atoms[0], atoms[1], {atoms[2], atoms[3], atoms[4], atoms[5]}};
}

void SendToRoot(const X11Link& x, xcb_atom_t type, const uint32_t (&data)[5]) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = x.Window;
  message.type = type;
  std::copy(std::begin(data), std::end(data), message.data.data32);
  xcb_send_event(x.Connection, 0, RootOf(x),
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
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
  for (xcb_atom_t wanted : atoms.Wanted)
    if (std::find(states.begin(), states.end(), wanted) == states.end()) states.push_back(wanted);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, x->Window, atoms.State, XCB_ATOM_ATOM, 32,
                      static_cast<uint32_t>(states.size()), states.data());
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, x->Window, atoms.Desktop, XCB_ATOM_CARDINAL, 32, 1,
                      &AllDesktops);
}

void SkipTaskbarOnceMapped(QWidget& widget) {
  const auto x = X11LinkOf(widget);
  if (!x) return;
  const StateAtoms atoms = StateAtomsOf(x->Connection);
  // A message carries two states at most.
  SendToRoot(*x, atoms.State,
             {NetWmStateAdd, atoms.Wanted[0], atoms.Wanted[1], SourceApplication, 0});
  SendToRoot(*x, atoms.State,
             {NetWmStateAdd, atoms.Wanted[2], atoms.Wanted[3], SourceApplication, 0});
  SendToRoot(*x, atoms.Desktop, {AllDesktops, SourceApplication, 0, 0, 0});
}

}  // namespace Pinorra
