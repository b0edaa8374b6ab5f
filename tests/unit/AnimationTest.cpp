#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "anim/TreeAnimation.h"
#include "support/Fixtures.h"
#include "support/TreeGeometry.h"
#include "tree/TreeScale.h"

namespace Pinorra {
namespace {

using Kind = SurfaceOp::Kind;
using Testing::Program;
using Testing::Recording;

constexpr long Baubles = Testing::BaubleCircles;
constexpr long BranchStars = Testing::BranchStarLines;
constexpr std::size_t Halo = Testing::HaloDots;

// The random number that gives choice c, and the one that gives a bright shade.
float ChoiceOf(int c) {
  return (c - 0.5f) / 10;
}
float BrightShadeOf(int shade) {
  return (shade - 155 + 0.5f) / 46;
}

struct TickResult {
  bool Baubles, BranchStars, Repaint, RepaintBaubles;
};

struct Animation {
  explicit Animation(BuildVariant variant = BuildVariant::Pinorra)
      : P(15, 15, variant), Variant(variant) {
    P.Sys.Advance(10);
    P.Main().TimerAnimTree.SetEnabled(false);
    P.Main().TimerMain.SetEnabled(false);
    P.Canvas().Recorder = &Rec;
  }
  // One tick, with the random numbers that make choice c (and a bright shade when a rest
  // phase ends).
  TickResult Tick(int c, int brightShade = 170) {
    Rec.Ops.clear();
    P.Sys.Script({0.5f, ChoiceOf(c), BrightShadeOf(brightShade)});
    P.Sys.Fire([this] { TimerAnimTree_Timer(P.State().Anim, Variant); });
    // The tick's own decorations come before its halo's first dot; a repaint of the tree
    // comes after its halo's last one.
    std::vector<std::size_t> dots;
    for (std::size_t i = 0; i < Rec.Ops.size(); ++i)
      if (Rec.Ops[i].What == Kind::PSet) dots.push_back(i);
    EXPECT_TRUE(dots.size() == Halo || dots.size() == 2 * Halo) << dots.size();
    auto count = [&](std::size_t from, std::size_t to, bool circles) {
      long n = 0;
      for (std::size_t i = from; i < to && i < Rec.Ops.size(); ++i)
        n += circles ? Rec.Ops[i].What == Kind::Circle : Rec.Ops[i].What != Kind::Circle;
      return n;
    };
    TickResult r{};
    r.Baubles = count(0, dots.front(), true) == Baubles;
    r.BranchStars = count(0, dots.front(), false) == BranchStars;
    r.Repaint = dots.size() == 2 * Halo;
    r.RepaintBaubles = r.Repaint && count(dots[Halo - 1], Rec.Ops.size(), true) == Baubles;
    return r;
  }
  TreePainter& T() { return P.Tree(); }
  TreeAnimation& A() { return P.State().Anim; }
  Program P;
  Recording Rec;
  BuildVariant Variant;
};

TEST(TreeAnimation, TheAnimCommandSwitchesTheTimer) {
  Program p;
  Timer& t = p.Main().TimerAnimTree;
  EXPECT_FALSE(t.Enabled());
  p.Main().Command4_Click();
  EXPECT_TRUE(t.Enabled());
  EXPECT_EQ(t.Interval(), 1000);
  p.Main().Command4_Click();
  EXPECT_FALSE(t.Enabled());
}

TEST(TreeAnimation, EachChoiceRepaintsItsOwnDecorations) {
  struct Row {
    int C;
    bool Baubles, BranchStars, YieldSet;
  };
  for (Row row : {Row{1, false, true, false}, Row{2, true, false, false}, Row{3, true, true, true},
                  Row{4, true, true, false}, Row{5, true, true, false}, Row{6, false, true, false},
                  Row{7, true, true, false}, Row{8, true, false, false}, Row{9, true, true, false},
                  Row{10, true, true, false}}) {
    Animation a;
    a.T().YieldWhileDrawing = false;
    TickResult r = a.Tick(row.C, 170);  // a bright phase with no repaint
    EXPECT_EQ(r.Baubles, row.Baubles) << row.C;
    EXPECT_EQ(r.BranchStars, row.BranchStars) << row.C;
    EXPECT_FALSE(r.Repaint) << row.C;
    EXPECT_EQ(a.T().YieldWhileDrawing, row.YieldSet) << row.C;
    EXPECT_DOUBLE_EQ(a.T().DecorShade, 170) << row.C;
    EXPECT_EQ(a.A().LastAnimChoice, row.C);
  }
}

TEST(TreeAnimation, AFullRepaintComesWithTheShadesThatCallForIt) {
  struct Row {
    const char* Name;
    bool FromRest;  // the tick ends a rest phase and enters a bright one
    int Bright;
    double FillBefore;
    bool Repaint;
    double FillAfter;
    bool NormalRepaint;
  };
  const Row rows[] = {{"bright 191", true, 191, 140, true, 180, false},
                      {"bright 200", true, 200, 180, true, 180, false},
                      {"bright 190", true, 190, 180, false, 180, false},
                      {"bright 189 after bright", true, 189, 180, true, 140, true},
                      {"bright 155 after normal", true, 155, 140, false, 140, false},
                      {"rest after bright", false, 0, 180, true, 140, true},
                      {"rest after normal", false, 0, 140, false, 140, false}};
  for (BuildVariant variant : {BuildVariant::Pinorra, BuildVariant::Win98MeAnd2000}) {
    for (const Row& row : rows) {
      Animation a(variant);
      a.T().FillShade = row.FillBefore;
      if (!row.FromRest) a.T().DecorShade = 177;  // a bright phase is on
      a.T().YieldWhileDrawing = true;
      TickResult r = a.Tick(7, row.Bright);
      const bool win98 = variant == BuildVariant::Win98MeAnd2000;
      EXPECT_EQ(r.Repaint, row.Repaint) << row.Name << win98;
      EXPECT_DOUBLE_EQ(a.T().FillShade, row.FillAfter) << row.Name;
      EXPECT_TRUE(r.Baubles) << row.Name;
      if (row.Repaint) {
        // Only the older desktops' build leaves the baubles out of the normal repaint.
        EXPECT_EQ(r.RepaintBaubles, !(win98 && row.NormalRepaint)) << row.Name << win98;
      }
      EXPECT_DOUBLE_EQ(a.T().DecorShade, row.FromRest ? row.Bright : 120) << row.Name;
      EXPECT_EQ(a.T().YieldWhileDrawing, row.FromRest) << row.Name;  // a rest phase stops it
    }
  }
}

TEST(TreeAnimation, ChoiceThreeNeverRepaintsTheTree) {
  Animation bright;
  bright.T().YieldWhileDrawing = false;
  TickResult r = bright.Tick(3, 195);
  EXPECT_FALSE(r.Repaint);
  EXPECT_TRUE(bright.T().YieldWhileDrawing);

  Animation rest;
  rest.T().DecorShade = 195;
  rest.T().FillShade = 180;
  r = rest.Tick(3);
  EXPECT_FALSE(r.Repaint);
  EXPECT_DOUBLE_EQ(rest.T().FillShade, 180);
  EXPECT_FALSE(rest.T().YieldWhileDrawing);
}

TEST(TreeAnimation, TheSameChoiceTwiceOnlyReArmsTheTimer) {
  Animation a;
  a.Tick(5, 170);
  const double shade = a.T().DecorShade;
  a.Rec.Ops.clear();
  a.P.Sys.Script({0.0f, ChoiceOf(5)});
  a.P.Sys.Fire([&] { TimerAnimTree_Timer(a.A(), BuildVariant::Pinorra); });
  EXPECT_TRUE(a.Rec.Ops.empty());
  EXPECT_DOUBLE_EQ(a.T().DecorShade, shade);
  EXPECT_EQ(a.A().LastAnimChoice, 5);
  EXPECT_EQ(a.P.Main().TimerAnimTree.Interval(), 10);
}

// Each tick chooses when the next comes: 10 to 1000 ms on.
TEST(TreeAnimation, TheNextTickComesTenToAThousandMillisecondsOn) {
  for (auto [u, ms] : {std::pair{0.0f, 10}, {0.5f, 505}, {0.99999994f, 1000}}) {
    Program p;
    p.Sys.Advance(10);  // the scene starts the animation: its first tick a second on
    p.Main().TimerMain.SetEnabled(false);
    Timer& timer = p.Main().TimerAnimTree;
    std::vector<double> at;
    timer.OnTimer = [&, tick = timer.OnTimer] {
      at.push_back(p.Sys.NowMs);
      tick();
    };
    p.Sys.Script({u, ChoiceOf(4), BrightShadeOf(170)});
    p.Sys.Advance(1000 + ms - 1);
    EXPECT_EQ(at, std::vector<double>{1010}) << u;
    p.Sys.Advance(1);
    EXPECT_EQ(at, (std::vector<double>{1010, 1010.0 + ms})) << u;
  }
}

TEST(TreeAnimation, TheFirstTickEntersABrightPhaseWithYieldsStillOn) {
  Program p;
  p.Sys.Advance(10);
  p.Main().TimerMain.SetEnabled(false);
  p.Sys.Script({0.5f, ChoiceOf(9), BrightShadeOf(160)});
  p.Sys.Advance(1000);
  EXPECT_DOUBLE_EQ(p.Tree().DecorShade, 160);
  EXPECT_TRUE(p.Tree().YieldWhileDrawing);
  EXPECT_EQ(p.State().Anim.LastAnimChoice, 9);
}

// The animation re-arms its timer first thing and then yields: when its yields outlast the
// new interval, the tick that falls due meanwhile is dropped rather than run inside it.
TEST(TreeAnimation, ATickThatOutlastsItsIntervalIsNeverEnteredAgain) {
  Program p;
  p.Sys.Advance(10);
  p.Main().TimerMain.SetEnabled(false);
  Timer& timer = p.Main().TimerAnimTree;
  ASSERT_TRUE(timer.Enabled());
  const std::function<void()> tick = timer.OnTimer;
  int ticks = 0, depth = 0, deepest = 0;
  timer.OnTimer = [&] {
    ++ticks;
    deepest = std::max(deepest, ++depth);
    if (depth == 1) tick();  // a tick run inside another would recurse without end
    --depth;
  };
  long drawingYields = 0;
  p.Sys.OnYield = [&] {
    // The tick's own three yields take 400 ms each, outlasting the longest interval, a
    // second; the drawing loops' take none.
    if (p.Sys.DrawingYields == drawingYields) p.Sys.NowMs += 400;
    drawingYields = p.Sys.DrawingYields;
  };
  p.Sys.Advance(60000);
  EXPECT_EQ(deepest, 1);
  EXPECT_GE(ticks, 10);
}

TEST(TreeAnimation, ASnowTickInsideADecorationYieldTakesTheInterruptedShade) {
  Program p;
  p.Sys.Advance(10);
  p.Main().TimerAnimTree.SetEnabled(false);
  p.Sys.Advance(21000);  // the next main tick snows
  Recording rec;
  p.Canvas().Recorder = &rec;
  double shadeThen = 0;
  int penThen = 0;
  long yields = 0;
  p.Sys.OnYield = [&] {
    // Deep in the halo, after the baubles, the branch stars and the tick's own yield after
    // each of them: let the snow tick fall due.
    if (++yields == Testing::BaubleRings() + 1 +
                        Testing::YieldsPerOutline * Testing::BranchStarOutlines() + 1 + 50) {
      shadeThen = p.Tree().Shade;
      penThen = p.Canvas().DrawWidth;
      p.Sys.NowMs += 10;
    }
  };
  p.Tree().YieldWhileDrawing = true;
  p.Sys.Script({0.5f, ChoiceOf(4), BrightShadeOf(170)});
  p.Sys.Fire([&] { TimerAnimTree_Timer(p.State().Anim, BuildVariant::Pinorra); });
  const auto flakes = rec.Of(Kind::Circle);
  ASSERT_EQ(flakes.size(), static_cast<std::size_t>(Baubles + 151));
  EXPECT_EQ(penThen, 3);  // the halo's dots were being drawn
  const SurfaceOp& flake = flakes.back();
  EXPECT_EQ(flake.Colour, ShadeColourOf(0.1, 0.9, 0.1, shadeThen));
  EXPECT_EQ(flake.DrawWidth, 2);
  EXPECT_EQ(rec.Count(Kind::PSet), static_cast<long>(Halo));
  for (const SurfaceOp& dot : rec.Of(Kind::PSet))
    ASSERT_EQ(dot.DrawWidth, 3);
}

}  // namespace
}  // namespace Pinorra
