// Waits for a program's tree to stand on the screen: its main window viewable, cut to a
// shape, and the first pixel of that shape painted (no longer the black of a bare server's
// root). Prints the wall clock then, in nanoseconds. Usage: pinorra_start_watch PID
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int WidestHelperWindow = 400;  // the tree window is wider than the splash
constexpr useconds_t LookAgainUs = 1000;
constexpr int Looks = 10000;  // ten seconds for the tree to stand

long long WallNs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec * 1000000000LL + now.tv_nsec;
}

int IgnoreErrors(Display*, XErrorEvent*) {
  return 0;
}

// Whether the tree window of pid stands shaped and painted.
bool TreeStands(Display* dpy, unsigned long pid) {
  const Atom pidAtom = XInternAtom(dpy, "_NET_WM_PID", False);
  Window root = DefaultRootWindow(dpy), parent = 0, *children = nullptr;
  unsigned count = 0;
  bool stands = false;
  if (!XQueryTree(dpy, root, &root, &parent, &children, &count)) return false;
  for (unsigned i = 0; i < count && !stands; ++i) {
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
    if (owner != pid || !XGetWindowAttributes(dpy, children[i], &a) || a.map_state != IsViewable ||
        a.width <= WidestHelperWindow)
      continue;
    int boxes = 0, ordering = 0;
    XRectangle* shape = XShapeGetRectangles(dpy, children[i], ShapeBounding, &boxes, &ordering);
    // An unshaped window has one box, its own.
    if (shape && boxes > 1) {
      XImage* pixel =
          XGetImage(dpy, root, a.x + shape[0].x, a.y + shape[0].y, 1, 1, AllPlanes, ZPixmap);
      stands = pixel && (XGetPixel(pixel, 0, 0) & 0xFFFFFF) != 0;
      if (pixel) XDestroyImage(pixel);
    }
    if (shape) XFree(shape);
  }
  if (children) XFree(children);
  return stands;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pinorra_start_watch PID\n");
    return 2;
  }
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    std::fprintf(stderr, "pinorra_start_watch: no display\n");
    return 1;
  }
  XSetErrorHandler(IgnoreErrors);
  const unsigned long pid = std::strtoul(argv[1], nullptr, 10);
  for (int i = 0; i < Looks; ++i) {
    if (TreeStands(dpy, pid)) {
      std::printf("%lld\n", WallNs());
      return 0;
    }
    usleep(LookAgainUs);
  }
  std::fprintf(stderr, "pinorra_start_watch: no tree from process %lu\n", pid);
  return 1;
}
