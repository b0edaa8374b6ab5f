#pragma once

#include <cstdint>
#include <functional>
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

enum class CopyFound {
  None,       // this copy holds the claim now
  ACopy,      // another copy runs
  AStranger,  // a program that is no copy holds the claim
};

// One copy of the program for this user on each display. On X the server's own selection
// decides; elsewhere, or when the server cannot, the lock file does.
class OneCopy {
 public:
  // Looks for another copy on the display as the window system platform ("xcb",
  // "wayland", ...) reaches it, and takes this copy's claim when none runs; it holds until
  // the copy ends, and bringBack runs from the event loop whenever a later start asks. When
  // nothing can tell, says so once on standard error and finds none.
  CopyFound Look(const std::string& program, const std::string& platform,
                 const SessionEnvironment& session, std::function<void()> bringBack);
  // Asks the copy found to bring its windows back to the front. False, with why, when it
  // did not answer. Through the lock file nothing can ask.
  bool AskToBringBack(std::string& why);
  // What holds the claim, when a stranger does.
  const std::string& Stranger() const { return Holder; }

 private:
  std::string Program;
  std::uint32_t Owner = 0;  // the found copy's X window; 0 where the lock file found it
  std::string Holder;
  SingleInstanceLock Lock;
};

}  // namespace Pinorra
