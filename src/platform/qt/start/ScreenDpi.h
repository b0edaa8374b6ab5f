#pragma once

#include <string>

namespace Pinorra {

// The DPI a real screen can have. A desktop setting far outside would size the program's
// pixels absurdly: at 10,000 the About window alone is gigabytes, at 1 the tree is a few
// coarse blocks.
constexpr double LowestDpi = 48;
constexpr double HighestDpi = 480;

struct Dpi {
  double X = 96;
  double Y = 96;
};

// The reported DPI within that range, each axis at the nearest end when outside. warning
// then holds one line saying what was reported and what is taken; it stays empty otherwise.
Dpi SaneDpi(Dpi reported, std::string& warning);

}  // namespace Pinorra
