#pragma once

#include <optional>

#include "BuildVariant.h"
#include "platform/Platform.h"
#include "tree/TreePainter.h"

namespace Pinorra {

// What the animation works on: the tree painter and its shades, its own timer, the
// platform's chance and yield, and the two fields only the animation reads.
struct TreeAnimation {
  TreeAnimation(Platform& sys, Timer& timerAnimTree, TreePainter& tree)
      : Sys(sys), TimerAnimTree(timerAnimTree), Tree(tree) {}

  Platform& Sys;
  Timer& TimerAnimTree;
  TreePainter& Tree;
  double DecorShadeBase = 0;  // the resting decoration shade
  // The previous choice; none compares unequal to every choice.
  std::optional<int> LastAnimChoice;
};

// The "Anim" command: switches the tree animation on, or off when it runs.
void Command4_Click(TreeAnimation& a);
// One tick: repaints the decorations in the next phase's shade and, now and then, the
// whole tree brighter or back to normal.
void TimerAnimTree_Timer(TreeAnimation& a, BuildVariant variant);

}  // namespace Pinorra
