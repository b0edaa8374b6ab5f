#pragma once

#include <xcb/xcb.h>
#include <QWidget>
#include <initializer_list>
#include <optional>
#include <vector>

// What the files that talk to the X server past Qt share: the connection and the widget's
// own X window, its root, and atoms by name.
namespace Pinorra {

struct X11Link {
  xcb_connection_t* Connection;
  xcb_window_t Window;
};

// The widget's X window, created if it was not yet; none off X.
std::optional<X11Link> X11LinkOf(QWidget& widget);
// The root window of the screen the window was made on; a round trip.
xcb_window_t RootOf(const X11Link& x);

// The atoms of the names, in their order, asked for in one round trip; XCB_ATOM_NONE for
// one the server would not give.
std::vector<xcb_atom_t> InternAtoms(xcb_connection_t* connection,
                                    std::initializer_list<const char*> names);

}  // namespace Pinorra
