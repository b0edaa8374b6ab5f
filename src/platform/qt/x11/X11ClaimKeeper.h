#pragma once

#include <xcb/xcb.h>

#include <functional>
#include <string>

#include "X11CopyNames.h"

namespace Pinorra {

// What the copy that holds the selection does for as long as it runs, on Qt's connection:
// it claims the selection again whenever another client takes it away (no copy ever takes
// a held one, so whoever did is not a copy) or destroys its holder, and answers a later
// start's request to bring its windows back, then runs bringBack from the event loop, in
// no event's handling.
void KeepX11Claim(xcb_connection_t* connection, const X11CopyNames& names, xcb_window_t holder,
                  const std::string& program, std::function<void()> bringBack);

}  // namespace Pinorra
