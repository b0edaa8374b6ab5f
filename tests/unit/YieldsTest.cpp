// What the program's yields let the rest of the program do: a tick that falls due while the
// tree draws runs within a millisecond, and a tick pending when any other part yields runs
// in that yield.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "anim/TreeAnimation.h"
#include "support/Fixtures.h"

namespace Pinorra {
namespace {

using Testing::Program;

// Strokes take time, as on a screen: a drawing loop that stopped yielding would keep a due
// tick waiting for all of its strokes.
struct StrokesTakeTime : SurfaceRecorder {
  explicit StrokesTakeTime(FakePlatform& sys) : Sys(sys) {}
  void Record(const SurfaceOp&) override { Sys.NowMs += StrokeMs; }
  static constexpr double StrokeMs = 0.002;
  FakePlatform& Sys;
};

// The longest that a 1 ms probe's ticks waited past their time while run ran.
double LongestWait(Program& p, const std::function<void()>& run) {
  StrokesTakeTime strokes(p.Sys);
  p.Canvas().Recorder = &strokes;
  auto window = p.Sys.NewWindow({});
  Timer& probe = window->AddTimer("Probe", 1);
  double last = p.Sys.NowMs, longest = 0;
  probe.OnTimer = [&] {
    longest = std::max(longest, p.Sys.NowMs - last - 1);
    last = p.Sys.NowMs;
  };
  probe.SetEnabled(true);
  run();
  probe.SetEnabled(false);
  p.Canvas().Recorder = nullptr;
  return longest;
}

// One animation tick with choice 5 into a bright phase: every decoration, no tree.
void AnimTick(Program& p, bool yieldWhileDrawing) {
  p.Tree().YieldWhileDrawing = yieldWhileDrawing;
  p.Sys.Script({0.5f, 0.45f, 0.3f});
  p.Sys.Fire([&] { TimerAnimTree_Timer(p.State().Anim, BuildVariant::Pinorra); });
}

// A program past its first tree, its own timers stopped.
std::unique_ptr<Program> Standing() {
  auto p = std::make_unique<Program>();
  p->Sys.Advance(10);
  p->Main().TimerMain.SetEnabled(false);
  p->Main().TimerAnimTree.SetEnabled(false);
  return p;
}

struct DrawingCase {
  const char* Name;
  std::function<double()> Measure;
};

class WhileTheTreeDraws : public ::testing::TestWithParam<DrawingCase> {};

// The most strokes drawn between two yields: the lowest tier's fill, some 2,700 lines.
constexpr double LongestUnbrokenStrokes = 2800;

// The bound: the millisecond that the drawing loops' yield may hold a tick back, and the
// time of the longest run of strokes without a yield. A whole tree takes some 42,000.
TEST_P(WhileTheTreeDraws, ATickThatFallsDueWaitsAMillisecondAndOneFillAtMost) {
  EXPECT_LE(GetParam().Measure(),
            FakePlatform::DrawingYieldPaceMs + LongestUnbrokenStrokes * StrokesTakeTime::StrokeMs);
}

INSTANTIATE_TEST_SUITE_P(EveryDrawing, WhileTheTreeDraws,
                         ::testing::Values(DrawingCase{"TheFirstTree",
                                                       [] {
                                                         Program p;
                                                         return LongestWait(
                                                             p, [&] { p.Sys.Advance(10); });
                                                       }},
                                           DrawingCase{"AnAnimationTickYieldingWhileDrawing",
                                                       [] {
                                                         auto p = Standing();
                                                         return LongestWait(
                                                             *p, [&] { AnimTick(*p, true); });
                                                       }}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Makes a 1 ms probe fall due half a millisecond after the event loop last looked, and
// counts its ticks and those inside another handler; gone with the window it returns.
using Pend = std::function<std::unique_ptr<Window>(FakePlatform&)>;

struct PendingCase {
  const char* Name;
  std::function<void(const Pend& pend)> Run;  // pends the probe, then runs the caller
};

class EveryOtherYield : public ::testing::TestWithParam<PendingCase> {};

// A yield that handles everything pending runs the probe at once, where the drawing loops'
// yield would wait.
TEST_P(EveryOtherYield, RunsATickThatIsPendingAsItYields) {
  int ticks = 0, inside = 0;
  GetParam().Run([&](FakePlatform& sys) {
    auto window = sys.NewWindow({});
    Timer& probe = window->AddTimer("Probe", 1);
    probe.OnTimer = [&ticks, &inside, &sys, &probe] {
      ++ticks;
      inside += sys.DispatchDepth() > 1;
      probe.SetEnabled(false);
    };
    probe.SetEnabled(true);
    sys.NowMs += 0.5;
    sys.DoEvents();  // the loop looks: nothing is due yet
    sys.NowMs += 0.5;
    return window;
  });
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(inside, 1);  // inside the handler that yielded
}

INSTANTIATE_TEST_SUITE_P(EveryCaller, EveryOtherYield,
                         ::testing::Values(PendingCase{"LoadingTheMainWindow",
                                                       [](const Pend& pend) {
                                                         FakePlatform sys;
                                                         Module1 app(sys, BuildVariant::Pinorra);
                                                         auto probe = pend(sys);
                                                         sys.Fire([&] { app.Main(); });
                                                       }},
                                           PendingCase{"AnAnimationTickNotYieldingWhileDrawing",
                                                       [](const Pend& pend) {
                                                         auto p = Standing();
                                                         auto probe = pend(p->Sys);
                                                         AnimTick(*p, false);
                                                       }},
                                           PendingCase{"ClosingTheMainWindow",
                                                       [](const Pend& pend) {
                                                         auto p = Standing();
                                                         auto probe = pend(p->Sys);
                                                         p->Sys.Fire(p->Main().Win->OnQueryUnload);
                                                       }}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace Pinorra
