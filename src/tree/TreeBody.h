#pragma once

#include "TreePainter.h"

namespace Pinorra {

// The widening green foot below the lowest tier; also sets the colour factors.
void DrawTreeBase(TreePainter& s);
// The nine tiers: branch outlines over a base band, then the fill; records TopX, TopY.
void DrawTreeBody(TreePainter& s);

}  // namespace Pinorra
