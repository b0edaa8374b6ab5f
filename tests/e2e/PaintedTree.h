#pragma once

// The tree and the About window as the program paints them, on the double: what a screen
// must show.

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace Pinorra::Testing {

// The window's shape: the painted canvas's pixels that differ from its key, at tpp twips
// a pixel, within width × height.
std::set<std::pair<int, int>> PaintedShape(double tpp, int width, int height);

// A pixel of the About window's star where neither its label nor its buttons cover it, in
// the window's pixels at 15 twips a pixel, and its colour (0xFFRRGGBB) until the live view
// replaces the star.
struct StarPixel {
  int X, Y;
  std::uint32_t Colour;
};
std::vector<StarPixel> AboutStar();

}  // namespace Pinorra::Testing
