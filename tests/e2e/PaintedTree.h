#pragma once

// The tree as the program paints it, on the double: what a screen must show.

#include <set>
#include <utility>

namespace Pinorra::Testing {

// The window's shape: the painted canvas's pixels that differ from its key, at tpp twips
// a pixel, within width × height.
std::set<std::pair<int, int>> PaintedShape(double tpp, int width, int height);

}  // namespace Pinorra::Testing
