#include <gtest/gtest.h>

#include <functional>

#include "raster/Bitmap.h"
#include "support/Pictures.h"

namespace Pinorra {
namespace {

constexpr std::uint32_t Ink = 0xFFFFFFFF;

struct Footprint {
  const char* Name;
  std::function<void(Bitmap&)> Draw;
  const char* Expected;  // 9 × 7
};

class PrimitiveFootprint : public ::testing::TestWithParam<Footprint> {};

TEST_P(PrimitiveFootprint, PaintsExactlyThesePixels) {
  Bitmap b(9, 7, 0);
  GetParam().Draw(b);
  EXPECT_EQ(Testing::Picture(b, Ink), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Bitmap, PrimitiveFootprint,
    ::testing::Values(
        Footprint{"DotPen1", [](Bitmap& b) { b.Dot(4, 3, 1, Ink); },
                  ".........\n.........\n.........\n....#....\n.........\n.........\n.........\n"},
        Footprint{"DotPen2", [](Bitmap& b) { b.Dot(4, 3, 2, Ink); },
                  ".........\n.........\n.........\n....##...\n....##...\n.........\n.........\n"},
        Footprint{"DotPen3", [](Bitmap& b) { b.Dot(4, 3, 3, Ink); },
                  ".........\n.........\n...###...\n...###...\n...###...\n.........\n.........\n"},
        Footprint{"ZeroLengthLineIsADot", [](Bitmap& b) { b.Line(4, 3, 4, 3, 2, Ink); },
                  ".........\n.........\n.........\n....##...\n....##...\n.........\n.........\n"},
        Footprint{"HorizontalPen1", [](Bitmap& b) { b.Line(6, 3, 1, 3, 1, Ink); },
                  ".........\n.........\n.........\n.######..\n.........\n.........\n.........\n"},
        Footprint{"HorizontalPen2", [](Bitmap& b) { b.Line(1, 3, 6, 3, 2, Ink); },
                  ".........\n.........\n.........\n.######..\n.######..\n.........\n.........\n"},
        Footprint{"HorizontalPen3", [](Bitmap& b) { b.Line(1, 3, 6, 3, 3, Ink); },
                  ".........\n.........\n.######..\n.######..\n.######..\n.........\n.........\n"},
        Footprint{"VerticalPen2", [](Bitmap& b) { b.Line(4, 1, 4, 5, 2, Ink); },
                  ".........\n....##...\n....##...\n....##...\n....##...\n....##...\n.........\n"},
        Footprint{"DiagonalPen1", [](Bitmap& b) { b.Line(1, 1, 6, 6, 1, Ink); },
                  ".........\n.#.......\n..#......\n...#.....\n....#....\n.....#...\n......#..\n"},
        Footprint{"ShallowPen1", [](Bitmap& b) { b.Line(0, 2, 8, 4, 1, Ink); },
                  ".........\n.........\n###......\n...####..\n.......##\n.........\n.........\n"},
        Footprint{"ShallowPen2", [](Bitmap& b) { b.Line(0, 2, 8, 4, 2, Ink); },
                  ".........\n.........\n###......\n#######..\n...######\n.......##\n.........\n"},
        Footprint{"SteepPen2", [](Bitmap& b) { b.Line(2, 0, 4, 6, 2, Ink); },
                  "..##.....\n..##.....\n...##....\n...##....\n...##....\n....##...\n....##...\n"},
        Footprint{"ClippedAtTheEdges", [](Bitmap& b) { b.Line(-5, 0, 20, 0, 3, Ink); },
                  "#########\n#########\n.........\n.........\n.........\n.........\n.........\n"},
        // Pixel centres at distances 1.5 (inclusive) to 2.5 (exclusive) from the centre.
        Footprint{"CircleRadius2Pen1", [](Bitmap& b) { b.Circle(4.5, 3.5, 2, 1, Ink); },
                  ".........\n...###...\n..#...#..\n..#...#..\n..#...#..\n...###...\n.........\n"},
        Footprint{"CircleRadius2Pen2", [](Bitmap& b) { b.Circle(4.5, 3.5, 2, 2, Ink); },
                  ".........\n..#####..\n..#####..\n..##.##..\n..#####..\n..#####..\n.........\n"},
        Footprint{"CircleUnderAPixelIsADotPen1",
                  [](Bitmap& b) { b.Circle(4.3, 3.9, 0.07, 1, Ink); },
                  ".........\n.........\n.........\n....#....\n.........\n.........\n.........\n"},
        Footprint{"CircleUnderAPixelIsADotPen2",
                  [](Bitmap& b) { b.Circle(4.3, 3.9, 0.07, 2, Ink); },
                  ".........\n.........\n.........\n....##...\n....##...\n.........\n.........\n"},
        Footprint{"CircleUnderAPixelIsADotPen3", [](Bitmap& b) { b.Circle(4.3, 3.9, 0.9, 3, Ink); },
                  ".........\n.........\n...###...\n...###...\n...###...\n.........\n.........\n"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Bitmap, ResizeKeepsWhatFitsAndFillsTheRest) {
  Bitmap b(3, 2, 0);
  b.Dot(2, 1, 1, Ink);
  b.Resize(4, 3, 7);
  EXPECT_EQ(b.Pixel(2, 1), Ink);
  EXPECT_EQ(b.Pixel(3, 0), 7u);
  EXPECT_EQ(b.Pixel(0, 2), 7u);
  EXPECT_EQ(b.Pixel(0, 0), 0u);
}

TEST(Bitmap, BlitCopiesUnscaledAndClipsBothSides) {
  Bitmap source(6, 6, 0);
  source.Dot(1, 1, 1, Ink);  // lands at (-1, -1): clipped
  source.Dot(3, 4, 1, Ink);  // lands at (1, 2)
  Bitmap dest(4, 4, 5);
  dest.Blit(source, 2, 2, 0, 0, source.Width(), source.Height());
  EXPECT_EQ(dest.Pixel(1, 2), Ink);
  EXPECT_EQ(dest.Pixel(0, 0), 0u);  // source (2, 2), background
  int ink = 0;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      ink += dest.Pixel(x, y) == Ink;
  EXPECT_EQ(ink, 1);
}

TEST(DirtyArea, ReportsOnlyChangedTilesAndClears) {
  Bitmap b(40, 20, 0);
  b.Dirty.Take();
  b.Dot(1, 1, 1, Ink);
  b.Dot(39, 19, 1, Ink);
  std::vector<Rect> changed = b.Dirty.Take();
  ASSERT_EQ(changed.size(), 2u);
  EXPECT_EQ(changed[0], (Rect{0, 0, 16, 16}));
  EXPECT_EQ(changed[1], (Rect{32, 16, 40, 20}));  // clipped to the image
  EXPECT_TRUE(b.Dirty.Take().empty());
}

}  // namespace
}  // namespace Pinorra
