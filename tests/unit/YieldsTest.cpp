// Which yield each part of the program takes: the drawing loops' pacable one, and the one
// that handles everything pending every time for all the others.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "anim/TreeAnimation.h"
#include "support/Fixtures.h"

namespace Pinorra {
namespace {

using Testing::Program;

// The full and the drawing yields that run takes.
std::pair<long, long> Taken(Program& p, const std::function<void()>& run) {
  const long yields = p.Sys.Yields, drawing = p.Sys.DrawingYields;
  run();
  const long drawn = p.Sys.DrawingYields - drawing;
  return {p.Sys.Yields - yields - drawn, drawn};
}

// One animation tick with choice 5 into a bright phase: every decoration, no tree.
std::pair<long, long> AnimTick(bool yieldWhileDrawing) {
  Program p;
  p.Sys.Advance(10);
  p.Main().TimerMain.SetEnabled(false);
  p.Tree().YieldWhileDrawing = yieldWhileDrawing;
  p.Sys.Script({0.5f, 0.45f, 0.3f});
  return Taken(
      p, [&] { p.Sys.Fire([&] { TimerAnimTree_Timer(p.State().Anim, BuildVariant::Pinorra); }); });
}

struct YieldsCase {
  const char* Name;
  std::function<std::pair<long, long>()> Measure;
  long Full;
  long Drawing;
};

class Yields : public ::testing::TestWithParam<YieldsCase> {};

TEST_P(Yields, OnlyTheDrawingLoopsTakeThePacableOne) {
  const auto [full, drawing] = GetParam().Measure();
  EXPECT_EQ(full, GetParam().Full);
  EXPECT_EQ(drawing, GetParam().Drawing);
}

INSTANTIATE_TEST_SUITE_P(
    EveryCaller, Yields,
    ::testing::Values(
        YieldsCase{"FormLoad",
                   [] {
                     FakePlatform sys;
                     Module1 app(sys, BuildVariant::Pinorra);
                     sys.Fire([&] { app.Main(); });
                     return std::pair(sys.Yields - sys.DrawingYields, sys.DrawingYields);
                   },
                   1, 0},
        // Five of the start sequence's own and the two of the region command; the tree's
        // 15,171 drawing steps.
        YieldsCase{"StartSequence",
                   [] {
                     Program p;
                     return Taken(p, [&] { p.Sys.Advance(10); });
                   },
                   7, 15171},
        YieldsCase{"AnimationTick", [] { return AnimTick(false); }, 3, 0},
        // 1710 + 10,884 + 979 + 168 steps of the baubles, branch stars, halo and top star.
        YieldsCase{"AnimationTickYieldingWhileDrawing", [] { return AnimTick(true); }, 3, 13741},
        YieldsCase{"QueryUnload",
                   [] {
                     Program p;
                     return Taken(p, [&] { p.Sys.Fire(p.Main().Win->OnQueryUnload); });
                   },
                   1, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace Pinorra
