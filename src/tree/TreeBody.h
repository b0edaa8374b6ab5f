#pragma once

#include "Form1State.h"

namespace Pinorra {

// The widening green foot below the lowest tier; also sets the colour factors.
void DrawTreeBase(Form1State& s);
// The nine tiers: branch outlines over a base band, then the fill; records TopX, TopY.
void DrawTreeBody(Form1State& s);

}  // namespace Pinorra
