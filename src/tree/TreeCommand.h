#pragma once

#include "TreePainter.h"

namespace Pinorra {

// The Tree command: the whole tree, bottom layer first, over whatever the canvas holds.
void Command8_Click(TreePainter& s);

}  // namespace Pinorra
