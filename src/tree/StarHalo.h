#pragma once

#include "Form1State.h"

namespace Pinorra {

// Ten rays of dots about the tree top, each brighter outwards; leaves the pen at 1.
void DrawStarHalo(Form1State& s);

}  // namespace Pinorra
