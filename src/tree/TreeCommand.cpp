/*
 * Runs the tree's layers over one shared painter state.
 */
#include "TreeCommand.h"

#include "Baubles.h"
#include "StarHalo.h"
#include "Stars.h"
#include "TreeBody.h"

namespace Pinorra {

void DrawTree(TreePainter& s, bool withBaubles) {
  DrawTreeBase(s);
  // Must precede the halo and top star, which centre on the TopX and TopY set here.
  DrawTreeBody(s);
  if (withBaubles) DrawBaubles(s);
  DrawBranchStars(s);
  DrawStarHalo(s);
  DrawTopStar(s);
}

void Command8_Click(TreePainter& s) {
  DrawTree(s, true);
}

}  // namespace Pinorra
