#pragma once

#include "Form1State.h"

namespace Pinorra {

// Three gradient balls on the base line of every tier: near each corner and on the axis.
void DrawBaubles(Form1State& s);

}  // namespace Pinorra
