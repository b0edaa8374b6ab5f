#include "OneCopy.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "SessionKey.h"
#include "platform/qt/x11/X11InstanceClaim.h"

namespace Pinorra {

namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The session's name in the lock file's name.
std::string SessionKeyOf(const std::string& platform, const SessionEnvironment& session) {
  if (platform == "xcb") return X11DisplayKey(session.Display).value_or("x11-" + session.Display);
  if (platform.rfind("wayland", 0) == 0)
    return WaylandSocketKey(session.WaylandDisplay, session.RuntimeFolder)
        .value_or("wayland-" + session.WaylandDisplay);
  return platform;
}

}  // namespace

SessionEnvironment ReadSessionEnvironment() {
  SessionEnvironment session;
  session.Display = Variable("DISPLAY");
  session.WaylandDisplay = Variable("WAYLAND_DISPLAY");
  session.RuntimeFolder = Variable("XDG_RUNTIME_DIR");
  session.Places = LockPlacesOf(std::getenv("XDG_RUNTIME_DIR"), std::getenv("TMPDIR"), geteuid());
  return session;
}

bool AnotherCopyRuns(const std::string& program, const std::string& platform,
                     const SessionEnvironment& session, SingleInstanceLock& lock) {
  if (platform == "xcb") {
    switch (ClaimX11Selection("_" + program + "_U" + std::to_string(geteuid()))) {
      case ServerClaim::Claimed:
        return false;
      case ServerClaim::HeldByAnother:
        return true;
      case ServerClaim::Unavailable:
        break;  // the lock file decides
    }
  }
  switch (lock.TryAcquire(program, SessionKeyOf(platform, session), session.Places)) {
    case SingleInstanceLock::Result::Acquired:
      return false;
    case SingleInstanceLock::Result::HeldElsewhere:
      return true;
    case SingleInstanceLock::Result::Unavailable:
      break;
  }
  std::fprintf(stderr, "%s: cannot tell whether another copy runs (%s); going on\n",
               program.c_str(), lock.Problem().c_str());
  return false;
}

}  // namespace Pinorra
