/*
 * Checks how a painted canvas turns into a window region and how the window is then cut to it. The
 * small cases paint a grid of characters onto a Surface and compare the rectangles that
 * RegionFromPicture finds, where the colour of the top-left pixel is the key that is cut away. The
 * later cases run the whole program on the fake platform and look at what Command17_Click and
 * Command13_Click leave behind: the controls still showing, the scale mode at each yield and the
 * owner of the region. A region's handle has to be freed or handed to the window, which Live()
 * shows by returning to zero.
 */
#include <gtest/gtest.h>

#include "platform/fake/FakePlatform.h"
#include "shell/WindowShaping.h"
#include "support/Fixtures.h"

namespace Pinorra {
namespace {

constexpr Colour Back = DesignBackColour;
constexpr Colour Ink = RGB(200, 10, 10);

// A small canvas in pixels, painted from a picture of '#' and '.'.
struct Fixture {
  // The size is set in twips, at 15 to the pixel, before the mode changes: a row of 6 characters
  // makes 90 twips, or 6 pixels. There must be at least one row, and the first one sets the width
  // for the rest. The body reads the member Rows because the parameter has been moved from.
  explicit Fixture(std::vector<std::string> rows) : Canvas(15, 15, Back), Rows(std::move(rows)) {
    Canvas.SetSizeTwips(static_cast<float>(Rows[0].size() * 15),
                        static_cast<float>(Rows.size() * 15));
    Canvas.Mode = ScaleMode::Pixels;
    Canvas.DrawWidth = 1;
    for (std::size_t y = 0; y < Rows.size(); ++y)
      for (std::size_t x = 0; x < Rows[y].size(); ++x)
        if (Rows[y][x] == '#') Canvas.PSet(static_cast<float>(x), static_cast<float>(y), Ink);
  }
  // The region as rectangles, or none.
  std::vector<Rect> Shape() {
    // A handle of 0 means no region, with nothing to free. Otherwise the rectangles are taken out
    // first, since the region is gone once its handle is freed.
    RegionHandle h = RegionFromPicture(Regions, Canvas);
    if (h == 0) return {};
    std::vector<Rect> rects = Regions.Find(h)->Rectangles();
    Regions.Free(h);
    return rects;
  }
  RegionTable Regions;
  Surface Canvas;
  std::vector<std::string> Rows;
};

TEST(RegionFromPicture, OneColourGivesNoRegion) {
  Fixture f({"......", "......", "......"});
  EXPECT_TRUE(f.Shape().empty());
  EXPECT_EQ(f.Regions.Live(), 0);
}

TEST(RegionFromPicture, RunsOfEachRowBecomeRectanglesOnePixelHigh) {
  struct Case {
    const char* Name;
    std::vector<std::string> Rows;
    std::vector<Rect> Expected;
  };
  // Right and bottom edges are exclusive, so the run over columns 3 to 5 of row 0 is {3, 0, 6, 1}.
  const Case cases[] = {
      {"single pixel", {"......", "..#...", "......"}, {{2, 1, 3, 2}}},
      {"runs at 3 to 5 and 9", {"...###...#.."}, {{3, 0, 6, 1}, {9, 0, 10, 1}}},
      {"a run to the last column closes with its row",
       {"....##", "##....", "......"},
       {{4, 0, 6, 1}, {0, 1, 2, 2}}},
  };
  for (const Case& c : cases) {
    Fixture f(c.Rows);
    EXPECT_EQ(f.Shape(), c.Expected) << c.Name;
  }
}

// Its caller sets pixels; a canvas left measuring in twips (15 times as wide) is still
// scanned within its picture, to the same region.
TEST(RegionFromPicture, ACanvasStillInTwipsIsScannedWithinItsPicture) {
  Fixture f({"..#...", "#....#", "......"});
  const std::vector<Rect> inPixels = f.Shape();
  f.Canvas.Mode = ScaleMode::Twips;
  EXPECT_EQ(f.Shape(), inPixels);
}

TEST(RegionFromPicture, APaintedTopLeftPixelCutsAwayThePaintedColour) {
  Fixture f({"#...", "#.#."});
  // The key is the ink now: the background is what stays.
  EXPECT_EQ(f.Shape(), (std::vector<Rect>{{1, 0, 4, 1}, {1, 1, 2, 2}, {3, 1, 4, 2}}));
}

TEST(RegionFromPicture, TheTreesRegionCoversExactlyItsPaintedPixels) {
  Testing::Program p;
  p.Sys.Advance(10);
  Surface& canvas = p.Canvas();
  const Region& shape = *p.MainWindow().Shape();
  const Colour key = canvas.GetPixel(0, 0);
  long painted = 0;
  for (int y = 0; y < canvas.Image().Height(); ++y)
    for (int x = 0; x < canvas.Image().Width(); ++x) {
      const bool differs = canvas.GetPixel(x, y) != key;
      painted += differs;
      ASSERT_EQ(shape.Contains(x, y), differs) << x << "," << y;
    }
  // The loop asks only about pixels of the canvas; equal areas also rule out parts of the region
  // lying beyond it.
  EXPECT_EQ(shape.Area(), painted);
  EXPECT_GT(painted, 90000);  // the tree: about a third of the canvas
}

TEST(WindowShaping, HidesEveryControlButTheCanvasAndLeavesTheTimersRunning) {
  Testing::Program p;
  Form1& main = p.Main();
  // Switched on here so that the last check can tell whether the command stops it.
  main.TimerAnimTree.SetEnabled(true);
  Command17_Click(*main.Win);
  for (Control* c : main.Win->Controls()) {
    if (c->Name == "Picture1") {
      EXPECT_TRUE(c->Visible());
    } else if (c->HasVisibility()) {
      EXPECT_FALSE(c->Visible()) << c->Name;
    }
  }
  EXPECT_TRUE(main.TimerMain.Enabled());
  EXPECT_TRUE(main.TimerAnimTree.Enabled());
}

TEST(WindowShaping, MeasuresInPixelsOnlyUntilTheFirstYieldIsOver) {
  Testing::Program p;
  Surface& canvas = p.Canvas();
  std::vector<ScaleMode> modes;
  p.Sys.OnYield = [&] { modes.push_back(canvas.Mode); };
  // At 15 twips to the pixel this is pixel (200, 200), the point the shape must contain below.
  canvas.PSet(3000, 3000, Ink);
  MainWindowShell shell{p.Sys, p.App.Regions, *p.Main().Win, canvas};
  Command13_Click(shell);
  EXPECT_EQ(modes, (std::vector<ScaleMode>{ScaleMode::Pixels, ScaleMode::Twips}));
  EXPECT_EQ(canvas.Mode, ScaleMode::Twips);
  ASSERT_TRUE(p.MainWindow().Shape());
  EXPECT_TRUE(p.MainWindow().Shape()->Contains(200, 200));
  EXPECT_EQ(p.App.Regions.Live(), 0);  // the window owns the region
  canvas.PSet(15, 15, Ink);            // and the canvas draws in twips as before
  // In twips, 15 is pixel 1; in pixels the dot would have been centred on pixel 15.
  EXPECT_EQ(canvas.GetPixel(1, 1), Ink);
}

TEST(WindowShaping, ABlankCanvasLeavesTheWindowWhole) {
  Testing::Program p;
  MainWindowShell shell{p.Sys, p.App.Regions, *p.Main().Win, p.Canvas()};
  Command13_Click(shell);
  // The shape is still set once, but with no region.
  EXPECT_EQ(p.MainWindow().ShapeCount, 1);
  EXPECT_FALSE(p.MainWindow().Shape());
}

}  // namespace
}  // namespace Pinorra
