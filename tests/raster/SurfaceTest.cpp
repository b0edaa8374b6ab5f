#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "raster/Surface.h"
#include "support/Recording.h"

namespace Pinorra {
namespace {

using Kind = SurfaceOp::Kind;

TEST(Colour, PacksRedGreenBlueAndCapsEachAt255) {
  EXPECT_EQ(RGB(10, 90, 10), 10u + 256u * 90u + 65536u * 10u);
  EXPECT_EQ(RGB(29, 265, 29), RGB(29, 255, 29));
  EXPECT_EQ(FromPixel(ToPixel(RGB(1, 2, 3))), RGB(1, 2, 3));
}

TEST(Surface, TakesTheNearestWholePixelsOfItsTwipSize) {
  struct Case {
    double Tpp;
    float W, H;
    int Px, Py;
  };
  for (Case c : {Case{15, 7750, 9120, 517, 608}, Case{12, 6200, 7296, 517, 608},
                 Case{10, 5166.67f, 6080, 517, 608}}) {
    Surface s(c.Tpp, c.Tpp, DesignBackColour);
    s.SetSizeTwips(c.W, c.H);
    EXPECT_EQ(s.Image().Width(), c.Px) << c.Tpp;
    EXPECT_EQ(s.Image().Height(), c.Py) << c.Tpp;
    EXPECT_FLOAT_EQ(s.ScaleWidth(), c.W);  // twips as laid out
    s.Mode = ScaleMode::Pixels;
    EXPECT_FLOAT_EQ(s.ScaleWidth(), static_cast<float>(c.Px));
  }
}

TEST(Surface, DrawsInTwipsWithThePenInPixelsAndMovesTheCurrentPoint) {
  Surface s(15, 15, 0);
  s.SetSizeTwips(150, 150);
  s.DrawWidth = 2;
  s.PSet(3 * 15 + 7, 2 * 15, RGB(255, 0, 0));
  EXPECT_EQ(s.GetPixel(3, 2), RGB(255, 0, 0));
  EXPECT_EQ(s.GetPixel(4, 3), RGB(255, 0, 0));  // two pixels wide at any scale
  EXPECT_EQ(s.GetPixel(5, 2), 0u);
  EXPECT_FLOAT_EQ(s.CurrentX, 52);

  s.Line(0, 120, 60, 120, RGB(0, 0, 255));
  EXPECT_FLOAT_EQ(s.CurrentX, 60);
  s.LineTo(60, 135, RGB(0, 255, 0));  // continues from (60, 120)
  EXPECT_EQ(s.GetPixel(4, 8), RGB(0, 255, 0));
  EXPECT_FLOAT_EQ(s.CurrentY, 135);

  s.Circle(75, 30, 1, RGB(1, 1, 1));
  EXPECT_FLOAT_EQ(s.CurrentX, 75);
  EXPECT_EQ(s.GetPixel(5, 2), RGB(1, 1, 1));  // a twip of radius: a dot of the pen

  s.Cls();
  EXPECT_EQ(s.GetPixel(3, 2), 0u);
  EXPECT_FLOAT_EQ(s.CurrentX, 0);
  EXPECT_FLOAT_EQ(s.CurrentY, 0);
}

TEST(Surface, PixelScaleModeMeasuresInPixels) {
  Surface s(15, 15, 0);
  s.SetSizeTwips(150, 150);
  s.DrawWidth = 1;
  s.Mode = ScaleMode::Pixels;
  s.PSet(3, 2, RGB(9, 9, 9));
  EXPECT_EQ(s.GetPixel(3, 2), RGB(9, 9, 9));
  s.Mode = ScaleMode::Twips;
  s.PSet(3, 2, RGB(7, 7, 7));
  EXPECT_EQ(s.GetPixel(0, 0), RGB(7, 7, 7));
}

// A line continues from the current point as it stands, whether a stroke ended there, the
// point was moved by hand, or the scale changed under it.
TEST(Surface, LineToStartsFromTheCurrentPointAsItStands) {
  Surface s(15, 15, 0);
  s.SetSizeTwips(300, 300);
  s.DrawWidth = 1;
  s.Line(0, 0, 15 * 10, 15 * 10, RGB(1, 1, 1));
  s.CurrentX = 15 * 2;  // moved by hand: the line starts at pixel (2, 10)
  s.LineTo(15 * 2, 15 * 12, RGB(2, 2, 2));
  EXPECT_EQ(s.GetPixel(2, 10), RGB(2, 2, 2));
  EXPECT_EQ(s.GetPixel(10, 11), 0u);

  s.Line(0, 0, 15, 15, RGB(3, 3, 3));  // ends at (15, 15) twips, pixel (1, 1)
  s.Mode = ScaleMode::Pixels;          // now (15, 15) is pixel (15, 15)
  s.LineTo(15, 17, RGB(4, 4, 4));
  EXPECT_EQ(s.GetPixel(15, 15), RGB(4, 4, 4));
  EXPECT_EQ(s.GetPixel(1, 2), 0u);
}

TEST(Surface, PaintPictureCopiesFromTheSourcePointUnscaled) {
  Surface source(15, 15, 0);
  source.SetSizeTwips(300, 300);  // 20 × 20 pixels
  source.DrawWidth = 1;
  source.PSet(12 * 15, 9 * 15, RGB(200, 0, 0));
  Surface view(15, 15, DesignBackColour);
  view.SetSizeTwips(150, 150);
  view.PaintPicture(source.Image(), 0, 0, 10 * 15, 8 * 15);
  EXPECT_EQ(view.GetPixel(2, 1), RGB(200, 0, 0));
  EXPECT_EQ(view.GetPixel(9, 9), 0u);  // source (19, 17): inside the source
}

TEST(Surface, RecordsEveryOperationWithItsArgumentsColourAndPen) {
  Surface s(15, 15, 0);
  s.SetSizeTwips(150, 150);
  Testing::Recording rec;
  s.Recorder = &rec;
  s.DrawWidth = 3;
  s.Line(1, 2, 3, 4, 99);
  s.LineTo(5, 6, 98);
  ASSERT_EQ(rec.Ops.size(), 2u);
  EXPECT_EQ(rec.Ops[1].What, Kind::LineContinued);
  EXPECT_FLOAT_EQ(rec.Ops[1].X1, 3);  // from the current point
  EXPECT_FLOAT_EQ(rec.Ops[1].Y2, 6);
  EXPECT_EQ(rec.Ops[1].Colour, 98u);
  EXPECT_EQ(rec.Ops[1].DrawWidth, 3);
}

// While the screen reads the image where it lies, nothing may be drawn on it before the
// screen is asked for it back: a put still reading would show half of the next picture.
class ScreenReading : public SurfaceListener {
 public:
  explicit ScreenReading(Surface& s) : S(s) {}
  void Hold() {
    // Read through Image so that what a pass left pending lands first.
    const Bitmap& image = S.Image();
    Shown.assign(image.Data(), image.Data() + image.Width() * image.Height());
    Memory = image.Data();
    S.HoldImage();
  }
  void SurfaceChanged() override {}
  void ImageWanted() override {
    ++Asked;
    // Not through Image, which lands pending strokes: the pixels as they lie.
    UnchangedWhenAsked = std::equal(Shown.begin(), Shown.end(), Memory);
  }
  Surface& S;
  std::vector<std::uint32_t> Shown;
  const std::uint32_t* Memory = nullptr;
  int Asked = 0;
  bool UnchangedWhenAsked = false;
};

TEST(Surface, AHeldImageIsAskedBackOnceBeforeAnyPixelChanges) {
  auto rings = [](Surface& s, Colour colour, std::uint32_t which = 7) {
    s.BeginPass({which, {1, 2, 3, 4}});
    for (int r = 15; r < 15 * 40; r += 6)
      s.Circle(15 * 50, 15 * 50, static_cast<float>(r), colour);
    s.EndBatch();
  };
  Bitmap picture;
  picture.Resize(4, 4, ToPixel(RGB(5, 5, 5)));
  const std::pair<const char*, std::function<void(Surface&)>> draws[] = {
      {"Line", [](Surface& s) { s.Line(0, 0, 300, 300, RGB(1, 0, 0)); }},
      {"LineTo", [](Surface& s) { s.LineTo(300, 0, RGB(2, 0, 0)); }},
      {"Circle", [](Surface& s) { s.Circle(600, 600, 150, RGB(3, 0, 0)); }},
      {"PSet", [](Surface& s) { s.PSet(45, 45, RGB(4, 0, 0)); }},
      {"Cls", [](Surface& s) { s.Cls(); }},
      {"PaintPicture", [&picture](Surface& s) { s.PaintPicture(picture, 0, 0, 0, 0); }},
      {"SetSizeTwips", [](Surface& s) { s.SetSizeTwips(1500, 1500); }},
      {"a new pass", [&rings](Surface& s) { rings(s, RGB(6, 0, 0), 8); }},
      {"a replayed pass", [&rings](Surface& s) { rings(s, RGB(7, 0, 0)); }},
      {"a pass read halfway",
       [](Surface& s) {
         s.BeginPass({9, {}});
         s.Circle(600, 600, 300, RGB(8, 0, 0));
         (void)s.GetPixel(0, 0);
         s.EndBatch();
       }},
  };
  for (const auto& [what, draw] : draws) {
    Surface s(15, 15, RGB(9, 9, 9));
    s.SetSizeTwips(1500, 1500);
    std::vector<std::uint32_t> lent(100 * 100);
    s.MoveImageInto(lent.data());
    rings(s, RGB(10, 0, 0));  // the pass's geometry is kept from here on
    ScreenReading screen(s);
    s.Listener = &screen;
    screen.Hold();
    draw(s);
    (void)s.Image();
    EXPECT_EQ(screen.Asked, 1) << what;
    EXPECT_TRUE(screen.UnchangedWhenAsked) << what;
    s.Line(0, 0, 1500, 0, RGB(11, 0, 0));
    EXPECT_EQ(screen.Asked, 1) << what << ": asked once a hold";
    s.MoveImageBack();
  }
}

TEST(Surface, AHeldImageThatIsOnlyReadIsNotAskedBack) {
  Surface s(15, 15, 0);
  s.SetSizeTwips(150, 150);
  ScreenReading screen(s);
  s.Listener = &screen;
  screen.Hold();
  (void)s.GetPixel(1, 1);
  (void)s.TakeChanges();
  s.BeginPass({1, {}});
  s.EndBatch();
  EXPECT_EQ(screen.Asked, 0);
}

}  // namespace
}  // namespace Pinorra
