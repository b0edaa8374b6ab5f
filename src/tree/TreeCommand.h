#pragma once

#include "Form1State.h"

namespace Pinorra {

// The Tree command: the whole tree, bottom layer first, over whatever the canvas holds.
void Command8_Click(Form1State& s);

}  // namespace Pinorra
