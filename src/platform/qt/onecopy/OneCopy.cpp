#include "OneCopy.h"

#include <unistd.h>

#include <cstdio>

#include "SessionKey.h"
#include "platform/qt/start/StartEnvironment.h"
#include "platform/qt/x11/X11InstanceClaim.h"

namespace Pinorra {

namespace {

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
  session.Display = EnvironmentValue("DISPLAY");
  session.WaylandDisplay = EnvironmentValue("WAYLAND_DISPLAY");
  session.RuntimeFolder = EnvironmentValue("XDG_RUNTIME_DIR");
  session.Places =
      LockPlacesOf(session.RuntimeFolder.c_str(), EnvironmentValue("TMPDIR").c_str(), geteuid());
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
