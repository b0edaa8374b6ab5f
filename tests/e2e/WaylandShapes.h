#pragma once

// An X window's shapes as XWayland holds them: the bounding one that cuts what it shows, and
// the input one that a compositor picks the window for a click by.

#include <array>
#include <vector>

#include "X11Session.h"

namespace Pinorra::Wayland {

enum class ShapeKind { Bounding, Input };

// The shape's rectangles (x, y, width, height), in the server's order; none where the
// window is not cut.
std::vector<std::array<int, 4>> ShapeOf(X11::Connection& x, unsigned long window, ShapeKind kind);

}  // namespace Pinorra::Wayland
