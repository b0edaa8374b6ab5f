// A timer's tick, on the double beneath it: never inside the same timer's own handler.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/fake/FakePlatform.h"

namespace Pinorra {
namespace {

// A handler that yields for five of its intervals, re-arming its timer first thing (as the
// animation does), at every yield (as the snow re-arms on every tick) or never: its own
// ticks fall due meanwhile and are dropped, while another timer runs inside the yields.
enum class ReArm { Never, FirstThing, EveryYield };

struct SlowHandlerCase {
  const char* Name;
  ReArm When;
};

class SlowHandler : public ::testing::TestWithParam<SlowHandlerCase> {};

TEST_P(SlowHandler, NoTickWhileItsOwnHandlerIsSuspendedInAYield) {
  FakePlatform sys;
  auto window = sys.NewWindow({});
  Timer& a = window->AddTimer("A", 10);
  Timer& b = window->AddTimer("B", 10);
  int aTicks = 0, bTicks = 0, depth = 0, deepest = 0, bInsideA = 0;
  a.OnTimer = [&] {
    ++aTicks;
    deepest = std::max(deepest, ++depth);
    if (aTicks == 1 && depth == 1) {
      if (GetParam().When == ReArm::FirstThing) a.SetInterval(10);
      for (int i = 0; i < 5; ++i) {
        if (GetParam().When == ReArm::EveryYield) a.SetInterval(10);
        sys.NowMs += 10;  // time passes inside the yield
        sys.DoEvents();
      }
    }
    --depth;
  };
  b.OnTimer = [&] {
    ++bTicks;
    bInsideA += depth > 0;
  };
  a.SetEnabled(true);
  b.SetEnabled(true);
  sys.Advance(10);
  EXPECT_EQ(deepest, 1);  // never entered again
  EXPECT_EQ(aTicks, 1);   // its own ticks were dropped meanwhile
  EXPECT_GE(bTicks, 5);   // another timer runs inside the yield
  EXPECT_EQ(bInsideA, bTicks);
  sys.Advance(10);
  EXPECT_EQ(aTicks, 2);  // and it runs on afterwards
}

INSTANTIATE_TEST_SUITE_P(Timer, SlowHandler,
                         ::testing::Values(SlowHandlerCase{"NeverReArmed", ReArm::Never},
                                           SlowHandlerCase{"ReArmedFirst", ReArm::FirstThing},
                                           SlowHandlerCase{"ReArmedInEveryYield",
                                                           ReArm::EveryYield}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace Pinorra
