#pragma once

#include "TreePainter.h"

namespace Pinorra {

// The large star on the tree top.
void DrawTopStar(TreePainter& s);
// Two stars on every tier, inside its left and right ends on the base line.
void DrawBranchStars(TreePainter& s);

}  // namespace Pinorra
