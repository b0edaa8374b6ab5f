/*
 * Drives the program on the double and reads back the pixels it painted, as expected values for
 * the screen.
 */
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
  // The corner pixel supplies the key, so it must lie outside the tree.
  const Colour key = canvas.GetPixel(0, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (canvas.GetPixel(x, y) != key) pixels.insert({x, y});
  return pixels;
}

std::vector<StarPixel> AboutStar() {
  Program p;
  p.Sys.Advance(10);
  p.Sys.Fire(p.Main().Picture1.OnClick);
  // No time passes after the click, so the star still stands.
  const Surface& star = *p.App.Form2Slot.Get().Win->FormSurface();
  std::vector<StarPixel> pixels{{66, 26, 0}, {60, 30, 0}, {72, 30, 0}, {56, 20, 0}, {66, 12, 0}};
  // Replaces the placeholder zeros; the alpha is forced opaque to match framebuffer reads.
  for (StarPixel& pixel : pixels)
    pixel.Colour = 0xFF000000u | ToPixel(star.GetPixel(pixel.X, pixel.Y));
  return pixels;
}

}  // namespace Pinorra::Testing
