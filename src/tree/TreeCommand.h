#pragma once

#include "TreePainter.h"

namespace Pinorra {

// The whole tree, bottom layer first, over whatever the canvas holds; the baubles may be
// left out.
void DrawTree(TreePainter& s, bool withBaubles);

// The Tree command: the whole tree.
void Command8_Click(TreePainter& s);

}  // namespace Pinorra
