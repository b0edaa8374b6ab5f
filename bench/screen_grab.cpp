// Writes the whole screen of the display named by DISPLAY as a binary PPM on standard output.
// Usage: pinorra_screen_grab > FILE.ppm
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

int main() {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    std::fprintf(stderr, "pinorra_screen_grab: no display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(dpy);
  XWindowAttributes a;
  XGetWindowAttributes(dpy, root, &a);
  XImage* image = XGetImage(dpy, root, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  if (!image) {
    std::fprintf(stderr, "pinorra_screen_grab: cannot read the screen\n");
    return 1;
  }
  std::printf("P6\n%d %d\n255\n", a.width, a.height);
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      std::putchar(static_cast<int>(p >> 16 & 0xFF));
      std::putchar(static_cast<int>(p >> 8 & 0xFF));
      std::putchar(static_cast<int>(p & 0xFF));
    }
  XDestroyImage(image);
  XCloseDisplay(dpy);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
