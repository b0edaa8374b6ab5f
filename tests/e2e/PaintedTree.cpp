#include "PaintedTree.h"

#include "support/Fixtures.h"
#include "tree/TreeCommand.h"

namespace Pinorra::Testing {

std::set<std::pair<int, int>> PaintedShape(double tpp, int width, int height) {
  Program p(tpp, tpp);
  p.Tree().YieldWhileDrawing = false;
  p.Main().Command14_Click();
  Command8_Click(p.Tree());
  std::set<std::pair<int, int>> pixels;
  const Surface& canvas = p.Canvas();
  const Colour key = canvas.GetPixel(0, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (canvas.GetPixel(x, y) != key) pixels.insert({x, y});
  return pixels;
}

}  // namespace Pinorra::Testing
