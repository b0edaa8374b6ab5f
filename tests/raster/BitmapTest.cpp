/*
 * Checks a Bitmap pixel by pixel. Two parameterised suites run tables of drawing calls: one
 * compares the finished image, as rows of text, with the exact pixels expected, the other compares
 * the rectangles taken from Dirty with those the drawing should have marked. Single tests cover
 * resizing, pixels held in memory the caller lends, copying between bitmaps, and the row skips,
 * which are held against a plain loop. Each test builds its own bitmaps, so none depends on
 * another.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include "raster/Bitmap.h"
#include "support/Pictures.h"

namespace Pinorra {

// GoogleTest finds this by argument-dependent lookup when a comparison of rectangles fails, so it
// must stand in Rect's own namespace and not in the unnamed one below.
void PrintTo(const Rect& r, std::ostream* out) {
  *out << "{" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << "}";
}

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

// An even pen has its extra pixel to the right and below: pen 2 at (4, 3) covers columns 4 to 5
// and rows 3 to 4, while pen 3 covers 3 to 5 and 2 to 4. A shallow line is thickened by rows only
// and a steep one by columns only, so the ends do not grow. ShallowPen1 falls a quarter row per
// column: column 2 lies at 2.5 and stays in row 2, column 3 at 2.75 goes to row 3.
// CircleRadius2Pen2 covers distances from 1 to under 3, so just the centre pixel stays open.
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
  // Pixels must move by place and not by index: (2, 1) is pixel 5 in rows of three and pixel 6 in
  // rows of four.
  b.Resize(4, 3, 7);
  EXPECT_EQ(b.Pixel(2, 1), Ink);
  EXPECT_EQ(b.Pixel(3, 0), 7u);
  EXPECT_EQ(b.Pixel(0, 2), 7u);
  EXPECT_EQ(b.Pixel(0, 0), 0u);
  b.Resize(4, 3, 5);
  EXPECT_EQ(b.Pixel(2, 1), Ink) << "the same size keeps every pixel";
  EXPECT_EQ(b.Pixel(3, 0), 7u);
}

// A bitmap moved into lent memory draws there, and nowhere else once it leaves it: by being
// moved back, by a resize, or in a copy.
TEST(Bitmap, LentMemoryHoldsThePixelsUntilTheyLeaveIt) {
  // Rows of four, so pixel (x, y) is lent[y * 4 + x]: (1, 1) is 5 and (2, 2) is 10. The 9 is a
  // value nothing draws, so a 0 found here later must have come from the bitmap.
  std::vector<std::uint32_t> lent(4 * 3, 9);
  Bitmap b(4, 3, 0);
  b.Dot(0, 0, 1, Ink);
  b.MoveInto(lent.data());
  EXPECT_TRUE(b.InLentMemory());
  EXPECT_EQ(lent[0], Ink) << "the pixels came along";
  EXPECT_EQ(lent[5], 0u);
  b.Dot(1, 1, 1, Ink);
  EXPECT_EQ(lent[5], Ink) << "drawing lands in the lent memory";

  const Bitmap copy = b;
  EXPECT_FALSE(copy.InLentMemory());
  EXPECT_EQ(Testing::Picture(copy, Ink), Testing::Picture(b, Ink));

  b.MoveBack();
  EXPECT_FALSE(b.InLentMemory());
  b.Dot(2, 2, 1, Ink);
  EXPECT_EQ(lent[10], 0u) << "drawn after moving back";
  EXPECT_EQ(b.Pixel(1, 1), Ink);

  b.MoveInto(lent.data());
  // The new size needs 15 pixels where the lent memory holds 12, so the bitmap has to leave it.
  b.Resize(5, 3, 0);
  EXPECT_FALSE(b.InLentMemory());
  b.Dot(3, 0, 1, Ink);
  EXPECT_EQ(lent[3], 0u) << "drawn after a resize";
  EXPECT_EQ(b.Pixel(2, 2), Ink);

  std::vector<std::uint32_t> wider(5 * 3, 9);
  b.MoveInto(wider.data());
  b.Resize(5, 3, 0);
  EXPECT_FALSE(b.InLentMemory()) << "a resize to the same size leaves it too";
  b.Dot(4, 0, 1, Ink);
  EXPECT_EQ(wider[4], 0u);
  EXPECT_EQ(b.Pixel(3, 0), Ink);
}
TEST(Bitmap, BlitCopiesUnscaledAndClipsBothSides) {
  Bitmap source(6, 6, 0);
  source.Dot(1, 1, 1, Ink);  // lands at (-1, -1): clipped
  source.Dot(3, 4, 1, Ink);  // lands at (1, 2)
  Bitmap dest(4, 4, 5);
  // Source (2, 2) goes to (0, 0), so each place shifts by -2 and (3, 4) lands at (1, 2). Six
  // columns and rows are asked for where the source has four left, so the copy must stop at its
  // edge.
  dest.Blit(source, 2, 2, 0, 0, source.Width(), source.Height());
  EXPECT_EQ(dest.Pixel(1, 2), Ink);
  EXPECT_EQ(dest.Pixel(0, 0), 0u);  // source (2, 2), background
  int ink = 0;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      ink += dest.Pixel(x, y) == Ink;
  // Only the dot inside may arrive; a clipped one that wrapped round to another row would raise
  // the count.
  EXPECT_EQ(ink, 1);
}

// The skips step over blocks of pixels; a stop in any column of a block, a start inside
// one and an end that cuts one must give the column a plain walk finds.
TEST(Bitmap, SkipsStopAtTheFirstColumnThatChangesWhereverItLies) {
  constexpr std::uint32_t Key = 5;
  constexpr int Width = 41;  // two blocks of sixteen and a ragged tail
  // The reference: walks on one column at a time while being Key matches equal, so true mirrors
  // SkipEqual and false mirrors SkipDifferent.
  auto plain = [](const std::vector<std::uint32_t>& row, int x, int end, bool equal) {
    while (x < end && (row[static_cast<std::size_t>(x)] == Key) == equal)
      ++x;
    return x;
  };
  for (int stop = 0; stop <= Width; ++stop) {
    std::vector<std::uint32_t> background(Width, Key), ink(Width, Ink);
    if (stop < Width) {
      background[static_cast<std::size_t>(stop)] = Ink;
      ink[static_cast<std::size_t>(stop)] = Key;
    }
    // Each start is tried with an empty range, a range cut halfway and the whole rest. Start 10
    // gives ends 10, 25 and 41: the first must return 10 itself, and the second leaves 15 columns,
    // one short of a block.
    for (int start = 0; start <= Width; ++start)
      for (int end : {start, (start + Width) / 2, Width}) {
        EXPECT_EQ(Bitmap::SkipEqual(background.data(), start, end, Key),
                  plain(background, start, end, true))
            << "stop " << stop << " start " << start << " end " << end;
        EXPECT_EQ(Bitmap::SkipDifferent(ink.data(), start, end, Key), plain(ink, start, end, false))
            << "stop " << stop << " start " << start << " end " << end;
      }
  }
}

// Changed is compared as a list, so the order of the rectangles counts as well as their edges;
// right and bottom are exclusive.
struct DirtyCase {
  const char* Name;
  std::function<void(Bitmap&)> Draw;
  std::vector<Rect> Changed;
};

class DirtyAreas : public ::testing::TestWithParam<DirtyCase> {};

// What changed comes back as whole tiles where a mark spanned tiles, and otherwise as each
// tile's changed rows and columns; side by side boxes on the same rows joined; then nothing.
TEST_P(DirtyAreas, ReportOnlyTheChangedPixelsOfEachTileAndClear) {
  Bitmap b(40, 20, 0);
  b.Dirty.Take();
  GetParam().Draw(b);
  EXPECT_EQ(b.Dirty.Take(), GetParam().Changed);
  EXPECT_TRUE(b.Dirty.Take().empty());
  EXPECT_TRUE(b.Dirty.Empty());
}

// Tiles are 16 pixels square, so a 40 × 20 image has three columns of them and two rows, the last
// ones cut to 8 wide and 4 high. The span in row 5 from column 3 to 20 crosses from the first tile
// into the second, so both count whole: {0, 0, 32, 16}. The line down column 20 is split at row
// 16, where the tile rows meet, as boxes are joined sideways only.
INSTANTIATE_TEST_SUITE_P(Bitmap, DirtyAreas,
                         ::testing::Values(DirtyCase{"TwoDotsFarApart",
                                                     [](Bitmap& b) {
                                                       b.Dot(1, 1, 1, Ink);
                                                       b.Dot(39, 19, 1, Ink);
                                                     },
                                                     {{1, 1, 2, 2}, {39, 19, 40, 20}}},
                                           DirtyCase{"TwoDotsInOneTileTakeTheirBox",
                                                     [](Bitmap& b) {
                                                       // Pen 2 covers columns 2 to 3 and rows 3 to 4 here,
                                                       // then columns 9 to 10 and rows 12 to 13 in the next
                                                       // call, which gives the box {2, 3, 11, 14}.
                                                       b.Dot(2, 3, 2, Ink);
                                                       b.Dot(9, 12, 2, Ink);
                                                     },
                                                     {{2, 3, 11, 14}}},
                                           DirtyCase{"ASpanAcrossTilesChangesThemWhole",
                                                     [](Bitmap& b) { b.FillSpan(5, 3, 20, Ink); },
                                                     {{0, 0, 32, 16}}},
                                           DirtyCase{
                                               "ALineDownOneTileColumnIsABoxATileRow",
                                               [](Bitmap& b) { b.Line(20, 10, 20, 18, 1, Ink); },
                                               {{20, 10, 21, 16}, {20, 16, 21, 19}}},
                                           DirtyCase{"NeighboursOnTheSameRowsJoin",
                                                     [](Bitmap& b) {
                                                       // Two spans, one to each tile, as a single one from
                                                       // 14 to 17 would cross the tile edge at 16 and mark
                                                       // both tiles whole.
                                                       b.FillSpan(2, 14, 15, Ink);
                                                       b.FillSpan(2, 16, 17, Ink);
                                                     },
                                                     {{14, 2, 18, 3}}},
                                           DirtyCase{"NeighboursOnOtherRowsStayApart",
                                                     [](Bitmap& b) {
                                                       b.FillSpan(2, 14, 15, Ink);
                                                       b.FillSpan(4, 16, 19, Ink);
                                                     },
                                                     {{14, 2, 16, 3}, {16, 4, 20, 5}}},
                                           DirtyCase{"AResizeMarksAllClippedToTheImage",
                                                     [](Bitmap& b) { b.Resize(40, 20, 0); },
                                                     {{0, 0, 40, 16}, {0, 16, 40, 20}}}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace Pinorra
