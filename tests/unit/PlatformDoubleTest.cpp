#include <gtest/gtest.h>

#include <vector>

#include "platform/fake/FakePlatform.h"

namespace Pinorra {
namespace {

TEST(FakeTimer, TicksAnIntervalAfterItWasEnabledReArmedOrLastTicked) {
  FakePlatform sys;
  auto window = sys.NewWindow({});
  Timer& timer = window->AddTimer("T", 100);
  std::vector<double> at;
  timer.OnTimer = [&] {
    at.push_back(sys.NowMs);
    if (at.size() == 2) timer.SetInterval(30);  // re-armed from this tick
  };
  sys.Advance(50);
  EXPECT_TRUE(at.empty());  // disabled at design
  timer.SetEnabled(true);
  timer.SetEnabled(true);  // enabling again does not restart the count
  sys.Advance(360);
  EXPECT_EQ(at, (std::vector<double>{150, 250, 280, 310, 340, 370, 400}));
  timer.SetEnabled(false);
  sys.Advance(1000);
  EXPECT_EQ(at.size(), 7u);
}

TEST(FakePlatform, YieldsAreCountedAndRunTheHook) {
  FakePlatform sys;
  int hooked = 0;
  sys.OnYield = [&] { ++hooked; };
  sys.DoEvents();
  sys.DoEventsWhileDrawing();
  EXPECT_EQ(sys.Yields, 2);
  EXPECT_EQ(sys.DrawingYields, 1);
  EXPECT_EQ(hooked, 2);
}

// A yield runs a due tick every time; a drawing loop's yield once the clock has moved a
// millisecond on since the event loop last looked, as the real one paces it.
TEST(FakePlatform, ADrawingYieldLetsADueTickWaitAMillisecondAtMost) {
  FakePlatform sys;
  auto window = sys.NewWindow({});
  Timer& timer = window->AddTimer("T", 1);
  int ticks = 0;
  timer.OnTimer = [&] { ++ticks; };
  timer.SetEnabled(true);  // due at 1 ms, and every millisecond after
  sys.MsPerYield = 0.25;
  std::vector<int> seen;
  for (int i = 0; i < 8; ++i) {
    sys.DoEventsWhileDrawing();
    seen.push_back(ticks);
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 2}));

  sys.MsPerYield = 0;
  sys.NowMs = 2.5;
  sys.DoEvents();  // the loop looks half a millisecond before the next tick
  sys.NowMs = 3;
  sys.DoEventsWhileDrawing();
  EXPECT_EQ(ticks, 2);
  sys.DoEvents();
  EXPECT_EQ(ticks, 3);
}

TEST(FakePlatform, ScriptedRandomsComeFirstAndAreCounted) {
  FakePlatform sys;
  sys.Script({0.0f, 0.99999994f});
  EXPECT_EQ(sys.Rnd(), 0.0f);
  EXPECT_EQ(sys.Rnd(), 0.99999994f);
  for (int i = 0; i < 1000; ++i) {
    float r = sys.Rnd();
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
  }
  EXPECT_EQ(sys.RandomsTaken, 1002);
}

TEST(FakePlatform, EndStopsTheWholeHandlerChainAndEverythingAfter) {
  FakePlatform sys;
  auto window = sys.NewWindow({});
  Timer& outer = window->AddTimer("Outer", 10);
  Timer& inner = window->AddTimer("Inner", 5);
  bool afterEnd = false;
  int innerTicks = 0;
  outer.OnTimer = [&] {
    sys.NowMs += 5;
    sys.DoEvents();  // runs Inner, which ends the program
    afterEnd = true;
  };
  inner.OnTimer = [&] {
    ++innerTicks;
    sys.End();
  };
  outer.SetEnabled(true);
  sys.Advance(7);
  inner.SetEnabled(true);
  sys.Advance(100);
  EXPECT_TRUE(sys.Ended);
  EXPECT_FALSE(afterEnd);
  EXPECT_EQ(innerTicks, 1);
}

}  // namespace
}  // namespace Pinorra
