#pragma once

#include "TreePainter.h"

namespace Pinorra {

// Three gradient balls on the base line of every tier: near each corner and on the axis.
void DrawBaubles(TreePainter& s);

}  // namespace Pinorra
