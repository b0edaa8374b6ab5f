// The tree's decoration passes drawn in a batch must leave the canvas exactly as drawing
// them stroke by stroke does, new geometry and repeated alike.
#include <gtest/gtest.h>

#include <functional>

#include "support/Fixtures.h"
#include "support/Pictures.h"
#include "tree/Baubles.h"
#include "tree/StarHalo.h"
#include "tree/Stars.h"
#include "tree/TreeCommand.h"

namespace Pinorra {
namespace {

long PixelsThatDiffer(const Bitmap& a, const Bitmap& b) {
  long differ = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      differ += a.Pixel(x, y) != b.Pixel(x, y);
  return differ;
}

// Over a canvas with snow on it, at two pixel sizes.
TEST(BatchedPasses, TheTreesPassesComeOutThePixelsTheyDrawUnbatched) {
  for (double tpp : {15.0, 12.0}) {
    Testing::Program a(tpp, tpp), b(tpp, tpp);
    a.Tree().YieldWhileDrawing = b.Tree().YieldWhileDrawing = false;
    Command8_Click(a.Tree());
    Command8_Click(b.Tree());
    const std::vector<std::function<void(TreePainter&)>> passes = {
        [](TreePainter& s) { DrawBaubles(s); }, [](TreePainter& s) { DrawBranchStars(s); },
        [](TreePainter& s) {
          DrawStarHalo(s);
          DrawTopStar(s);
        },
        [](TreePainter& s) { Command8_Click(s); }};  // the whole tree, over what is there
    int round = 0;
    for (int shade : {160, 120, 197, 120, 160}) {
      for (const auto& pass : passes) {
        a.Tree().DecorShade = b.Tree().DecorShade = shade;
        a.Tree().FillShade = b.Tree().FillShade = shade > 190 ? 180 : 140;
        a.Canvas().BeginBatch();
        pass(a.Tree());
        a.Canvas().EndBatch();
        pass(b.Tree());
        EXPECT_EQ(PixelsThatDiffer(a.Canvas().Image(), b.Canvas().Image()), 0)
            << tpp << " " << shade;
        EXPECT_EQ(a.Tree().Shade, b.Tree().Shade);
        Testing::Snow(a.Canvas(), ++round);
        Testing::Snow(b.Canvas(), round);
      }
    }
  }
}

}  // namespace
}  // namespace Pinorra
