/*
 * Reads the window manager's client list from the root window and keeps the windows whose
 * _NET_WM_PID equals the given process id.
 */
#include "ManagedWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace Pinorra::X11 {

namespace {

std::vector<unsigned long> Property(Display* x, Window w, const char* name, Atom type, long most) {
  Atom actual;
  int format;
  unsigned long items = 0, after;
  unsigned char* data = nullptr;
  std::vector<unsigned long> values;
  if (XGetWindowProperty(x, w, XInternAtom(x, name, False), 0, most, False, type, &actual, &format,
                         &items, &after, &data) == Success &&
      data) {
    // Xlib hands 32-bit items over as longs, 8 bytes each on 64-bit Linux, so the data is read as
    // unsigned long.
    const auto* longs = reinterpret_cast<unsigned long*>(data);
    values.assign(longs, longs + items);
  }
  if (data) XFree(data);
  return values;
}

}  // namespace

std::vector<unsigned long> ManagedWindowsOf(Connection& x, pid_t pid) {
  std::vector<unsigned long> found;
  Display* d = x.Raw();
  for (unsigned long w : Property(d, DefaultRootWindow(d), "_NET_CLIENT_LIST", XA_WINDOW, 1024)) {
    // A window without a _NET_WM_PID gives an empty vector here and is skipped.
    const auto owner = Property(d, w, "_NET_WM_PID", XA_CARDINAL, 1);
    if (!owner.empty() && static_cast<pid_t>(owner[0]) == pid) found.push_back(w);
  }
  return found;
}

}  // namespace Pinorra::X11
