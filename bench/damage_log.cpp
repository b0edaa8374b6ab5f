// Records when the X server changes the pixels of a program's main window: a first line
// "watching NS" once the window stands, then one for every DAMAGE event, "SERVER_MS NS" (the
// server's timestamp, and the monotonic clock as the event was read). Runs until it is
// ended. Usage: pinorra_damage_log PID FILE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "MonotonicClock.h"

namespace {

using Pinorra::Bench::MonotonicNs;

constexpr int WidestHelperWindow = 400;  // the tree window is wider than the splash
constexpr useconds_t LookAgainUs = 20000;
constexpr int Looks = 1500;  // thirty seconds for the tree to stand

// The viewable top-level window of pid wider than the splash; 0 while there is none.
Window TreeWindow(Display* dpy, unsigned long pid) {
  const Atom pidAtom = XInternAtom(dpy, "_NET_WM_PID", False);
  Window root = DefaultRootWindow(dpy), parent = 0, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(dpy, root, &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    Atom type;
    int format;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &after, &data) != Success ||
        !data)
      continue;
    const unsigned long owner = items ? *reinterpret_cast<unsigned long*>(data) : 0;
    XFree(data);
    XWindowAttributes a;
    if (owner == pid && XGetWindowAttributes(dpy, children[i], &a) && a.map_state == IsViewable &&
        a.width > WidestHelperWindow)
      found = children[i];
  }
  if (children) XFree(children);
  return found;
}

int IgnoreErrors(Display*, XErrorEvent*) {
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pinorra_damage_log PID FILE\n");
    return 2;
  }
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    std::fprintf(stderr, "pinorra_damage_log: no display\n");
    return 1;
  }
  XSetErrorHandler(IgnoreErrors);
  int eventBase = 0, errorBase = 0;
  if (!XDamageQueryExtension(dpy, &eventBase, &errorBase)) {
    std::fprintf(stderr, "pinorra_damage_log: the X server has no DAMAGE\n");
    return 1;
  }
  const unsigned long pid = std::strtoul(argv[1], nullptr, 10);
  Window window = 0;
  for (int i = 0; i < Looks && !(window = TreeWindow(dpy, pid)); ++i)
    usleep(LookAgainUs);
  if (!window) {
    std::fprintf(stderr, "pinorra_damage_log: no window of process %lu\n", pid);
    return 1;
  }
  std::FILE* log = std::fopen(argv[2], "w");
  if (!log) {
    std::perror(argv[2]);
    return 1;
  }
  // One event when the window's damage turns non-empty; taking the damage away re-arms it.
  const Damage damage = XDamageCreate(dpy, window, XDamageReportNonEmpty);
  XSync(dpy, False);
  std::fprintf(log, "watching %lld\n", MonotonicNs());
  for (;;) {
    XEvent event;
    XNextEvent(dpy, &event);
    if (event.type != eventBase + XDamageNotify) continue;
    const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
    std::fprintf(log, "%lu %lld\n", static_cast<unsigned long>(notify.timestamp), MonotonicNs());
    std::fflush(log);
    XDamageSubtract(dpy, damage, None, None);
  }
}
