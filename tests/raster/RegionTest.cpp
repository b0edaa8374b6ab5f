/*
 * Holds Region to a plain grid of pixels and to the order its rectangles must keep. The random
 * test unites rectangles into a region while marking the same pixels in a grid, then compares the
 * two place by place; the others check joined runs and rounded corners. Each test passes its
 * result through ExpectBanded.
 */
#include <gtest/gtest.h>

#include <random>

#include "raster/Region.h"

namespace Pinorra {
namespace {

// Every rectangle of a region lies in a band, and the bands are in order.
void ExpectBanded(const Region& r) {
  const auto& rects = r.Rectangles();
  for (std::size_t i = 1; i < rects.size(); ++i) {
    const Rect& a = rects[i - 1];
    const Rect& b = rects[i];
    if (a.Top == b.Top) {
      EXPECT_EQ(a.Bottom, b.Bottom);
      // Strictly less: two rectangles of a band that touch must have been joined into one.
      EXPECT_LT(a.Right, b.Left);
    } else {
      EXPECT_LE(a.Bottom, b.Top);
    }
  }
}

TEST(Region, UnionCoversExactlyTheUnitedPixels) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> at(0, 24);
  for (int round = 0; round < 50; ++round) {
    bool want[24][24] = {};
    Region region;
    for (int n = 0; n < 6; ++n) {
      int x0 = at(random), x1 = at(random), y0 = at(random), y1 = at(random);
      Rect r{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
      for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
          want[y][x] = true;
      region.Unite(Region(r));
    }
    ExpectBanded(region);
    long long area = 0;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x) {
        ASSERT_EQ(region.Contains(x, y), want[y][x]) << round << ": " << x << "," << y;
        area += want[y][x];
      }
    // Also catches pixels the region holds outside the grid, which the loop above does not ask
    // about.
    EXPECT_EQ(region.Area(), area);
  }
}

TEST(Region, RowsAppendedInScanOrderStayBandedAndJoinTouchingRuns) {
  Region r;
  r.Unite(Region(Rect{3, 0, 6, 1}));
  r.Unite(Region(Rect{6, 0, 8, 1}));  // touches: one run
  r.Unite(Region(Rect{9, 0, 10, 1}));
  r.Unite(Region(Rect{0, 1, 2, 2}));
  ExpectBanded(r);
  EXPECT_EQ(r.Rectangles().size(), 3u);
  EXPECT_EQ(r.Area(), 5 + 1 + 2);
}

TEST(Region, RoundRectCutsEachCornerByAQuarterEllipse) {
  // The corner ellipse is 50 across, so its centre is (25, 25) and its radius 25: (5, 5) is about
  // 28 away and outside, (12, 12) about 18 and inside.
  Region r = Region::RoundRect(133, 84, 50, 50);
  ExpectBanded(r);
  EXPECT_FALSE(r.Contains(0, 0));
  EXPECT_FALSE(r.Contains(132, 83));
  EXPECT_FALSE(r.Contains(5, 5));
  EXPECT_TRUE(r.Contains(66, 0));   // the middle of the top edge
  EXPECT_TRUE(r.Contains(0, 42));   // the middle of the left edge
  EXPECT_TRUE(r.Contains(12, 12));  // inside the corner's arc
  EXPECT_FALSE(r.Contains(133, 42));
}

}  // namespace
}  // namespace Pinorra
