#include "TreeCommand.h"

#include "Baubles.h"
#include "StarHalo.h"
#include "Stars.h"
#include "TreeBody.h"

namespace Pinorra {

void Command8_Click(TreePainter& s) {
  DrawTreeBase(s);
  DrawTreeBody(s);
  DrawBaubles(s);
  DrawBranchStars(s);
  DrawStarHalo(s);
  DrawTopStar(s);
}

}  // namespace Pinorra
