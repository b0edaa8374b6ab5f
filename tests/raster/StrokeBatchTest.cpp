// A pass's strokes must leave the image exactly as drawing them one by one does, whether
// its geometry is new or replayed from a kept one in other colours.
#include <gtest/gtest.h>

#include <functional>

#include "raster/Surface.h"
#include "support/Pictures.h"

namespace Pinorra {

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

// Strokes of every kind and pen, some reaching beyond the image, each pen's in other places,
// in colours of one shade;
// with a yield after each four, numbered from 0.
void StrokesWithYields(Surface& s, std::uint32_t shade, const std::function<void(int)>& yield) {
  for (int pen = 1; pen <= 3; ++pen) {
    s.DrawWidth = pen;
    for (int i = 0; i < 30; ++i) {
      const float a = static_cast<float>((i * 37 + pen * 29) % 101) * 15;
      const float b = static_cast<float>((i * 53 + pen * 41) % 97) * 15;
      s.Circle(a, b, static_cast<float>(i * 9 % 40) * 15 + 7, RGB(shade, i, pen));
      s.Line(a - 300, b, b + 200, a, RGB(i, shade, pen));
      s.LineTo(a, b + 450, RGB(pen, i, shade));
      s.PSet(b, a, RGB(shade, shade, i));
      if (yield) yield((pen - 1) * 30 + i);
    }
  }
}

void Strokes(Surface& s, std::uint32_t shade) {
  StrokesWithYields(s, shade, {});
}

// The same, starting with lines from wherever the current point was left.
void StrokesFromTheCurrentPoint(Surface& s, std::uint32_t shade) {
  s.LineTo(600, 600, RGB(shade, 1, 1));
  s.LineTo(1200, 90, RGB(shade, 2, 2));
  Strokes(s, shade);
}

const Surface::PassName Pass{7, {15, 15, 1, 2}};

TEST(StrokeBatch, LandsWhatDrawingStrokeByStrokeDoesWithNewAndRepeatedGeometry) {
  struct Case {
    const char* Name;
    void (*Draw)(Surface&, std::uint32_t);
    std::uint64_t Replays;
  };
  // The first pass starts with another pen than the snow leaves, so it repeats none of the
  // others; lines from the current point repeat only after the same snow (120, 200).
  const Case cases[] = {{"strokes of every kind", Strokes, 4},
                        {"lines from the snow's last flake", StrokesFromTheCurrentPoint, 2}};
  for (const Case& c : cases) {
    Surface batched(15, 15, DesignBackColour), direct(15, 15, DesignBackColour);
    batched.SetSizeTwips(1350, 1200);
    direct.SetSizeTwips(1350, 1200);
    batched.TakeChanges();
    // Shades repeat and alternate, as the animation's do; snow falls between the passes.
    for (std::uint32_t shade : {120u, 160u, 120u, 200u, 200u, 155u}) {
      const Bitmap before = batched.Image();
      batched.BeginPass(Pass);
      c.Draw(batched, shade);
      batched.EndBatch();
      c.Draw(direct, shade);
      const Comparison cmp =
          Compare(batched.Image(), direct.Image(), before, batched.TakeChanges());
      EXPECT_EQ(cmp.Differ, 0) << c.Name << " " << shade;
      EXPECT_EQ(cmp.Untold, 0) << c.Name << " " << shade;
      EXPECT_FLOAT_EQ(batched.CurrentX, direct.CurrentX) << c.Name;
      EXPECT_FLOAT_EQ(batched.CurrentY, direct.CurrentY) << c.Name;
      Testing::Snow(batched, static_cast<int>(shade));
      Testing::Snow(direct, static_cast<int>(shade));
    }
    EXPECT_EQ(batched.Batch().Replays, c.Replays) << c.Name;
  }
}

TEST(StrokeBatch, AnythingThatReadsOrClearsTheImageSeesTheStrokesSoFar) {
  Surface s(15, 15, 0);
  s.SetSizeTwips(300, 300);
  s.DrawWidth = 1;
  s.BeginPass(Pass);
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
  s.BeginPass(Pass);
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
    batched.BeginPass(Pass);
    Strokes(batched, 150);
    batched.EndBatch();
    Strokes(direct, 150);
    const Bitmap& b = batched.Image();
    EXPECT_EQ(Compare(b, direct.Image(), b, {}).Differ, 0) << width;
  }
}

