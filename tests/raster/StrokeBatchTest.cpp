// Batched strokes must leave the image exactly as drawing them one by one does, whether
// the batch's geometry is new or repeats a kept one in other colours.
#include <gtest/gtest.h>

#include <functional>

#include "raster/Surface.h"
#include "support/Pictures.h"

namespace Pinorra {

// A batch's key, read and set, so that a test can make two geometries collide.
struct StrokeBatchKeys {
  static std::uint64_t Of(const StrokeBatch& batch) { return batch.Key; }
  static void Set(StrokeBatch& batch, std::uint64_t key) { batch.Key = key; }
};

namespace {

// Pixels that differ between two images, and changed pixels the screen was not told of.
struct Comparison {
  long Differ = 0;
  long Untold = 0;
};

Comparison Compare(const Bitmap& a, const Bitmap& b, const Bitmap& before,
                   const std::vector<Rect>& told) {
  Comparison c;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      c.Differ += a.Pixel(x, y) != b.Pixel(x, y);
      if (a.Pixel(x, y) == before.Pixel(x, y)) continue;
      bool inside = false;
      for (const Rect& r : told)
        inside = inside || (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom);
      c.Untold += !inside;
    }
  return c;
}

// Strokes of every kind and pen, some reaching beyond the image, in colours of one shade.
void Strokes(Surface& s, std::uint32_t shade) {
  for (int pen = 1; pen <= 3; ++pen) {
    s.DrawWidth = pen;
    for (int i = 0; i < 30; ++i) {
      const float a = static_cast<float>(i * 37 % 101) * 15;
      const float b = static_cast<float>(i * 53 % 97) * 15;
      s.Circle(a, b, static_cast<float>(i * 9 % 40) * 15 + 7, RGB(shade, i, pen));
      s.Line(a - 300, b, b + 200, a, RGB(i, shade, pen));
      s.LineTo(a, b + 450, RGB(pen, i, shade));
      s.PSet(b, a, RGB(shade, shade, i));
    }
  }
}

TEST(StrokeBatch, LandsWhatDrawingStrokeByStrokeDoesWithNewAndRepeatedGeometry) {
  Surface batched(15, 15, DesignBackColour), direct(15, 15, DesignBackColour);
  batched.SetSizeTwips(1350, 1200);
  direct.SetSizeTwips(1350, 1200);
  batched.TakeChanges();
  // Shades repeat and alternate, as the animation's do; snow falls between the passes.
  for (std::uint32_t shade : {120u, 160u, 120u, 200u, 200u, 155u}) {
    const Bitmap before = batched.Image();
    batched.BeginBatch();
    Strokes(batched, shade);
    batched.EndBatch();
    Strokes(direct, shade);
    const Comparison c = Compare(batched.Image(), direct.Image(), before, batched.TakeChanges());
    EXPECT_EQ(c.Differ, 0) << shade;
    EXPECT_EQ(c.Untold, 0) << shade;
    EXPECT_FLOAT_EQ(batched.CurrentX, direct.CurrentX);
    Testing::Snow(batched, static_cast<int>(shade));
    Testing::Snow(direct, static_cast<int>(shade));
  }
}

TEST(StrokeBatch, AnythingThatReadsOrClearsTheImageSeesTheStrokesSoFar) {
  Surface s(15, 15, 0);
  s.SetSizeTwips(300, 300);
  s.DrawWidth = 1;
  s.BeginBatch();
  s.PSet(30, 30, RGB(1, 2, 3));
  EXPECT_EQ(s.GetPixel(2, 2), RGB(1, 2, 3));
  s.PSet(45, 30, RGB(4, 5, 6));
  EXPECT_EQ(s.Image().Pixel(3, 2), ToPixel(RGB(4, 5, 6)));
  s.PSet(60, 30, RGB(7, 8, 9));
  s.Cls();  // what was drawn before the clearing is cleared too
  EXPECT_EQ(s.GetPixel(4, 2), 0u);
  s.PSet(75, 30, RGB(1, 1, 1));
  s.EndBatch();
  EXPECT_EQ(s.GetPixel(5, 2), RGB(1, 1, 1));
  EXPECT_TRUE(s.Batch().Empty());
}

TEST(StrokeBatch, AStrokeItCannotKeepIsDrawnInItsTurn) {
  Surface s(15, 15, 0);
  s.SetSizeTwips(300, 300);
  s.DrawWidth = 1;
  s.BeginBatch();
  s.PSet(30, 30, RGB(255, 0, 0));
  s.Line(-1e6f, 30, 1e6f, 30, RGB(0, 0, 255));  // ends beyond 16-bit pixel places
  s.PSet(45, 30, RGB(0, 255, 0));
  s.EndBatch();
  EXPECT_EQ(s.GetPixel(2, 2), RGB(0, 0, 255));
  EXPECT_EQ(s.GetPixel(3, 2), RGB(0, 255, 0));
  EXPECT_EQ(s.GetPixel(4, 2), RGB(0, 0, 255));
}

TEST(StrokeBatch, AKeptGeometryIsNotReusedOnAnImageOfAnotherSize) {
  Surface batched(15, 15, 0), direct(15, 15, 0);
  for (float width : {1350.0f, 900.0f, 1350.0f}) {
    batched.SetSizeTwips(width, 1200);
    direct.SetSizeTwips(width, 1200);
    batched.BeginBatch();
    Strokes(batched, 150);
    batched.EndBatch();
    Strokes(direct, 150);
    const Bitmap& b = batched.Image();
    EXPECT_EQ(Compare(b, direct.Image(), b, {}).Differ, 0) << width;
  }
}

// Learning draws stroke numbers into the image itself when every pixel in it is opaque, as
// a surface's are; an image with other pixels (here: all 0) must come out right as well.
TEST(StrokeBatch, LandsRightOnAnImageWithPixelsThatAreNotOpaque) {
  for (std::uint32_t fill : {0u, 0x00000005u, 0xFF102030u}) {
    Bitmap batched(90, 80, fill), direct(90, 80, fill);
    batched.Dot(5, 5, 1, 0x00000007u);  // not opaque, and not covered by any stroke
    direct.Dot(5, 5, 1, 0x00000007u);
    StrokeBatch batch;
    for (int round = 0; round < 2; ++round) {  // a new geometry, then the same again
      for (int i = 0; i < 100; ++i) {
        const auto colour = 0xFF000000u | static_cast<std::uint32_t>(i * 2 + round);
        ASSERT_TRUE(batch.Line(i % 90, 10 + i % 50, 89 - i % 90, 70, 1 + i % 3, colour));
        direct.Line(i % 90, 10 + i % 50, 89 - i % 90, 70, 1 + i % 3, colour);
      }
      batch.DrawInto(batched);
      EXPECT_EQ(Compare(batched, direct, batched, {}).Differ, 0) << fill << " " << round;
    }
  }
}

// Two geometries whose keys collide, with as many strokes on an image of the same size: the
// second must not be taken for the first.
TEST(StrokeBatch, AGeometryWhoseKeyCollidesWithAKeptOneIsDrawnAsItIs) {
  Bitmap batched(90, 80, 0xFF000000u), direct(90, 80, 0xFF000000u);
  StrokeBatch batch;
  std::uint64_t firstKey = 0;
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 100; ++i) {
      const int shift = round * 7;  // another geometry, stroke for stroke
      ASSERT_TRUE(batch.Line(i % 80 + shift, 5, 40, 75 - i % 60, 2, 0xFF00FF00u));
      direct.Line(i % 80 + shift, 5, 40, 75 - i % 60, 2, 0xFF00FF00u);
    }
    if (round == 0) firstKey = StrokeBatchKeys::Of(batch);
    if (round == 1) StrokeBatchKeys::Set(batch, firstKey);
    batch.DrawInto(batched);
    EXPECT_EQ(Compare(batched, direct, batched, {}).Differ, 0) << round;
  }
}

}  // namespace
}  // namespace Pinorra
