#include <gtest/gtest.h>

#include <utility>

#include "app/Snowfall.h"
#include "support/Fixtures.h"
#include "support/TreeGeometry.h"
#include "tree/TreeScale.h"

namespace Pinorra {
namespace {

using Kind = SurfaceOp::Kind;
using Testing::Program;
using Testing::Recording;

// A program past its first tick, the animation stopped so that it takes no random numbers.
struct Scene {
  explicit Scene(double dayStart = 36000) {
    P.Sys.DayStart = dayStart;
    P.Sys.Advance(10);
    P.Main().TimerAnimTree.SetEnabled(false);
    P.Canvas().Recorder = &Rec;
  }
  long Flakes() const { return Rec.Count(Kind::Circle); }
  Program P;
  Recording Rec;
};

TEST(SceneSequencer, TheFirstTickPaintsShapesAndShowsTheTree) {
  Program p;
  Recording rec;
  p.Canvas().Recorder = &rec;
  p.Sys.Advance(9);
  EXPECT_TRUE(rec.Ops.empty());
  p.Sys.Advance(1);
  const Form1State& s = p.State();
  EXPECT_EQ(rec.Ops.front().What, Kind::Cls);
  EXPECT_EQ(rec.Count(Kind::Circle), Testing::BaubleCircles);  // the whole tree
  EXPECT_TRUE(p.MainWindow().Visible());
  ASSERT_TRUE(p.MainWindow().Shape());
  EXPECT_FALSE(p.MainWindow().Shape()->Contains(0, 0));
  EXPECT_TRUE(p.MainWindow().Shape()->Contains(3850 / 15, 7700 / 15));
  EXPECT_EQ(p.MainWindow().ShapeCount, 1);
  EXPECT_FALSE(p.App.Form2Slot.Loaded());  // the splash is gone
  EXPECT_EQ(s.SceneMode, "DrawRandSnow");
  EXPECT_TRUE(p.Main().TimerAnimTree.Enabled());
  EXPECT_EQ(p.Main().TimerMain.Interval(), 10);
  EXPECT_EQ(p.Canvas().Mode, ScaleMode::Twips);
  // Every control but the canvas is hidden; the timers run on.
  for (Control* c : p.Main().Win->Controls()) {
    if (c->HasVisibility()) {
      EXPECT_EQ(c->Visible(), c->Name == "Picture1") << c->Name;
    }
  }
}

TEST(SceneSequencer, SnowFromStrictlyAfterTwentyOneSeconds) {
  Scene scene;
  scene.P.Sys.Advance(21000);  // a tick at exactly 21 s after the painting began
  EXPECT_EQ(scene.Flakes(), 0);
  EXPECT_EQ(scene.P.Main().TimerMain.Interval(), 10);
  scene.P.Sys.Advance(10);
  EXPECT_EQ(scene.Flakes(), 151);
}

TEST(SceneSequencer, SnowKeepsFallingAcrossMidnight) {
  // Painted in the last 21 seconds of a day: the mark lies after midnight.
  Scene scene(86400 - 5);
  scene.P.Sys.Advance(21010);
  EXPECT_LT(scene.P.Sys.TimeOfDay(), 100);
  EXPECT_EQ(scene.Flakes(), 151);
  const long before = scene.Flakes();
  scene.P.Sys.Advance(2000);
  EXPECT_GT(scene.Flakes(), before);
}

// Each snow tick chooses when the next comes: 10 to 500 ms on.
TEST(SceneSequencer, TheNextSnowComesTenTo500MillisecondsOn) {
  for (auto [u, ms] : {std::pair{0.0f, 10}, {0.5f, 255}, {0.99999994f, 500}}) {
    Scene scene;
    scene.P.Sys.Advance(21000);
    scene.P.Sys.Script({u});
    scene.P.Sys.Advance(10);  // the first snow
    ASSERT_EQ(scene.Flakes(), 151) << u;
    scene.P.Sys.Advance(ms - 1);
    EXPECT_EQ(scene.Flakes(), 151) << u;
    scene.P.Sys.Advance(1);
    EXPECT_EQ(scene.Flakes(), 2 * 151) << u;
  }
}

TEST(SceneSequencer, APenLeftAt3OrAPictureNotKeptIsSetRightBeforeTheFlakes) {
  Scene scene;
  scene.P.Sys.Advance(21000);
  scene.P.Canvas().DrawWidth = 3;
  scene.P.Sys.Advance(10);
  const auto flakes = scene.Rec.Of(Kind::Circle);
  ASSERT_EQ(flakes.size(), 151u);
  for (const SurfaceOp& f : flakes)
    ASSERT_EQ(f.DrawWidth, 2);
}

TEST(Snowfall, OneScatterDraws151FlakesFrom302RandomNumbers) {
  Scene scene;
  Form1State& s = scene.P.State();
  const long taken = scene.P.Sys.RandomsTaken;
  std::vector<float> script(302, 0.5f);
  script[0] = 0;  // flake 0 at the canvas's top left, 50 twips in
  script[1] = 0;
  script[300] = 0.99999994f;  // flake 150 beyond the right edge
  scene.P.Sys.Script(script);
  s.Tree.Shade = 385;
  DrawRandomSnow(s);
  EXPECT_EQ(scene.P.Sys.RandomsTaken - taken, 302);
  const auto flakes = scene.Rec.Of(Kind::Circle);
  ASSERT_EQ(flakes.size(), 151u);
  EXPECT_FLOAT_EQ(flakes[0].X1, 50);
  EXPECT_FLOAT_EQ(flakes[0].Y1, 50);
  EXPECT_FLOAT_EQ(flakes[0].Radius, 1);
  EXPECT_FLOAT_EQ(flakes[1].X1, 0.5f * 7750 + 50);
  EXPECT_FLOAT_EQ(flakes[150].X1, 0.99999994f * 7750 + 50);
  for (const SurfaceOp& f : flakes)
    ASSERT_EQ(f.Colour, RGB(38, 255, 38));                       // 38.5 → 38
  EXPECT_EQ(scene.P.Canvas().GetPixel(3, 3), RGB(38, 255, 38));  // a dot of the pen
  DrawRandomSnow(s);
  EXPECT_EQ(scene.Rec.Count(Kind::Circle), 302);
  EXPECT_EQ(scene.P.Canvas().GetPixel(3, 3), RGB(38, 255, 38));  // the first ones stay
}

TEST(Snowfall, AfterTheTreeTheFlakesTakeTheTopStarsShade) {
  Scene scene;
  scene.P.Sys.Advance(21010);
  const auto flakes = scene.Rec.Of(Kind::Circle);
  ASSERT_FALSE(flakes.empty());
  EXPECT_EQ(flakes[0].Colour, RGB(34, 255, 34));  // Shade 344
}

}  // namespace
}  // namespace Pinorra
