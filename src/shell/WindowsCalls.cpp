/*
 * Builds rounded regions in the region table, moves them from there to a window as its shape, and
 * passes addresses to the platform to open.
 */
#include "WindowsCalls.h"

namespace Pinorra {

RegionHandle CreateRoundRectRgn(RegionTable& gdi, int left, int top, int right, int bottom,
                                int ellipseWidth, int ellipseHeight) {
  Region rounded = Region::RoundRect(right - left, bottom - top, ellipseWidth, ellipseHeight);
  if (left != 0 || top != 0) {
    Region moved;
    // Shifts the shape, built at the origin, one rectangle at a time: with left 10, a rectangle
    // spanning 0 to 5 becomes 10 to 15.
    for (Rect r : rounded.Rectangles())
      moved.Unite(Region(Rect{r.Left + left, r.Top + top, r.Right + left, r.Bottom + top}));
    rounded = moved;
  }
  return gdi.Add(std::move(rounded));
}

int SetWindowRgn(RegionTable& gdi, Window& window, RegionHandle region, bool /*redraw*/) {
  if (region == 0) {
    window.SetShape(std::nullopt);
    return 1;
  }
  std::optional<Region> taken = gdi.Take(region);
  // A handle the table cannot supply returns 0 and leaves the window's present shape untouched.
  if (!taken) return 0;
  window.SetShape(std::move(taken));
  return 1;
}

bool ShellExecuteA(Platform& sys, Window* /*owner*/, const std::string& verb,
                   const std::string& file, const std::string& /*parameters*/,
                   const std::string& /*directory*/, int /*show*/) {
  if (verb != "open") return false;
  return sys.OpenUrl(file);
}

}  // namespace Pinorra
