#pragma once

#include <string>

#include "SingleInstanceLock.h"

namespace Pinorra {

// What tells a copy's desktop session apart, read off the environment at start, before
// anything in the program changes it.
struct SessionEnvironment {
  std::string Display;         // DISPLAY
  std::string WaylandDisplay;  // WAYLAND_DISPLAY
  std::string RuntimeFolder;   // XDG_RUNTIME_DIR
  LockPlaces Places;
};
SessionEnvironment ReadSessionEnvironment();

// Whether another copy of program runs for this user on this display, as the window system
// platform ("xcb", "wayland", ...) reaches it. Takes this copy's claim when none does; it
// holds until the copy ends. On X the server's own selection decides; elsewhere, or when the
// server cannot, the lock file does. When nothing can tell, it says so once on standard
// error and answers no.
bool AnotherCopyRuns(const std::string& program, const std::string& platform,
                     const SessionEnvironment& session, SingleInstanceLock& lock);

}  // namespace Pinorra
