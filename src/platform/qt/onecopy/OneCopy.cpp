/*
 * Decides at start whether another copy already serves this session, and can ask it to show
 * itself. Look tries the X selection first when the platform is xcb, and turns to the lock file on
 * other platforms or when the X claim is unavailable. What it finds stays in the members: Owner
 * for a copy that has a window, Holder for the text about a stranger. AskToBringBack reads Program
 * and Owner, so it comes after Look.
 */
#include "OneCopy.h"

#include <unistd.h>

#include <cstdio>

#include "SessionKey.h"
#include "platform/qt/start/StartEnvironment.h"
#include "platform/qt/x11/X11CopyCall.h"
#include "platform/qt/x11/X11InstanceClaim.h"

namespace Pinorra {

namespace {

// The session's name in the lock file's name.
std::string SessionKeyOf(const std::string& platform, const SessionEnvironment& session) {
  // ":0", ":0.1" and "unix:0" all give x11-local-0; text that is no display goes in as it stands,
  // so a lock name still comes out.
  if (platform == "xcb") return X11DisplayKey(session.Display).value_or("x11-" + session.Display);
  if (platform.rfind("wayland", 0) == 0)
    return WaylandSocketKey(session.WaylandDisplay, session.RuntimeFolder)
        .value_or("wayland-" + session.WaylandDisplay);
  return platform;
}

std::string WindowName(std::uint32_t window) {
  // "0x", at most eight digits and the closing null take 11 of the 16 bytes.
  char name[16];
  std::snprintf(name, sizeof name, "0x%x", window);
  return name;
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

CopyFound OneCopy::Look(const std::string& program, const std::string& platform,
                        const SessionEnvironment& session, std::function<void()> bringBack) {
  Program = program;
  if (platform == "xcb") {
    const ServerClaimFound claim = ClaimX11Selection(program, std::move(bringBack));
    switch (claim.What) {
      case ServerClaim::Claimed:
        return CopyFound::None;
      case ServerClaim::HeldByACopy:
        Owner = claim.Owner;
        return CopyFound::ACopy;
      case ServerClaim::HeldByAnother:
        Holder = "a program that is no copy of " + program + " (window " + WindowName(claim.Owner) +
                 ") holds the claim of the copy that runs on this display; ending";
        return CopyFound::AStranger;
      case ServerClaim::Unavailable:
        break;  // the lock file decides
    }
  }
  // Nothing from here on sets Owner; left at 0, it tells AskToBringBack that there is no window to
  // ask.
  switch (Lock.TryAcquire(program, SessionKeyOf(platform, session), session.Places)) {
    case SingleInstanceLock::Result::Acquired:
      return CopyFound::None;
    case SingleInstanceLock::Result::HeldElsewhere:
      return CopyFound::ACopy;
    case SingleInstanceLock::Result::Unavailable:
      break;
  }
  std::fprintf(stderr, "%s: cannot tell whether another copy runs (%s); going on\n",
               program.c_str(), Lock.Problem().c_str());
  // Not knowing counts as being alone: a second copy may then run, but the program still starts.
  return CopyFound::None;
}

bool OneCopy::AskToBringBack(std::string& why) {
  if (Owner == 0) return true;
  switch (AskX11CopyToBringBack(Program, Owner)) {
    case CopyAnswer::Answered:
    case CopyAnswer::Gone:  // it ended as this one started: neither runs on
      return true;
    case CopyAnswer::Silent:
      break;
  }
  why = "the copy that runs (window " + WindowName(Owner) +
        ") did not answer: it hangs, or a program that is no copy holds its claim";
  return false;
}

}  // namespace Pinorra
