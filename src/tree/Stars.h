#pragma once

#include "Form1State.h"

namespace Pinorra {

// The large star on the tree top.
void DrawTopStar(Form1State& s);
// Two stars on every tier, inside its left and right ends on the base line.
void DrawBranchStars(Form1State& s);

}  // namespace Pinorra