// Learning draws stroke numbers into the image itself when every pixel in it is opaque, as
// a surface's are; an image with other pixels must come out right as well, learnt and
// replayed.
TEST(StrokeBatch, LandsRightOnAnImageWithPixelsThatAreNotOpaque) {
  for (std::uint32_t fill : {0u, 0x00000005u, 0xFF102030u}) {
    Bitmap batched(90, 80, fill), direct(90, 80, fill);
    batched.Dot(5, 5, 1, 0x00000007u);  // not opaque, and not covered by any stroke
    direct.Dot(5, 5, 1, 0x00000007u);
    StrokeBatch batch;
    for (int round = 0; round < 2; ++round) {  // a new geometry, then the same again
      batch.Begin({});
      EXPECT_EQ(batch.Replaying(), round == 1);
      for (int i = 0; i < 100; ++i) {
        const auto colour = 0xFF000000u | static_cast<std::uint32_t>(i * 2 + round);
        if (batch.Replaying())
          batch.Colour(colour);
        else
          ASSERT_TRUE(batch.Line(i % 90, 10 + i % 50, 89 - i % 90, 70, 1 + i % 3, colour));
        direct.Line(i % 90, 10 + i % 50, 89 - i % 90, 70, 1 + i % 3, colour);
      }
      batch.DrawInto(batched, true);
      EXPECT_EQ(Compare(batched, direct, batched, {}).Differ, 0) << fill << " " << round;
    }
  }
}

// A kept geometry is replayed only for a name equal in every part that counts.
TEST(StrokeBatch, ANameThatDiffersInAnyPartIsNotTakenForAKeptOne) {
  StrokeBatch::Name kept;
  kept.Which = 3;
  kept.Width = 90;
  kept.Height = 80;
  kept.Pen = 2;
  kept.Places[0] = 15;
  kept.Places[4] = 600;  // the current point, which the pass does not draw from
  struct Case {
    const char* Part;
    void (*Change)(StrokeBatch::Name&);
    bool Replays;
  };
  const Case cases[] = {
      {"nothing", [](StrokeBatch::Name&) {}, true},
      {"the drawing", [](StrokeBatch::Name& n) { n.Which = 4; }, false},
      {"the width", [](StrokeBatch::Name& n) { n.Width = 91; }, false},
      {"the height", [](StrokeBatch::Name& n) { n.Height = 79; }, false},
      {"the scale mode", [](StrokeBatch::Name& n) { n.Mode = 3; }, false},
      {"the pen", [](StrokeBatch::Name& n) { n.Pen = 1; }, false},
      {"a place", [](StrokeBatch::Name& n) { n.Places[3] = 1e-300; }, false},
      {"a place's sign", [](StrokeBatch::Name& n) { n.Places[1] = -0.0; }, false},
      {"the current point", [](StrokeBatch::Name& n) { n.Places[4] = 601; }, true},
  };
  for (const Case& c : cases) {
    Bitmap image(90, 80, 0xFF000000u);
    StrokeBatch batch;
    batch.Begin(kept);
    for (int i = 0; i < 100; ++i)
      ASSERT_TRUE(batch.Line(i % 80, 5, 40, 75 - i % 60, 2, 0xFF00FF00u));
    batch.DrawInto(image, true);
    StrokeBatch::Name other = kept;
    c.Change(other);
    batch.Begin(other);
    EXPECT_EQ(batch.Replaying(), c.Replays) << c.Part;
  }
}

struct Told : SurfaceListener {
  void SurfaceChanged() override { ++Changed; }
  int Changed = 0;
};

