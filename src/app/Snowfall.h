#pragma once

#include "Form1State.h"

namespace Pinorra {

// Scatters 151 flakes over the canvas in the shade colour of the moment; they pile up.
void DrawRandomSnow(Form1State& s);

}  // namespace Pinorra
