#pragma once

#include <xcb/xcb.h>

#include <string>

namespace Pinorra {

// An X display that goes away (a session ending during its autostart, a server killed) ends
// the program with one line and status 1, whenever it goes: Qt's xcb platform aborts or
// dereferences a missing reply when the connection goes while it sets up its screens, and
// later prints its own lines and Xlib's. Call before the Qt application is made.
void EndQuietlyWhenTheDisplayGoes(const std::string& program, const std::string& display);

// Qt's connection, once it is made: its error tells the loss of a display elsewhere too.
void WatchTheConnection(xcb_connection_t* connection);

// True once Qt's connection has broken or the display watched no longer takes connections. Safe in
// a signal handler.
bool TheDisplayWent();

// TheDisplayWent, looked at again for a moment where it seems there: a server killed
// outright closes its clients' connections and its listening sockets one by one, so what
// broke over a closed connection can come while it still listens. Safe in a signal handler.
bool TheDisplayIsGoing();

// Says the display went, in one line, and ends the program with status 1 at once.
[[noreturn]] void EndForTheLostDisplay();

}  // namespace Pinorra
