#pragma once

#include "TreePainter.h"

namespace Pinorra {

// Ten rays of dots about the tree top, each brighter outwards; leaves the pen at 1.
void DrawStarHalo(TreePainter& s);

}  // namespace Pinorra
