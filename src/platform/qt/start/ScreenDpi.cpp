#include "ScreenDpi.h"

#include <cstdio>

namespace Pinorra {

namespace {

// Not a number counts as too low: it is no DPI at all.
double Within(double dpi) {
  if (!(dpi >= LowestDpi)) return LowestDpi;
  return dpi > HighestDpi ? HighestDpi : dpi;
}

}  // namespace

Dpi SaneDpi(Dpi reported, std::string& warning) {
  const Dpi taken{Within(reported.X), Within(reported.Y)};
  warning.clear();
  if (taken.X != reported.X || taken.Y != reported.Y) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "the screen reports %g × %g DPI, outside %g to %g; taking %g × %g", reported.X,
                  reported.Y, LowestDpi, HighestDpi, taken.X, taken.Y);
    warning = line;
  }
  return taken;
}

}  // namespace Pinorra