// A pass that yields lets the screen look, and other handlers draw, between its strokes.
// Repeating a kept geometry, it must show at every look, and leave at its end, what drawing
// each stroke at once does, and tell the screen of every pixel it changed; it replays the
// kept pixels only where its strokes are the kept ones, on an image of the kept size.
TEST(StrokeBatch, AYieldingPassShowsAtEveryLookWhatDrawingStrokeByStrokeDoes) {
  struct Case {
    const char* Name;
    bool (*Looks)(int yield);
    void (*Act)(Surface& s, int yield);  // on both surfaces, before the look
    std::uint64_t Replays, LookedAt;
  };
  const auto never = [](int) { return false; };
  const auto nothing = [](Surface&, int) {};
  const Case cases[] = {
      {"nothing looks", never, nothing, 1, 0},
      {"the screen looks a third of the way", [](int y) { return y == 30; }, nothing, 1, 1},
      {"the screen looks at every yield", [](int) { return true; }, nothing, 1, 1},
      {"snow falls at a yield", [](int y) { return y == 45; },
       [](Surface& s, int y) {
         if (y == 45) Testing::Snow(s, 3);
       },
       0, 0},
      {"the pen changes at a yield", never,
       [](Surface& s, int y) {
         if (y == 45) s.DrawWidth = 5;
       },
       0, 0},
      {"the image is cleared at a yield", never,
       [](Surface& s, int y) {
         if (y == 45) s.Cls();
       },
       1, 1},
      {"the image shrinks at a yield", never,
       [](Surface& s, int y) {
         if (y == 45) s.SetSizeTwips(900, 1200);
       },
       0, 0},
  };
  for (const Case& c : cases) {
    Surface batched(15, 15, DesignBackColour), direct(15, 15, DesignBackColour);
    for (Surface* s : {&batched, &direct}) {
      s->SetSizeTwips(1350, 1200);
      Testing::Snow(*s, 1);
    }
    batched.BeginPass(Pass);
    Strokes(batched, 120);
    batched.EndBatch();
    Strokes(direct, 120);
    // Snow between the passes leaves the pen the first one started with.
    Testing::Snow(batched, 2);
    Testing::Snow(direct, 2);
    batched.TakeChanges();
    // The picture at each yield, drawn stroke by stroke.
    std::vector<Bitmap> atYield;
    StrokesWithYields(direct, 160, [&](int yield) {
      c.Act(direct, yield);
      atYield.push_back(direct.Image());
    });
    Bitmap shown = batched.Image();  // what the screen took last
    Told screen;
    batched.Listener = &screen;
    batched.BeginPass(Pass, true);
    StrokesWithYields(batched, 160, [&](int yield) {
      // The strokes held are news the screen must come for, as each drawn at once would be.
      EXPECT_EQ(screen.Changed, 1) << c.Name << " at yield " << yield;
      c.Act(batched, yield);
      if (!c.Looks(yield)) return;
      const std::vector<Rect> told = batched.TakeChanges();
      screen.Changed = 0;
      const Comparison cmp = Compare(batched.Image(), atYield[yield], shown, told);
      EXPECT_EQ(cmp.Differ, 0) << c.Name << " at yield " << yield;
      EXPECT_EQ(cmp.Untold, 0) << c.Name << " at yield " << yield;
      shown = batched.Image();
    });
    batched.EndBatch();
    const std::vector<Rect> told = batched.TakeChanges();
    const Bitmap& end = batched.Image();
    const bool sameSize = end.Width() == shown.Width();
    const Comparison cmp = Compare(end, direct.Image(), sameSize ? shown : end, told);
    EXPECT_EQ(cmp.Differ, 0) << c.Name;
    EXPECT_EQ(cmp.Untold, 0) << c.Name;
    EXPECT_FLOAT_EQ(batched.CurrentX, direct.CurrentX) << c.Name;
    EXPECT_FLOAT_EQ(batched.CurrentY, direct.CurrentY) << c.Name;
    EXPECT_EQ(batched.Batch().YieldingReplays, c.Replays) << c.Name;
    EXPECT_EQ(batched.Batch().YieldingReplaysLookedAt, c.LookedAt) << c.Name;
    EXPECT_TRUE(batched.Batch().Empty()) << c.Name;
  }
}

}  // namespace
}  // namespace Pinorra
