#pragma once

// The windows an X window manager manages, as it lists them on the root window.

#include <sys/types.h>

#include <vector>

#include "X11Session.h"

namespace Pinorra::X11 {

// Those of a process, by the _NET_WM_PID each set. Found through the manager's own list,
// they are the client windows themselves, however the manager framed them.
std::vector<unsigned long> ManagedWindowsOf(Connection& x, pid_t pid);

}  // namespace Pinorra::X11
