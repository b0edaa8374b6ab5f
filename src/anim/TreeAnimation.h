#pragma once

#include "BuildVariant.h"
#include "tree/Form1State.h"

namespace Pinorra {

// The "Anim" command: switches the tree animation on, or off when it runs.
void Command4_Click(Form1State& s);
// One tick: repaints the decorations in the next phase's shade and, now and then, the
// whole tree brighter or back to normal.
void TimerAnimTree_Timer(Form1State& s, BuildVariant variant);

}  // namespace Pinorra
